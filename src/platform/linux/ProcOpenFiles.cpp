#include "platform/linux/ProcOpenFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <vector>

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

// 0 when two tasks share one table of descriptors, a positive number when not, -1 when kcmp
// cannot tell (a kernel without it, a task it may not compare, a task gone).
long compareDescriptors(long task, long other) {
    return syscall(SYS_kcmp, static_cast<pid_t>(task), static_cast<pid_t>(other), KCMP_FILES, 0, 0);
}

// Skips `text` up to and past the next run of spaces.
bool skipField(std::string_view& text) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) {
        return false;
    }
    text.remove_prefix(space);
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return true;
}

template <typename Number>
bool parseNumber(std::string_view& text, Number& value, int base) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end == text.data()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

}  // namespace

std::optional<MappedFile> mappedFileOf(std::string_view line) {
    // "start-end perms offset major:minor inode   path", the device numbers in hexadecimal.
    unsigned major = 0;
    unsigned minor = 0;
    std::uint64_t inode = 0;
    if (!skipField(line) || !skipField(line) || !skipField(line) || !parseNumber(line, major, 16) ||
        line.empty() || line.front() != ':' ||
        !(line.remove_prefix(1), parseNumber(line, minor, 16)) || !skipField(line) ||
        !parseNumber(line, inode, 10) || inode == 0) {
        return std::nullopt;
    }
    return MappedFile{static_cast<std::uint64_t>(makedev(major, minor)), inode};
}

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
        if (id != 0 && id != self) {
            files->readDescriptors(procFd, name, id);
        }
    });
    return files;
}

void ProcOpenFiles::readDescriptors(int procFd, const std::string& process, long id) {
    const std::string taskFolder = process + "/task";
    const int tasks = openat(procFd, taskFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) {
        return;
    }
    // A thread shares its process's descriptors unless it was made without CLONE_FILES or left
    // them with unshare; /proc/<pid>/fd shows only the main thread's. So each task's table is
    // read, once for all the tasks that share it.
    // Where kcmp cannot tell, every task's table is read: slower, and nothing is lost.
    std::vector<long> tableReaders;
    bool canCompare = true;
    bool denied = false;
    forEachEntry(tasks, [&](int tasksFd, const char* name) {
        const long task = processIdOf(name);
        if (denied || task == 0) {
            return;
        }
        for (std::size_t i = 0; canCompare && i < tableReaders.size(); ++i) {
            const long order = compareDescriptors(tableReaders[i], task);
            if (order == 0) {
                return;
            }
            canCompare = order > 0;
        }
        const std::string descriptors = std::string(name) + "/fd";
        const int fds = openat(tasksFd, descriptors.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0) {
            // Other users' processes, and non-dumpable ones of the user's own, cannot be
            // looked at: their files stay unknown here.
            denied = errno == EACCES || errno == EPERM;
            return;
        }
        tableReaders.push_back(task);
        forEachEntry(fds, [&](int fdFolder, const char* fd) {
            // Following the descriptor's link reaches the open file itself, even a removed one.
            struct stat status {};
            if (fstatat(fdFolder, fd, &status, 0) == 0 && S_ISREG(status.st_mode)) {
                add(status.st_dev, status.st_ino, id);
            }
        });
    });
    if (!denied) {
        readMaps(procFd, process, id);
    }
}

void ProcOpenFiles::readMaps(int procFd, const std::string& process, long id) {
    // A program may map a file and close its descriptor (a library, a database): the mapping
    // still uses the file.
    const std::string mapsFile = process + "/maps";
    const UniqueFd maps(openat(procFd, mapsFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!maps.valid()) {
        return;
    }
    std::string text;
    char chunk[16384];
    ssize_t length = 0;
    std::optional<MappedFile> last;
    while ((length = ::read(maps.get(), chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(length));
        std::size_t start = 0;
        for (std::size_t end = 0; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const auto file = mappedFileOf(std::string_view(text).substr(start, end - start));
            // A file's mappings come in runs of lines: one look-up for each run.
            if (file && !(last && last->device == file->device && last->inode == file->inode)) {
                add(file->device, file->inode, id);
            }
            last = file;
        }
        text.erase(0, start);
    }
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
    // The kernel ends the name with one newline; only that one is not part of it.
    if (!user.name.empty() && user.name.back() == '\n') {
        user.name.pop_back();
    }
    return user;
}

}  // namespace korvane
