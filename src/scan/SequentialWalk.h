// The finder's walk on the calling thread alone: each folder is read as the walk reaches it,
// its matching files handed to the visitor while its entries are read, then its subfolders
// walked in listing order. The read-ahead walk gives the same calls in the same order.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "posix/UniqueFd.h"
#include "scan/FileFinder.h"
#include "scan/PatternMatcher.h"
#include "scan/WalkRules.h"

namespace korvane {

class SequentialWalk {
public:
    SequentialWalk(const WalkRules& rules, FinderVisitor& visitor)
        : rules_(rules), visitor_(visitor), matcher_(rules.patterns()) {}

    /// Walks the starting folder open on `folder`, whose path text is `path` (ending in '/'),
    /// with the exclusions open there. False when the visitor stopped.
    bool walk(std::string& path, UniqueFd folder, ino_t inode, FolderExclusions atStart);
    /// What the keep rules left out so far.
    const KeptCount& kept() const { return kept_; }

private:
    /// Walks the folder open on `folder` whose path text is `path` (ending in '/') and whose
    /// inode is `inode`, `depth` levels below the starting folder. The path is extended for each
    /// subfolder and cut back, so it is as given on return. False when the visitor stopped.
    bool walkFolder(std::string& path, UniqueFd folder, ino_t inode, int depth);
    bool isAncestor(ino_t inode) const;

    const WalkRules& rules_;
    FinderVisitor& visitor_;
    PatternMatcher matcher_;
    std::uint64_t folderSerial_ = 0;
    KeptCount kept_;
    /// The inodes of the folders on the way down, to refuse a bind mount of an ancestor.
    std::vector<ino_t> ancestors_;
    /// Per depth: the names of the subfolders still to walk, each ended by '\0'. Reused by
    /// every folder at that depth.
    std::vector<std::string> subfolders_ = std::vector<std::string>(kMaxFolderDepth + 1);
    /// Per depth: the exclusions open at the folder the walk is in.
    std::vector<FolderExclusions> exclusions_ = std::vector<FolderExclusions>(kMaxFolderDepth + 1);
    /// The buffer the folders' entries are read into: each folder is read whole before any
    /// descent, so one buffer serves the whole walk.
    std::vector<char> entries_ = std::vector<char>(64 * 1024);
};

}  // namespace korvane
