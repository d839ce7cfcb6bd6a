// The timed run: what follows when the schedule's next scan has come, for the window and for
// korvane-cli tick alike, in one order: [Schedule] LastScan is recorded, the timed scan runs to
// its end and, when it succeeded and the automatic clean is on, a clean of everything it found
// follows. A scan that failed is reported once, and nothing is cleaned after it. The steps are
// the front end's, so the window can run them on worker threads: each tells the run when it has
// ended, and the run tells its caller once the last one has.
#pragma once

#include <functional>
#include <string>

#include "run/ScanJob.h"
#include "schedule/Clock.h"
#include "schedule/RegionalSettings.h"
#include "settings/SettingsAccess.h"

namespace korvane {

/// How a timed scan ended, as its step tells the run.
struct TimedScanEnd {
    /// What the scan reported; nothing when it could not run.
    ScanOutcome outcome;
    /// Why the scan could not run (the settings could not be used...); empty when it ran.
    std::string error;
};

/// Why a scan did not search all it was asked to, as one sentence; empty when it did. It failed
/// when it could not run, when it refused a folder it was to walk, or when a stop request ended
/// it. Its list is then not what the user's choices select, so no automatic clean may take it
/// for that.
std::string scanFailure(const TimedScanEnd& end);

/// What a timed run asks of its front end.
class TimedRunSteps {
public:
    /// Told once the clean is over, at once or later, with whether it succeeded (a failure has
    /// been reported by the step).
    using Ended = std::function<void(bool succeeded)>;
    /// Told once the scan is over, at once or later.
    using ScanEnded = std::function<void(const TimedScanEnd& end)>;

    virtual ~TimedRunSteps() = default;

    /// Starts the timed scan, which honours the free-space condition. It disposes of nothing.
    virtual void scan(ScanEnded ended) = 0;
    /// Tells the user that the timed scan failed and why (scanFailure's sentence). No clean
    /// follows it.
    virtual void reportFailedScan(const std::string& why) = 0;
    /// Whether the automatic clean is on: the window's "clean all found files after each timed
    /// scan", [Settings] AutoErase without a window. Asked once the scan has succeeded.
    virtual bool automaticClean() const = 0;
    /// Starts the clean of every row the scan found.
    virtual void cleanAll(Ended ended) = 0;
};

/// Records [Schedule] LastScan, then runs the scan and, after one that succeeded and with the
/// automatic clean on, the clean; after one that failed, reportFailedScan instead. `done` is
/// told after the last step whether every step succeeded. Throws UserError, before any step,
/// when LastScan cannot be written. `steps` must outlive the run.
void startTimedRun(SettingsAccess& settings, const RegionalSettings& regional, const Clock& clock,
                   TimedRunSteps& steps, TimedRunSteps::Ended done);

}  // namespace korvane
