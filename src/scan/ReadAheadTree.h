// The folders a read-ahead walk knows of, from the folder the walk is in down to those read
// ahead of it, kept in the walk's order: each folder's subfolders in listing order, in a tree
// whose path from the top is the walk's own path. Readers take the next folder to read from
// here, nearest to the walk first and never more than a fixed number ahead of it. Not
// synchronised: the owner calls it under its lock.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "posix/UniqueFd.h"
#include "scan/WalkRules.h"

namespace korvane {

/// A matching regular file a reader found; its name lies in FolderListing::fileNames, the
/// patterns it matched in FolderListing::matchedPatterns.
struct ListedFile {
    std::size_t nameOffset = 0;
    std::size_t nameLength = 0;
    std::size_t matchedOffset = 0;
    std::size_t matchedCount = 0;
    MatchedFileFacts facts;
};

/// What was read of one folder, in listing order; names are each ended by '\0'.
struct FolderListing {
    std::string fileNames;
    std::vector<std::uint32_t> matchedPatterns;
    std::vector<ListedFile> files;
    std::string subfolderNames;
    std::size_t subfolderCount = 0;
    /// What the keep rules left of it; counted when the walk reports its files, so a folder
    /// read again after its node was dropped is counted once.
    KeptCount kept;

    /// Forgets the files, keeping the room they took for the next folder.
    void clearFiles() {
        fileNames.clear();
        matchedPatterns.clear();
        files.clear();
        kept = {};
    }
};

/// One folder of the tree.
struct AheadFolder {
    enum class State {
        Reading,  ///< a reader (or the walk) is opening and reading it
        Read,     ///< open, and `listing` holds what was read
        Skipped,  ///< not to be entered: it could not be opened or breaks a rule of the walk
    };

    AheadFolder* parent = nullptr;
    /// Where its name starts in the parent's subfolderNames.
    std::size_t nameOffset = 0;
    int depth = 0;
    State state = State::Reading;
    UniqueFd fd;
    ino_t inode = 0;
    /// Whether `listing` covers the whole folder; otherwise the walk reads the rest from `fd`.
    bool complete = false;
    FolderListing listing;
    /// The walk's exclusions open at this folder, set when it is opened.
    FolderExclusions exclusions;
    /// Where the name of the first subfolder without a node starts in listing.subfolderNames.
    std::size_t nextSubfolder = 0;
    /// The nodes of its subfolders in listing order; the walk's path goes through the first.
    std::deque<std::unique_ptr<AheadFolder>> children;
    /// The subfolders without a node of the complete folders in its subtree, itself included.
    std::size_t unmadeBelow = 0;

    const char* name() const { return parent->listing.subfolderNames.c_str() + nameOffset; }
    /// Whether `inode` is that of this folder or of a folder above it.
    bool isSelfOrAbove(ino_t candidate) const;
};

class ReadAheadTree {
public:
    /// `root` is the starting folder, being read by the walk. At most `limit` folders below the
    /// walk's path have a node at once; beyond half of that, a folder gets one only when it is
    /// nearer to the walk than the farthest, which then makes room unless a reader holds it.
    ReadAheadTree(std::unique_ptr<AheadFolder> root, std::size_t limit);

    AheadFolder& root() { return *root_; }
    /// The folder the walk is in: the deepest of its path.
    AheadFolder& current() { return *current_; }

    /// What claimNext found when it gave nothing.
    enum class Idle {
        NothingKnown,  ///< every known folder has been read or is being read
        AtLimit,       ///< no room: the folders ahead are as near as any without a node
    };

    /// For a reader: the nearest folder in the walk's order that has no node yet, given one
    /// in state Reading; nullptr (and why in idleReason()) when there is none within the limit.
    /// A folder that makes room is read again when the walk comes near.
    AheadFolder* claimNext();
    Idle idleReason() const { return idleReason_; }

    /// Records that a reader (or the walk) is done with `folder`: read (`complete` when the
    /// listing holds all of it) or skipped.
    void finishReading(AheadFolder& folder, AheadFolder::State state, bool complete);

    /// For the walk: moves into the next subfolder of the current folder, which must be
    /// complete, and returns it, or nullptr when it has none left. `readItYourself` is set
    /// when no reader had taken it: it is then in state Reading for the walk to read.
    AheadFolder* enterNextSubfolder(bool& readItYourself);
    /// For the walk: leaves the current folder, whose subfolders are all done; its node goes.
    void leaveCurrent();

    /// The number of folders with a node below the walk's path.
    std::size_t ahead() const { return ahead_; }
    /// Whether any folder without a node would get one.
    bool hasRoom() const { return ahead_ < limit_ / 2; }
    /// Whether readers that found no room should start again: they then have work for a
    /// while, instead of waking for each folder the walk leaves.
    bool roomIsAmple() const { return ahead_ <= limit_ / 4; }
    /// The number of subfolders known in complete folders that have no node yet.
    std::size_t unmade() const { return root_->unmadeBelow; }

private:
    /// The folder whose next subfolder is the nearest to the walk without a node; nullptr
    /// when none.
    AheadFolder* nearestToExpand();
    AheadFolder* nearestBelow(AheadFolder& folder);
    /// The node that comes last in the walk's order.
    AheadFolder& farthest();
    AheadFolder& makeNextChild(AheadFolder& folder);
    /// Adds `change` to unmadeBelow of `folder` and of every folder above it.
    static void countUnmade(AheadFolder& folder, std::ptrdiff_t change);
    /// Closes a node that is gone from the tree and keeps it for a later folder, so a walk
    /// does not allocate for every folder it reads.
    void keepSpare(std::unique_ptr<AheadFolder> folder);
    /// Removes the farthest node ahead when no reader holds it.
    bool dropFarthest();

    std::unique_ptr<AheadFolder> root_;
    AheadFolder* current_;
    const std::size_t limit_;
    std::size_t ahead_ = 0;
    std::vector<std::unique_ptr<AheadFolder>> spares_;
    Idle idleReason_ = Idle::NothingKnown;
};

}  // namespace korvane
