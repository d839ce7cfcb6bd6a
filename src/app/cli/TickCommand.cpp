// korvane-cli tick: one tick of the schedule from the settings file alone, for machines where
// no window program runs (a systemd user timer starts it each minute). When the next scan has
// come it runs the run layer's TimedRun, as the window does: it records LastScan, runs the timed
// scan and, with AutoErase set, cleans what it found. It does nothing while the window program
// keeps the schedule of the same settings file, or while another tick runs. What it did goes to
// standard error, which the journal keeps.
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "app/cli/ScanRequest.h"
#include "platform/Platform.h"
#include "platform/linux/ScheduleClaim.h"
#include "posix/TextEscape.h"
#include "run/CleanJob.h"
#include "run/ScanChoices.h"
#include "run/TimedRun.h"
#include "schedule/Clock.h"
#include "schedule/HeadlessTick.h"
#include "schedule/ScheduleTick.h"
#include "settings/DeleteOptionSetting.h"
#include "settings/SettingsAccess.h"
#include "settings/UserError.h"

namespace korvane::cli {
namespace {

constexpr const char* kPrefix = "korvane-cli: tick: ";

// The steps of the timed run without a window: the scan's rows stream into the clean when the
// automatic clean is on, and what each step did goes to standard error.
class TickSteps final : public TimedRunSteps, private ScanSink {
public:
    TickSteps(const Context& context, const SettingsAccess& settings)
        : context_(context), settings_(settings) {}

    void scan(Ended ended) override {
        cleans_ = readRunOptions(settings_).autoErase;
        if (cleans_) {
            const Platform& platform = platform_.emplace(createSystemPlatform());
            clean_.emplace(
                readDeleteOption(settings_), platform.folders->movedFilesFolder(), *platform.files,
                [this](const FoundFile& row, const DisposalOutcome& outcome) {
                    if (!outcome.rowLeaves())
                        failures_ +=
                            kPrefix + escapeText(row.path()) + "\t" + outcome.reason() + "\n";
                },
                std::stop_token(), userRecording(settings_, CleanOrigin::TimedTick));
        }
        ScanRequest request;
        request.timed = true;
        const ScanOutcome outcome = runScanRequest(context_, request, *this);
        context_.err << kPrefix << "timed scan: " << rows_ << " files, "
                     << totalFilesText(outcome.totalKilobytes) << "\n";
        ended(true);
    }
    bool cleansAfterScan() const override { return cleans_ && rows_ > 0; }
    void cleanAll(Ended ended) override {
        clean_->finish();
        // The files that stay are told after the scan's line, however early they were met.
        context_.err << failures_;
        for (const std::string& notice : clean_->notices())
            context_.err << kPrefix << escapeText(notice) << "\n";
        context_.err << kPrefix << "clean: " << spaceCleanedText(clean_->kilobytesCleaned())
                     << "\n";
        ended(clean_->everyFileDisposed());
    }

private:
    void status(const std::string&) override {}
    void rowsFound(std::vector<FoundFile>&& rows) override {
        rows_ += rows.size();
        if (clean_)
            clean_->add(std::move(rows));
    }

    const Context& context_;
    const SettingsAccess& settings_;
    bool cleans_ = false;               // [Settings] AutoErase
    std::optional<Platform> platform_;  // for a clean only
    std::optional<CleanJob> clean_;
    std::size_t rows_ = 0;
    std::string failures_;
};

// Runs the timed run; returns whether every file found was disposed of.
bool runTimedScan(const Context& context, SettingsAccess& settings,
                  const RegionalSettings& regional, const Clock& clock) {
    TickSteps steps(context, settings);
    bool cleaned = false;
    startTimedRun(settings, regional, clock, steps,
                  [&cleaned](bool succeeded) { cleaned = succeeded; });
    return cleaned;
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
