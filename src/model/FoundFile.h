// One found-files row: a file a scan found, with its folder, name, size and icon.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/DeleteOption.h"

namespace korvane {

/// The size of a row whose walk left reading the size to the clean, which reads it when it
/// checks the file's identity (see ScanSink::wantsSizes).
inline constexpr std::uint64_t kSizeUnread = UINT64_MAX;

struct FoundFile {
    /// The file's folder, ending in '/'; the rows of one folder share one string.
    std::shared_ptr<const std::string> directory;
    /// The file's name as the folder lists it.
    std::string name;
    /// The file's size in bytes, or kSizeUnread.
    std::uint64_t sizeBytes = 0;
    /// The disposal option selected when the row was added: it only picks the row's icon. A
    /// clean disposes of the row by the option selected when the clean runs.
    DeleteOption iconOption = DeleteOption::Delete;
    /// The length of the folder the walk started in at the front of `directory`: a clean
    /// reaches the file from there, one folder at a time.
    std::uint32_t rootLength = 0;
    /// The file's identity when the scan found it: a clean disposes of the row only while the
    /// entry at its place is still this file.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    /// The file's status change time when the scan found it, in nanoseconds since 1970; 0 when
    /// the walk did not read it (the clean then compares the rest of the identity). A file
    /// removed and made again may get the same inode and size, but never the same change time.
    std::uint64_t changeTime = 0;

    std::string path() const { return *directory + name; }

    /// The size in whole kilobytes, an exact half going to the even neighbour.
    std::uint64_t kilobytes() const {
        const std::uint64_t whole = sizeBytes / 1024;
        const std::uint64_t rest = sizeBytes % 1024;
        if (rest > 512 || (rest == 512 && whole % 2 == 1)) {
            return whole + 1;
        }
        return whole;
    }

    /// The row's size text: the kilobytes directly followed by "k".
    std::string sizeText() const { return std::to_string(kilobytes()) + "k"; }
};

}  // namespace korvane
