// The settings file's lock: flock on a lock file of its own. The settings file itself is
// replaced by rename at every change, so a lock on it would be a lock on a file that is gone.
#include "settings/SettingsLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "settings/AtomicFile.h"

namespace korvane {

std::optional<SettingsLock> SettingsLock::acquire(const std::string& lockPath,
                                                  std::chrono::milliseconds wait) {
    // Read-only is enough for flock, so a shared settings folder's lock file serves every user
    // who may change the file. It holds no data and is never removed: removing a lock file
    // would let two writers lock two different files.
    UniqueFd fd(
        ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644));
    if (!fd.valid())
        return std::nullopt;
    SettingsLock lock(std::move(fd));
    // Polling instead of a blocking flock: a writer stopped while holding the lock must not
    // hang the window for good; the change then fails with its usual message.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(lock.fd_.get(), LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string settingsLockPath(const std::string& settingsPath) {
    return finalLinkTarget(settingsPath).value_or(settingsPath) + ".lock";
}

}  // namespace korvane
