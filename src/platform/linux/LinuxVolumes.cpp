#include "platform/linux/LinuxVolumes.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/linux/SystemDeviceFacts.h"
#include "posix/Locations.h"

namespace korvane {
namespace {

int driveNumberOfLetter(char letter) {
    return letter - 'a' + 1;
}

bool isUnder(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/") {
        return true;
    }
    return path.starts_with(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The real location of a path that may not exist yet: its nearest existing folder resolved,
// with the rest of the path added back.
std::string realLocationOfNearest(const std::string& path, std::string& existing) {
    std::string head = path;
    std::string tail;
    for (;;) {
        const std::string real = realLocation(head);
        if (!real.empty()) {
            existing = real;
            if (tail.empty()) {
                return real;
            }
            return real == "/" ? real + tail : real + "/" + tail;
        }
        const std::size_t slash = head.find_last_of('/');
        if (head == "/" || slash == std::string::npos) {
            return {};
        }
        const std::string name = head.substr(slash + 1);
        if (!name.empty()) {
            tail = tail.empty() ? name : name + "/" + tail;
        }
        head = slash == 0 ? std::string("/") : head.substr(0, slash);
    }
}

std::string rootWithSlash(const std::string& mountPoint) {
    return mountPoint.ends_with('/') ? mountPoint : mountPoint + "/";
}

}  // namespace

LinuxVolumes::LinuxVolumes()
    : LinuxVolumes(buildDriveList(readMountTable(), SystemDeviceFacts()), readMountTable,
                   std::make_shared<SystemDeviceFacts>()) {}

LinuxVolumes::LinuxVolumes(std::vector<DriveRow> rows,
                           std::function<std::vector<MountEntry>()> readMounts,
                           std::shared_ptr<const DeviceFacts> facts)
    : rows_(std::move(rows)), readMounts_(std::move(readMounts)), facts_(std::move(facts)) {}

std::vector<Drive> LinuxVolumes::drives() const {
    std::vector<Drive> drives;
    drives.reserve(rows_.size());
    for (const DriveRow& row : rows_) {
        drives.push_back(row.drive);
    }
    return drives;
}

const DriveRow* LinuxVolumes::rowOf(int driveNumber) const {
    for (const DriveRow& row : rows_) {
        if (driveNumberOfLetter(row.drive.letter) == driveNumber) {
            return &row;
        }
    }
    return nullptr;
}

bool LinuxVolumes::holdsItsVolume(const DriveRow& row) const {
    if (!facts_ || !readMounts_) {
        return true;
    }
    // The mount table, not stat: a btrfs subvolume's st_dev is not the number the table gives.
    const std::vector<MountEntry> mounts = readMounts_();
    const MountEntry* visible = nullptr;
    for (const MountEntry& mount : mounts) {
        // A later mount on the same point hides the earlier ones.
        if (rootWithSlash(mount.mountPoint) == row.drive.mountPoint) {
            visible = &mount;
        }
    }
    if (visible == nullptr) {
        return false;
    }
    // Another stick can get the device node, and so the number, of the one it replaced; the
    // same stick plugged in again can get another.
    if (!row.drive.uuid.empty()) {
        return facts_->uuid(*visible) == row.drive.uuid;
    }
    // A share mounted again gets another number, but the same source.
    return visible->source == row.drive.device &&
           (row.drive.type == DriveType::Remote || visible->device == row.device);
}

const DriveRow* LinuxVolumes::mountedRowOf(int driveNumber) const {
    const DriveRow* row = rowOf(driveNumber);
    return row != nullptr && holdsItsVolume(*row) ? row : nullptr;
}

std::string LinuxVolumes::driveRoot(int driveNumber) const {
    const DriveRow* row = mountedRowOf(driveNumber);
    return row ? row->drive.mountPoint : std::string();
}

std::optional<std::uint64_t> LinuxVolumes::freeBytes(int driveNumber) const {
    const DriveRow* row = mountedRowOf(driveNumber);
    struct statvfs status {};
    if (row == nullptr || statvfs(row->drive.mountPoint.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

int LinuxVolumes::driveNumberOf(const std::string& path) const {
    if (path.empty() || path.front() != '/') {
        return 0;
    }
    std::string existing;
    const std::string real = realLocationOfNearest(path, existing);
    if (real.empty()) {
        return 0;
    }
    // Where the path exists, its device names the drive even past bind mounts and over-mounts.
    struct stat status {};
    if (stat(existing.c_str(), &status) == 0) {
        for (const DriveRow& row : rows_) {
            if (row.device == status.st_dev) {
                return driveNumberOfLetter(row.drive.letter);
            }
        }
    }
    // Otherwise the mount with the longest mount point above the path; a later mount on the
    // same point hides an earlier one.
    const std::vector<MountEntry> mounts = readMounts_ ? readMounts_() : std::vector<MountEntry>();
    const MountEntry* holder = nullptr;
    for (const MountEntry& mount : mounts) {
        if (isUnder(real, mount.mountPoint) &&
            (holder == nullptr || mount.mountPoint.size() >= holder->mountPoint.size())) {
            holder = &mount;
        }
    }
    if (holder == nullptr) {
        return 0;
    }
    for (const DriveRow& row : rows_) {
        if (row.device == holder->device) {
            return driveNumberOfLetter(row.drive.letter);
        }
    }
    return 0;
}

}  // namespace korvane
