// The browsers' caches and cookie stores over a small fixture home with four browsers (Firefox
// and Falkon installed natively, Chromium as a Flatpak, GNOME Web's cache): the folders found, and
// the rows a scan lists for each box, which prove that no other file of a profile can be listed;
// and the links a sandboxed browser can place in its own folder, none of which leads a scan out of
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/BrowserProfiles.h"
#include "platform/linux/LinuxFolders.h"
#include "run/ScanJob.h"
#include "support/FakePlatform.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

// Fixture paths relative to the temporary tree, which home() makes absolute: Firefox's native
// profile folder and its cache, Flatpak Chromium's config and cache, GNOME Web's cache, and
// Falkon's profiles and cache.
const std::string kFirefox = "home/.mozilla/firefox/";
const std::string kFirefoxCache = "home/.cache/mozilla/firefox/ab12.default-release/";
const std::string kChromium = "home/.var/app/org.chromium.Chromium/config/chromium/";
const std::string kChromiumCache = "home/.var/app/org.chromium.Chromium/cache/chromium/";
const std::string kEpiphanyCache = "home/.cache/epiphany/";
const std::string kFalkon = "home/.config/falkon/profiles/";
const std::string kFalkonCache = "home/.cache/falkon/";

/// Keeps the paths of the rows a scan lists.
class RowPaths : public ScanSink {
public:
    // Status messages are ignored; only the rows matter to these tests.
    void status(const std::string&) override {}
    // Paths are kept in the order the batches arrive, which ACacheFolderThatIsALinkIsSearched
    // relies on when it checks the first path.
    void rowsFound(std::vector<FoundFile>&& batch) override {
        for (const FoundFile& row : batch)
            paths.push_back(row.path());
    }
    std::vector<std::string> paths;
};

