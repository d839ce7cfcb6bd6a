// The browser table and the discovery of profiles: Firefox and its forks record their profiles
// in profiles.ini, Chromium and the browsers built on it keep one folder per profile (each with
// a Preferences file) in their user-data folder, GNOME Web has one profile, Falkon one folder
// per profile. Only folders that exist are returned. A sandboxed browser (Snap, Flatpak) can write
// its own folder in the home, so below the user's base folders no link is followed: not to find a
// profile, nor to read its list, nor to reach the folder a walk starts in.
#include "platform/linux/BrowserProfiles.h"

#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/linux/LinkFreeFolder.h"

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

// The folders that hold nothing but cache, and the cookie database files of a profile. Each
// folder was seen in a run of the browser named beside it (docs/platform.md keeps the table).
constexpr const char* kFirefoxCacheFolders[] = {
    "cache2",        // Firefox ESR 153
    "startupCache",  // Firefox ESR 153
};
const std::vector<std::string> kFirefoxCookieFiles = {"cookies.sqlite", "cookies.sqlite-wal",
                                                      "cookies.sqlite-shm"};
// In the profile's folder under the cache base folder.
constexpr const char* kChromiumCacheFolders[] = {"Cache", "Code Cache"};  // Chromium 156
// In the profile's folder itself.
constexpr const char* kChromiumProfileCacheFolders[] = {
    "GPUCache",                 // Chromium 156
    "DawnGraphiteCache",        // Chromium 156
    "DawnWebGPUCache",          // Chromium 156
    "Shared Dictionary/cache",  // Chromium 156; its "db" beside it stays
};
// At the top of the user-data folder, shared by its profiles.
constexpr const char* kChromiumUserDataCacheFolders[] = {
    "GPUPersistentCache",  // Chromium 156
};
const std::vector<std::string> kChromiumCookieFiles = {"Cookies", "Cookies-journal"};
// GNOME Web's cache base folder also keeps what is not cache (the sites that must be reached
// over HTTPS only, the favicons, the Cache Storage of sites and its salt): only its
// network cache is walked.
constexpr const char* kEpiphanyCacheFolders[] = {"WebKitCache"};  // Epiphany 43.1
// Falkon's web engine keeps the Chromium family's folders: the network cache in the profile's
// folder under the cache base folder, the GPU's shader cache in the profile itself.
constexpr const char* kFalkonCacheFolders[] = {"Cache"};            // Falkon 22.12
constexpr const char* kFalkonProfileCacheFolders[] = {"GPUCache"};  // Falkon 22.12

// No browser's list of profiles comes near this; a longer file is read no further.
constexpr std::size_t kMostProfilesIniBytes = 1 << 20;

FolderPath join(const FolderPath& folder, const std::string& name) {
    if (name.empty())
        return folder;
    return {folder.named + "/" + name,
            folder.real.empty() ? std::string() : folder.real + "/" + name};
}

