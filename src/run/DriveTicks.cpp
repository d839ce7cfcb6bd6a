/*
 * Maps the saved drive ticks onto this start's drive rows and writes them back for a save.
 * placeDriveTicks uses the list of ticked volumes and falls back to raw positions only when the
 * options carry no such list. recordDriveTicks writes both, so a file saved here is placed by
 * volume the next time.
 */
#include "run/DriveTicks.h"

#include <algorithm>
#include <optional>

namespace korvane {
namespace {

// The one row that is the recorded volume, or nothing. A volume is never guessed: a row with
// another UUID, or at another place for a volume known only by its place, is another volume.
std::optional<int> rowOfVolume(const VolumeIdentity& volume, const std::vector<Drive>& drives) {
    std::vector<int> matches;
    for (std::size_t row = 0; row < drives.size(); ++row) {
        const Drive& drive = drives[row];
        // A volume recorded without a UUID can only be matched by its device and mount point
        // together.
        const bool same = volume.uuid.empty() ? drive.device == volume.device &&
                                                    drive.mountPoint == volume.mountPoint
                                              : drive.uuid == volume.uuid;
        if (same)
            matches.push_back(static_cast<int>(row));
    }
    // Example: rows at /mnt/a and /mnt/b share the UUID and /mnt/b was recorded, so only that row
    // stays; had /mnt/c been recorded, none would stay and the volume would count as absent.
    if (matches.size() > 1) {
        // Copies of one filesystem share its UUID; the place tells them apart.
        std::erase_if(matches, [&](int row) {
            return drives[static_cast<std::size_t>(row)].mountPoint != volume.mountPoint;
        });
    }
    if (matches.size() != 1)
        return std::nullopt;
    return matches.front();
}

// Keeps each row once when two recorded volumes land on the same row.
void addRow(std::vector<int>& rows, int row) {
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
        rows.push_back(row);
}

}  // namespace

VolumeIdentity volumeOfDrive(const Drive& drive) {
    return {drive.uuid, drive.device, drive.mountPoint};
}

PlacedDriveTicks placeDriveTicks(const Options& options, const std::vector<Drive>& drives) {
    PlacedDriveTicks placed;
    if (options.tickedVolumes) {
        for (const VolumeIdentity& volume : *options.tickedVolumes) {
            if (const std::optional<int> row = rowOfVolume(volume, drives))
                addRow(placed.rows, *row);
            else if (std::find(placed.absent.begin(), placed.absent.end(), volume) ==
                     placed.absent.end())
                placed.absent.push_back(volume);
        }
    } else {
        for (const int position : options.tickedDrives) {
            // Saved positions outside the current rows are dropped.
            if (position >= 0 && static_cast<std::size_t>(position) < drives.size())
                addRow(placed.rows, position);
        }
    }
    std::sort(placed.rows.begin(), placed.rows.end());
    return placed;
}

void recordDriveTicks(Options& options, const std::vector<Drive>& drives,
                      const std::vector<int>& tickedRows,
                      const std::vector<VolumeIdentity>& absent) {
    // The positions are stored as given, but a row out of range adds no volume.
    options.tickedDrives = tickedRows;
    std::vector<VolumeIdentity> volumes;
    for (const int row : tickedRows) {
        if (row >= 0 && static_cast<std::size_t>(row) < drives.size())
            volumes.push_back(volumeOfDrive(drives[static_cast<std::size_t>(row)]));
    }
    // Absent volumes go after the mounted ones, so they keep their ticks through a save while
    // unmounted.
    volumes.insert(volumes.end(), absent.begin(), absent.end());
    options.tickedVolumes = std::move(volumes);
}

}  // namespace korvane
