// A file's status change time as one number, the part of its identity that a file removed and
// made again under the same name, inode and size does not keep.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace korvane {

/// The status change time in nanoseconds since 1970; never 0 for a real file.
inline std::uint64_t changeTimeOf(const struct stat& status) {
    return static_cast<std::uint64_t>(status.st_ctim.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(status.st_ctim.tv_nsec);
}

}  // namespace korvane
