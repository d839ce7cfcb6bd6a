#include "run/TimedRun.h"

#include <utility>

#include "schedule/ScheduleTick.h"

namespace korvane {

void startTimedRun(SettingsAccess& settings, const RegionalSettings& regional, const Clock& clock,
                   TimedRunSteps& steps, TimedRunSteps::Ended done) {
    recordTimedScan(settings, regional, clock);
    steps.scan([&steps, done = std::move(done)](bool scanned) {
        if (scanned && steps.cleansAfterScan()) {
            steps.cleanAll(done);
        } else {
            done(scanned);
        }
    });
}

}  // namespace korvane