class BrowserProfilesTest : public testing::Test {
protected:
    BrowserProfilesTest() {
        // profiles.ini uses CRLF line ends and lists three profiles: a relative one, an absolute
        // one outside the Firefox folder ("elsewhere"), and a relative one whose path climbs out
        // with "../escape". The expectations below contain the first two and nothing of the third.
        tree.fileWithText(kFirefox + "profiles.ini",
                          "[Install4F96D1932A9F858E]\r\nDefault=ab12.default-release\r\n\r\n"
                          "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\n"
                          "Path=ab12.default-release\r\n\r\n"
                          "[Profile1]\r\nName=elsewhere\r\nIsRelative=0\r\nPath=" +
                              tree.path("elsewhere") +
                              "\r\n\r\n[Profile2]\r\nIsRelative=1\r\nPath=../escape\r\n");
        // Every file of a profile that is neither cache nor cookies must never be listed.
        for (const char* name :
             {"cookies.sqlite", "cookies.sqlite-wal", "cookies.sqlite-shm", "places.sqlite",
              "logins.json", "key4.db", "prefs.js", "cookies.sqlite.bak", "sessionstore.jsonlz4",
              "storage/default/site/cookies.sqlite", "cache2/entries/in-profile"}) {
            // Of these files, the Cookies case expects only the three top-level cookies.sqlite
            // files; the cookies.sqlite under storage/ and the cache2 entry inside this relative
            // profile must not appear, because its cache is expected under ~/.cache instead.
            tree.file(kFirefox + "ab12.default-release/" + name);
        }
        // The "../escape" profile's cookies placed both where a join that drops ".." would put
        // them and where resolving ".." would put them; neither path is in any expected list.
        tree.file(kFirefox + "escape/cookies.sqlite");
        tree.file("home/.mozilla/escape/cookies.sqlite");
        tree.file(kFirefoxCache + "cache2/entries/E1", 3000);
        tree.file(kFirefoxCache + "startupCache/startupCache.8.little");
        // The absolute profile: its cookies and its own cache2 are expected, and its places.sqlite
        // is not.
        tree.file("elsewhere/cookies.sqlite");
        tree.file("elsewhere/places.sqlite");
        tree.file("elsewhere/cache2/entries/E2");

        // The user-data folder with "Local State". Default and Profile 1 hold Preferences and are
        // expected as profiles; "Not A Profile" holds only Cookies, and that Cookies is never
        // expected.
        tree.file(kChromium + "Local State");
        // Of these, only the Cookies files at the profile's top level and in Network/ are expected
        // as cookies, and only GPUCache, DawnGraphiteCache and Shared Dictionary/cache are
        // expected as caches; the Cookies under Extensions/ and Shared Dictionary/db are not
        // expected.
        for (const char* name :
             {"Preferences", "Cookies", "Cookies-journal", "History", "Login Data", "Bookmarks",
              "Web Data", "Network/Cookies", "Network/Cookies-journal", "Network/TransportSecurity",
              "GPUCache/data_0", "Local Storage/leveldb/000003.log", "Extensions/x/Cookies",
              "DawnGraphiteCache/data_0", "Shared Dictionary/cache/index",
              "Shared Dictionary/db"}) {
            tree.file(kChromium + "Default/" + name);
        }
        // GPUPersistentCache sits beside the profiles, not inside one, and is still expected as a
        // cache folder.
        tree.file(kChromium + "GPUPersistentCache/GPUCache/J2W3/cache.db");
        tree.file(kChromium + "Profile 1/Preferences");
        tree.file(kChromium + "Profile 1/Network/Cookies");
        tree.file(kChromium + "Not A Profile/Cookies");
        // Under the Flatpak cache folder, Cache and Code Cache of Default are expected, and Other
        // is not.
        tree.file(kChromiumCache + "Default/Cache/Cache_Data/f_000001");
        tree.file(kChromiumCache + "Default/Code Cache/js/index");
        tree.file(kChromiumCache + "Default/Other/x");

        // GNOME Web keeps security state and site data beside its network cache.
        tree.file(kEpiphanyCache + "WebKitCache/Version 16/Records/x");
        // These lie under GNOME Web's cache folder yet outside WebKitCache, and the Cache box
        // never lists them.
        for (const char* name : {"hsts-storage.sqlite", "CacheStorage/salt", "icondatabase/db"})
            tree.file(kEpiphanyCache + name);

        // Falkon's profile is expected with Chromium's cookie names, its GPUCache as a cache, and
        // its ~/.cache side Cache folder; Unknown/ beside it is not expected.
        tree.file(kFalkon + "profiles.ini");
        for (const char* name :
             {"Cookies", "Cookies-journal", "browsedata.db", "bookmarks.json", "settings.ini",
              "GPUCache/data_0", "Local Storage/leveldb/CURRENT"})
            tree.file(kFalkon + "default/" + name);
        tree.file(kFalkonCache + "default/Cache/index");
        tree.file(kFalkonCache + "default/Unknown/x");

        // Caches of other programs are no browser cache.
        tree.file("home/.cache/pip/http/wheel");
        tree.file("home/.cache/thumbnails/large/t.png");

        ::setenv("HOME", tree.path("home").c_str(), 1);
        // With the XDG variables unset, the folders follow from HOME alone and not from the
        // environment of whoever runs the tests; the setting is process-wide, so the constructor
        // sets it anew before each test.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            ::unsetenv(name);
    }

    std::string home(const std::string& relative) const { return tree.path(relative); }

    TempTree tree;
};

TEST_F(BrowserProfilesTest, FindsEachProfilesCacheFoldersAndCookieStores) {
    const LinuxFolders folders;
    std::vector<std::string> caches;
    // Each cache walk must take its whole folder (no exactNames), and the vector comparison below
    // is order-sensitive, so the order of walks is part of what is checked.
    for (const SpecialFolderWalk& walk : folders.builtInWalks(SpecialFolder::InternetCache)) {
        EXPECT_TRUE(walk.exactNames.empty());
        caches.push_back(walk.folder);
    }
    EXPECT_EQ(
        caches,
        (std::vector<std::string>{
            home(kFirefoxCache + "cache2/"), home(kFirefoxCache + "startupCache/"),
            home("elsewhere/cache2/"), home(kChromiumCache + "Default/Cache/"),
            home(kChromiumCache + "Default/Code Cache/"), home(kChromium + "Default/GPUCache/"),
            home(kChromium + "Default/DawnGraphiteCache/"),
            home(kChromium + "Default/Shared Dictionary/cache/"),
            home(kChromium + "GPUPersistentCache/"), home(kEpiphanyCache + "WebKitCache/"),
            home(kFalkonCache + "default/Cache/"), home(kFalkon + "default/GPUCache/")}));

    const std::vector<std::string> firefoxNames = {"cookies.sqlite", "cookies.sqlite-wal",
                                                   "cookies.sqlite-shm"};
    const std::vector<std::string> chromiumNames = {"Cookies", "Cookies-journal"};
    // Cookie walks list exact file names. Falkon gets Chromium's names, and each Chromium profile
    // yields its own folder followed by its Network/ folder.
    const std::vector<SpecialFolderWalk> cookies = folders.builtInWalks(SpecialFolder::Cookies);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {home(kFirefox + "ab12.default-release/"), firefoxNames},
        {home("elsewhere/"), firefoxNames},
        {home(kChromium + "Default/"), chromiumNames},
        {home(kChromium + "Default/Network/"), chromiumNames},
        {home(kChromium + "Profile 1/"), chromiumNames},
        {home(kChromium + "Profile 1/Network/"), chromiumNames},
        {home(kFalkon + "default/"), chromiumNames},
    };
    // ASSERT rather than EXPECT, so the index loop below never reads past the shorter vector.
    ASSERT_EQ(cookies.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(cookies[index].folder, expected[index].first);
        EXPECT_EQ(cookies[index].exactNames, expected[index].second);
    }
}

