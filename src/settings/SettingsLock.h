// The exclusive lock that every change of the settings file holds from its read to its
// replacement, so that two programs changing the file at once never lose each other's keys.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace korvane {

class SettingsLock {
public:
    /// How long a change waits for another writer before it gives up.
    static constexpr std::chrono::milliseconds kDefaultWait{10000};

    /// Locks `lockPath` (created, empty, when missing; never through a link) with flock,
    /// waiting up to `wait` for the writer that holds it. Nothing when it cannot be had.
    static std::optional<SettingsLock> acquire(const std::string& lockPath,
                                               std::chrono::milliseconds wait = kDefaultWait);

    SettingsLock(SettingsLock&& other) noexcept;
    SettingsLock& operator=(SettingsLock&& other) noexcept;
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    /// Closing the descriptor releases the lock.
    ~SettingsLock();

private:
    explicit SettingsLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

/// The lock file of the settings file at `settingsPath`: beside its final target (links
/// resolved), named after it with ".lock" appended.
std::string settingsLockPath(const std::string& settingsPath);

}  // namespace korvane
