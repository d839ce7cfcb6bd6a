// The [Volumes] Ticked value of the settings file: the volumes the ticked drive rows meant, as
// text a person can read and a mount point of any bytes cannot break.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/VolumeIdentity.h"

namespace korvane {

/// The entries of a [Volumes] Ticked value: each ends at a ","; its fields, "uuid=", "device="
/// and "mount=", are parted by spaces, and "\xHH" stands for a byte (a "\" before any other
/// character takes it as it is). Fields of other names are passed over, and so are entries
/// without any field.
std::vector<VolumeIdentity> parseVolumeList(std::string_view value);

/// The [Volumes] Ticked value of the volumes: each "uuid=U device=D mount=M," (uuid= left out
/// when empty), with every byte below "!", DEL, "," and "\" of a field written as "\xHH".
std::string volumeListText(const std::vector<VolumeIdentity>& volumes);

}  // namespace korvane
