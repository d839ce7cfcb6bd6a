// The rules every walk of the finder applies to what it meets below its starting folder: which
// names match, which files count, which subfolders may be entered, and how a found file is
// handed to the visitor. Both the single-thread walk and the read-ahead walk use these, so the
// two cannot drift apart.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/FoundFile.h"
#include "posix/ChangeTime.h"
#include "posix/UniqueFd.h"
#include "scan/FileFinder.h"
#include "scan/PathGlob.h"
#include "scan/PatternSet.h"

namespace korvane {

/// The flags of every folder a walk opens.
inline constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

/// What the walk keeps of a regular file whose name matched.
struct MatchedFileFacts {
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t changeTime = 0;  ///< 0 when the file was not stat'ed
};

/// The walk's excluded paths that can still match something below one folder, each with how far
/// its match came along the folder's path. Empty in nearly every folder.
struct FolderExclusions {
    struct Open {
        std::uint32_t excluded = 0;  ///< its index in FinderOptions::excluded
        PathGlob::Progress progress;
        /// Whether the progress is the glob's steady one (PathGlob::steadyAtFolders), whose
        /// answers for names that do not move it are worked out once per walk.
        bool steady = false;
    };
    std::vector<Open> open;

    bool empty() const { return open.empty(); }
};

/// A subfolder opened for the walk, with its inode for the ancestor check.
struct OpenedFolder {
    UniqueFd fd;
    ino_t inode = 0;
};

class WalkRules {
public:
    /// `identityFromListing`: a matched file is not stat'ed; it takes its identity from the
    /// folder's listing and leaves its size unread (see FinderOptions::readSizes).
    WalkRules(const PatternSet& patterns, dev_t device, std::size_t rootLength,
              const FinderOptions& options, bool identityFromListing)
        : patterns_(patterns),
          device_(device),
          rootLength_(rootLength),
          owner_(options.owner),
          keepChangedAfter_(options.keepChangedAfter),
          statEveryMatch_(!identityFromListing || options.keepChangedAfter) {
        for (const ExcludedPath& path : options.excluded) {
            PathGlob glob(path.glob);
            const bool contentsBelow = path.withContents && glob.endsWithAnyText();
            const PathGlob::Progress steady = glob.steadyAtFolders();
            const std::bitset<256> lastBytes = glob.lastBytes();
            PathGlob::Idle idle;
            if (!steady.none()) {
                idle = glob.idleOf(steady);
            }
            excluded_.push_back({std::move(glob), path.withContents, path.kept, contentsBelow,
                                 !steady.none(), lastBytes, idle});
        }
    }

    /// The walk's patterns, for a PatternMatcher on each thread that matches names.
    const PatternSet& patterns() const { return patterns_; }

    /// The facts of the regular file `name` (listed with inode `listedInode`) in the folder
    /// open on `folderFd` (`known` when the walk already has its status), or none when it
    /// vanished, is no longer a regular file, belongs to another user than the one asked for,
    /// or changed too recently (counted in `kept`).
    std::optional<MatchedFileFacts> statMatchedFile(int folderFd, const char* name,
                                                    ino_t listedInode, const struct stat* known,
                                                    KeptCount& kept) const;

    /// Opens the subfolder `name` of the folder open on `folderFd` without following a link;
    /// none when it cannot be opened, lies on another filesystem or belongs to another user.
    /// The ancestor check is the caller's, who knows the way down.
    std::optional<OpenedFolder> openSubfolder(int folderFd, const char* name) const;

    /// Whether the walk leaves any paths out. A walk that leaves none pays nothing for them: no
    /// folder works out its exclusions, and entries are read without the check.
    bool leavesPaths() const { return !excluded_.empty(); }
    /// The exclusions open at the starting folder `path` (ending in '/'), into `here`; false
    /// when the folder lies in a path left with everything below it (a kept one counted in
    /// `kept`).
    bool exclusionsOfStart(std::string_view path, FolderExclusions& here, KeptCount& kept) const;
    /// The exclusions open at the subfolder `name` of a folder with `parent`, into `here`.
    void exclusionsOfSubfolder(const FolderExclusions& parent, std::string_view name,
                               FolderExclusions& here) const;
    /// Whether the file `name` in a folder with `here` is left out (counted in `kept` when a
    /// keep rule leaves it).
    bool leavesFile(const FolderExclusions& here, std::string_view name, KeptCount& kept) const {
        const Left left = completesAny(here, name, false);
        kept.files += left == Left::Kept ? 1 : 0;
        return left != Left::No;
    }
    /// Whether the subfolder `name` of a folder with `here` is not entered (counted in `kept`
    /// when a keep rule leaves it).
    bool leavesSubfolder(const FolderExclusions& here, std::string_view name,
                         KeptCount& kept) const {
        const Left left = completesAny(here, name, true);
        kept.folders += left == Left::Kept ? 1 : 0;
        return left != Left::No;
    }

