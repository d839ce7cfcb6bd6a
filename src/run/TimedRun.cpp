/*
 * Decides whether a timed scan failed and chains the timed run's steps: LastScan is recorded
 * first, then the scan, then a failure report, the clean or the end.
 */
#include "run/TimedRun.h"

#include <utility>

#include "schedule/ScheduleTick.h"

namespace korvane {

std::string scanFailure(const TimedScanEnd& end) {
    if (!end.error.empty()) {
        return end.error;
    }
    if (!end.outcome.refusals.empty()) {
        std::string why;
        for (const std::string& refusal : end.outcome.refusals) {
            why += (why.empty() ? "" : "; ") + refusal;
        }
        return why;
    }
    if (!end.outcome.complete) {
        return "the scan was stopped before its end";
    }
    return {};
}

void startTimedRun(SettingsAccess& settings, const RegionalSettings& regional, const Clock& clock,
                   TimedRunSteps& steps, TimedRunSteps::Ended done) {
    recordTimedScan(settings, regional, clock);
    // The scan may end later on another thread, so `steps` is held by reference and `done` is
    // moved in; each branch either tells `done` itself or hands it to cleanAll.
    steps.scan([&steps, done = std::move(done)](const TimedScanEnd& end) {
        if (const std::string why = scanFailure(end); !why.empty()) {
            steps.reportFailedScan(why);
            done(false);
        } else if (steps.automaticClean()) {
            steps.cleanAll(done);
        } else {
            done(true);
        }
    });
}

}  // namespace korvane
