// The rules shared by the finder's walks.
#include "scan/WalkRules.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace korvane {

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
