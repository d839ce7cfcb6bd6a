// The drives of a Linux machine: mounted volumes a user recognises as drives, with letters.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Volumes.h"
#include "platform/linux/DriveList.h"

namespace korvane {

class LinuxVolumes : public Volumes {
public:
    /// Reads the drive list once from the process's mount table and the system's devices.
    LinuxVolumes();
    /// A drive list built from given rows, with the mount table read by readMounts when a
    /// path's drive is asked for. With `facts`, a row's root and free space are given only
    /// while the row's own volume is mounted there (its device, and its UUID where it has one).
    LinuxVolumes(std::vector<DriveRow> rows, std::function<std::vector<MountEntry>()> readMounts,
                 std::shared_ptr<const DeviceFacts> facts = nullptr);

    std::vector<Drive> drives() const override;
    /// Empty as well when another volume than the row's is mounted there now: the rows are
    /// read once, and a program that runs for days sees sticks come and go.
    std::string driveRoot(int driveNumber) const override;
    /// Nothing as well when another volume than the row's is mounted there now.
    std::optional<std::uint64_t> freeBytes(int driveNumber) const override;
    int driveNumberOf(const std::string& path) const override;

private:
    const DriveRow* rowOf(int driveNumber) const;
    /// The row of the drive number while its own volume is still mounted at its root.
    const DriveRow* mountedRowOf(int driveNumber) const;
    bool holdsItsVolume(const DriveRow& row) const;

    std::vector<DriveRow> rows_;
    std::function<std::vector<MountEntry>()> readMounts_;
    std::shared_ptr<const DeviceFacts> facts_;
};

}  // namespace korvane
