// The rules shared by the finder's walks.
#include "scan/WalkRules.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace korvane {

std::optional<MatchedFileFacts> WalkRules::statMatchedFile(int folderFd, const char* name,
                                                           const struct stat* known) const {
    struct stat status;
    if (known == nullptr) {
        if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return std::nullopt;  // it vanished
        }
        known = &status;
    }
    if (!S_ISREG(known->st_mode) || !ownerAllows(*known)) {
        return std::nullopt;  // replaced since the folder was read, or another user's
    }
    return MatchedFileFacts{static_cast<std::uint64_t>(known->st_size),
                            static_cast<std::uint64_t>(known->st_dev),
                            static_cast<std::uint64_t>(known->st_ino)};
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

bool WalkRules::report(FinderVisitor& visitor, const std::string& folder, std::string_view name,
                       std::span<const std::uint32_t> matched, const MatchedFileFacts& facts,
                       std::uint64_t folderSerial) const {
    const SearchRecord record{name,         facts.size,  folderSerial,
                              facts.device, facts.inode, rootLength_};
    for (const std::uint32_t index : matched) {
        if (!visitor.fileFound(index, folder, record)) {
            return false;
        }
    }
    return true;
}

}  // namespace korvane
