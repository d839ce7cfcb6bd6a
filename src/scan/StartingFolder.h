// How a walk reaches its starting folder. The finder walks from a folder its caller opened
// (FileFinder.h); this is the one way the scan opens one, so no job reaches into the filesystem
// for it. A built-in walk's folder is opened with no link anywhere on its path, so a link that a
// sandboxed program put there is not followed. A folder the user named may be a link of their
// own (a ~/.cache moved to another disk) or of root: it is resolved following no other user's
// link, as the kernel's protected_symlinks rule would, and opened with no link on the resolved
// path, so a link swapped in meanwhile fails the open.
#pragma once

#include <string>
#include <vector>

#include "posix/UniqueFd.h"

namespace korvane {

/// A walk's starting folder: the name its rows carry (ending in '/') and the folder, opened
/// (not open when it cannot be reached).
struct StartingFolder {
    std::string name;
    UniqueFd folder;
};

/// Reaches `folder` (ending in '/'). `reachedWithoutLinks`, when not empty, is the same folder
/// with no link on its path (SpecialFolderWalk's), opened as it is. Otherwise a folder that is
/// itself a link is named by its real location, so a clean later reaches the rows' files from a
/// folder that is no link; another user's link on the way adds a sentence to `refusals` and
/// opens nothing.
StartingFolder reachStartingFolder(const std::string& folder,
                                   const std::string& reachedWithoutLinks,
                                   std::vector<std::string>& refusals);

}  // namespace korvane
