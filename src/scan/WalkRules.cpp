// The rules shared by the finder's walks.
#include "scan/WalkRules.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace korvane {

bool listingGivesInodes(int folderFd) {
    struct statfs facts;
    if (::fstatfs(folderFd, &facts) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(facts.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

std::optional<OpenedFolder> WalkRules::openSubfolder(int folderFd, const char* name) const {
    UniqueFd child(::openat(folderFd, name, kOpenFolderFlags));
    if (!child.valid()) {
        return std::nullopt;
    }
    struct stat status;
    if (::fstat(child.get(), &status) != 0 || status.st_dev != device_ || !ownerAllows(status)) {
        return std::nullopt;
    }
    return OpenedFolder{std::move(child), status.st_ino};
}

}  // namespace korvane
