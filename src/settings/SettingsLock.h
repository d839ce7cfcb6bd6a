// The exclusive lock that every change of the settings file holds from its read to its
// replacement, so that two programs changing the file at once never lose each other's keys.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "posix/UniqueFd.h"

namespace korvane {

class SettingsLock {
public:
    /// How long a change waits for another writer before it gives up.
    static constexpr std::chrono::milliseconds kDefaultWait{10000};

    /// Locks `lockPath` (created, empty, when missing; never through a link) with flock,
    /// waiting up to `wait` for the writer that holds it. Nothing when it cannot be had.
    static std::optional<SettingsLock> acquire(const std::string& lockPath,
                                               std::chrono::milliseconds wait = kDefaultWait);

    /// Closing the descriptor releases the lock.
    SettingsLock(SettingsLock&&) noexcept = default;
    SettingsLock& operator=(SettingsLock&&) noexcept = default;

private:
    explicit SettingsLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

/// The lock file of the settings file at `settingsPath`: beside its final target (links
/// resolved), named after it with ".lock" appended.
std::string settingsLockPath(const std::string& settingsPath);

}  // namespace korvane
