// korvane-cli tick: one tick of the schedule from the settings file alone, for machines where
// no window program runs (a systemd user timer starts it each minute). When the next scan has
// come it runs the run layer's TimedRun, as the window does: it records LastScan, runs the timed
// scan and, when the scan succeeded and AutoErase is set, cleans what it found. It does nothing
// while the window program keeps the schedule of the same settings file, or while another tick
// runs. What it did goes to standard error, which the journal keeps.
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "app/cli/ScanRequest.h"
#include "model/RowStore.h"
#include "platform/Platform.h"
#include "platform/linux/ScheduleClaim.h"
#include "posix/SignalStop.h"
#include "posix/TextEscape.h"
#include "run/CleanJob.h"
#include "run/RowBatches.h"
#include "run/ScanChoices.h"
#include "run/TimedRun.h"
#include "schedule/Clock.h"
#include "schedule/HeadlessTick.h"
#include "schedule/ScheduleTick.h"
#include "settings/DeleteOptionSetting.h"
#include "settings/SettingsAccess.h"

namespace korvane::cli {
namespace {

constexpr const char* kPrefix = "korvane-cli: tick: ";

// The steps of the timed run without a window. The scan's rows are kept (compactly) until the
// scan has ended, and only a scan that succeeded is followed by the clean, as in the window: a
// deletion cannot be taken back, and a scan that fails may find out late (a folder refused
// after others were walked, a stop), so a clean streamed a folder behind the walk would already
// have taken files that no clean should take. What each step did goes to standard error.
class TickSteps final : public TimedRunSteps, private ScanSink {
public:
    TickSteps(const Context& context, const SettingsAccess& settings, std::stop_token stop)
        : context_(context), settings_(settings), stop_(std::move(stop)) {}

    void scan(ScanEnded ended) override {
        TimedScanEnd end;
        ScanRequest request;
        request.timed = true;
        try {
            end.outcome = runScanRequest(context_, request, *this, stop_);
            context_.err << kPrefix << "timed scan: " << rows_ << " files, "
                         << totalFilesText(end.outcome.totalKilobytes) << "\n";
        } catch (const std::exception& error) {
            end.error = error.what();
        }
        ended(end);
    }
    void reportFailedScan(const std::string& why) override {
        context_.err << kPrefix
                     << "the timed scan failed, so nothing is cleaned: " << escapeText(why) << "\n";
    }
    bool automaticClean() const override { return readRunOptions(settings_).autoErase; }
    void cleanAll(Ended ended) override {
        const Platform platform = createSystemPlatform();
        std::string failures;
        CleanJob clean(
            readDeleteOption(settings_), platform.folders->movedFilesFolder(), *platform.files,
            [&failures](const FoundFile& row, const DisposalOutcome& outcome) {
                if (!outcome.rowLeaves())
                    failures += kPrefix + escapeText(row.path()) + "\t" + outcome.reason() + "\n";
            },
            stop_, userRecording(settings_, CleanOrigin::TimedTick));
        // The walk is over, so nothing need wait for it: the rows go in list order.
        while (!found_.empty() && !stop_.stop_requested()) {
            std::vector<FoundFile> batch = found_.takeFront(kRowBatch);
            clean.dispose(batch);
        }
        clean.finish();
        context_.err << failures;
        for (const std::string& notice : clean.notices())
            context_.err << kPrefix << escapeText(notice) << "\n";
        context_.err << kPrefix << "clean: " << spaceCleanedText(clean.kilobytesCleaned()) << "\n";
        ended(clean.everyFileDisposed() && !stop_.stop_requested());
    }

private:
    void status(const std::string&) override {}
    void rowsFound(std::vector<FoundFile>&& rows) override {
        rows_ += rows.size();
        for (const FoundFile& row : rows)
            found_.add(row);
    }

    const Context& context_;
    const SettingsAccess& settings_;
    const std::stop_token stop_;
    RowStore found_;
    std::size_t rows_ = 0;
};

// Runs the timed run; returns whether every step succeeded.
bool runTimedScan(const Context& context, SettingsAccess& settings,
                  const RegionalSettings& regional, const Clock& clock, std::stop_token stop) {
    TickSteps steps(context, settings, std::move(stop));
    bool succeeded = false;
    startTimedRun(settings, regional, clock, steps,
                  [&succeeded](bool ended) { succeeded = ended; });
    return succeeded;
}

}  // namespace

int runTick(const Context& context) {
    // Before the scan starts its threads, so that they leave the signals to the watcher: a stop
    // of the service ends the scan (which then failed) or the clean after the file at hand.
    const SignalStop signals;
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
        const bool succeeded = runTimedScan(context, settings, regional, clock, signals.token());
        if (const int signal = signals.signal(); signal != 0) {
            context.err << kPrefix << strsignal(signal) << ": stopped\n";
            return kExitSignalBase + signal;
        }
        context.err << kPrefix << computeNextScanText(settings, regional, clock) << "\n";
        return succeeded ? kExitOk : kExitFailed;
    } catch (const std::exception& error) {
        context.err << kPrefix << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace korvane::cli
