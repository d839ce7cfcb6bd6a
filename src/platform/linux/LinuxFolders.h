// The well-known folders on Linux, from the XDG base-directory variables: the user's share of
// the temporary folder, and the web browsers' caches and cookie stores in the home folder.
#pragma once

#include "platform/Folders.h"

namespace korvane {

class LinuxFolders : public Folders {
public:
    std::string configDirectory() const override;
    std::string settingsFile() const override;
    std::vector<SpecialFolderWalk> builtInWalks(SpecialFolder folder) const override;
    std::string currentDirectory() const override;
    std::string movedFilesFolder() const override;
    /// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    std::string autostartDirectory() const override;
};

}  // namespace korvane
