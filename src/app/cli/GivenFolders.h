// The folders given to korvane-cli scan and clean: each must be a folder the user can read,
// since a typing error would otherwise pass as "nothing found", and reached through no link of
// another user, which the scan would refuse.
#pragma once

#include <string>
#include <vector>

namespace korvane::cli {

/// Throws UserError "cannot read folder DIR: REASON" for the first folder that does not exist,
/// is no folder or cannot be read (a link to a folder is a folder), and "cannot use folder DIR:
/// LINK is a link owned by another user (user UID)" for one reached through a link of another
/// user than the caller and root.
void requireReadableFolders(const std::vector<std::string>& folders);

}  // namespace korvane::cli
