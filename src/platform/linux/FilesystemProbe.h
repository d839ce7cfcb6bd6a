// A volume's label and UUID read from the filesystem itself with libblkid, for systems where
// udev knows nothing of the device (a container has no udev).
#pragma once

#include <optional>
#include <string>

namespace korvane {

/// What a filesystem says of itself; each empty when it has none.
struct FilesystemTags {
    std::string label;
    std::string uuid;
};

/// The tags of the filesystem on a device node such as "/dev/sdb1", or nothing when the node
/// cannot be opened (an unprivileged user may not read a disk) or holds no known filesystem.
std::optional<FilesystemTags> probeFilesystem(const std::string& deviceNode);

}  // namespace korvane
