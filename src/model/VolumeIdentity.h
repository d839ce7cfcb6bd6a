// Which volume a drive row stands for, so that a tick follows its volume when the rows' letters
// shift: the letters come from the mounted volumes in mount-point order at every start.
#pragma once

#include <string>

namespace korvane {

struct VolumeIdentity {
    /// The filesystem's UUID; empty when it has none or it cannot be read.
    std::string uuid;
    /// The mount table's source, e.g. "/dev/sdb1", "server:/export", "overlay".
    std::string device;
    /// The volume's root folder as the drive row has it, ending in '/'.
    std::string mountPoint;

    bool operator==(const VolumeIdentity&) const = default;
};

}  // namespace korvane
