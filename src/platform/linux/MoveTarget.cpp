#include "platform/linux/MoveTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "platform/linux/LinuxPaths.h"
#include "posix/MakeFolders.h"

namespace korvane {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool copyContents(int from, int to) {
    // copy_file_range lets the kernel copy without a trip through user space; older kernels and
    // some pairs of filesystems refuse it across filesystems, so plain reads and writes remain.
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        if (kernelCopy) {
            const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
            if (copied > 0) {
                continue;
            }
            if (copied == 0) {
                return true;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                return false;
            }
            kernelCopy = false;
            buffer.resize(1 << 17);
        }
        const ssize_t count = read(from, buffer.data(), buffer.size());
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        for (ssize_t written = 0; written < count;) {
            const ssize_t step =
                write(to, buffer.data() + written, static_cast<std::size_t>(count - written));
            if (step < 0 && errno != EINTR) {
                return false;
            }
            written += step > 0 ? step : 0;
        }
    }
}

std::string temporaryName() {
    thread_local std::mt19937 generator{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = ".korvane-";
    for (int i = 0; i < 12; ++i) {
        name += kHex[generator() % 16];
    }
    return name;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string numberedName(const std::string& name, unsigned number) {
    if (number <= 1) {
        return name;
    }
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot != 0;
    std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    const std::string tail = " (" + std::to_string(number) + ")" + extension;
    if (stem.size() + tail.size() > kMaxNameBytes) {
        std::size_t cut = tail.size() < kMaxNameBytes ? kMaxNameBytes - tail.size() : 0;
        while (cut > 0 && isContinuationByte(stem[cut])) {
            --cut;
        }
        stem.resize(cut);
    }
    return stem + tail;
}

DisposalOutcome MoveTarget::failure(const std::string& why) const {
    return DisposalOutcome::stays("Cannot move it into " + folder_ + ": " + why);
}

bool MoveTarget::open() {
    if (opened_) {
        return *opened_;
    }
    opened_ = false;
    if (folder_.empty()) {
        openFailure_ = "Cannot move it: no folder is chosen";
        return false;
    }
    std::string path = folder_;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (const int error = makeFolders(path, 0777); error != 0) {
        openFailure_ = failure("the folder cannot be created: " + systemError(error)).reason();
        return false;
    }
    target_.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target_.valid() || fstat(target_.get(), &status_) != 0) {
        openFailure_ = failure("the folder cannot be opened: " + systemError(errno)).reason();
        return false;
    }
    opened_ = true;
    return true;
}

int MoveTarget::place(int from, const std::string& name, const std::string& wanted) {
    // Only a name found taken is remembered, so the memory grows with the clashes of a clean
    // and not with its files.
    const auto known = nextNumber_.find(wanted);
    const auto placed = [&](unsigned number) {
        if (known != nextNumber_.end()) {
            known->second = number + 1;
        } else if (number > 1) {
            nextNumber_.emplace(wanted, number + 1);
        }
        return 0;
    };
    for (unsigned number = known != nextNumber_.end() ? known->second : 1;; ++number) {
        const std::string candidate = numberedName(wanted, number);
        if (renameat2(from, name.c_str(), target_.get(), candidate.c_str(), RENAME_NOREPLACE) ==
            0) {
            return placed(number);
        }
        int error = errno;
        if (error == EINVAL) {
            // The filesystem cannot refuse to replace on a rename; a new link never replaces.
            if (linkat(from, name.c_str(), target_.get(), candidate.c_str(), 0) == 0) {
                unlinkat(from, name.c_str(), 0);
                return placed(number);
            }
            error = errno;
        }
        if (error != EEXIST) {
            return error;
        }
    }
}

DisposalOutcome MoveTarget::moveFrom(int from, const struct stat& fromStatus,
                                     const std::string& name, const struct stat& file) {
    if (!open()) {
        return DisposalOutcome::stays(openFailure_);
    }
    if (sameFile(fromStatus, status_)) {
        return DisposalOutcome::stays(kAlreadyInFolder);
    }
    if (file.st_dev == status_.st_dev) {
        const int error = place(from, name, name);
        if (error == 0) {
            return DisposalOutcome::disposed();
        }
        if (error != EXDEV) {
            return failure(systemError(error));
        }
    }
    return moveAcross(from, name, file);
}

DisposalOutcome MoveTarget::moveAcross(int from, const std::string& name, const struct stat& file) {
    // Removing the original needs a writable folder; refusing first leaves no copy behind.
    if (faccessat(from, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        return failure("the file cannot be removed from its folder: " + systemError(errno));
    }
    // O_NONBLOCK: a FIFO put in the file's place must not hold the clean up.
    UniqueFd input(openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!input.valid()) {
        return failure(systemError(errno));
    }
    struct stat status {};
    if (fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode) || !sameFile(status, file)) {
        return DisposalOutcome::stays(kChangedSinceScan);
    }
    std::string temporary;
    UniqueFd output;
    for (int attempt = 0; attempt < 100 && !output.valid(); ++attempt) {
        temporary = temporaryName();
        output.reset(openat(target_.get(), temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!output.valid() && errno != EEXIST) {
            break;
        }
    }
    if (!output.valid()) {
        return failure("no temporary file can be made there: " + systemError(errno));
    }
    auto fail = [&](const std::string& what, int error) {
        output.reset();
        unlinkat(target_.get(), temporary.c_str(), 0);
        return failure(what + systemError(error));
    };
    if (!copyContents(input.get(), output.get())) {
        return fail("copying failed: ", errno);
    }
    // Owner and times as far as we may set them; the mode always. An unprivileged user keeps
    // the copy as their own, as any copy would be.
    if (fchown(output.get(), status.st_uid, status.st_gid) != 0) {
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    futimens(output.get(), times);
    if (fchmod(output.get(), status.st_mode & 07777) != 0) {
        return fail("the copy's permissions cannot be set: ", errno);
    }
    if (fsync(output.get()) != 0) {
        return fail("the copy cannot be written out: ", errno);
    }
    if (close(output.release()) != 0) {
        return fail("the copy cannot be written out: ", errno);
    }
    if (const int error = place(target_.get(), temporary, name); error != 0) {
        return fail("the copy cannot be put in place: ", error);
    }
    fsync(target_.get());
    // The original goes only while its place still holds the file that was copied.
    struct stat now {};
    if (fstatat(from, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, status)) {
        return DisposalOutcome::stays("Copied into " + folder_ +
                                      ", but the original changed meanwhile and was left alone");
    }
    if (unlinkat(from, name.c_str(), 0) != 0) {
        return DisposalOutcome::stays(
            "Copied into " + folder_ +
            ", but the original cannot be removed: " + systemError(errno));
    }
    return DisposalOutcome::disposed();
}

}  // namespace korvane
