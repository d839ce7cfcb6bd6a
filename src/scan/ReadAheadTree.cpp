// The read-ahead tree. Each node counts the subfolders without a node below it, so the search
// for the nearest one goes straight down to it from the walk's folder and its ancestors.
#include "scan/ReadAheadTree.h"

#include <utility>

namespace korvane {

// True when `candidate` is the inode of this node or of any ancestor up to the root.
bool AheadFolder::isSelfOrAbove(ino_t candidate) const {
    for (const AheadFolder* folder = this; folder != nullptr; folder = folder->parent) {
        if (folder->inode == candidate) {
            return true;
        }
    }
    return false;
}

namespace {

// Only a folder read completely has a full list of subfolders to make nodes for.
bool expandable(const AheadFolder& folder) {
    return folder.state == AheadFolder::State::Read && folder.complete;
}

// nextSubfolder is the offset in subfolderNames of the next name that has no node yet.
bool hasUnmadeSubfolder(const AheadFolder& folder) {
    return folder.nextSubfolder < folder.listing.subfolderNames.size();
}

}  // namespace

ReadAheadTree::ReadAheadTree(std::unique_ptr<AheadFolder> root, std::size_t limit)
    : root_(std::move(root)), current_(root_.get()), limit_(limit) {}

// Adds `change` to the node and each ancestor, so every unmadeBelow stays its own unmade
// subfolders plus its children's. Negative changes go through ptrdiff_t.
void ReadAheadTree::countUnmade(AheadFolder& folder, std::ptrdiff_t change) {
    for (AheadFolder* level = &folder; level != nullptr; level = level->parent) {
        level->unmadeBelow =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(level->unmadeBelow) + change);
    }
}

// Follows the first child that has unmade subfolders below it. When no child has any, the count
// belongs to the folder itself.
AheadFolder* ReadAheadTree::nearestBelow(AheadFolder& folder) {
    for (const std::unique_ptr<AheadFolder>& child : folder.children) {
        if (child->unmadeBelow > 0) {
            return nearestBelow(*child);
        }
    }
    return &folder;  // the unmade subfolders are its own
}

// Climbs from the walk's folder toward the root, skipping levels with nothing unmade. At each
// level it takes the first unmade subfolder under a child, then the level's own.
AheadFolder* ReadAheadTree::nearestToExpand() {
    for (AheadFolder* level = current_; level != nullptr; level = level->parent) {
        if (level->unmadeBelow == 0) {
            continue;
        }
        auto child = level->children.begin();
        if (level != current_) {
            ++child;  // the walk is inside the first, already searched
        }
        for (; child != level->children.end(); ++child) {
            if ((*child)->unmadeBelow > 0) {
                return nearestBelow(**child);
            }
        }
        // A level's own unmade names come after its child nodes, which were made from earlier
        // names.
        if (expandable(*level) && hasUnmadeSubfolder(*level)) {
            return level;
        }
    }
    return nullptr;
}

// Takes the last child at each level, so it reaches the end of the path of last children.
AheadFolder& ReadAheadTree::farthest() {
    AheadFolder* folder = root_.get();
    while (!folder->children.empty()) {
        folder = folder->children.back().get();
    }
    return *folder;
}

// Resets a node for reuse by makeNextChild. The node is freed instead when spares already reach
// the limit or its buffers hold more than 16 KiB.
void ReadAheadTree::keepSpare(std::unique_ptr<AheadFolder> folder) {
    // A node that held a large folder gives its room back instead.
    constexpr std::size_t kLargestSpare = 16 * 1024;
    if (spares_.size() >= limit_ || folder->listing.fileNames.capacity() +
                                            folder->listing.subfolderNames.capacity() +
                                            folder->listing.files.capacity() * sizeof(ListedFile) >
                                        kLargestSpare) {
        return;
    }
    folder->fd.reset();
    folder->state = AheadFolder::State::Reading;
    folder->complete = false;
    folder->inode = 0;
    folder->listing.clearFiles();
    folder->listing.subfolderNames.clear();
    folder->listing.subfolderCount = 0;
    folder->nextSubfolder = 0;
    folder->unmadeBelow = 0;
    spares_.push_back(std::move(folder));
}

