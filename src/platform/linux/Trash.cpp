#include "platform/linux/Trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "platform/linux/CleanLeftovers.h"
#include "platform/linux/LinuxPaths.h"
#include "platform/linux/TrashInfo.h"
#include "posix/RandomName.h"
#include "posix/TrustedPaths.h"
#include "posix/WriteAll.h"

namespace korvane {
namespace {

// More numbered names than a trash normally needs; past them a random suffix keeps each
// attempt cheap even for a name trashed thousands of times.
constexpr int kNumberedAttempts = 100;
constexpr int kMaxAttempts = 200;

Outcome trashFailure(const std::string& why) {
    return Outcome::failure("Cannot move it to the Trash: " + why);
}

// Opens the folder name inside parent, creating it when missing; a link is refused.
UniqueFd openOrCreateFolder(int parent, const std::string& name, mode_t mode, int& error) {
    if (mkdirat(parent, name.c_str(), mode) != 0 && errno != EEXIST) {
        error = errno;
        return {};
    }
    UniqueFd folder(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        error = errno;
    }
    return folder;
}

bool isOwnFolder(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid();
}

dev_t deviceOf(int fd) {
    struct stat status {};
    fstat(fd, &status);
    return status.st_dev;
}

// The device of the path, or of its nearest folder that exists.
dev_t deviceOfNearest(std::string path) {
    struct stat status {};
    while (stat(path.c_str(), &status) != 0 && path != "/" && path != ".") {
        path = parentOf(path);
    }
    return status.st_dev;
}

std::string randomSuffix() {
    return "." + randomHexDigits(8);
}

// The path an info file records: relative to the top directory of a volume's trash, whole for
// the home trash (whose top directory is empty).
std::string pathShownInTrash(const std::string& topDirectory, const std::string& realPath) {
    const std::string top = topDirectory == "/" ? "/" : topDirectory + "/";
    if (!topDirectory.empty() && realPath.starts_with(top)) {
        return realPath.substr(top.size());
    }
    return realPath;
}

// The suffix of an entry's name at each attempt: none, then ".2" to ".100", then random.
std::string entrySuffix(int attempt) {
    if (attempt > kNumberedAttempts) {
        return randomSuffix();
    }
    return attempt > 1 ? "." + std::to_string(attempt) : std::string();
}

// Claims the entry's name by making its info file with O_EXCL, so an entry whose info file
// exists is never overwritten, and writes the info into it. 0, EEXIST when the name is taken,
// or the error (the half-written file removed).
int claimInfoFile(int infoFolder, const std::string& infoName, const std::string& infoText) {
    UniqueFd infoFile(openat(infoFolder, infoName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kTrashInfoMode));
    if (!infoFile.valid()) {
        return errno;
    }
    int error = writeAll(infoFile.get(), infoText);
    if (close(infoFile.release()) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        unlinkat(infoFolder, infoName.c_str(), 0);
    }
    return error;
}

// Moves the file to the entry's name without replacing what is there: 0, EEXIST when the name
// is taken, or the error.
int renameWithoutReplacing(int source, const std::string& name, int files,
                           const std::string& entry) {
    if (renameat2(source, name.c_str(), files, entry.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return errno;
    }
    // The filesystem cannot refuse to replace: look before moving.
    struct stat existing {};
    if (fstatat(files, entry.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return renameat(source, name.c_str(), files, entry.c_str()) == 0 ? 0 : errno;
}

// The mount that holds the path or open folder (AT_EMPTY_PATH), or none when the kernel
// cannot say.
std::optional<std::uint64_t> mountIdOf(int folder, const char* path) {
    struct statx status {};
    const int flags = AT_SYMLINK_NOFOLLOW | (path[0] == '\0' ? AT_EMPTY_PATH : 0);
    if (statx(folder, path, flags, STATX_MNT_ID, &status) != 0 ||
        (status.stx_mask & STATX_MNT_ID) == 0) {
        return std::nullopt;
    }
    return status.stx_mnt_id;
}

// The top folder of the mount `mount` that holds the (real) folder.
std::string topOfMount(const std::string& realFolder, std::uint64_t mount) {
    std::string top = realFolder;
    while (top != "/") {
        const std::string parent = parentOf(top);
        if (mountIdOf(AT_FDCWD, parent.c_str()) != mount) {
            break;
        }
        top = parent;
    }
    return top;
}

}  // namespace

std::string Trash::homeTrashPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return std::string(dataHome) + "/Trash";
    }
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
        home = variable;
    } else {
        // getpwuid_r: a clean runs on a worker thread beside other users of the user database.
        const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::string buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384, '\0');
        passwd entry{};
        passwd* found = nullptr;
        while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
               buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
        }
        if (found != nullptr && found->pw_dir != nullptr) {
            home = found->pw_dir;
        }
    }
    if (home.empty() || home == "/") {
        return "/.local/share/Trash";
    }
    return home + "/.local/share/Trash";
}

