// The browser table and the discovery of profiles: Firefox and its forks record their profiles
// in profiles.ini, Chromium and the browsers built on it keep one folder per profile (each with
// a Preferences file) in their user-data folder, GNOME Web has one profile, Falkon one folder
// per profile. Only folders that exist are returned.
#include "platform/linux/BrowserProfiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <utility>

namespace korvane {
namespace {

enum class Layout { Firefox, Chromium, Epiphany, Falkon };
enum class Base { Home, Config, Cache, Data };

struct Place {
    Base base;
    const char* path;
};

struct Browser {
    const char* name;
    Layout layout;
    Place profiles;  ///< where the profiles are recorded
    Place cache;     ///< where the profiles' caches live
};

// Snap installs keep their files under ~/snap/<name>/, Flatpak installs under
// ~/.var/app/<application id>/ with config/, cache/ and data/ of their own.
constexpr Browser kBrowsers[] = {
    {"Firefox",
     Layout::Firefox,
     {Base::Home, ".mozilla/firefox"},
     {Base::Cache, "mozilla/firefox"}},
    {"Firefox",
     Layout::Firefox,
     {Base::Config, "mozilla/firefox"},
     {Base::Cache, "mozilla/firefox"}},
    {"Firefox (Snap)",
     Layout::Firefox,
     {Base::Home, "snap/firefox/common/.mozilla/firefox"},
     {Base::Home, "snap/firefox/common/.cache/mozilla/firefox"}},
    {"Firefox (Flatpak)",
     Layout::Firefox,
     {Base::Home, ".var/app/org.mozilla.firefox/.mozilla/firefox"},
     {Base::Home, ".var/app/org.mozilla.firefox/cache/mozilla/firefox"}},
    {"LibreWolf", Layout::Firefox, {Base::Home, ".librewolf"}, {Base::Cache, "librewolf"}},
    {"LibreWolf (Flatpak)",
     Layout::Firefox,
     {Base::Home, ".var/app/io.gitlab.librewolf-community/.librewolf"},
     {Base::Home, ".var/app/io.gitlab.librewolf-community/cache/librewolf"}},
    {"Waterfox", Layout::Firefox, {Base::Home, ".waterfox"}, {Base::Cache, "waterfox"}},
    {"Floorp", Layout::Firefox, {Base::Home, ".floorp"}, {Base::Cache, "floorp"}},

    {"Chromium", Layout::Chromium, {Base::Config, "chromium"}, {Base::Cache, "chromium"}},
    {"Chromium (Snap)",
     Layout::Chromium,
     {Base::Home, "snap/chromium/common/chromium"},
     {Base::Home, "snap/chromium/common/.cache/chromium"}},
    {"Chromium (Flatpak)",
     Layout::Chromium,
     {Base::Home, ".var/app/org.chromium.Chromium/config/chromium"},
     {Base::Home, ".var/app/org.chromium.Chromium/cache/chromium"}},
    {"Google Chrome",
     Layout::Chromium,
     {Base::Config, "google-chrome"},
     {Base::Cache, "google-chrome"}},
    {"Google Chrome Beta",
     Layout::Chromium,
     {Base::Config, "google-chrome-beta"},
     {Base::Cache, "google-chrome-beta"}},
    {"Google Chrome Unstable",
     Layout::Chromium,
     {Base::Config, "google-chrome-unstable"},
     {Base::Cache, "google-chrome-unstable"}},
    {"Google Chrome (Flatpak)",
     Layout::Chromium,
     {Base::Home, ".var/app/com.google.Chrome/config/google-chrome"},
     {Base::Home, ".var/app/com.google.Chrome/cache/google-chrome"}},
    {"Brave",
     Layout::Chromium,
     {Base::Config, "BraveSoftware/Brave-Browser"},
     {Base::Cache, "BraveSoftware/Brave-Browser"}},
    {"Brave (Snap)",
     Layout::Chromium,
     {Base::Home, "snap/brave/current/.config/BraveSoftware/Brave-Browser"},
     {Base::Home, "snap/brave/current/.cache/BraveSoftware/Brave-Browser"}},
    {"Brave (Flatpak)",
     Layout::Chromium,
     {Base::Home, ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"},
     {Base::Home, ".var/app/com.brave.Browser/cache/BraveSoftware/Brave-Browser"}},
    {"Vivaldi", Layout::Chromium, {Base::Config, "vivaldi"}, {Base::Cache, "vivaldi"}},
    {"Vivaldi (Flatpak)",
     Layout::Chromium,
     {Base::Home, ".var/app/com.vivaldi.Vivaldi/config/vivaldi"},
     {Base::Home, ".var/app/com.vivaldi.Vivaldi/cache/vivaldi"}},
    // Opera's user-data folder is its only profile.
    {"Opera", Layout::Chromium, {Base::Config, "opera"}, {Base::Cache, "opera"}},
    {"Opera (Snap)",
     Layout::Chromium,
     {Base::Home, "snap/opera/current/.config/opera"},
     {Base::Home, "snap/opera/current/.cache/opera"}},
    {"Opera (Flatpak)",
     Layout::Chromium,
     {Base::Home, ".var/app/com.opera.Opera/config/opera"},
     {Base::Home, ".var/app/com.opera.Opera/cache/opera"}},
    {"Microsoft Edge",
     Layout::Chromium,
     {Base::Config, "microsoft-edge"},
     {Base::Cache, "microsoft-edge"}},
    {"Microsoft Edge (Flatpak)",
     Layout::Chromium,
     {Base::Home, ".var/app/com.microsoft.Edge/config/microsoft-edge"},
     {Base::Home, ".var/app/com.microsoft.Edge/cache/microsoft-edge"}},

    {"Epiphany", Layout::Epiphany, {Base::Data, "epiphany"}, {Base::Cache, "epiphany"}},
    {"Epiphany (Flatpak)",
     Layout::Epiphany,
     {Base::Home, ".var/app/org.gnome.Epiphany/data/epiphany"},
     {Base::Home, ".var/app/org.gnome.Epiphany/cache/epiphany"}},
    {"Falkon", Layout::Falkon, {Base::Config, "falkon/profiles"}, {Base::Cache, "falkon"}},
    {"Falkon (Flatpak)",
     Layout::Falkon,
     {Base::Home, ".var/app/org.kde.falkon/config/falkon/profiles"},
     {Base::Home, ".var/app/org.kde.falkon/cache/falkon"}},
};

// The folders of a profile that hold nothing but cache, and its cookie database files.
constexpr const char* kFirefoxCacheFolder = "cache2";
const std::vector<std::string> kFirefoxCookieFiles = {"cookies.sqlite", "cookies.sqlite-wal",
                                                      "cookies.sqlite-shm"};
constexpr const char* kChromiumCacheFolders[] = {"Cache", "Code Cache"};  // in the cache folder
constexpr const char* kChromiumProfileCacheFolders[] = {"GPUCache"};      // in the profile
const std::vector<std::string> kChromiumCookieFiles = {"Cookies", "Cookies-journal"};

std::string join(const std::string& folder, const std::string& name) {
    return name.empty() ? folder : folder + "/" + name;
}

std::string placePath(const Place& place, const UserFolders& user) {
    switch (place.base) {
        case Base::Home:
            return join(user.home, place.path);
        case Base::Config:
            return join(user.config, place.path);
        case Base::Cache:
            return join(user.cache, place.path);
        case Base::Data:
            return join(user.data, place.path);
    }
    return {};
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

/// The names of the folders in a folder (links to folders left out), sorted.
std::vector<std::string> subfolders(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        struct stat status {};
        if (name != "." && name != ".." && ::lstat(join(folder, name).c_str(), &status) == 0 &&
            S_ISDIR(status.st_mode))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// A relative profile path that stays below its folder: not absolute, no "." or "..".
bool staysBelow(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? slash : slash - start);
        if (part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

struct FirefoxProfile {
    std::string folder;  ///< the profile folder
    std::string cache;   ///< the folder that holds its cache2
};

/// The profiles a Firefox-style profiles.ini lists ([ProfileN] sections with Path= and
/// IsRelative=); relative paths are taken from the profiles folder, and their caches from the
/// cache folder by the same relative path.
std::vector<FirefoxProfile> firefoxProfiles(const std::string& root, const std::string& cacheRoot) {
    std::vector<FirefoxProfile> profiles;
    std::ifstream file(root + "/profiles.ini");
    std::string line;
    bool inProfile = false;
    std::string path;
    bool relative = true;
    const auto finish = [&] {
        if (inProfile && !path.empty()) {
            if (relative && staysBelow(path))
                profiles.push_back({join(root, path), join(cacheRoot, path)});
            else if (!relative && path.front() == '/')
                profiles.push_back({path, path});
        }
        path.clear();
        relative = true;
    };
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('[')) {
            finish();
            inProfile = line.starts_with("[Profile");
        } else if (line.starts_with("Path=")) {
            path = line.substr(5);
        } else if (line.starts_with("IsRelative=")) {
            relative = line.substr(11) != "0";
        }
    }
    finish();
    return profiles;
}

/// The profile folders of a Chromium-style user-data folder, relative to it: the folder itself
/// when it is a profile (Opera), then each subfolder holding a Preferences file.
std::vector<std::string> chromiumProfiles(const std::string& userData) {
    std::vector<std::string> profiles;
    if (isRegularFile(userData + "/Preferences"))
        profiles.emplace_back();
    for (const std::string& name : subfolders(userData)) {
        if (isRegularFile(userData + "/" + name + "/Preferences"))
            profiles.push_back(name);
    }
    return profiles;
}

/// Collects walks, each folder once, keeping only folders that exist.
class WalkList {
public:
    void add(const std::string& folder, const std::vector<std::string>& exactNames = {}) {
        if (!isFolder(folder) || !seen_.insert(folder).second)
            return;
        walks_.push_back({folder + "/", exactNames, {}});
    }
    std::vector<SpecialFolderWalk> take() { return std::move(walks_); }

private:
    std::set<std::string> seen_;
    std::vector<SpecialFolderWalk> walks_;
};

}  // namespace

std::vector<SpecialFolderWalk> browserCacheWalks(const UserFolders& user) {
    WalkList walks;
    for (const Browser& browser : kBrowsers) {
        const std::string profiles = placePath(browser.profiles, user);
        const std::string cache = placePath(browser.cache, user);
        switch (browser.layout) {
            case Layout::Firefox:
                for (const FirefoxProfile& profile : firefoxProfiles(profiles, cache))
                    walks.add(join(profile.cache, kFirefoxCacheFolder));
                break;
            case Layout::Chromium:
                for (const std::string& profile : chromiumProfiles(profiles)) {
                    for (const char* folder : kChromiumCacheFolders)
                        walks.add(join(join(cache, profile), folder));
                    for (const char* folder : kChromiumProfileCacheFolders)
                        walks.add(join(join(profiles, profile), folder));
                }
                break;
            case Layout::Epiphany:
            case Layout::Falkon:
                // Their cache folder holds nothing but the browser's caches.
                walks.add(cache);
                break;
        }
    }
    return walks.take();
}

std::vector<SpecialFolderWalk> browserCookieWalks(const UserFolders& user) {
    WalkList walks;
    for (const Browser& browser : kBrowsers) {
        const std::string profiles = placePath(browser.profiles, user);
        switch (browser.layout) {
            case Layout::Firefox:
                for (const FirefoxProfile& profile :
                     firefoxProfiles(profiles, placePath(browser.cache, user)))
                    walks.add(profile.folder, kFirefoxCookieFiles);
                break;
            case Layout::Chromium:
                for (const std::string& profile : chromiumProfiles(profiles)) {
                    walks.add(join(profiles, profile), kChromiumCookieFiles);
                    walks.add(join(join(profiles, profile), "Network"), kChromiumCookieFiles);
                }
                break;
            case Layout::Epiphany:
                walks.add(profiles, kFirefoxCookieFiles);
                break;
            case Layout::Falkon:
                for (const std::string& profile : subfolders(profiles))
                    walks.add(join(profiles, profile), kChromiumCookieFiles);
                break;
        }
    }
    return walks.take();
}

}  // namespace korvane
