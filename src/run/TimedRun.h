// The timed run: what follows when the schedule's next scan has come, for the window and for
// korvane-cli tick alike. [Schedule] LastScan is recorded, the timed scan runs and, with the
// automatic clean on, a clean of everything it found follows. The steps are the front end's,
// so the window can run them on worker threads: each tells the run when it has ended, and the
// run tells its caller once the last one has.
#pragma once

#include <functional>

#include "schedule/Clock.h"
#include "schedule/RegionalSettings.h"
#include "settings/SettingsAccess.h"

namespace korvane {

/// What a timed run asks of its front end.
class TimedRunSteps {
public:
    /// Told once a step is over, at once or later, with whether it succeeded (a failure has
    /// been reported by the step).
    using Ended = std::function<void(bool succeeded)>;

    virtual ~TimedRunSteps() = default;

    /// Starts the timed scan, which honours the free-space condition.
    virtual void scan(Ended ended) = 0;
    /// Whether the automatic clean follows: [Settings] AutoErase, the window's "clean all found
    /// files after each timed scan". Asked once the scan has succeeded.
    virtual bool cleansAfterScan() const = 0;
    /// Starts the clean of every row the scan found.
    virtual void cleanAll(Ended ended) = 0;
};

/// Records [Schedule] LastScan, then runs the scan and, after one that succeeded and when
/// cleansAfterScan(), the clean; `done` is told after the last step whether every step
/// succeeded. Throws UserError, before any step, when LastScan cannot be written. `steps`
/// must outlive the run.
void startTimedRun(SettingsAccess& settings, const RegionalSettings& regional, const Clock& clock,
                   TimedRunSteps& steps, TimedRunSteps::Ended done);

}  // namespace korvane
