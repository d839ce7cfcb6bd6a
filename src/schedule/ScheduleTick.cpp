// The schedule timer's logic: the next-scan text, the due test and the failure policy.
#include "schedule/ScheduleTick.h"

#include "schedule/DateTimeFormat.h"
#include "schedule/DateTimeReader.h"
#include "schedule/NextScan.h"
#include "settings/SettingsKeys.h"
#include "settings/UserError.h"

namespace korvane {

// An absent moment gives empty text, so no prefix is shown alone.
std::string nextScanText(std::optional<DateTime> next, const RegionalSettings& regional) {
    if (!next)
        return {};
    return std::string(kNextScanPrefix) + fullText(*next, regional);
}

std::string computeNextScanText(SettingsAccess& settings, const RegionalSettings& regional,
                                const Clock& clock) {
    return nextScanText(ComputeNextScan(settings, regional, clock), regional);
}

DateTime nextScanMinute(std::string_view panelText, const RegionalSettings& regional,
                        int currentYear) {
    std::string_view text = panelText;
    // The text from the blank after the colon; the reader skips that blank.
    if (const std::size_t colon = text.find(": "); colon != std::string_view::npos)
        text.remove_prefix(colon + 1);
    // Seconds are dropped so that the comparison in check() works minute by minute.
    return readDateTime(text, regional, currentYear).cutToMinute();
}

bool timedScansOn(const SettingsAccess& settings) {
    return settings.read(keys::kAutoScan);
}

void recordTimedScan(SettingsAccess& settings, const RegionalSettings& regional,
                     const Clock& clock) {
    settings.write(keys::kLastScan, minuteText(clock.now(), regional));
}

ScheduleTick::Decision ScheduleTick::check(bool scheduleOn, std::string_view panelText,
                                           const RegionalSettings& regional, const Clock& clock) {
    // While resting, every tick returns Idle until resume() clears the flag.
    if (!scheduleOn || resting_)
        return {};
    const DateTime now = clock.now();
    try {
        // The present year is handed to the reader along with the panel text.
        const DateTime next = nextScanMinute(panelText, regional, now.fields().year);
        // Both sides are cut to the minute, so the panel's own minute already counts as due: at
        // 10:05:40 a shown 10:05 gives Due.
        if (now.cutToMinute() < next)
            return {Step::NotDue, {}};
        return {Step::Due, {}};
    } catch (const UserError& error) {
        // Resting is set before the report, so the next ticks return Idle instead of the same
        // error again.
        resting_ = true;
        return {Step::Failed, error.what()};
    }
}

bool ScheduleTick::fail() {
    // Only the first failure is reported; a second call without resume() returns false.
    const bool report = !resting_;
    resting_ = true;
    return report;
}

}  // namespace korvane
