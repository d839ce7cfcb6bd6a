#include "platform/linux/LinuxFolders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/linux/BrowserProfiles.h"
#include "platform/linux/DisplayServerLocks.h"
#include "platform/linux/TmpfilesRules.h"
#include "posix/Locations.h"
#include "posix/PathText.h"
#include "posix/TrustedPaths.h"

namespace korvane {
namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeDirectory() {
    std::string home = environmentValue("HOME");
    return home.empty() ? std::string("/") : home;
}

// An XDG base directory: the variable when it holds an absolute path, else HOME/fallback.
std::string baseDirectory(const char* variable, const char* fallbackUnderHome) {
    std::string value = environmentValue(variable);
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    return homeDirectory() + "/" + fallbackUnderHome;
}

std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// A base folder the user's environment names: the user may have made it (or a folder on its
// way) a link, so their own links and root's are followed to find its real path once; below
// it, the walks follow none.
FolderPath baseFolder(std::string named) {
    int error = 0;
    std::string real = resolveTrustedPath(named, error);
    return {std::move(named), std::move(real)};
}

UserFolders userFolders() {
    return {baseFolder(withoutTrailingSlashes(homeDirectory())),
            baseFolder(withoutTrailingSlashes(baseDirectory("XDG_CONFIG_HOME", ".config"))),
            baseFolder(withoutTrailingSlashes(baseDirectory("XDG_CACHE_HOME", ".cache"))),
            baseFolder(withoutTrailingSlashes(baseDirectory("XDG_DATA_HOME", ".local/share")))};
}

}  // namespace

std::string LinuxFolders::configDirectory() const {
    return withoutTrailingSlashes(baseDirectory("XDG_CONFIG_HOME", ".config")) + "/korvane";
}

std::string LinuxFolders::settingsFile() const {
    return configDirectory() + "/KRVANE.INI";
}

std::vector<SpecialFolderWalk> LinuxFolders::builtInWalks(SpecialFolder folder) const {
    switch (folder) {
        case SpecialFolder::Temp: {
            // The scan lists only the user's own files here (the folder is shared), and leaves
            // what the system keeps in it, for root too.
            const std::string temp = environmentValue("TMPDIR");
            const FolderPath base =
                baseFolder(withTrailingSlash(temp.empty() || temp.front() != '/' ? "/tmp" : temp));
            if (base.real.empty()) {
                return {};
            }
            std::vector<ExcludedPath> kept = keptInTemporaryFolders(systemTmpfilesFolders());
            for (ExcludedPath& lock :
                 liveDisplayServerLocks(base.named, withTrailingSlash(base.real))) {
                kept.push_back(std::move(lock));
            }
            return {{base.named, {}, std::move(kept), withTrailingSlash(base.real)}};
        }
        case SpecialFolder::InternetCache:
            return browserCacheWalks(userFolders());
        case SpecialFolder::Cookies:
            return browserCookieWalks(userFolders());
    }
    return {};
}

std::string LinuxFolders::currentDirectory() const {
    const std::string current = korvane::currentDirectory();
    // "./" still names the folder the process is in when its path cannot be known.
    return current.empty() ? std::string("./") : withTrailingSlash(current);
}

std::string LinuxFolders::movedFilesFolder() const {
    return withoutTrailingSlashes(homeDirectory()) + "/Korvane/Cleaned";
}

std::string LinuxFolders::autostartDirectory() const {
    return withoutTrailingSlashes(baseDirectory("XDG_CONFIG_HOME", ".config")) + "/autostart";
}

}  // namespace korvane