TEST_F(BrowserProfilesTest, EachBoxListsExactlyItsFiles) {
    // The box being checked, the flags copied into choices.specialFolders, and every path the scan
    // must list with that box alone ticked.
    struct Case {
        const char* box;
        std::array<bool, 3> ticked;
        std::vector<std::string> rows;
    };
    // The Cache case ticks only the second flag and the Cookies case only the third; the first
    // flag stays off in both.
    const Case cases[] = {
        {"Cache",
         {false, true, false},
         {home("elsewhere/cache2/entries/E2"), home(kFirefoxCache + "cache2/entries/E1"),
          home(kFirefoxCache + "startupCache/startupCache.8.little"),
          home(kChromium + "Default/GPUCache/data_0"),
          home(kChromium + "Default/DawnGraphiteCache/data_0"),
          home(kChromium + "Default/Shared Dictionary/cache/index"),
          home(kChromium + "GPUPersistentCache/GPUCache/J2W3/cache.db"),
          home(kEpiphanyCache + "WebKitCache/Version 16/Records/x"),
          home(kChromiumCache + "Default/Cache/Cache_Data/f_000001"),
          home(kChromiumCache + "Default/Code Cache/js/index"),
          home(kFalkonCache + "default/Cache/index"), home(kFalkon + "default/GPUCache/data_0")}},
        {"Cookies",
         {false, false, true},
         {home("elsewhere/cookies.sqlite"), home(kFirefox + "ab12.default-release/cookies.sqlite"),
          home(kFirefox + "ab12.default-release/cookies.sqlite-shm"),
          home(kFirefox + "ab12.default-release/cookies.sqlite-wal"),
          home(kChromium + "Default/Cookies"), home(kChromium + "Default/Cookies-journal"),
          home(kChromium + "Default/Network/Cookies"),
          home(kChromium + "Default/Network/Cookies-journal"),
          home(kChromium + "Profile 1/Network/Cookies"), home(kFalkon + "default/Cookies"),
          home(kFalkon + "default/Cookies-journal")}},
    };
    FakePlatform fake = makeFakePlatform(tree.folder("fake"));
    const LinuxFolders folders;
    // Each case gets a fresh sink; both lists are sorted, so only the set of rows is compared, not
    // the order of delivery.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.box);
        ScanChoices choices;
        choices.specialFolders = item.ticked;
        RowPaths sink;
        RunScan(choices, *fake.volumes, folders, sink);
        std::vector<std::string> expected = item.rows;
        std::sort(expected.begin(), expected.end());
        std::sort(sink.paths.begin(), sink.paths.end());
        EXPECT_EQ(sink.paths, expected);
    }
}

