// The finder's single-thread walk over descriptor-relative calls, so neither the depth of a tree
// nor the length of its paths is limited by PATH_MAX.
#include "scan/SequentialWalk.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "scan/FolderEntries.h"

namespace korvane {

bool SequentialWalk::isAncestor(ino_t inode) const {
    return std::find(ancestors_.begin(), ancestors_.end(), inode) != ancestors_.end();
}

bool SequentialWalk::walk(std::string& path, UniqueFd folder, ino_t inode,
                          FolderExclusions atStart) {
    // Slot 0 holds the starting folder's exclusions; each deeper slot is filled by its parent just
    // before the walk descends into a child.
    exclusions_[0] = std::move(atStart);
    return walkFolder(path, std::move(folder), inode, 0);
}

bool SequentialWalk::walkFolder(std::string& path, UniqueFd folder, ino_t inode, int depth) {
    // Each entered folder gets the next number, taken before the visitor is asked, and every file
    // reported from it carries that number.
    const std::uint64_t serial = ++folderSerial_;
    if (!visitor_.enteringFolder(path)) {
        return false;
    }
    // The slot of this depth is safe to reuse: a descent writes only slots further down, so the
    // parent's list at depth-1 stays intact while its children are walked.
    std::string& subfolders = subfolders_[static_cast<std::size_t>(depth)];
    subfolders.clear();
    const FolderExclusions& here = exclusions_[static_cast<std::size_t>(depth)];

    // File phase, gathering the subfolders on the same pass.
    const EntriesEnd end = readFolderEntries(
        folder.get(), entries_, std::numeric_limits<std::size_t>::max(), rules_, matcher_, here,
        depth < kMaxFolderDepth, kept_,
        [&](std::string_view name, std::span<const std::uint32_t> matched,
            const MatchedFileFacts& facts) {
            // A false from the visitor makes readFolderEntries end with Stopped, and no subfolder
            // is entered.
            return rules_.report(visitor_, path, name, matched, facts, serial);
        },
        [&](const char* name, std::size_t length) {
            subfolders.append(name, length);
            subfolders.push_back('\0');
        });
    if (end == EntriesEnd::Stopped) {
        return false;
    }

    // Directory phase.
    const std::size_t length = path.size();
    // The folder's own inode goes on the list before its children are opened, so a child that is
    // this folder or one above it is skipped.
    ancestors_.push_back(inode);
    bool goOn = true;
    for (std::size_t at = 0; goOn && at < subfolders.size();) {
        const char* name = subfolders.c_str() + at;
        const std::size_t nameLength = std::char_traits<char>::length(name);
        // `at` moves past the name and its '\0' before the open, so a child that is skipped still
        // moves the loop on.
        at += nameLength + 1;
        std::optional<OpenedFolder> child = rules_.openSubfolder(folder.get(), name);
        if (!child || isAncestor(child->inode)) {
            continue;
        }
        // A walk that leaves no paths never fills these slots; they stay empty as constructed.
        if (rules_.leavesPaths()) {
            rules_.exclusionsOfSubfolder(here, std::string_view(name, nameLength),
                                         exclusions_[static_cast<std::size_t>(depth) + 1]);
        }
        path.append(name, nameLength);
        path.push_back('/');
        // A false from below ends this loop and every loop above, and the inode is still popped on
        // the way out.
        goOn = walkFolder(path, std::move(child->fd), child->inode, depth + 1);
        // Cutting the path back lets the next sibling append to this folder's path.
        path.resize(length);
    }
    ancestors_.pop_back();
    return goOn;
}

}  // namespace korvane
