#include "platform/linux/CopyFinish.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/RandomName.h"

namespace korvane {

UniqueFd makeTemporaryFile(int folder, const std::string& prefix, std::size_t digits,
                           std::string& name) {
    UniqueFd file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        name = prefix + randomHexDigits(digits);
        file.reset(openat(folder, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid() && errno != EEXIST) {
            break;
        }
    }
    return file;
}

int finishCopy(int output, const struct stat& source, struct stat& copy, const char*& step) {
    // Owner and times as far as we may set them. An unprivileged user keeps the copy as their
    // own, as any copy would be; so the permission bits alone are kept, never setuid, setgid
    // or sticky, which would hand out another user's program running as this user.
    if (fchown(output, source.st_uid, source.st_gid) != 0) {
    }
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    futimens(output, times);
    if (fchmod(output, source.st_mode & 0777) != 0) {
        step = "the copy's permissions cannot be set: ";
        return errno;
    }
    if (fstat(output, &copy) != 0) {
        step = "the copy cannot be read back: ";
        return errno;
    }
    if (fsync(output) != 0) {
        step = "the copy cannot be written out: ";
        return errno;
    }
    return 0;
}

}  // namespace korvane
