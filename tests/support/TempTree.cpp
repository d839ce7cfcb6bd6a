// The temporary folder of a test.
#include "support/TempTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "posix/MakeFolders.h"
#include "posix/UniqueFd.h"
#include "posix/WriteAll.h"

namespace korvane::test {
namespace {

// Throws with the action and the numeric error. The default argument reads errno at the call,
// before the message string is built, so it keeps the failed call's code.
[[noreturn]] void fail(const std::string& what, int error = errno) {
    throw std::runtime_error(what + ": " + std::to_string(error));
}

// Creates the folders above a path. A path with no slash, or one directly under '/' like "/a"
// (slash at 0), needs none and returns.
void makeParents(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return;
    }
    if (const int error = makeFolders(path.substr(0, slash), 0755)) {
        fail("mkdir " + path, error);
    }
}

/// Empties the folder open on fd (taken over) and reports whether all went.
bool removeContents(int fd) {
    ::fchmod(fd, 0700);
    // fdopendir takes over fd, so fd is closed here only when that fails; otherwise closedir
    // closes it.
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) {
        ::close(fd);
        return false;
    }
    // All names are gathered before any is removed, so deleting never disturbs the readdir
    // listing.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    bool ok = true;
    for (const std::string& name : names) {
        struct stat status;
        // Entries are examined without following links, so a link is removed as itself. An entry
        // that has vanished meanwhile is skipped without counting as a failure.
        if (::fstatat(::dirfd(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        // The folder is first given owner rwx so that read-only or unsearchable folders can still
        // be opened and emptied. Recursing through descriptors keeps each path one component long,
        // so depth beyond PATH_MAX works.
        if (S_ISDIR(status.st_mode)) {
            ::fchmodat(::dirfd(folder), name.c_str(), 0700, 0);
            const int child =
                ::openat(::dirfd(folder), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            // ok comes last in each expression so that every entry is still tried after a failure.
            ok = (child >= 0 && removeContents(child)) && ok;
            ok = ::unlinkat(::dirfd(folder), name.c_str(), AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(::dirfd(folder), name.c_str(), 0) == 0 && ok;
        }
    }
    ::closedir(folder);
    return ok;
}

}  // namespace

// An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the XXXXXX in the buffer itself.
TempTree::TempTree() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        fail("mkdtemp");
    }
    root_ = pattern;
}

// Any mount is detached lazily before removal, so the mount point is an ordinary folder again.
// Results are ignored here, since the destructor never throws.
TempTree::~TempTree() {
    if (!mounted_.empty()) {
        ::umount2(mounted_.c_str(), MNT_DETACH);
    }
    removeTree(root_);
}

std::string TempTree::path(const std::string& relative) const {
    return root_ + "/" + relative;
}

std::string TempTree::folder(const std::string& relative) {
    const std::string full = path(relative);
    if (const int error = makeFolders(full, 0755)) {
        fail("mkdir " + full, error);
    }
    return full;
}

// ftruncate sets the length; for example, size 2000 gives 2000 zero bytes. An existing file is cut
// or extended to that size.
std::string TempTree::file(const std::string& relative, std::uint64_t size) {
    const std::string full = path(relative);
    makeParents(full);
    const UniqueFd fd(::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid() || ::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) {
        fail("create " + full);
    }
    return full;
}

std::string TempTree::fileWithText(const std::string& relative, const std::string& content) {
    // Creating the file empty first also makes its parents; it is then reopened for the text.
    const std::string full = file(relative, 0);
    const UniqueFd fd(::open(full.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!fd.valid()) {
        fail("open " + full);
    }
    if (const int error = writeAll(fd.get(), content)) {
        fail("write " + full, error);
    }
    return full;
}

std::string TempTree::link(const std::string& relative, const std::string& target) {
    const std::string full = path(relative);
    makeParents(full);
    if (::symlink(target.c_str(), full.c_str()) != 0) {
        fail("symlink " + full);
    }
    return full;
}

void TempTree::setMode(const std::string& relative, mode_t mode) {
    if (::chmod(path(relative).c_str(), mode) != 0) {
        fail("chmod " + relative);
    }
}

std::string TempTree::deepChain(const std::string& relative, const std::string& component,
                                int levels, const std::string& fileName, std::uint64_t size) {
    // Each level is made and opened relative to the previous descriptor, so no path handed to the
    // system is longer than one component. The returned text may exceed PATH_MAX. With levels 0,
    // the file lands in the relative folder itself.
    std::string full = folder(relative) + "/";
    UniqueFd fd(::open(full.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; level < levels && fd.valid(); ++level) {
        ::mkdirat(fd.get(), component.c_str(), 0755);
        fd = UniqueFd(::openat(fd.get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        full += component + "/";
    }
    if (!fd.valid()) {
        fail("deep chain");
    }
    const UniqueFd file(::openat(fd.get(), fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!file.valid() || ::ftruncate(file.get(), static_cast<off_t>(size)) != 0) {
        fail("deep file");
    }
    return full;
}

std::string TempTree::mountSmallVolume(const std::string& relative) {
    const std::string point = folder(relative);
    // One volume per tree. A second call, or a refused mount (such as without the right to mount),
    // returns empty, though the folder remains.
    if (!mounted_.empty() || ::mount("tmpfs", point.c_str(), "tmpfs", 0, "size=4m") != 0) {
        return {};
    }
    mounted_ = point;
    return point;
}

bool entryExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

int openDescriptorCount() {
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        // Only "." and ".." start with a dot here, so every descriptor counts, the listing's own
        // included.
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(folder);
    return count - 1;  // the descriptor of this listing
}

bool removeTree(const std::string& path) {
    // O_NOFOLLOW makes open fail on a link just as on a file, so such a path is unlinked rather
    // than entered. False is returned when the emptying or the rmdir fails.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return ::unlink(path.c_str()) == 0;
    }
    const bool emptied = removeContents(fd);
    return ::rmdir(path.c_str()) == 0 && emptied;
}

}  // namespace korvane::test
