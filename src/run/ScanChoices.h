// The scan choices of a run, built in one place from the options record: the window builds the
// options from its controls, korvane-cli from the settings file. Here the free-space condition
// is decided (it counts for a timed run only) and its threshold text read as a number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Volumes.h"
#include "run/ScanJob.h"
#include "settings/Options.h"
#include "settings/SettingsAccess.h"

namespace korvane {

/// The three [Locations] values (Temp, "Temporary Internet", Cookies), read with "Default".
std::array<std::string, 3> readLocations(const SettingsAccess& settings);

/// The choices of a run from the options: one drive row per caption (in drive-list order),
/// ticked where options.tickedDrives names its position; the pattern rows, the special-folder
/// boxes and the disposal option as the options hold them (with none chosen, the rows show the
/// first image, deletion's). The free-space condition counts only when `timed`.
ScanChoices scanChoicesFromOptions(const Options& options,
                                   const std::vector<std::string>& driveCaptions,
                                   std::array<std::string, 3> locations, bool timed);

/// The options from the settings file, for a run without a window. Throws UserError when the
/// [Settings] Drives value holds an entry that is not a number or [Keep] MinimumAge is no age;
/// the keys no run reads (the schedule's intervals and time of day) are passed over.
Options readRunOptions(const SettingsAccess& settings);

/// The choices of a run from the settings file (readRunOptions), with the drive rows of
/// `volumes` and the ticks placed on them as placeDriveTicks places them.
ScanChoices readScanChoices(const SettingsAccess& settings, const Volumes& volumes, bool timed);

/// The threshold in megabytes of a SpaceToCheck text (blanks after it allowed); 100 for a text
/// that is not a whole number.
std::int64_t thresholdMegabytes(std::string_view text);

}  // namespace korvane