// A ~/.cache moved to another disk and linked back is searched: the browsers' caches below it,
// and the whole folder when a [Locations] value names the link itself.
TEST_F(BrowserProfilesTest, ACacheFolderThatIsALinkIsSearched) {
    // ~/.cache becomes a symbolic link to the folder "moved".
    std::filesystem::rename(tree.path("home/.cache"), tree.path("moved"));
    tree.link("home/.cache", tree.path("moved"));
    FakePlatform fake = makeFakePlatform(tree.folder("fake"));
    const LinuxFolders folders;
    ScanChoices choices;
    choices.specialFolders = {false, true, false};
    RowPaths sink;
    RunScan(choices, *fake.volumes, folders, sink);
    // The same 12 rows as the Cache case, and the first path still goes through the link ~/.cache
    // rather than through moved/.
    EXPECT_EQ(sink.paths.size(), 12u);
    EXPECT_EQ(sink.paths.front(), home(kFirefoxCache + "cache2/entries/E1"));

    // With choices.locations[1] naming the link, the expected rows are only files under moved/,
    // each by its resolved path, including other programs' caches and GNOME Web's files beside
    // WebKitCache, and no row from the Chromium or Falkon config and Flatpak folders.
    choices.locations[1] = tree.path("home/.cache");
    sink.paths.clear();
    RunScan(choices, *fake.volumes, folders, sink);
    std::sort(sink.paths.begin(), sink.paths.end());
    EXPECT_EQ(
        sink.paths,
        (std::vector<std::string>{
            home("moved/epiphany/CacheStorage/salt"),
            home("moved/epiphany/WebKitCache/Version 16/Records/x"),
            home("moved/epiphany/hsts-storage.sqlite"), home("moved/epiphany/icondatabase/db"),
            home("moved/falkon/default/Cache/index"), home("moved/falkon/default/Unknown/x"),
            home("moved/mozilla/firefox/ab12.default-release/cache2/entries/E1"),
            home("moved/mozilla/firefox/ab12.default-release/startupCache/"
                 "startupCache.8.little"),
            home("moved/pip/http/wheel"), home("moved/thumbnails/large/t.png")}));
}