Outcome Trash::openHomeTrash() {
    homePath_ = homeTrashPath();
    // Whoever may write in the trash, or put a link on the way to it, decides where trashed
    // files end up: the user's own links and root's are followed, the folder must be the
    // user's and closed to group and others.
    // Missing folders are made on the resolved path, so none is made through another's link.
    int error = 0;
    std::string why;
    const std::string real = resolveTrustedFolderToMake(homePath_, error, &why);
    if (real.empty()) {
        return Outcome::failure("the Trash folder " + homePath_ +
                                " cannot be used: " + (why.empty() ? systemError(error) : why));
    }
    UniqueFd trash = makeFolderWithoutLinks(real, 0700, error);
    if (!trash.valid()) {
        return Outcome::failure("the Trash folder " + homePath_ +
                                " cannot be created: " + systemError(error));
    }
    struct stat status {};
    if (fstat(trash.get(), &status) != 0 || status.st_uid != geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return Outcome::failure("the Trash folder " + homePath_ +
                                " is not a private folder of yours (owner, or mode)");
    }
    home_.files = openOrCreateFolder(trash.get(), "files", 0700, error);
    if (home_.files.valid()) {
        home_.info = openOrCreateFolder(trash.get(), "info", 0700, error);
    }
    if (!home_.info.valid()) {
        return Outcome::failure("the Trash folder " + homePath_ +
                                " cannot be used: " + systemError(error));
    }
    home_.device = deviceOf(home_.files.get());
    home_.path = real;
    hold(home_, homePath_);
    return Outcome::success();
}

void Trash::hold(const Folder& folder, const std::string& path) {
    if (const std::size_t removed = holdTrash(folder.files.get(), folder.info.get())) {
        notices_.push_back(leftoversNotice(removed, path));
    }
}

