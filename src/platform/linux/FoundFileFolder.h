// Reaches the folder of a found file again without resolving its saved path: from the folder
// the walk started in, one folder at a time, never through a link and never onto another
// filesystem. A clean's files come folder by folder, so the last folder stays open.
#pragma once

#include <sys/stat.h>

#include <string>

#include "model/FoundFile.h"
#include "posix/UniqueFd.h"

namespace korvane {

class FoundFileFolder {
public:
    /// The open folder of the file, owned by this object until the next call; -1 with `error`
    /// set otherwise: ENOENT when a folder on the way is gone, ELOOP or ENOTDIR when a link or
    /// another kind of file stands in its place, EXDEV when it lies on another filesystem,
    /// EINVAL when the path holds "." or "..".
    int reach(const FoundFile& file, int& error);

    /// The identity of the folder reach() returned last.
    const struct stat& status() const { return status_; }

    /// The file's path for the user, with the links of its starting folder resolved: what the
    /// Trash records as the place to restore it to. Valid after a successful reach().
    std::string realPathOf(const FoundFile& file) const;

private:
    int fail(int error, int& out);

    std::string directory_;  // the text of the open folder, empty when none is open
    UniqueFd folder_;
    struct stat status_ {};
    std::string rootText_;  // the starting folder the real root below belongs to
    std::string realRoot_;  // its real location, ending in '/'
};

}  // namespace korvane
