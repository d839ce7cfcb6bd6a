// The web browsers' caches and cookie stores in a user's home: which browsers, where each keeps
// its profiles, and which folders and files of a profile are cache or cookies.
#pragma once

#include <string>
#include <vector>

#include "platform/Folders.h"

namespace korvane {

/// A folder as the rows name it and as it is reached, each without a final '/'. Below the
/// user's base folders both spellings share their tail; `real` has no link anywhere on its
/// path and is empty when the folder cannot be reached.
struct FolderPath {
    std::string named;
    std::string real;
};

/// The user's base folders as their environment names them, with `real` holding the path the
/// links of the user's own (or root's) on the way lead to: below these no link is followed.
struct UserFolders {
    FolderPath home;
    FolderPath config;  ///< $XDG_CONFIG_HOME, normally ~/.config
    FolderPath cache;   ///< $XDG_CACHE_HOME, normally ~/.cache
    FolderPath data;    ///< $XDG_DATA_HOME, normally ~/.local/share
};

/// The cache folders of every browser profile found, each walked whole; only folders that
/// exist and are reached with no link below the base folders, each once, in the order of the
/// browser table.
std::vector<SpecialFolderWalk> browserCacheWalks(const UserFolders& user);

/// The cookie stores of every browser profile found: each profile folder (and a Chromium-style
/// profile's Network folder) with the exact names of its cookie database files.
std::vector<SpecialFolderWalk> browserCookieWalks(const UserFolders& user);

}  // namespace korvane
