// One tick of the schedule from the settings file alone, as korvane-cli tick runs it each
// minute where no window program keeps the schedule.
#pragma once

#include <optional>
#include <string>

#include "schedule/Clock.h"
#include "schedule/DateTime.h"
#include "schedule/RegionalSettings.h"
#include "settings/SettingsAccess.h"

namespace korvane {

struct HeadlessTickDecision {
    enum class Step {
        Off,     ///< timed scans are switched off ([Schedule] AutoScan)
        NotDue,  ///< the next scan has not come, or there is none
        Due,     ///< run the timed scan now
    };
    Step step = Step::Off;
    /// "Next Scan: " and the next scan's full text, as the window shows it; empty when off or
    /// when the schedule kind gives no next scan.
    std::string nextScanText;
};

/// Off when [Schedule] AutoScan is not set (the window's schedule box). Otherwise the next scan
/// is computed as the window computes it at start-up, with the clock at `previousTick` (the
/// present when there was none, or when it lies ahead), so a scan time that passed while no
/// tick ran is still due; due when the present minute is not earlier than its minute, as the
/// window's timer decides. Throws UserError as ComputeNextScan does, and when the next scan
/// does not read back.
HeadlessTickDecision decideHeadlessTick(SettingsAccess& settings, const RegionalSettings& regional,
                                        const Clock& clock, std::optional<DateTime> previousTick);

}  // namespace korvane
