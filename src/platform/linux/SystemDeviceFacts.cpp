#include "platform/linux/SystemDeviceFacts.h"

#include <libudev.h>
#include <sys/stat.h>

#include <cctype>
#include <memory>
#include <string_view>

#include "platform/linux/FilesystemProbe.h"

namespace korvane {
namespace {

// The device number of a /dev source that is a block node.
std::optional<dev_t> blockNode(const MountEntry& mount) {
    struct stat status {};
    if (mount.source.starts_with("/dev/") && stat(mount.source.c_str(), &status) == 0 &&
        S_ISBLK(status.st_mode)) {
        return status.st_rdev;
    }
    return std::nullopt;
}

// The block device behind a mount: the node's device number for a /dev source, else the
// mounted filesystem's own number.
dev_t blockDevice(const MountEntry& mount) {
    return blockNode(mount).value_or(mount.device);
}

struct UdevFree {
    void operator()(udev* context) const { udev_unref(context); }
};
struct UdevDeviceFree {
    void operator()(udev_device* device) const { udev_device_unref(device); }
};

// The block device as udev knows it, or nothing without udev (a container, say).
std::unique_ptr<udev_device, UdevDeviceFree> udevBlockDevice(dev_t device) {
    const std::unique_ptr<udev, UdevFree> context(udev_new());
    if (!context) {
        return nullptr;
    }
    // The device holds its own reference to the context.
    return std::unique_ptr<udev_device, UdevDeviceFree>(
        udev_device_new_from_devnum(context.get(), 'b', device));
}

std::optional<std::string> property(udev_device* device, const char* name) {
    const char* value = udev_device_get_property_value(device, name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::string unescapeUdevName(const std::string& name) {
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            text += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            text += name[i];
        }
    }
    return text;
}

// A tag udev does not know (a system without udev, such as a container), read from the
// filesystem itself where the user may read the device.
std::optional<std::string> probedTag(const MountEntry& mount, std::string FilesystemTags::*tag) {
    if (!blockNode(mount)) {
        return std::nullopt;
    }
    const std::optional<FilesystemTags> tags = probeFilesystem(mount.source);
    if (!tags || ((*tags).*tag).empty()) {
        return std::nullopt;
    }
    return (*tags).*tag;
}

std::optional<std::string> SystemDeviceFacts::label(const MountEntry& mount) const {
    if (const auto device = udevBlockDevice(blockDevice(mount))) {
        // The encoded label keeps blanks and slashes that the plain one replaces.
        if (std::optional<std::string> encoded = property(device.get(), "ID_FS_LABEL_ENC")) {
            return unescapeUdevName(*encoded);
        }
        if (std::optional<std::string> plain = property(device.get(), "ID_FS_LABEL")) {
            return plain;
        }
    }
    return probedTag(mount, &FilesystemTags::label);
}

std::optional<std::string> SystemDeviceFacts::uuid(const MountEntry& mount) const {
    if (const auto device = udevBlockDevice(blockDevice(mount))) {
        if (std::optional<std::string> uuid = property(device.get(), "ID_FS_UUID")) {
            return uuid;
        }
    }
    return probedTag(mount, &FilesystemTags::uuid);
}

bool SystemDeviceFacts::isRemovable(const MountEntry& mount) const {
    const auto device = udevBlockDevice(blockDevice(mount));
    if (!device) {
        return false;
    }
    // A partition's removable flag is its disk's.
    const char* type = udev_device_get_devtype(device.get());
    udev_device* disk =
        type != nullptr && std::string_view(type) == "partition"
            ? udev_device_get_parent_with_subsystem_devtype(device.get(), "block", "disk")
            : device.get();
    const char* removable =
        disk != nullptr ? udev_device_get_sysattr_value(disk, "removable") : nullptr;
    return removable != nullptr && std::string_view(removable) == "1";
}

bool SystemDeviceFacts::mountsFolder(const MountEntry& mount) const {
    struct stat status {};
    return stat(mount.mountPoint.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace korvane
