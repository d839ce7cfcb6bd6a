// Well-known folders for tests: a configuration folder and the three special folders inside
// a base folder the test owns, created on construction, each one folder walked whole.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Folders.h"

namespace korvane {

class FakeFolders : public Folders {
public:
    /// Uses <base>/config, <base>/Temp/, <base>/Temporary Internet Files/ and <base>/Cookies/,
    /// creating the folders that do not exist.
    explicit FakeFolders(const std::string& baseDirectory);

    /// Replaces a built-in special folder by one folder walked whole (a final '/' is added when
    /// missing); not created.
    void setBuiltInFolder(SpecialFolder folder, std::string path);
    /// Replaces a built-in special folder by these walks.
    void setBuiltInWalks(SpecialFolder folder, std::vector<SpecialFolderWalk> walks);
    /// Replaces the current directory reported (a final '/' is added when missing).
    void setCurrentDirectory(std::string path);

    std::string configDirectory() const override { return configDirectory_; }
    std::string settingsFile() const override { return configDirectory_ + "/KRVANE.INI"; }
    std::vector<SpecialFolderWalk> builtInWalks(SpecialFolder folder) const override;
    /// The directory set by setCurrentDirectory, else the process's own.
    std::string currentDirectory() const override;
    /// <base>/Cleaned, not created.
    std::string movedFilesFolder() const override { return movedFilesFolder_; }
    /// <base>/autostart, not created.
    std::string autostartDirectory() const override { return autostartDirectory_; }

private:
    std::string configDirectory_;
    /// The walks of Temp, the cache and the cookies, in that order.
    std::array<std::vector<SpecialFolderWalk>, 3> walks_;
    std::string currentDirectory_;
    std::string movedFilesFolder_;
    std::string autostartDirectory_;
};

}  // namespace korvane
