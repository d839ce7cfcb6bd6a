// Whole-file reading and atomic replacement with POSIX calls, so that a failure at any step
// (a full disk, a read-only folder, a kill) leaves the old file as it was.
#include "settings/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "posix/MakeFolders.h"
#include "posix/UniqueFd.h"
#include "posix/WriteAll.h"

namespace korvane {
namespace {

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// mkostemp's six characters are ASCII letters and digits.
bool isTemporaryName(std::string_view name, std::string_view fileName) {
    if (name.size() != fileName.size() + 8 || name[0] != '.' ||
        name.substr(1, fileName.size()) != fileName || name[fileName.size() + 1] != '.')
        return false;
    for (const char c : name.substr(fileName.size() + 2)) {
        const bool alphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric)
            return false;
    }
    return true;
}

FileStamp stampOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

void syncFolder(const std::filesystem::path& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is already in place; a folder that cannot be synced changes nothing.
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

}  // namespace

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {
    const std::filesystem::path name(path_);
    if (!name.has_filename()) {
        fail(EISDIR);
        return;
    }
    temporary_ = (folderOf(name) / ("." + name.filename().string() + ".XXXXXX")).string();
    fd_.reset(::mkostemp(temporary_.data(), O_CLOEXEC | O_NOFOLLOW));
    if (!fd_.valid()) {
        fail(errno);
        temporary_.clear();
    }
}

FileReplacement::~FileReplacement() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

bool FileReplacement::fail(int error) {
    if (error_ == 0) {
        error_ = error;
    }
    return false;
}

bool FileReplacement::write(std::string_view bytes) {
    if (error_ != 0) {
        return false;
    }
    const int error = writeAll(fd_.get(), bytes);
    return error == 0 || fail(error);
}

bool FileReplacement::commit() {
    if (error_ == 0 && ::fsync(fd_.get()) != 0) {
        fail(errno);
    }
    // A late write error shows at the close.
    if (fd_.valid() && !fd_.close()) {
        fail(errno);
    }
    if (error_ != 0) {
        return false;
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        return fail(errno);
    }
    temporary_.clear();
    syncFolder(folderOf(std::filesystem::path(path_)));
    return true;
}

FileContents readFileContents(const std::string& path) {
    FileContents contents;
    // O_NONBLOCK: a FIFO put in the file's place must not hang the program.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        contents.status =
            missing ? FileContents::Status::Missing : FileContents::Status::Unreadable;
        return contents;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaxReadBytes) {
        contents.status = FileContents::Status::Unreadable;
        return contents;
    }
    contents.text.reserve(static_cast<std::size_t>(status.st_size));
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            contents.status = FileContents::Status::Unreadable;
            contents.text.clear();
            return contents;
        }
        if (count == 0)
            break;
        contents.text.append(buffer.data(), static_cast<std::size_t>(count));
        // A file that grows past the bound while it is read is refused as a large one is.
        if (contents.text.size() > static_cast<std::size_t>(kMaxReadBytes)) {
            contents.status = FileContents::Status::Unreadable;
            contents.text.clear();
            return contents;
        }
    }
    contents.status = FileContents::Status::Read;
    contents.stamp = stampOf(status);
    return contents;
}

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<FileStamp> fileStampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return stampOf(status);
}

bool makeParentFolders(const std::string& path) {
    return makeFolders(folderOf(path).string(), 0700) == 0;
}

std::optional<std::string> finalLinkTarget(const std::string& path) {
    std::filesystem::path current(path);
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current.string();
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error || next.empty())
            return std::nullopt;
        current = next.is_absolute() ? next : folderOf(current) / next;
    }
    return std::nullopt;
}

bool replaceFileAtomically(const std::string& path, std::string_view contents) {
    if (!std::filesystem::path(path).has_filename() || !makeParentFolders(path))
        return false;
    // The rename replaces the final target, so a link (or a chain of them) stays in place.
    const std::optional<std::string> resolved = finalLinkTarget(path);
    if (!resolved)
        return false;
    const std::filesystem::path target(*resolved);

    FileReplacement replacement(target.string());
    if (replacement.fd() < 0)
        return false;

    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchmod(replacement.fd(), old.st_mode & 07777) != 0)
            return false;
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Only root can give the file back to its owner; others keep it as their own.
            [[maybe_unused]] const int ignored = ::fchown(replacement.fd(), old.st_uid, old.st_gid);
        }
    }
    return replacement.write(contents) && replacement.commit();
}

void removeStaleTemporaries(const std::string& path) {
    const std::optional<std::string> resolved = finalLinkTarget(path);
    if (!resolved)
        return;
    const std::filesystem::path target(*resolved);
    const std::string fileName = target.filename().string();
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folderOf(target).c_str()),
                                                     &::closedir);
    if (!folder)
        return;
    const int folderFd = ::dirfd(folder.get());
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!isTemporaryName(entry->d_name, fileName))
            continue;
        // Only a regular file of ours: never a link, a folder or another user's file.
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == user)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
}

}  // namespace korvane
