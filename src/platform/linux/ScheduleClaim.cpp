// The window's claim on a settings file's schedule and the headless tick's lock.
#include "platform/linux/ScheduleClaim.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/linux/LinuxPaths.h"
#include "posix/MakeFolders.h"
#include "posix/PathText.h"

namespace korvane {
namespace {

std::string environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// FNV-1a, 64 bits: enough to keep one user's settings files apart in a folder only that user
// can write, and short enough for a socket path.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

UniqueFd openClaimFile(const std::string& path, int flags) {
    return UniqueFd(::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600));
}

}  // namespace

std::string runtimeDirectory() {
    if (std::string runtime = environmentPath("XDG_RUNTIME_DIR"); !runtime.empty())
        return runtime;
    std::string temporary = environmentPath("TMPDIR");
    if (temporary.empty())
        temporary = "/tmp";
    temporary = withoutTrailingSlashes(std::move(temporary));
    const passwd* user = ::getpwuid(::geteuid());
    const std::string name =
        user && user->pw_name ? std::string(user->pw_name) : std::to_string(::geteuid());
    return temporary + "/runtime-" + name;
}

std::string claimStem(const std::string& runtimeDirectory, const std::string& settingsFile) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(settingsFile, error);
    if (error)
        absolute = settingsFile;
    const std::string key =
        std::to_string(::getuid()) + "\n" + absolute.lexically_normal().string();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits(16, '0');
    std::uint64_t hash = fnv1a(key);
    for (std::size_t at = digits.size(); at-- > 0; hash >>= 4)
        digits[at] = kHex[hash & 0xF];
    return runtimeDirectory + "/korvane-" + digits;
}

UniqueFd holdWindowClaim(const std::string& stem) {
    UniqueFd claim = openClaimFile(stem + ".window", O_RDWR | O_CREAT);
    // Waits only for a tick's look at the claim, which lasts an instant: the single-instance
    // lock already keeps a second window program away.
    while (claim.valid() && ::flock(claim.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            claim.reset();
    }
    return claim;
}

bool windowClaimHeld(const std::string& stem) {
    const UniqueFd claim = openClaimFile(stem + ".window", O_RDONLY);
    if (!claim.valid())
        return false;
    // A shared lock is refused only while the window holds its exclusive one; it goes again
    // when the descriptor closes.
    return ::flock(claim.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

UniqueFd takeTickLock(const std::string& stem) {
    if (const int error = makeFolders(parentOf(stem), 0700))
        throw std::runtime_error("The folder " + parentOf(stem) +
                                 " cannot be made: " + systemError(error));
    UniqueFd lock = openClaimFile(stem + ".tick", O_RDWR | O_CREAT);
    if (!lock.valid())
        throw std::runtime_error("The lock " + stem +
                                 ".tick cannot be made: " + systemError(errno));
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            throw std::runtime_error("The lock " + stem +
                                     ".tick cannot be taken: " + systemError(errno));
        lock.reset();
    }
    return lock;
}

std::optional<long long> readPreviousTick(int tickLock) {
    char buffer[32] = {};
    const ssize_t count = ::pread(tickLock, buffer, sizeof buffer - 1, 0);
    if (count <= 0)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(buffer, &end, 10);
    if (end == buffer || *end != '\n' || errno != 0)
        return std::nullopt;
    return value;
}

void writePreviousTick(int tickLock, long long milliseconds) {
    const std::string text = std::to_string(milliseconds) + "\n";
    // Best effort: without it the next tick counts from its own moment.
    if (::ftruncate(tickLock, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(tickLock, text.data(), text.size(), 0);
    }
}

}  // namespace korvane
