// The web browsers' caches and cookie stores in a user's home: which browsers, where each keeps
// its profiles, and which folders and files of a profile are cache or cookies.
#pragma once

#include <string>
#include <vector>

#include "platform/Folders.h"

namespace korvane {

/// The user's base folders, each without a final '/'.
struct UserFolders {
    std::string home;
    std::string config;  ///< $XDG_CONFIG_HOME, normally ~/.config
    std::string cache;   ///< $XDG_CACHE_HOME, normally ~/.cache
    std::string data;    ///< $XDG_DATA_HOME, normally ~/.local/share
};

/// The cache folders of every browser profile found, each walked whole; only folders that
/// exist, each once, in the order of the browser table.
std::vector<SpecialFolderWalk> browserCacheWalks(const UserFolders& user);

/// The cookie stores of every browser profile found: each profile folder (and a Chromium-style
/// profile's Network folder) with the exact names of its cookie database files.
std::vector<SpecialFolderWalk> browserCookieWalks(const UserFolders& user);

}  // namespace korvane
