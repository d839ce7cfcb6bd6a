// Where the drive ticks of the settings file fall on the drive rows of this start, and the
// record of ticks a save writes back. The rows take their letters from the mounted volumes at
// every start, so a position alone can name another volume than the one the user ticked: a
// tick follows the volume it was given to. The window, korvane-cli and the tick all place
// ticks here.
#pragma once

#include <vector>

#include "model/VolumeIdentity.h"
#include "platform/Volumes.h"
#include "settings/Options.h"

namespace korvane {

/// The ticks placed on the rows.
struct PlacedDriveTicks {
    /// The positions of the ticked rows, ascending.
    std::vector<int> rows;
    /// Ticked volumes that are not mounted now: they keep their ticks and get their rows back
    /// when they return.
    std::vector<VolumeIdentity> absent;
};

/// The volume a drive row stands for.
VolumeIdentity volumeOfDrive(const Drive& drive);

/// Places the ticks of the options on the rows. With a record of the ticked volumes, each
/// goes to the row of its volume wherever that row now is: a volume with a UUID is the row
/// with that UUID (when several have it, the one at the recorded mount point), one without is
/// the row with its device and mount point; a volume no row matches is absent. Without such a
/// record (a file from before it), the positions count as they are.
PlacedDriveTicks placeDriveTicks(const Options& options, const std::vector<Drive>& drives);

/// The record of the ticks for a save: the positions of the ticked rows, and the volumes they
/// stand for followed by the absent ones.
void recordDriveTicks(Options& options, const std::vector<Drive>& drives,
                      const std::vector<int>& tickedRows,
                      const std::vector<VolumeIdentity>& absent);

}  // namespace korvane
