// korvane-cli tick: one tick of the schedule from the settings file alone, for machines where
// no window program runs (a systemd user timer starts it each minute). When the next scan has
// come it records LastScan, runs the timed scan and, with AutoErase set, cleans what it found.
// It does nothing while the window program keeps the schedule of the same settings file, or
// while another tick runs. What it did goes to standard error, which the journal keeps.
#include <ostream>
#include <stdexcept>

#include "app/cli/CliCommands.h"
#include "app/cli/ScanCommandLine.h"
#include "clean/Disposal.h"
#include "platform/FileOperations.h"
#include "platform/Platform.h"
#include "platform/linux/ScheduleClaim.h"
#include "posix/TextEscape.h"
#include "schedule/Clock.h"
#include "schedule/HeadlessTick.h"
#include "schedule/ScheduleTick.h"
#include "settings/DeleteOptionSetting.h"
#include "settings/SettingsAccess.h"
#include "settings/UserError.h"

namespace korvane::cli {
namespace {

constexpr const char* kPrefix = "korvane-cli: tick: ";

// Runs the timed scan and, when asked for, the clean; returns whether every file found was
// disposed of.
bool runTimedScan(const Context& context, SettingsAccess& settings,
                  const RegionalSettings& regional, const Clock& clock) {
    recordTimedScan(settings, regional, clock);
    ScanRequest request;
    request.timed = true;
    const std::vector<FoundFile> rows = runScanRequest(context, request);
    std::uint64_t total = 0;
    for (const FoundFile& row : rows)
        total += row.kilobytes();
    context.err << kPrefix << "timed scan: " << rows.size() << " files, " << totalFilesText(total)
                << "\n";
    if (!settings.readFlag("Settings", "AutoErase", false) || rows.empty())
        return true;

    const Platform platform = createSystemPlatform();
    const DisposalResult result = disposeOf(cleanAllItems(rows), readDeleteOption(settings),
                                            platform.folders->movedFilesFolder(), *platform.files);
    for (const DisposalFailure& failure : result.failures)
        context.err << kPrefix << escapeText(failure.path) << "\t" << failure.reason << "\n";
    context.err << kPrefix << "clean: " << result.statusText() << "\n";
    return result.failures.empty();
}

}  // namespace

int runTick(const Context& context) {
    try {
        const std::string stem = claimStem(runtimeDirectory(), context.settingsFile);
        const UniqueFd lock = takeTickLock(stem);
        if (!lock.valid()) {
            context.err << kPrefix << "another tick is running; nothing done\n";
            return kExitOk;
        }
        const SystemClock clock;
        const DateTime now = clock.now();
        std::optional<DateTime> previousTick;
        if (const auto kept = readPreviousTick(lock.get()))
            previousTick = DateTime::fromMilliseconds(*kept);
        writePreviousTick(lock.get(), now.milliseconds());
        if (windowClaimHeld(stem)) {
            context.err << kPrefix << "the window program keeps the schedule of "
                        << escapeText(context.settingsFile) << "; nothing done\n";
            return kExitOk;
        }

        const RegionalSettings regional = regionalSettingsFromEnvironment();
        SettingsAccess settings(context.settingsFile);
        const HeadlessTickDecision decision =
            decideHeadlessTick(settings, regional, FixedClock(now), previousTick);
        if (decision.step != HeadlessTickDecision::Step::Due)
            return kExitOk;  // nothing to do, and nothing to fill the journal with

        context.err << kPrefix << "due: " << decision.nextScanText << "\n";
        const bool cleaned = runTimedScan(context, settings, regional, clock);
        context.err << kPrefix << computeNextScanText(settings, regional, clock) << "\n";
        return cleaned ? kExitOk : kExitFailed;
    } catch (const std::exception& error) {
        context.err << kPrefix << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace korvane::cli