    /// Hands a matched file to the visitor once for each pattern it matched (`matched`, in
    /// pattern order). False when the visitor stopped the walk.
    bool report(FinderVisitor& visitor, const std::string& folder, std::string_view name,
                std::span<const std::uint32_t> matched, const MatchedFileFacts& facts,
                std::uint64_t folderSerial) const;

private:
    bool ownerAllows(const struct stat& status) const {
        return !owner_ || status.st_uid == *owner_;
    }
    /// Whether a file with this status changed after the moment the walk keeps from.
    bool changedTooRecently(const struct stat& status) const {
        return keepChangedAfter_ && lastChangeOf(status) > *keepChangedAfter_;
    }

    enum class Left { No, Left, Kept };
    /// Whether `name` completes one of the open exclusions (only those with their contents when
    /// `withContentsOnly`), and whether one that completes is a keep rule.
    Left completesAny(const FolderExclusions& here, std::string_view name,
                      bool withContentsOnly) const;

    struct CompiledExclusion {
        PathGlob glob;
        bool withContents;
        bool kept;
        /// Whether everything below a folder whose path and a '/' it matches matches too (the
        /// glob ends in "**"), so that folder need not be entered.
        bool contentsBelow;
        bool hasSteady;
        /// The bytes a path it matches can end with: a file whose name ends otherwise is not
        /// left by it, whatever came before.
        std::bitset<256> lastBytes;
        /// What names do to its steady progress, when it has one.
        PathGlob::Idle steady;
    };

    /// The bytes of a name, for the steady exclusions' test.
    static std::bitset<256> bytesOf(std::string_view name) {
        std::bitset<256> bytes;
        for (const char c : name) {
            bytes.set(static_cast<unsigned char>(c));
        }
        return bytes;
    }
    /// Whether an open exclusion is steady and the name leaves it so.
    bool staysIdle(const FolderExclusions::Open& open, const std::bitset<256>& nameBytes) const {
        return open.steady && (nameBytes & excluded_[open.excluded].steady.moving).none();
    }

    const PatternSet& patterns_;
    std::vector<CompiledExclusion> excluded_;
    const dev_t device_;
    const std::size_t rootLength_;
    const std::optional<std::uint32_t> owner_;
    const std::optional<std::int64_t> keepChangedAfter_;
    const bool statEveryMatch_;
};

/// Whether the filesystem of the folder open on `folderFd` is one whose listings give each file
/// the inode its status does. Some do not (a FAT volume numbers a file afresh until it is
/// looked up; an overlay may list the lower layer's inode), and there a file's identity is
/// taken from its status.
bool listingGivesInodes(int folderFd);

// Called for every matching file, so inline.

inline std::optional<MatchedFileFacts> WalkRules::statMatchedFile(int folderFd, const char* name,
                                                                  ino_t listedInode,
                                                                  const struct stat* known,
                                                                  KeptCount& kept) const {
    if (known == nullptr && !statEveryMatch_) {
        return MatchedFileFacts{kSizeUnread, static_cast<std::uint64_t>(device_),
                                static_cast<std::uint64_t>(listedInode)};
    }
    struct stat status;
    if (known == nullptr) {
        if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return std::nullopt;  // it vanished
        }
        known = &status;
    }
    if (!S_ISREG(known->st_mode) || !ownerAllows(*known)) {
        return std::nullopt;  // replaced since the folder was read, or another user's
    }
    if (changedTooRecently(*known)) {
        ++kept.files;
        return std::nullopt;
    }
    return MatchedFileFacts{static_cast<std::uint64_t>(known->st_size),
                            static_cast<std::uint64_t>(known->st_dev),
                            static_cast<std::uint64_t>(known->st_ino), changeTimeOf(*known)};
}

inline bool WalkRules::report(FinderVisitor& visitor, const std::string& folder,
                              std::string_view name, std::span<const std::uint32_t> matched,
                              const MatchedFileFacts& facts, std::uint64_t folderSerial) const {
    const SearchRecord record{name,        facts.size,  folderSerial,    facts.device,
                              facts.inode, rootLength_, facts.changeTime};
    for (const std::uint32_t index : matched) {
        if (!visitor.fileFound(index, folder, record)) {
            return false;
        }
    }
    return true;
}

}  // namespace korvane
