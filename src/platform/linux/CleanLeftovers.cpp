#include "platform/linux/CleanLeftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace korvane {
namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isMoveTemporaryName(std::string_view name) {
    const std::string_view prefix = kMoveTemporaryPrefix;
    if (name.size() != prefix.size() + kMoveTemporaryDigits || !name.starts_with(prefix)) {
        return false;
    }
    for (const char c : name.substr(prefix.size())) {
        if (!isHexDigit(c)) {
            return false;
        }
    }
    return true;
}

// The names of the folder's entries that pass `wanted`, read through a descriptor of its own
// so the folder's descriptor keeps its position and hold.
template <typename Wanted>
std::vector<std::string> namesIn(int folder, Wanted wanted) {
    std::vector<std::string> names;
    const int copy = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) {
        return names;
    }
    DIR* listing = fdopendir(copy);
    if (listing == nullptr) {
        close(copy);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        if (wanted(std::string_view(entry->d_name))) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(listing);
    return names;
}

// Holds the open folder for this clean until the descriptor is closed. When no other clean
// held it, first removes the leftovers of ended cleans: the entries whose name passes
// `nameWanted` that are this user's regular files and pass `isLeftover`. Returns how many went.
template <typename NameWanted, typename IsLeftover>
std::size_t holdAndRemoveLeftovers(int folder, NameWanted nameWanted, IsLeftover isLeftover) {
    std::size_t removed = 0;
    if (flock(folder, LOCK_EX | LOCK_NB) == 0) {
        // No other clean writes here: what is of this program's making and unfinished is left
        // by a clean that ended.
        const uid_t user = geteuid();
        for (const std::string& name : namesIn(folder, nameWanted)) {
            struct stat status {};
            if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(status.st_mode) && status.st_uid == user && isLeftover(name, status) &&
                unlinkat(folder, name.c_str(), 0) == 0) {
                ++removed;
            }
        }
    }
    // From exclusive to shared, or shared beside the other cleans'. Only this user's own
    // programs can open these folders, so a hold that never ends is not a stranger's doing.
    flock(folder, LOCK_SH);
    return removed;
}

}  // namespace

std::size_t holdMoveFolder(int folder) {
    return holdAndRemoveLeftovers(folder, isMoveTemporaryName,
                                  [](const std::string&, const struct stat&) { return true; });
}

constexpr std::string_view kInfoSuffix = ".trashinfo";

std::size_t holdTrash(int files, int info) {
    const auto isInfoName = [](std::string_view name) {
        return name.size() > kInfoSuffix.size() && name.ends_with(kInfoSuffix);
    };
    return holdAndRemoveLeftovers(
        info, isInfoName, [files](const std::string& name, const struct stat& status) {
            if ((status.st_mode & 07777) != kTrashInfoMode) {
                return false;
            }
            const std::string entry = name.substr(0, name.size() - kInfoSuffix.size());
            struct stat trashed {};
            return fstatat(files, entry.c_str(), &trashed, AT_SYMLINK_NOFOLLOW) != 0 &&
                   errno == ENOENT;
        });
}

std::string leftoversNotice(std::size_t count, const std::string& folder) {
    return "Removed " + std::to_string(count) +
           (count == 1 ? " leftover file" : " leftover files") + " of an interrupted clean from " +
           folder;
}

}  // namespace korvane
