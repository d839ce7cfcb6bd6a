// Space as the window says it outside the found-files list and its totals (whose "k" of 1024
// bytes the design fixes): in binary units named as such, so a "MB" never means 2^20 bytes.
#pragma once

#include <QString>
#include <cstdint>

namespace korvane {

/// The space in units of 1024 with their binary names, to two places: "0 bytes", "4.00 KiB",
/// "1.50 MiB".
QString spaceText(std::uint64_t bytes);

}  // namespace korvane
