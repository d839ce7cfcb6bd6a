#include "platform/linux/MoveTarget.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/linux/CleanLeftovers.h"
#include "platform/linux/LinuxPaths.h"
#include "platform/linux/MoveByCopy.h"
#include "posix/TrustedPaths.h"

namespace korvane {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// CAP_FOWNER lets a process remove any file from a sticky folder; root normally has it, a
// container's root or a confined one may not.
bool mayOverrideOwnership() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return geteuid() == 0;
    }
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// Why the file could not be removed from its folder (whose identity is `folder`), or empty.
// Removal needs write and search permission on the folder and, in a sticky folder such as a
// shared temporary one, to own the file or the folder.
std::string whyNotRemovable(int from, const struct stat& folder, const struct stat& file) {
    if (faccessat(from, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        return systemError(errno);
    }
    const uid_t user = geteuid();
    if ((folder.st_mode & S_ISVTX) != 0 && file.st_uid != user && folder.st_uid != user &&
        !mayOverrideOwnership()) {
        return "it belongs to another user (user " + std::to_string(file.st_uid) +
               ") in a folder where only owners may remove files";
    }
    return {};
}

std::string kilobytesText(std::uint64_t bytes) {
    return std::to_string((bytes + 1023) / 1024) + " KB";
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why the folder has no room for a copy of the source, or empty. What the source occupies is
// what the copy will, holes left out; a copy bound to fail for room is not started.
std::string whyNoRoomFor(int folder, const struct stat& source) {
    struct statvfs space {};
    if (fstatvfs(folder, &space) != 0) {
        return {};
    }
    const auto needed = static_cast<std::uint64_t>(source.st_blocks) * 512;
    const auto free = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
    if (needed <= free) {
        return {};
    }
    return systemError(ENOSPC) + " for the copy: it needs " + kilobytesText(needed) + ", " +
           kilobytesText(free) + " are free";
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

const std::string& MoveTarget::refusal() {
    if (!refusal_) {
        refusal_ = open();
    }
    return *refusal_;
}

std::string MoveTarget::open() {
    if (folder_.empty()) {
        return "Cannot move it: no folder is chosen";
    }
    int error = 0;
    std::string why;
    const std::string path = resolveTrustedFolderToMake(folder_, error, &why);
    if (path.empty()) {
        return failure(!why.empty() ? why : "the folder cannot be created: " + systemError(error))
            .reason();
    }
    target_ = makeFolderWithoutLinks(path, 0700, error);
    realFolder_ = path;
    if (!target_.valid()) {
        return failure("the folder cannot be created or opened: " + systemError(error)).reason();
    }
    if (fstat(target_.get(), &status_) != 0) {
        return failure("the folder cannot be read: " + systemError(errno)).reason();
    }
    // Whoever owns the folder, or may write in it, decides where the moved files end up and
    // who reads them: a folder another user made in advance would receive root's files.
    if (status_.st_uid != geteuid() && status_.st_uid != 0) {
        return failure("it belongs to another user (user " + std::to_string(status_.st_uid) + ")")
            .reason();
    }
    if ((status_.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return failure("others than its owner may write in it (mode " + modeText(status_.st_mode) +
                       ")")
            .reason();
    }
    if (const std::size_t removed = holdMoveFolder(target_.get())) {
        notice_ = leftoversNotice(removed, folder_);
    }
    return {};
}

int MoveTarget::place(int from, const std::string& name, const std::string& wanted,
                      std::string* placedAs) {
    // Only a name found taken is remembered, so the memory grows with the clashes of a clean
    // and not with its files.
    const auto known = nextNumber_.find(wanted);
    const auto placed = [&](unsigned number) {
        if (placedAs != nullptr) {
            *placedAs = numberedName(wanted, number);
        }
        if (known != nextNumber_.end()) {
            known->second = number + 1;
        } else if (number > 1) {
            nextNumber_.emplace(wanted, number + 1);
        }
        return 0;
    };
    for (unsigned number = known != nextNumber_.end() ? known->second : 1;; ++number) {
        const int error =
            moveWithoutReplacing(from, name, target_.get(), numberedName(wanted, number));
        if (error == 0) {
            return placed(number);
        }
        if (error != EEXIST) {
            return error;
        }
    }
}

DisposalOutcome MoveTarget::moveFrom(int from, const struct stat& fromStatus,
                                     const std::string& name, const struct stat& file) {
    if (!refusal().empty()) {
        return DisposalOutcome::stays(refusal());
    }
    if (sameFile(fromStatus, status_)) {
        return DisposalOutcome::stays(kAlreadyInFolder);
    }
    if (file.st_dev == status_.st_dev) {
        std::string placed;
        const int error = place(from, name, name, &placed);
        if (error == 0) {
            return DisposalOutcome::disposed().placedAt(
                {realFolder_, std::move(placed), file.st_dev, file.st_ino});
        }
        if (error == ENOENT) {
            return DisposalOutcome::gone();
        }
        if (error != EXDEV) {
            return failure(systemError(error));
        }
    }
    return moveAcross(from, fromStatus, name, file);
}

DisposalOutcome MoveTarget::moveAcross(int from, const struct stat& fromStatus,
                                       const std::string& name, const struct stat& file) {
    // Refusing first leaves no copy behind: a copy of a file that stays would be one more copy
    // at every clean, and the user's own copy of another user's file.
    if (const std::string why = whyNotRemovable(from, fromStatus, file); !why.empty()) {
        return failure("the file cannot be removed from its folder: " + why);
    }
    // O_NONBLOCK: a FIFO put in the file's place must not hold the clean up.
    UniqueFd input(openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!input.valid()) {
        return errno == ENOENT ? DisposalOutcome::gone() : failure(systemError(errno));
    }
    struct stat status {};
    if (fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode) || !sameFile(status, file)) {
        return DisposalOutcome::stays(kChangedSinceScan);
    }
    if (const std::string why = whyNoRoomFor(target_.get(), status); !why.empty()) {
        return failure(why);
    }
    using Step = MoveByCopyResult::Step;
    std::string placed;
    const MoveByCopyResult moved =
        moveByCopy(input.get(), status, from, name, target_.get(), kMoveTemporaryPrefix,
                   kMoveTemporaryDigits, [&](const std::string& temporary) {
                       return place(target_.get(), temporary, name, &placed);
                   });
    switch (moved.step) {
        case Step::Done:
            return DisposalOutcome::disposed().placedAt(
                {realFolder_, placed, moved.copy.st_dev, moved.copy.st_ino});
        case Step::NoTemporaryFile:
            return failure("no temporary file can be made there: " + systemError(moved.error));
        case Step::Copying:
            return failure("copying failed: " + systemError(moved.error));
        case Step::Finishing:
            return failure(moved.what + systemError(moved.error));
        case Step::Placing:
            return failure("the copy cannot be put in place: " + systemError(moved.error));
        case Step::SourceChanged:
            return DisposalOutcome::stays(
                "Copied into " + folder_ +
                ", but the original changed meanwhile and was left alone");
        case Step::SourceStays:
            return removeCopy(placed, moved.copy, moved.error);
    }
    return failure("the file cannot be moved");
}

DisposalOutcome MoveTarget::removeCopy(const std::string& placed, const struct stat& copy,
                                       int error) {
    // The file stays, so the copy goes: only this clean and root write in the folder.
    struct stat there {};
    if (fstatat(target_.get(), placed.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(there, copy) && unlinkat(target_.get(), placed.c_str(), 0) == 0) {
        return failure("the file cannot be removed from its folder: " + systemError(error));
    }
    return DisposalOutcome::stays("Copied into " + folder_ +
                                  ", but the original cannot be removed: " + systemError(error));
}

}  // namespace korvane
