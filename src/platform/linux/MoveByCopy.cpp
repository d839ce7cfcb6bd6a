#include "platform/linux/MoveByCopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/SparseCopy.h"
#include "posix/RandomName.h"
#include "posix/UniqueFd.h"

namespace korvane {
namespace {

using Step = MoveByCopyResult::Step;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file (0600) in the folder named `prefix` and `digits` random hex digits, its name in
// `name`; invalid with errno set when none can be made.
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

// Gives the copy the source's owner, times and permission bits, reads it back into `copy` and
// writes it out. 0, or the error with `step` naming what failed.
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

}  // namespace

int moveWithoutReplacing(int from, const std::string& name, int to, const std::string& target) {
    if (renameat2(from, name.c_str(), to, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return errno;
    }
    // The filesystem cannot refuse to replace on a rename; a new link never replaces.
    if (linkat(from, name.c_str(), to, target.c_str(), 0) != 0) {
        return errno;
    }
    unlinkat(from, name.c_str(), 0);
    return 0;
}

MoveByCopyResult moveByCopy(int input, const struct stat& source, int from, const std::string& name,
                            int folder, const std::string& prefix, std::size_t digits,
                            const std::function<int(const std::string& temporary)>& place) {
    MoveByCopyResult result;
    std::string temporary;
    UniqueFd output = makeTemporaryFile(folder, prefix, digits, temporary);
    if (!output.valid()) {
        result.step = Step::NoTemporaryFile;
        result.error = errno;
        return result;
    }
    const auto failed = [&](Step step, int error) {
        output.reset();
        unlinkat(folder, temporary.c_str(), 0);
        result.step = step;
        result.error = error;
        return result;
    };
    if (const int error = copySparse(input, output.get(), source.st_size); error != 0) {
        return failed(Step::Copying, error);
    }
    if (const int error = finishCopy(output.get(), source, result.copy, result.what); error != 0) {
        return failed(Step::Finishing, error);
    }
    if (close(output.release()) != 0) {
        result.what = "the copy cannot be written out: ";
        return failed(Step::Finishing, errno);
    }
    if (const int error = place(temporary); error != 0) {
        return failed(Step::Placing, error);
    }
    fsync(folder);
    // The source goes only while its place still holds the file that was copied.
    struct stat now {};
    if (fstatat(from, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, source)) {
        result.step = Step::SourceChanged;
        return result;
    }
    if (unlinkat(from, name.c_str(), 0) != 0) {
        result.step = Step::SourceStays;
        result.error = errno;
    }
    return result;
}

}  // namespace korvane
