// The rules shared by the finder's walks.
#include "scan/WalkRules.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace korvane {

// Only these filesystem types answer true; any other type, or an fstatfs that fails, answers
// false, so a file's identity is taken from its status there.
bool listingGivesInodes(int folderFd) {
    struct statfs facts;
    if (::fstatfs(folderFd, &facts) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(facts.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

std::optional<OpenedFolder> WalkRules::openSubfolder(int folderFd, const char* name) const {
    // kOpenFolderFlags carries O_NOFOLLOW and O_DIRECTORY, so a link named `name`, or an entry
    // that is not a folder, fails the open and gives none.
    UniqueFd child(::openat(folderFd, name, kOpenFolderFlags));
    if (!child.valid()) {
        return std::nullopt;
    }
    struct stat status;
    // Comparing st_dev with the walk's device keeps the walk on one filesystem: a folder on
    // another mount below the start is not entered.
    if (::fstat(child.get(), &status) != 0 || status.st_dev != device_ || !ownerAllows(status)) {
        return std::nullopt;
    }
    return OpenedFolder{std::move(child), status.st_ino};
}

bool WalkRules::exclusionsOfStart(std::string_view path, FolderExclusions& here,
                                  KeptCount& kept) const {
    here.open.clear();
    for (std::uint32_t index = 0; index < excluded_.size(); ++index) {
        const CompiledExclusion& exclusion = excluded_[index];
        // Each folder on the way down is checked, so a walk that starts inside a path left
        // whole lists nothing.
        PathGlob::Progress progress = exclusion.glob.start();
        // The path is fed to the glob one part at a time, each part with its leading slash: for
        // "/home/u/.cache/" the parts are "/home", "/u", "/.cache", then "/" after the loop.
        std::size_t from = 0;
        for (std::size_t slash = path.find('/', 1); slash != std::string_view::npos;
             slash = path.find('/', slash + 1)) {
            progress = exclusion.glob.advance(progress, path.substr(from, slash - from));
            // Only an exclusion with its contents that completes at a folder on the way stops the
            // walk; its kept flag counts that folder once.
            if (exclusion.withContents && exclusion.glob.complete(progress)) {
                here.open.clear();
                kept.folders += exclusion.kept ? 1 : 0;
                return false;
            }
            // `from` starts at the slash, so the next part begins with it.
            from = slash;
        }
        progress = exclusion.glob.advance(progress, path.substr(from));
        // A progress that is none can match nothing below, so the exclusion is not kept open.
        if (!progress.none()) {
            here.open.push_back(
                {index, progress, exclusion.hasSteady && progress == exclusion.steady.progress});
        }
    }
    return true;
}

void WalkRules::exclusionsOfSubfolder(const FolderExclusions& parent, std::string_view name,
                                      FolderExclusions& here) const {
    here.open.clear();
    // The name's bytes are worked out once and shared by every open exclusion of the parent.
    const std::bitset<256> nameBytes = bytesOf(name);
    for (const FolderExclusions::Open& open : parent.open) {
        const CompiledExclusion& exclusion = excluded_[open.excluded];
        if (staysIdle(open, nameBytes)) {
            // The steady progress comes back after every such name and its '/'.
            here.open.push_back({open.excluded, open.progress, true});
            continue;
        }
        const PathGlob::Progress progress =
            exclusion.glob.advance(exclusion.glob.advance(open.progress, name), "/");
        if (!progress.none()) {
            here.open.push_back({open.excluded, progress,
                                 exclusion.hasSteady && progress == exclusion.steady.progress});
        }
    }
}

WalkRules::Left WalkRules::completesAny(const FolderExclusions& here, std::string_view name,
                                        bool withContentsOnly) const {
    Left left = Left::No;
    const auto last = static_cast<unsigned char>(name.empty() ? '/' : name.back());
    std::bitset<256> nameBytes;
    bool nameBytesKnown = false;
    for (const FolderExclusions::Open& open : here.open) {
        const CompiledExclusion& exclusion = excluded_[open.excluded];
        if (withContentsOnly && !exclusion.withContents) {
            continue;
        }
        // For a subfolder under an exclusion ending in "**", the name plus '/' can complete it
        // whatever the name's last byte is, so the last-byte test cannot be used.
        const bool belowToo = withContentsOnly && exclusion.contentsBelow;
        if (!belowToo && !exclusion.lastBytes.test(last)) {
            continue;  // the cheap test that settles nearly every file
        }
        // The bytes are worked out only when a steady exclusion reaches this point, so most names
        // never pay for them.
        if (open.steady && !nameBytesKnown) {
            nameBytes = bytesOf(name);
            nameBytesKnown = true;
        }
        bool completes = false;
        if (staysIdle(open, nameBytes)) {
            // A steady exclusion that the name leaves idle answers from what the constructor
            // worked out, with no glob step.
            completes = exclusion.steady.completeAfterName ||
                        (belowToo && exclusion.steady.completeAfterNameAndSlash);
        } else {
            const PathGlob::Progress progress = exclusion.glob.advance(open.progress, name);
            completes =
                exclusion.glob.complete(progress) ||
                (belowToo && exclusion.glob.complete(exclusion.glob.advance(progress, "/")));
        }
        if (completes) {
            // The system's own paths are left whatever the keep list says; only what the user's
            // rules alone leave counts as kept.
            if (!exclusion.kept) {
                return Left::Left;
            }
            // Kept is only remembered and the loop goes on, so an exclusion that is not a keep
            // rule, later in the list, still makes the answer Left.
            left = Left::Kept;
        }
    }
    return left;
}

}  // namespace korvane
