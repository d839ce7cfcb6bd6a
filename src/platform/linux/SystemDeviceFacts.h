// Device facts read from the running system through libudev: a volume's label and UUID and
// whether its disk is removable media. Where udev does not know a label or UUID, libblkid
// reads it from the filesystem, if the user may read the device.
#pragma once

#include "platform/linux/DriveList.h"

namespace korvane {

class SystemDeviceFacts : public DeviceFacts {
public:
    std::optional<std::string> label(const MountEntry& mount) const override;
    std::optional<std::string> uuid(const MountEntry& mount) const override;
    bool isRemovable(const MountEntry& mount) const override;
    bool mountsFolder(const MountEntry& mount) const override;
};

/// Undoes udev's \xHH escapes in a /dev/disk/by-label name.
std::string unescapeUdevName(const std::string& name);

}  // namespace korvane
