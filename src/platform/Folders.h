// The well-known folders: the configuration folder that holds the settings file, and the
// built-in special folders that a scan empties.
#pragma once

#include <string>
#include <vector>

#include "model/ExcludedPath.h"

namespace korvane {

enum class SpecialFolder { Temp, InternetCache, Cookies };

/// One starting folder of a special folder.
struct SpecialFolderWalk {
    /// The folder, ending in '/'.
    std::string folder;
    /// Empty: every file of the folder's tree ("*.*"). Otherwise exactly these names directly
    /// in the folder, which is not descended into.
    std::vector<std::string> exactNames;
    /// What a walk of the folder leaves wherever it lies (the system's own files in a shared
    /// temporary folder).
    std::vector<ExcludedPath> excluded;
    /// Set for a built-in walk: the same folder with the links of the user's base folders
    /// (home, XDG folders, TMPDIR) resolved, ending in '/'. The walk opens it without following
    /// any link, so a link that a sandboxed program put on the way, even after this list was
    /// made, fails the open and nothing is walked. Empty for a folder the user named, which may
    /// be a link of the user's own.
    std::string reachedWithoutLinks{};
};

class Folders {
public:
    virtual ~Folders() = default;

    /// The program's configuration folder (it stands in for the Windows directory), no final '/'.
    virtual std::string configDirectory() const = 0;
    /// The full path of the settings file KRVANE.INI inside the configuration folder.
    virtual std::string settingsFile() const = 0;
    /// Where a special folder lies when [Locations] says "Default": the temporary folder, the
    /// browsers' cache folders, the browsers' cookie stores; none when there is nothing.
    virtual std::vector<SpecialFolderWalk> builtInWalks(SpecialFolder folder) const = 0;
    /// The process's current directory, ending in '/'; "./" when its path cannot be known.
    virtual std::string currentDirectory() const = 0;
    /// The folder into which "Move Them To This Folder:" moves files until the user picks
    /// another: the folder box's text at every start. No final '/'.
    virtual std::string movedFilesFolder() const = 0;
    /// The folder of the entries the desktop session starts at log-in, no final '/'.
    virtual std::string autostartDirectory() const = 0;
};

}  // namespace korvane
