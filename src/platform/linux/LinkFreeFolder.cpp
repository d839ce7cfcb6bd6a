/*
 * Wraps one folder descriptor opened without following links. Subfolders are opened from it with
 * O_NOFOLLOW, and entries are inspected with fstatat and AT_SYMLINK_NOFOLLOW, so every look stays
 * relative to the descriptor. A folder that could not be opened gives empty answers to every
 * query.
 */
#include "platform/linux/LinkFreeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "posix/TrustedPaths.h"

namespace korvane {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

LinkFreeFolder::LinkFreeFolder(const std::string& path) {
    int error = 0;
    // A relative path is never opened, so the folder is missing.
    if (path.starts_with('/')) {
        folder_ = openFolderWithoutLinks(path, error);
    }
}

LinkFreeFolder LinkFreeFolder::subfolder(const std::string& name) const {
    // A missing folder yields missing subfolders, so a chain of subfolder calls needs only one
    // exists() check at its end.
    if (!exists()) {
        return LinkFreeFolder(UniqueFd());
    }
    return LinkFreeFolder(UniqueFd(::openat(folder_.get(), name.c_str(), kFolderFlags)));
}

std::vector<std::string> LinkFreeFolder::subfolderNames() const {
    std::vector<std::string> names;
    // The listing gets a descriptor of its own: closedir closes it.
    const int listingFd = exists() ? ::openat(folder_.get(), ".", kFolderFlags) : -1;
    if (listingFd < 0) {
        return names;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(listingFd), &::closedir);
    // fdopendir failed without taking ownership of the descriptor, so it is closed here.
    if (!listing) {
        ::close(listingFd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        struct stat status {};
        // An entry that vanishes between readdir and fstatat, or that is a link, is left out; the
        // names are sorted because readdir returns them in no fixed order.
        if (name != "." && name != ".." &&
            ::fstatat(folder_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool LinkFreeFolder::holdsFile(const std::string& name) const {
    struct stat status {};
    return exists() && ::fstatat(folder_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode);
}

std::string LinkFreeFolder::fileText(const std::string& name, std::size_t most) const {
    if (!exists()) {
        return {};
    }
    // O_NONBLOCK: a pipe put in the file's place must not hold the discovery up.
    const UniqueFd file(
        ::openat(folder_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    // The buffer is sized from the stat: with most 4096 and a 100-byte file, at most 100 bytes are
    // read. Reading stops at end of file or on an error other than EINTR, and keeps what was read.
    std::string text(std::min(most, static_cast<std::size_t>(status.st_size)), '\0');
    std::size_t length = 0;
    while (length < text.size()) {
        const ssize_t count = ::read(file.get(), text.data() + length, text.size() - length);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        length += static_cast<std::size_t>(count);
    }
    text.resize(length);
    return text;
}

}  // namespace korvane
