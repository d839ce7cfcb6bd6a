/*
 * Finds where each lost file went with one LostFileSearch per call. find checks the file's
 * original folder first, then follows the clean's mode to inTrash or moved. Those consult per-path
 * caches, trashes_ and moves_, that hold open descriptors plus an inode map or a name set. Each
 * trash or move folder is opened and listed the first time a file needs it and reused for every
 * later file. A folder that fails to open also stays cached, as an entry with an invalid
 * descriptor, so it is not tried again.
 */
#include "platform/linux/LostFileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/linux/LinuxPaths.h"
#include "platform/linux/MoveTarget.h"
#include "platform/linux/Trash.h"
#include "platform/linux/TrashInfo.h"
#include "posix/PathText.h"
#include "posix/TrustedPaths.h"
#include "posix/UniqueFd.h"

namespace korvane {
namespace {

using Where = FoundPlace::Where;

// O_NOFOLLOW makes openat fail when the last component is a symbolic link, so files/ and info/ are
// only ever opened as real folders.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A .trashinfo file is a few lines; more is not one of ours.
constexpr std::size_t kMaxInfoBytes = 64 * 1024;
// Numbered names are claimed in order, but some may have gone since: the search for a name's
// numbered forms ends after this many missing in a row.
constexpr unsigned kNumberedGap = 64;

// Calls `each` with every name in the open folder but "." and "..".
template <typename Each>
void forEachName(int folder, Each each) {
    // fdopendir takes the descriptor it is given and closedir closes it, so a duplicate is listed
    // and the caller's descriptor stays open.
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
    if (listing == nullptr) {
        if (copy >= 0) {
            close(copy);
        }
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            each(name);
        }
    }
    closedir(listing);
}

// The Path= value of the information file, or empty.
std::string pathOfInfo(int info, const std::string& infoName) {
    // O_NONBLOCK keeps the open from hanging on a FIFO placed under the info name, and O_NOFOLLOW
    // refuses a link there.
    UniqueFd file(openat(info, infoName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        return {};
    }
    // Only the first kMaxInfoBytes are read, and the rest of a longer file is ignored.
    std::string text(kMaxInfoBytes, '\0');
    std::size_t filled = 0;
    for (ssize_t count; filled < text.size() && (count = read(file.get(), text.data() + filled,
                                                              text.size() - filled)) > 0;) {
        filled += static_cast<std::size_t>(count);
    }
    text.resize(filled);
    // The first line that begins with "Path=" wins. Its value is returned still encoded, so
    // callers compare it with encodeTrashInfoPath output: "Path=/a%20b\n" yields "/a%20b". When no
    // newline follows, find gives npos and min turns it into the text's end.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (text.compare(start, 5, "Path=") == 0) {
            return text.substr(start + 5, end - start - 5);
        }
        start = end + 1;
    }
    return {};
}