// Takes the name at nextSubfolder and moves past it and its terminator. E.g. for names "ab" then
// "cde", the first child gets offset 0 and nextSubfolder becomes 3; the second gets 3, and
// nextSubfolder becomes 7. That name is now made, so the unmade counts drop by one.
AheadFolder& ReadAheadTree::makeNextChild(AheadFolder& folder) {
    std::unique_ptr<AheadFolder> child;
    if (spares_.empty()) {
        child = std::make_unique<AheadFolder>();
    } else {
        child = std::move(spares_.back());
        spares_.pop_back();
    }
    child->parent = &folder;
    child->nameOffset = folder.nextSubfolder;
    child->depth = folder.depth + 1;
    folder.nextSubfolder += std::char_traits<char>::length(child->name()) + 1;
    folder.children.push_back(std::move(child));
    ++ahead_;
    countUnmade(folder, -1);
    return *folder.children.back();
}

// Refuses the walk's own folder and a node still being read.
bool ReadAheadTree::dropFarthest() {
    AheadFolder& last = farthest();
    if (&last == current_ || last.state == AheadFolder::State::Reading) {
        return false;
    }
    AheadFolder& parent = *last.parent;
    // Its own unmade subfolders go with it (it has no child nodes), and it is unmade again.
    countUnmade(parent, 1 - static_cast<std::ptrdiff_t>(last.unmadeBelow));
    // Rewinding works because the dropped node is the last child, so its name was the last one
    // taken.
    parent.nextSubfolder = last.nameOffset;
    keepSpare(std::move(parent.children.back()));
    parent.children.pop_back();
    --ahead_;
    return true;
}

// Returns the next node to read ahead, or null with idleReason_ set. From half the limit on, it
// makes room by dropping the farthest node. It does not drop when the farthest node is `parent` or
// below it, since there the new node would itself be the farthest.
AheadFolder* ReadAheadTree::claimNext() {
    AheadFolder* parent = nearestToExpand();
    if (parent == nullptr) {
        idleReason_ = Idle::NothingKnown;
        return nullptr;
    }
    if (ahead_ >= limit_ / 2) {
        // The new node would come last unless the farthest lies elsewhere than below `parent`.
        bool nearer = true;
        for (const AheadFolder* folder = &farthest(); folder != nullptr; folder = folder->parent) {
            nearer = nearer && folder != parent;
        }
        // At the full limit a failed drop stops it; below the full limit the node is made anyway.
        if (!nearer || (!dropFarthest() && ahead_ >= limit_)) {
            idleReason_ = Idle::AtLimit;
            return nullptr;
        }
    }
    return &makeNextChild(*parent);
}

// Once a folder is read completely, its listed subfolders count as unmade for it and its
// ancestors.
void ReadAheadTree::finishReading(AheadFolder& folder, AheadFolder::State state, bool complete) {
    folder.state = state;
    folder.complete = complete;
    if (expandable(folder)) {
        countUnmade(folder, static_cast<std::ptrdiff_t>(folder.listing.subfolderCount));
    }
}

// Moves the walk into the front child. With no node made ahead, one is made here and
// readItYourself tells the caller to read it; null when no subfolder is left.
AheadFolder* ReadAheadTree::enterNextSubfolder(bool& readItYourself) {
    AheadFolder& folder = *current_;
    readItYourself = folder.children.empty();
    if (readItYourself) {
        if (!hasUnmadeSubfolder(folder)) {
            return nullptr;
        }
        makeNextChild(folder);
    }
    current_ = folder.children.front().get();
    // The entered node no longer counts as read ahead, which balances the increment in
    // makeNextChild.
    --ahead_;
    return current_;
}

// Returns the walk to the parent and recycles the front child it leaves.
void ReadAheadTree::leaveCurrent() {
    AheadFolder& parent = *current_->parent;
    current_ = &parent;
    keepSpare(std::move(parent.children.front()));
    parent.children.pop_front();
}

}  // namespace korvane
