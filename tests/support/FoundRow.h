// A found-files row for a file that exists, as a walk from `root` would have made it: its
// folder, name, size, identity (with its change time) and the length of the starting folder.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "model/FoundFile.h"
#include "posix/ChangeTime.h"

namespace korvane::test {

/// The row of root + "/" + relative; a missing file gives a row without identity.
inline FoundFile foundRow(const std::string& root, const std::string& relative) {
    const std::size_t slash = relative.rfind('/');
    FoundFile row;
    row.directory = std::make_shared<const std::string>(
        root + "/" + (slash == std::string::npos ? "" : relative.substr(0, slash + 1)));
    row.name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    row.rootLength = static_cast<std::uint32_t>(root.size() + 1);
    struct stat status {};
    if (lstat(row.path().c_str(), &status) == 0) {
        row.sizeBytes = static_cast<std::uint64_t>(status.st_size);
        row.device = status.st_dev;
        row.inode = status.st_ino;
        row.changeTime = changeTimeOf(status);
    }
    return row;
}

}  // namespace korvane::test