// Trusted means a folder owned by the effective user or by root that neither its group nor others
// can write.
bool isTrustedFolder(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
           (status.st_uid == geteuid() || status.st_uid == 0) &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

class LostFileSearch {
public:
    // Identity is device plus inode, so a new file that took the same name is not mistaken for the
    // lost one. When the folder cannot be resolved, real stays empty and the trash search works
    // from the folder as recorded.
    FoundPlace find(const LostFile& file) {
        const std::string folder = withoutTrailingSlashes(file.folder);
        int error = 0;
        const std::string real = resolveTrustedPath(folder, error);
        if (!real.empty()) {
            UniqueFd open = openFolderWithoutLinks(real, error);
            struct stat status {};
            if (open.valid() &&
                fstatat(open.get(), file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                status.st_dev == file.device && status.st_ino == file.inode) {
                return {Where::AtOriginal, {}, {}, 0, 0};
            }
        }
        switch (file.mode) {
            // An unlinked file leaves nothing to find, so the result is Nowhere.
            case DeleteOption::Delete:
                break;
            case DeleteOption::Trash:
                return inTrash(file, real.empty() ? folder : real);
            case DeleteOption::MoveToFolder:
                return moved(file);
        }
        return {Where::Nowhere, {}, {}, 0, 0};
    }

private:
    struct TrashIndex {
        std::string path;
        std::string topDirectory;  // empty for the home trash, whose paths are absolute
        UniqueFd info;
        // Hard links inside files/ share one inode, so a single inode may map to several names.
        std::unordered_multimap<ino_t, std::string> entries;  // files/ by inode
        dev_t device = 0;
    };

    struct MoveIndex {
        std::string path;
        UniqueFd folder;
        dev_t device = 0;
        std::unordered_set<std::string> names;
    };

    // The trash at the path, read once; nullptr when it cannot be used.
    TrashIndex* trash(const std::string& path, const std::string& topDirectory) {
        // A failed open leaves its entry behind with an invalid info descriptor, so the trash
        // reports nullptr without being opened again.
        if (const auto known = trashes_.find(path); known != trashes_.end()) {
            return known->second.info.valid() ? &known->second : nullptr;
        }
        TrashIndex& index = trashes_[path];
        int error = 0;
        const UniqueFd trash = openFolderWithoutLinks(path, error);
        if (!trash.valid() || !isTrustedFolder(trash.get())) {
            return nullptr;
        }
        const UniqueFd files(openat(trash.get(), "files", kFolderFlags));
        UniqueFd info(openat(trash.get(), "info", kFolderFlags));
        struct stat status {};
        // The device is taken from files/, where trashed files live, and compared with the lost
        // file's device.
        if (!files.valid() || !info.valid() || fstat(files.get(), &status) != 0) {
            return nullptr;
        }
        index.path = path;
        index.topDirectory = topDirectory;
        index.device = status.st_dev;
        forEachName(files.get(), [&](const std::string& name) {
            struct stat entry {};
            if (fstatat(files.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
                index.entries.emplace(entry.st_ino, name);
            }
        });
        // Only info/ stays open, because its .trashinfo files are read later; the trash and files/
        // descriptors close on return.
        index.info = std::move(info);
        return &index;
    }

    FoundPlace inTrash(const LostFile& file, const std::string& realFolder) {
        // The path uses the resolved folder, and a root folder avoids a double slash: "/" with "x"
        // gives "/x".
        const std::string path = (realFolder == "/" ? "" : realFolder) + "/" + file.name;
        int error = 0;
        const std::string home = resolveTrustedPath(Trash::homeTrashPath(), error);
        std::vector<TrashIndex*> candidates;
        // The home trash is the only candidate when its files/ folder is on the file's device.
        // Otherwise both trash names under the volume's top folder are tried, for example
        // "/mnt/usb/.Trash/1000" and "/mnt/usb/.Trash-1000" for uid 1000.
        if (TrashIndex* index = home.empty() ? nullptr : trash(home, {});
            index != nullptr && index->device == file.device) {
            candidates.push_back(index);
        } else {
            const std::string top = topDirectoryOf(realFolder, static_cast<dev_t>(file.device));
            const std::string uid = std::to_string(getuid());
            const std::string base = top == "/" ? "" : top;
            for (const std::string& volume : {base + "/.Trash/" + uid, base + "/.Trash-" + uid}) {
                if (TrashIndex* volumeTrash = trash(volume, top); volumeTrash != nullptr) {
                    candidates.push_back(volumeTrash);
                }
            }
        }
        for (TrashIndex* index : candidates) {
            // A volume trash stores paths relative to its top folder: with top "/mnt/usb",
            // "/mnt/usb/docs/a" becomes "docs/a". The home trash, and any path outside the top
            // folder, keep the absolute path.
            const std::string top = index->topDirectory == "/" ? "/" : index->topDirectory + "/";
            const std::string shown = !index->topDirectory.empty() && path.starts_with(top)
                                          ? path.substr(top.size())
                                          : path;
            const std::string wanted = encodeTrashInfoPath(shown);
            // Only entries with the lost file's inode have their information read, from the
            // entry's name plus ".trashinfo".
            const auto [first, last] = index->entries.equal_range(file.inode);
            for (auto entry = first; entry != last; ++entry) {
                if (pathOfInfo(index->info.get(), entry->second + ".trashinfo") == wanted) {
                    return {Where::InTrash, index->path, entry->second, index->device, file.inode};
                }
            }
        }
        return {Where::Nowhere, {}, {}, 0, 0};
    }

    // The folder for moved files, read once; nullptr when it cannot be used.
    MoveIndex* moveFolder(const std::string& folder) {
        if (const auto known = moves_.find(folder); known != moves_.end()) {
            return known->second.folder.valid() ? &known->second : nullptr;
        }
        MoveIndex& index = moves_[folder];
        int error = 0;
        // The folder is resolved through trusted links once, then opened without links and must
        // pass isTrustedFolder. Only its names are listed here, and each candidate is checked with
        // fstatat later.
        const std::string real = resolveTrustedPath(withoutTrailingSlashes(folder), error);
        UniqueFd open = real.empty() ? UniqueFd() : openFolderWithoutLinks(real, error);
        struct stat status {};
        if (!open.valid() || !isTrustedFolder(open.get()) || fstat(open.get(), &status) != 0) {
            return nullptr;
        }
        index.path = real;
        index.device = status.st_dev;
        forEachName(open.get(), [&](const std::string& name) { index.names.insert(name); });
        index.folder = std::move(open);
        return &index;
    }

    FoundPlace moved(const LostFile& file) {
        MoveIndex* index = moveFolder(file.moveFolder);
        if (index == nullptr) {
            return {Where::Nowhere, {}, {}, 0, 0};
        }
        // On the file's own filesystem a move keeps its inode; a move to another one makes a
        // copy, known by its size.
        const bool sameFilesystem = index->device == file.device;
        // Numbered names are tried from 1, and each present name resets the gap count. If only
        // forms 1 and 70 exist, forms 2 to 65 make 64 missing in a row, so 70 is never checked.
        for (unsigned number = 1, missing = 0; missing < kNumberedGap; ++number) {
            const std::string name = numberedName(file.name, number);
            if (!index->names.contains(name)) {
                ++missing;
                continue;
            }
            missing = 0;
            struct stat status {};
            // A name that vanished since the listing, or that is not a regular file, is passed
            // over.
            if (fstatat(index->folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(status.st_mode)) {
                continue;
            }
            // Across filesystems the first regular file of the right size is taken as the copy.
            if (sameFilesystem ? status.st_ino == file.inode
                               : static_cast<std::uint64_t>(status.st_size) == file.sizeBytes) {
                // The found entry's own device and inode are returned; for a copy these differ
                // from the lost file's.
                return {Where::Moved, index->path, name, static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
            }
        }
        return {Where::Nowhere, {}, {}, 0, 0};
    }

    // std::map keeps references to its values valid across inserts, so index pointers handed out
    // earlier stay usable while later trashes are added.
    std::map<std::string, TrashIndex> trashes_;
    std::map<std::string, MoveIndex> moves_;
};

}  // namespace

// A single search serves the whole list so its caches are shared, and the results come back in the
// order of the input.
std::vector<FoundPlace> locateLostFiles(const std::vector<LostFile>& files) {
    LostFileSearch search;
    std::vector<FoundPlace> places;
    places.reserve(files.size());
    for (const LostFile& file : files) {
        places.push_back(search.find(file));
    }
    return places;
}

}  // namespace korvane
