#include "platform/linux/CleanClaims.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/linux/ScheduleClaim.h"
#include "posix/MakeFolders.h"

namespace korvane {
namespace {

// splitmix64's finaliser: spreads device and inode over the byte range, so two files share a
// byte (and one passes the other over as taken) about once in 2^62.
std::uint64_t mixed(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    value ^= value >> 31;
    return value;
}

struct flock byteLock(short type, std::int64_t byte) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

}  // namespace

CleanClaims::Claim::Claim(Claim&& other) noexcept
    : answer_(other.answer_), claims_(std::exchange(other.claims_, -1)), byte_(other.byte_) {}

CleanClaims::Claim::~Claim() {
    if (claims_ >= 0) {
        struct flock lock = byteLock(F_UNLCK, byte_);
        fcntl(claims_, F_OFD_SETLK, &lock);
    }
}

CleanClaims::CleanClaims() : CleanClaims(runtimeDirectory() + "/" + kFileName) {}

CleanClaims::CleanClaims(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && makeFolders(path.substr(0, slash), 0700) != 0) {
        return;
    }
    UniqueFd file(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat status {};
    // Whoever else could lock bytes of it would only make cleans pass files over; still, a
    // file that is not the user's own is not used.
    if (file.valid() && fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == geteuid()) {
        file_ = std::move(file);
    }
}

CleanClaims::Claim CleanClaims::claim(std::uint64_t device, std::uint64_t inode) {
    if (!file_.valid()) {
        return {Answer::Unavailable, -1, 0};
    }
    const auto byte =
        static_cast<std::int64_t>(mixed(mixed(device) ^ inode) & ((std::uint64_t{1} << 62) - 1));
    struct flock lock = byteLock(F_WRLCK, byte);
    if (fcntl(file_.get(), F_OFD_SETLK, &lock) == 0) {
        return {Answer::Claimed, file_.get(), byte};
    }
    return {errno == EAGAIN || errno == EACCES ? Answer::TakenByClean : Answer::Unavailable, -1, 0};
}

}  // namespace korvane
