/*
 * Builds a run's scan choices from the options record. readRunOptions loads the settings and
 * throws on a bad drive list or minimum age. readScanChoices then places the ticks against the
 * drives the volumes report. scanChoicesFromOptions copies the drives, patterns, special folders,
 * disposal option and keep rules, and adds the free-space threshold only for a timed run.
 */
#include "run/ScanChoices.h"

#include <optional>
#include <utility>

#include "run/DriveTicks.h"
#include "settings/SettingsKeys.h"
#include "settings/UserError.h"
#include "settings/WholeNumber.h"

namespace korvane {
namespace {

// The threshold used when the SpaceToCheck text is not a whole number.
constexpr std::int64_t kDefaultThresholdMegabytes = 100;

/// The scan reads no time of day: the load's DayParameter is left at its design value.
class NoTimeOfDay final : public TimeOfDayText {
public:
    // Every text reads as 0 here and no text is formatted.
    double read(std::string_view) const override { return 0.0; }
    std::string format(double) const override { return {}; }
    std::string presentText() const override { return {}; }
};

}  // namespace

std::array<std::string, 3> readLocations(const SettingsAccess& settings) {
    return {settings.read(keys::kTempLocation), settings.read(keys::kCacheLocation),
            settings.read(keys::kCookiesLocation)};
}

ScanChoices scanChoicesFromOptions(const Options& options,
                                   const std::vector<std::string>& driveCaptions,
                                   std::array<std::string, 3> locations, bool timed) {
    ScanChoices choices;
    for (const std::string& caption : driveCaptions) {
        choices.drives.push_back({caption, false});
    }
    // Positions outside the caption list are passed over: with three captions, position 5 or -1
    // ticks nothing.
    for (const int position : options.tickedDrives) {
        if (position >= 0 && static_cast<std::size_t>(position) < choices.drives.size()) {
            choices.drives[static_cast<std::size_t>(position)].ticked = true;
        }
    }
    for (const PatternOption& row : options.patterns) {
        choices.patterns.push_back({row.pattern, row.ticked});
    }
    choices.specialFolders = options.specialFolders;
    choices.locations = std::move(locations);
    // Otherwise spaceLimitMegabytes stays unset, which the scan's selection takes as no free-space
    // condition.
    if (timed && options.checkHDSpace) {
        choices.spaceLimitMegabytes = thresholdMegabytes(options.spaceToCheck);
    }
    // With no disposal option chosen, the rows take deletion's option.
    choices.iconOption = options.deleteOption.value_or(DeleteOption::Delete);
    choices.keep = keepChoicesFromOptions(options);
    return choices;
}

Options readRunOptions(const SettingsAccess& settings) {
    LoadedOptions loaded = LoadSettings(settings, NoTimeOfDay());
    if (!loaded.drivesLoaded) {
        // The drive list is the first key of the load that can fail.
        throw UserError(loaded.errors.front());
    }
    if (!loaded.minimumAgeLoaded) {
        // The last one: a run must not clean files the user meant to leave for a while.
        throw UserError(loaded.errors.back());
    }
    return std::move(loaded.options);
}

ScanChoices readScanChoices(const SettingsAccess& settings, const Volumes& volumes, bool timed) {
    const std::vector<Drive> drives = volumes.drives();
    std::vector<std::string> captions;
    for (const Drive& drive : drives) {
        captions.push_back(drive.caption);
    }
    Options options = readRunOptions(settings);
    // The stored ticks are replaced by the positions placeDriveTicks finds among the drives
    // present now.
    options.tickedDrives = placeDriveTicks(options, drives).rows;
    return scanChoicesFromOptions(options, captions, readLocations(settings), timed);
}

std::int64_t thresholdMegabytes(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Only trailing spaces and tabs are stripped, so "250 \t" reads as 250; "abc" gives 100.
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    const std::optional<std::int32_t> megabytes = parseWholeNumber(text);
    return megabytes ? *megabytes : kDefaultThresholdMegabytes;
}

}  // namespace korvane