// A Snap or Flatpak browser writes only its own folder in the home, yet by making a cache or
// profile folder there (or a folder on the way to one) a link to the user's documents, or by
// listing a profile elsewhere in its profiles.ini, it would get an ordinary clean to list and
// delete the documents. None of these lists a file of Documents.
TEST(SandboxLinksTest, NoLinkOrProfileListOfASandboxLeadsAScanOutOfIt) {
    // Folders a sandboxed browser can write: four Flatpak app folders and one Snap common folder.
    const std::string firefox = "home/.var/app/org.mozilla.firefox/";
    const std::string chromium = "home/.var/app/org.chromium.Chromium/";
    const std::string epiphany = "home/.var/app/org.gnome.Epiphany/";
    const std::string snap = "home/snap/chromium/common/";
    const std::string falkon = "home/.var/app/org.kde.falkon/";
    struct Case {
        const char* attack;
        std::function<void(TempTree&)> place;
        // Each case lays out its links or profile list in a fresh tree, and lists the only rows
        // the scan may find, as paths relative to that tree.
        std::vector<std::string> rows;  ///< below the tree
    };
    // Writes a one-profile, LF-ended profiles.ini inside the Flatpak Firefox folder; relative
    // chooses IsRelative=1 or 0.
    const auto firefoxList = [&](TempTree& tree, const std::string& profile, bool relative) {
        tree.fileWithText(firefox + ".mozilla/firefox/profiles.ini",
                          "[Profile0]\nName=default\nIsRelative=" +
                              std::string(relative ? "1" : "0") + "\nPath=" + profile + "\n");
    };
    const auto documents = [](TempTree& tree) { return tree.path("home/Documents"); };
    const Case cases[] = {
        {"Firefox cache2",
         [&](TempTree& tree) {
             // The profile p is a real folder, but cache2 in its cache folder is a link to
             // Documents, which holds letter.odt and a cache2/entry.
             firefoxList(tree, "p", true);
             tree.folder(firefox + ".mozilla/firefox/p");
             tree.folder(firefox + "cache/mozilla/firefox/p");
             tree.link(firefox + "cache/mozilla/firefox/p/cache2", documents(tree));
         },
         {}},
        {"Firefox profile and its cache folder",
         [&](TempTree& tree) {
             firefoxList(tree, "p", true);
             // Both the profile folder and its cache folder are links to Documents, where
             // cookies.sqlite and cache2/entry wait to be matched.
             tree.link(firefox + ".mozilla/firefox/p", documents(tree));
             tree.folder(firefox + "cache/mozilla/firefox");
             tree.link(firefox + "cache/mozilla/firefox/p", documents(tree));
         },
         {}},
        {"Firefox profile listed outside the sandbox",
         [&](TempTree& tree) { firefoxList(tree, documents(tree), false); },
         {}},
        {"Firefox profile listed in the sandbox that is a link",
         [&](TempTree& tree) {
             // An absolute profile path that stays inside the sandbox but is itself a link to
             // Documents.
             firefoxList(tree, tree.path(firefox + "p"), false);
             tree.link(firefox + "p", documents(tree));
         },
         {}},
        {"Firefox profile listed in the sandbox",
         [&](TempTree& tree) {
             // A real folder listed as an absolute profile inside the sandbox: both its cookies
             // and its cache2 entry are expected, so the other Firefox cases show the links being
             // refused, not absolute profiles being ignored.
             firefoxList(tree, tree.path(firefox + "own"), false);
             tree.file(firefox + "own/cookies.sqlite");
             tree.file(firefox + "own/cache2/entry");
         },
         {firefox + "own/cache2/entry", firefox + "own/cookies.sqlite"}},
        {"Chromium Cache",
         [&](TempTree& tree) {
             // Preferences marks Default as a profile, and its Cache folder on the cache side is a
             // link to Documents, which holds a Cache/entry.
             tree.file(chromium + "config/chromium/Default/Preferences");
             tree.folder(chromium + "cache/chromium/Default");
             tree.link(chromium + "cache/chromium/Default/Cache", documents(tree));
         },
         {}},
        {"Chromium cache profile folder",
         [&](TempTree& tree) {
             // Here the profile folder on the cache side is itself the link.
             tree.file(chromium + "config/chromium/Default/Preferences");
             tree.folder(chromium + "cache/chromium");
             tree.link(chromium + "cache/chromium/Default", documents(tree));
         },
         {}},
        {"Opera user-data folder",
         [&](TempTree& tree) {
             tree.folder("home/.var/app/com.opera.Opera/config");
             // The whole Opera user-data folder is a link to Documents, which holds a Preferences
             // and a Cookies file that would pass for a profile's.
             tree.link("home/.var/app/com.opera.Opera/config/opera", documents(tree));
         },
         {}},
        {"Chromium Snap Cache",
         [&](TempTree& tree) {
             // The Snap layout keeps the profile under common/chromium and the cache under
             // common/.cache.
             tree.file(snap + "chromium/Default/Preferences");
             tree.folder(snap + ".cache/chromium/Default");
             tree.link(snap + ".cache/chromium/Default/Cache", documents(tree));
         },
         {}},
        {"Falkon cache profile folder",
         [&](TempTree& tree) {
             tree.folder(falkon + "config/falkon/profiles/default");
             tree.folder(falkon + "cache/falkon");
             // Falkon's profile folder on the cache side is the link.
             tree.link(falkon + "cache/falkon/default", documents(tree));
         },
         {}},
        {"Epiphany cache folder",
         [&](TempTree& tree) {
             tree.folder(epiphany + "cache");
             // GNOME Web's cache folder is the link, so its WebKitCache would be looked for in
             // Documents.
             tree.link(epiphany + "cache/epiphany", documents(tree));
         },
         {}},
        {"Epiphany folder on the way",
         [&](TempTree& tree) {
             tree.folder(epiphany);
             // The app's whole cache folder is the link, so cache/epiphany would lead to
             // Documents/epiphany/notes.txt.
             tree.link(epiphany + "cache", documents(tree));
         },
         {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.attack);
        TempTree tree;
        // Documents holds files with the names each layout above would match: profile markers,
        // cookie stores and cache entries.
        for (const char* name : {"letter.odt", "Preferences", "cookies.sqlite", "Cookies",
                                 "cache2/entry", "Cache/entry", "epiphany/notes.txt"})
            tree.file("home/Documents/" + std::string(name));
        // place runs before HOME is set, and only tree paths are used, so each case is built
        // wholly inside its own tree.
        item.place(tree);
        ::setenv("HOME", tree.path("home").c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            ::unsetenv(name);
        FakePlatform fake = makeFakePlatform(tree.folder("fake"));
        ScanChoices choices;
        // Both the cache and the cookie boxes are ticked, so each link is tried by both kinds of
        // walk.
        choices.specialFolders = {false, true, true};
        RowPaths sink;
        RunScan(choices, *fake.volumes, LinuxFolders(), sink);
        std::vector<std::string> expected;
        // Expected rows are made absolute, and the scan's rows sorted; for every case but one, the
        // scan must list nothing at all.
        for (const std::string& row : item.rows)
            expected.push_back(tree.path(row));
        std::sort(sink.paths.begin(), sink.paths.end());
        EXPECT_EQ(sink.paths, expected);
    }
}

}  // namespace
}  // namespace korvane
