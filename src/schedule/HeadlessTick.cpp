// The headless tick's decision: the window's next-scan computation and due test over the
// settings file.
#include "schedule/HeadlessTick.h"

#include "schedule/ScheduleTick.h"
#include "settings/UserError.h"

namespace korvane {

HeadlessTickDecision decideHeadlessTick(SettingsAccess& settings, const RegionalSettings& regional,
                                        const Clock& clock, std::optional<DateTime> previousTick) {
    if (!timedScansOn(settings))
        return {};
    const DateTime now = clock.now();
    // The pinned clock affects only the next-scan computation; the due check below reads the real
    // clock.
    const FixedClock since(previousTick && *previousTick < now ? *previousTick : now);
    HeadlessTickDecision decision{HeadlessTickDecision::Step::NotDue,
                                  computeNextScanText(settings, regional, since)};
    // An empty text means the schedule kind gives no next scan; the step stays NotDue.
    if (decision.nextScanText.empty())
        return decision;
    ScheduleTick tick;
    // The next-scan text is read back here; a Failed step turns its message into a UserError, and
    // any step other than Due leaves NotDue.
    const ScheduleTick::Decision due = tick.check(true, decision.nextScanText, regional, clock);
    if (due.step == ScheduleTick::Step::Failed)
        throw UserError(due.error);
    if (due.step == ScheduleTick::Step::Due)
        decision.step = HeadlessTickDecision::Step::Due;
    return decision;
}

}  // namespace korvane
