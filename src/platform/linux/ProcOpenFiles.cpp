#include "platform/linux/ProcOpenFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "posix/UniqueFd.h"

namespace korvane {
namespace {

long processIdOf(const char* name) {
    if (name[0] < '1' || name[0] > '9') {
        return 0;
    }
    char* end = nullptr;
    const long id = std::strtol(name, &end, 10);
    return *end == '\0' ? id : 0;
}

// Calls visit(fd, name) for each entry of the open folder but "." and "..", taking the
// descriptor over.
template <typename Visit>
void forEachEntry(int folder, Visit visit) {
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
        close(folder);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        if (entry->d_name[0] != '.') {
            visit(dirfd(listing), entry->d_name);
        }
    }
    closedir(listing);
}

}  // namespace

std::unique_ptr<ProcOpenFiles> ProcOpenFiles::read(const std::string& procRoot) {
    auto files = std::unique_ptr<ProcOpenFiles>(new ProcOpenFiles);
    files->procRoot_ = procRoot;
    const int proc = open(procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) {
        return files;
    }
    const long self = getpid();
    forEachEntry(proc, [&](int procFd, const char* name) {
        const long id = processIdOf(name);
        if (id == 0 || id == self) {
            return;
        }
        const std::string descriptors = std::string(name) + "/fd";
        // Folders of other users' processes cannot be opened: those files stay unknown.
        const int fds = openat(procFd, descriptors.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0) {
            return;
        }
        forEachEntry(fds, [&](int fdFolder, const char* fd) {
            // Following the descriptor's link reaches the open file itself, even a removed one.
            struct stat status {};
            if (fstatat(fdFolder, fd, &status, 0) == 0 && S_ISREG(status.st_mode)) {
                files->users_.try_emplace(Identity{static_cast<std::uint64_t>(status.st_dev),
                                                   static_cast<std::uint64_t>(status.st_ino)},
                                          id);
            }
        });
    });
    return files;
}

std::optional<FileUser> ProcOpenFiles::userOf(std::uint64_t device, std::uint64_t inode) const {
    const auto found = users_.find(Identity{device, inode});
    if (found == users_.end()) {
        return std::nullopt;
    }
    FileUser user;
    user.processId = found->second;
    // The name is read only for a file in use: most cleans meet none.
    const std::string comm = procRoot_ + "/" + std::to_string(user.processId) + "/comm";
    UniqueFd file(open(comm.c_str(), O_RDONLY | O_CLOEXEC));
    char text[64];
    const ssize_t length = file.valid() ? ::read(file.get(), text, sizeof text) : -1;
    user.name = length > 0 ? std::string(text, static_cast<std::size_t>(length)) : "unknown";
    while (!user.name.empty() && user.name.back() == '\n') {
        user.name.pop_back();
    }
    return user;
}

}  // namespace korvane