FolderPath placePath(const Place& place, const UserFolders& user) {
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

/// The folder of the home that a sandboxed browser owns and writes, relative to the home
/// (~/snap/<name>, ~/.var/app/<id>); empty for a browser installed natively.
std::string sandboxOf(const Place& profiles) {
    const std::string_view path = profiles.path;
    const int components = path.starts_with("snap/") ? 2 : path.starts_with(".var/app/") ? 3 : 0;
    if (profiles.base != Base::Home || components == 0)
        return {};
    std::size_t end = 0;
    for (int index = 0; index < components && end != std::string_view::npos; ++index)
        end = path.find('/', index == 0 ? 0 : end + 1);
    return std::string(path.substr(0, end));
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

/// Where an absolute profile path of profiles.ini leads. Below the home it is taken from the
/// home's real path with no link below it; a sandboxed browser's only inside its own sandbox
/// folder, since the sandbox writes the list itself. A natively installed browser's profile
/// outside the home is reached as written, with no link anywhere on its path.
std::optional<FolderPath> absoluteProfile(const std::string& path, const FolderPath& home,
                                          const std::string& sandbox) {
    for (const std::string& spelling : {home.named, home.real}) {
        if (spelling.empty() || !path.starts_with(spelling + "/"))
            continue;
        const std::string below = path.substr(spelling.size() + 1);
        if (!staysBelow(below) || (!sandbox.empty() && !below.starts_with(sandbox + "/")))
            return std::nullopt;
        return join(home, below);
    }
    if (!sandbox.empty() || !staysBelow(path.substr(1)))
        return std::nullopt;
    return FolderPath{path, path};
}

struct FirefoxProfile {
    FolderPath folder;  ///< the profile folder
    FolderPath cache;   ///< the folder that holds its cache2
};

/// The profiles a Firefox-style profiles.ini lists ([ProfileN] sections with Path= and
/// IsRelative=); relative paths are taken from the profiles folder, and their caches from the
/// cache folder by the same relative path. The list is read only when it is a file reached
/// without a link.
std::vector<FirefoxProfile> firefoxProfiles(const FolderPath& root, const FolderPath& cacheRoot,
                                            const FolderPath& home, const std::string& sandbox) {
    std::vector<FirefoxProfile> profiles;
    std::istringstream file(
        LinkFreeFolder(root.real).fileText("profiles.ini", kMostProfilesIniBytes));
    std::string line;
    bool inProfile = false;
    std::string path;
    bool relative = true;
    const auto finish = [&] {
        if (inProfile && !path.empty()) {
            if (relative && staysBelow(path)) {
                profiles.push_back({join(root, path), join(cacheRoot, path)});
            } else if (!relative && path.front() == '/') {
                if (const std::optional<FolderPath> folder = absoluteProfile(path, home, sandbox))
                    profiles.push_back({*folder, *folder});
            }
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
std::vector<std::string> chromiumProfiles(const FolderPath& userData) {
    std::vector<std::string> profiles;
    const LinkFreeFolder folder(userData.real);
    if (folder.holdsFile("Preferences"))
        profiles.emplace_back();
    for (const std::string& name : folder.subfolderNames()) {
        if (folder.subfolder(name).holdsFile("Preferences"))
            profiles.push_back(name);
    }
    return profiles;
}

/// The profile folders of Falkon's profiles folder, by name: each subfolder (its cache folder
/// under the cache base folder has the same name).
std::vector<std::string> falkonProfiles(const FolderPath& profiles) {
    return LinkFreeFolder(profiles.real).subfolderNames();
}

/// Collects walks, each folder once, keeping only folders reached without a link.
class WalkList {
public:
    void add(const FolderPath& folder, const std::vector<std::string>& exactNames = {}) {
        if (!LinkFreeFolder(folder.real).exists() || !seen_.insert(folder.real).second)
            return;
        walks_.push_back({folder.named + "/", exactNames, {}, folder.real + "/"});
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
        const FolderPath profiles = placePath(browser.profiles, user);
        const FolderPath cache = placePath(browser.cache, user);
        switch (browser.layout) {
            case Layout::Firefox:
                for (const FirefoxProfile& profile :
                     firefoxProfiles(profiles, cache, user.home, sandboxOf(browser.profiles)))
                    for (const char* folder : kFirefoxCacheFolders)
                        walks.add(join(profile.cache, folder));
                break;
            case Layout::Chromium: {
                const std::vector<std::string> found = chromiumProfiles(profiles);
                for (const std::string& profile : found) {
                    for (const char* folder : kChromiumCacheFolders)
                        walks.add(join(join(cache, profile), folder));
                    for (const char* folder : kChromiumProfileCacheFolders)
                        walks.add(join(join(profiles, profile), folder));
                }
                if (!found.empty())
                    for (const char* folder : kChromiumUserDataCacheFolders)
                        walks.add(join(profiles, folder));
                break;
            }
            case Layout::Epiphany:
                for (const char* folder : kEpiphanyCacheFolders)
                    walks.add(join(cache, folder));
                break;
            case Layout::Falkon:
                for (const std::string& profile : falkonProfiles(profiles)) {
                    for (const char* folder : kFalkonCacheFolders)
                        walks.add(join(join(cache, profile), folder));
                    for (const char* folder : kFalkonProfileCacheFolders)
                        walks.add(join(join(profiles, profile), folder));
                }
                break;
        }
    }
    return walks.take();
}

std::vector<SpecialFolderWalk> browserCookieWalks(const UserFolders& user) {
    WalkList walks;
    for (const Browser& browser : kBrowsers) {
        const FolderPath profiles = placePath(browser.profiles, user);
        switch (browser.layout) {
            case Layout::Firefox:
                for (const FirefoxProfile& profile :
                     firefoxProfiles(profiles, placePath(browser.cache, user), user.home,
                                     sandboxOf(browser.profiles)))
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
                for (const std::string& profile : falkonProfiles(profiles))
                    walks.add(join(profiles, profile), kChromiumCookieFiles);
                break;
        }
    }
    return walks.take();
}

}  // namespace korvane
