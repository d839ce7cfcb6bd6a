/*
 * Finds the X lock files in one folder whose server process still runs, so a clean leaves them in
 * place. liveDisplayServerLocks lists the folder and keeps names that isDisplayServerLockName
 * accepts, lockHolder reads the process id from each, and runs checks that the process exists.
 */
#include "platform/linux/DisplayServerLocks.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "posix/UniqueFd.h"

namespace korvane {
namespace {

// The process id the lock file holds (blanks, then digits), or 0.
pid_t lockHolder(int folder, const char* name) {
    // O_NONBLOCK keeps a FIFO with a lock's name from blocking the open, and O_NOFOLLOW refuses a
    // link.
    const UniqueFd file(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        return 0;
    }
    char text[32] = {};
    const ssize_t count = read(file.get(), text, sizeof text - 1);
    if (count <= 0) {
        return 0;
    }
    // For example, "      1234\n" drops its blanks, and from_chars reads 1234 and stops at the
    // newline.
    std::string_view digits(text, static_cast<std::size_t>(count));
    // Text of blanks only gives npos, which min clamps to the size, leaving an empty view that
    // from_chars rejects.
    digits.remove_prefix(std::min(digits.find_first_not_of(' '), digits.size()));
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end != digits.data() && pid > 0 ? pid : 0;
}

bool runs(pid_t pid) {
    // EPERM means the process exists but is another user's, so it still counts as running.
    return kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

bool isDisplayServerLockName(const std::string& name) {
    constexpr std::string_view kStart = ".X";
    constexpr std::string_view kEnd = "-lock";
    const std::string_view text = name;
    // At least one digit is required, so ".X-lock" is refused while ".X0-lock" passes.
    if (text.size() <= kStart.size() + kEnd.size() || !text.starts_with(kStart) ||
        !text.ends_with(kEnd)) {
        return false;
    }
    const std::string_view number =
        text.substr(kStart.size(), text.size() - kStart.size() - kEnd.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<ExcludedPath> liveDisplayServerLocks(const std::string& named,
                                                 const std::string& real) {
    std::vector<ExcludedPath> locks;
    const int folder = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return locks;
    }
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
        close(folder);
        return locks;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (!isDisplayServerLockName(name)) {
            continue;
        }
        const pid_t holder = lockHolder(dirfd(listing), entry->d_name);
        if (holder == 0 || !runs(holder)) {
            continue;  // a lock a dead server left is junk like any other
        }
        // Names of this form hold no glob characters.
        locks.push_back({named + name, false});
        // When the two spellings differ, both are listed so the file is left out however it is
        // reached.
        if (real != named) {
            locks.push_back({real + name, false});
        }
    }
    closedir(listing);
    return locks;
}

}  // namespace korvane
