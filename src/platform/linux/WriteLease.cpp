#include "platform/linux/WriteLease.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

#include "posix/UniqueFd.h"

namespace korvane {

void ignoreLeaseBreaks() {
    // Nothing in either program asks for SIGIO otherwise. Programs started later inherit the
    // ignored signal, which can only keep them alive where its default would have ended them.
    signal(SIGIO, SIG_IGN);
}

bool leaseBreaksAreHarmless() {
    struct sigaction current {};
    return sigaction(SIGIO, nullptr, &current) == 0 &&
           ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL);
}

OpenElsewhere openElsewhere(int folder, const std::string& name, std::uint64_t device,
                            std::uint64_t inode) {
    // Between taking the lease and letting it go, another program may open the file; the
    // kernel then sends SIGIO, whose default action ends the process (F_SETSIG does not help:
    // when its signal cannot be queued the kernel sends SIGIO instead). So no lease is taken
    // unless SIGIO is ignored or handled.
    if (!leaseBreaksAreHarmless()) {
        return OpenElsewhere::Unknown;
    }
    // Read-only and without waiting: a FIFO put in the file's place must not block the clean,
    // and O_NOATIME (for the owner) leaves the file's access time as the user left it.
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    UniqueFd file(openat(folder, name.c_str(), kFlags | O_NOATIME));
    if (!file.valid() && errno == EPERM) {
        file.reset(openat(folder, name.c_str(), kFlags));
    }
    if (!file.valid()) {
        // Another program holds a lease on the file: it is in use.
        return errno == EWOULDBLOCK ? OpenElsewhere::Yes : OpenElsewhere::Unknown;
    }
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        return OpenElsewhere::Unknown;
    }
    if (!S_ISREG(status.st_mode) || status.st_dev != device || status.st_ino != inode) {
        return OpenElsewhere::Changed;
    }
    if (fcntl(file.get(), F_SETLEASE, F_WRLCK) == 0) {
        fcntl(file.get(), F_SETLEASE, F_UNLCK);
        return OpenElsewhere::No;
    }
    // EACCES: not the owner and no CAP_LEASE; EINVAL: a filesystem without leases, or leases
    // turned off (fs.leases-enable).
    return errno == EAGAIN ? OpenElsewhere::Yes : OpenElsewhere::Unknown;
}

}  // namespace korvane