namespace {

// The trash at the top of a volume: $top/.Trash/$uid when $top/.Trash is a real folder with
// the sticky bit, else $top/.Trash-$uid, created when missing and refused when not ours.
Outcome openVolumeTrash(const std::string& top, UniqueFd& files, UniqueFd& info,
                        std::string& trashPath) {
    UniqueFd topFolder(open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!topFolder.valid()) {
        return Outcome::failure("the volume's top folder " + top +
                                " cannot be opened: " + systemError(errno));
    }
    const std::string uid = std::to_string(getuid());
    UniqueFd userTrash;
    UniqueFd shared(
        openat(topFolder.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat sharedStatus {};
    if (shared.valid() && fstat(shared.get(), &sharedStatus) == 0 &&
        (sharedStatus.st_mode & S_ISVTX) != 0) {
        int error = 0;
        UniqueFd candidate = openOrCreateFolder(shared.get(), uid, 0700, error);
        if (candidate.valid() && isOwnFolder(candidate.get())) {
            userTrash = std::move(candidate);
        }
    }
    trashPath = (top == "/" ? "" : top) + "/.Trash/" + uid;
    if (!userTrash.valid()) {
        trashPath = (top == "/" ? "" : top) + "/.Trash-" + uid;
        int error = 0;
        userTrash = openOrCreateFolder(topFolder.get(), ".Trash-" + uid, 0700, error);
        if (!userTrash.valid()) {
            return Outcome::failure("the Trash folder " + trashPath +
                                    " cannot be used: " + systemError(error));
        }
        if (!isOwnFolder(userTrash.get())) {
            return Outcome::failure("the Trash folder " + trashPath + " is not a folder of yours");
        }
    }
    int error = 0;
    files = openOrCreateFolder(userTrash.get(), "files", 0700, error);
    if (files.valid()) {
        info = openOrCreateFolder(userTrash.get(), "info", 0700, error);
    }
    if (!info.valid()) {
        return Outcome::failure("the Trash folder " + trashPath +
                                " cannot be used: " + systemError(error));
    }
    return Outcome::success();
}

}  // namespace

Trash::Folder* Trash::folderFor(dev_t device, const std::string& realPath, std::string& why) {
    if (!homeOpened_) {
        homeOpened_ = openHomeTrash();
    }
    if (*homeOpened_ && home_.device == device) {
        return &home_;
    }
    if (!*homeOpened_ && deviceOfNearest(homePath_) == device) {
        why = homeOpened_->reason();
        return nullptr;
    }
    if (const auto open = volumes_.find(device); open != volumes_.end()) {
        return &open->second;
    }
    if (const auto failed = volumeFailures_.find(device); failed != volumeFailures_.end()) {
        why = failed->second;
        return nullptr;
    }
    Folder volume;
    volume.topDirectory = topDirectoryOf(parentOf(realPath), device);
    volume.device = device;
    std::string trashPath;
    Outcome opened = openVolumeTrash(volume.topDirectory, volume.files, volume.info, trashPath);
    if (opened && deviceOf(volume.files.get()) != device) {
        opened =
            Outcome::failure("the Trash of " + volume.topDirectory + " lies on another filesystem");
    }
    if (!opened) {
        why = opened.reason();
        volumeFailures_.emplace(device, why);
        return nullptr;
    }
    volume.path = trashPath;
    hold(volume, trashPath);
    return &volumes_.emplace(device, std::move(volume)).first->second;
}

Trash::Folder* Trash::folderForMount(int folder, dev_t device, const std::string& realPath,
                                     std::string& why) {
    const std::optional<std::uint64_t> mount = mountIdOf(folder, "");
    if (!mount) {
        why = "it lies under another mount of its filesystem, which this system cannot name";
        return nullptr;
    }
    if (const auto open = mounts_.find(*mount); open != mounts_.end()) {
        return &open->second;
    }
    if (const auto failed = mountFailures_.find(*mount); failed != mountFailures_.end()) {
        why = failed->second;
        return nullptr;
    }
    Folder trash;
    trash.topDirectory = topOfMount(parentOf(realPath), *mount);
    trash.device = device;
    std::string trashPath;
    Outcome opened = openVolumeTrash(trash.topDirectory, trash.files, trash.info, trashPath);
    if (opened && mountIdOf(trash.files.get(), "") != mount) {
        opened = Outcome::failure("the Trash of " + trash.topDirectory + " lies on another mount");
    }
    if (!opened) {
        why = "it lies under another mount of its filesystem, and " + opened.reason();
        mountFailures_.emplace(*mount, why);
        return nullptr;
    }
    trash.path = trashPath;
    hold(trash, trashPath);
    return &mounts_.emplace(*mount, std::move(trash)).first->second;
}

Outcome Trash::moveIntoTrash(int folder, const std::string& name, dev_t device,
                             const std::string& realPath, int& error,
                             DisposalOutcome::Place& placed) {
    error = 0;
    std::string why;
    Folder* trash = folderFor(device, realPath, why);
    if (trash == nullptr) {
        return trashFailure(why);
    }
    Outcome moved = moveInto(*trash, folder, name, realPath, error, placed);
    if (moved || error != EXDEV) {
        return moved;
    }
    // The filesystem's trash is right, but a rename cannot leave the mount the file was
    // reached through (a bind mount of the home filesystem): that mount's own trash takes it.
    trash = folderForMount(folder, device, realPath, why);
    if (trash == nullptr) {
        return trashFailure(why);
    }
    return moveInto(*trash, folder, name, realPath, error, placed);
}

Outcome Trash::moveInto(Folder& folder, int source, const std::string& name,
                        const std::string& realPath, int& moveError,
                        DisposalOutcome::Place& placed) {
    const std::string infoText =
        trashInfoText(encodeTrashInfoPath(pathShownInTrash(folder.topDirectory, realPath)),
                      formatDeletionDate(std::time(nullptr)));
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string entry = trashEntryName(name, entrySuffix(attempt));
        const std::string infoName = entry + ".trashinfo";
        if (const int error = claimInfoFile(folder.info.get(), infoName, infoText)) {
            if (error == EEXIST) {
                continue;
            }
            return trashFailure("its Trash information cannot be written: " + systemError(error));
        }
        const int error = renameWithoutReplacing(source, name, folder.files.get(), entry);
        if (error == 0) {
            placed.folder = folder.path;
            placed.name = entry;
            return Outcome::success();
        }
        unlinkat(folder.info.get(), infoName.c_str(), 0);
        if (error != EEXIST) {
            moveError = error;
            return trashFailure(systemError(error));
        }
    }
    return trashFailure("the Trash has no free name for it");
}

}  // namespace korvane
