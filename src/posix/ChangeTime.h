// A file's status change time as one number, the part of its identity that a file removed and
// made again under the same name, inode and size does not keep; and the moment of its last
// change, which the keep rules' minimum age counts from.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

namespace korvane {

/// The status change time in nanoseconds since 1970; never 0 for a real file.
inline std::uint64_t changeTimeOf(const struct stat& status) {
    return static_cast<std::uint64_t>(status.st_ctim.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(status.st_ctim.tv_nsec);
}

/// The later of the modification and status change times, in nanoseconds since 1970: a file
/// copied with its old modification time, or touched into the past, still changed when its
/// status did.
inline std::int64_t lastChangeOf(const struct stat& status) {
    const auto nanoseconds = [](const struct timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    return std::max(nanoseconds(status.st_mtim), nanoseconds(status.st_ctim));
}

}  // namespace korvane
