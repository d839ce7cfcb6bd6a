/*
 * Reopens a found file's folder by walking from the walk's starting folder one component at a time
 * with openat, refusing links, "." and "..", and any step onto another device. The open folder,
 * its text and its stat are cached, so consecutive files in one folder reuse a single descriptor.
 * The real location of the starting folder is also cached, keyed by its text, and realPathOf joins
 * it with the rest of the directory and the name.
 */
#include "platform/linux/FoundFileFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "posix/Locations.h"
#include "posix/PathText.h"

namespace korvane {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The starting folder as open() takes it: without its final slashes, so that the last
// component is not followed when it is a link, as the walk opened it.
std::string openableRoot(std::string_view root, std::string_view directory) {
    // An empty root means the walk began at "/" for an absolute directory, or at "." for a
    // relative one.
    if (root.empty()) {
        return directory.starts_with('/') ? "/" : ".";
    }
    return withoutTrailingSlashes(std::string(root));
}

// The real location of an open folder, ending in '/'.
std::string realLocationOf(int fd, const std::string& fallback) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string target(4096, '\0');
    // readlink fills the buffer without reporting truncation, so a result that fills the whole
    // buffer is retried with twice the space.
    for (;;) {
        const ssize_t length = readlink(link.c_str(), target.data(), target.size());
        if (length < 0) {
            // Without /proc the fallback text is resolved instead; if that fails too, a relative
            // fallback is joined to the current directory. The result ends in '/' unless it is
            // "/".
            std::string real = realLocation(fallback);
            if (real.empty()) {
                const std::string current = fallback.starts_with('/') ? "" : currentDirectory();
                real = current.empty() ? fallback : current + "/" + fallback;
            }
            return real == "/" ? real : real + "/";
        }
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target == "/" ? target : target + "/";
        }
        target.resize(target.size() * 2);
    }
}

}  // namespace

// Clearing the cache here makes the next reach walk again instead of returning a folder left
// half-checked.
int FoundFileFolder::fail(int error, int& out) {
    directory_.clear();
    folder_.reset();
    out = error;
    return -1;
}

int FoundFileFolder::reach(const FoundFile& file, int& error) {
    const std::string& directory = *file.directory;
    // A cached folder is reused only for the same directory text and the file's device.
    if (folder_.valid() && directory == directory_ && status_.st_dev == file.device) {
        return folder_.get();
    }
    directory_.clear();
    folder_.reset();
    const std::size_t rootLength = std::min<std::size_t>(file.rootLength, directory.size());
    const std::string_view root(directory.data(), rootLength);
    const std::string rootText = openableRoot(root, directory);

    UniqueFd folder(open(rootText.c_str(), kFolderFlags));
    if (!folder.valid()) {
        return fail(errno, error);
    }
    struct stat status {};
    if (fstat(folder.get(), &status) != 0) {
        return fail(errno, error);
    }
    if (status.st_dev != file.device) {
        return fail(EXDEV, error);
    }
    // The real root is recomputed only when the starting folder's text changes.
    if (rootText != rootText_) {
        realRoot_ = realLocationOf(folder.get(), rootText);
        rootText_ = rootText;
    }

    std::string_view rest(directory);
    rest.remove_prefix(rootLength);
    std::string component;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        component.assign(rest.substr(0, slash));
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        // Empty components come from doubled or trailing slashes, and from the leading slash when
        // the root is empty.
        if (component.empty()) {
            continue;
        }
        if (component == "." || component == "..") {
            return fail(EINVAL, error);
        }
        UniqueFd next(openat(folder.get(), component.c_str(), kFolderFlags));
        if (!next.valid()) {
            return fail(errno, error);
        }
        if (fstat(next.get(), &status) != 0) {
            return fail(errno, error);
        }
        if (status.st_dev != file.device) {
            return fail(EXDEV, error);
        }
        folder = std::move(next);
    }
    directory_ = directory;
    folder_ = std::move(folder);
    status_ = status;
    return folder_.get();
}

std::string FoundFileFolder::realPathOf(const FoundFile& file) const {
    const std::size_t rootLength = std::min<std::size_t>(file.rootLength, file.directory->size());
    std::string_view rest(*file.directory);
    rest.remove_prefix(rootLength);
    while (rest.starts_with('/')) {
        rest.remove_prefix(1);
    }
    // For example, with realRoot_ "/data/u/", a root of "/home/u/dl", directory
    // "/home/u/dl/cache/" and name "a.bin", the result is "/data/u/cache/a.bin".
    std::string path = realRoot_;
    path += rest;
    path += file.name;
    return path;
}

}  // namespace korvane
