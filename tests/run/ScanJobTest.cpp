// The scan job over the fake platform: the selection rule, rows and their order, status texts,
// sizes and totals, [Locations] values and stopping.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "posix/ChangeTime.h"
#include "run/ScanChoices.h"
#include "run/ScanJob.h"
#include "scan/FileFinder.h"
#include "support/FakePlatform.h"
#include "support/OtherUser.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

constexpr std::uint64_t kMegabyte = 1024 * 1024;

/// Records statuses and rows as one stream of events.
class RecordingSink : public ScanSink {
public:
    void status(const std::string& text) override {
        events.push_back("status " + text);
        if (onStatus) {
            onStatus(text);
        }
    }
    void rowsFound(std::vector<FoundFile>&& batch) override {
        for (FoundFile& row : batch) {
            events.push_back("row " + row.path() + " " + row.sizeText());
            rows.push_back(std::move(row));
        }
    }

    std::vector<std::string> events;
    std::vector<FoundFile> rows;
    std::function<void(const std::string&)> onStatus;
};

/// The row events one walk of a folder for one pattern gives.
std::vector<std::string> rowEvents(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> events;
    FindFiles(folder, pattern, [&](const std::string& directory, const SearchRecord& record) {
        FoundFile row{nullptr, std::string(record.name), record.size};
        events.push_back("row " + directory + row.name + " " + row.sizeText());
        return true;
    });
    return events;
}

class ScanJobTest : public testing::Test {
protected:
    ScanJobTest() : fake(makeFakePlatform(tree.root())) {
        // Drive e holds the configuration folder; c and d are the searched drives.
        fake.volumes->addDrive('c', tree.folder("c"), 500 * kMegabyte, "c: [system]");
        fake.volumes->addDrive('d', tree.folder("d"), 500 * kMegabyte, "d: [data]");
        fake.volumes->addDrive('e', tree.root(), 500 * kMegabyte, "e: [home]");
        choices.drives = {{"c: [system]", true}, {"d: [data]", false}};
        choices.patterns = {{"*.tmp", true}};
        choices.specialFolders = {false, false, false};
        // Long after the files are made, so the temporary folder's hour leaves none of them.
        choices.keep.present = kLongAfter;
    }

    static constexpr std::chrono::sys_days kLongAfter{std::chrono::year{2040} / 1 / 1};

    ScanOutcome run(std::stop_token stop = {}) {
        return RunScan(choices, *fake.volumes, *fake.folders, sink, stop);
    }

    TempTree tree;
    FakePlatform fake;
    ScanChoices choices;
    RecordingSink sink;
};

TEST_F(ScanJobTest, SelectionRuleForDrives) {
    tree.file("c/a.tmp");
    struct Case {
        const char* what;
        bool ticked;
        bool timed;
        bool onlyScan;
        std::optional<std::uint64_t> freeBytes;
        const char* threshold;
        bool searched;
    };
    const Case cases[] = {
        {"unticked", false, false, false, 1, " 100", false},
        {"manual ignores the free space", true, false, true, 900 * kMegabyte, " 100", true},
        {"timed without the condition", true, true, false, 900 * kMegabyte, " 100", true},
        {"exactly at the threshold", true, true, true, 100 * kMegabyte, " 100", true},
        {"under a kilobyte more", true, true, true, 100 * kMegabyte + 1023, "100 ", true},
        {"a kilobyte more", true, true, true, 100 * kMegabyte + 1024, " 100", false},
        {"free space unreadable", true, true, true, std::nullopt, " 100", true},
        {"threshold not a number reads as 100", true, true, true, 100 * kMegabyte, "x", true},
        {"threshold not a number, over 100", true, true, true, 101 * kMegabyte, "", false},
        {"other threshold", true, true, true, 101 * kMegabyte, "  200  ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options options;
        options.tickedDrives = c.ticked ? std::vector<int>{0} : std::vector<int>{};
        options.patterns = {{"*.tmp", true}};
        options.specialFolders = {false, false, false};
        options.checkHDSpace = c.onlyScan;
        options.spaceToCheck = c.threshold;
        choices = scanChoicesFromOptions(options, {"c: [system]"}, choices.locations, c.timed);
        fake.volumes->setFreeBytes('c', c.freeBytes);
        sink.rows.clear();
        const ScanOutcome outcome = run();
        EXPECT_EQ(sink.rows.size(), c.searched ? 1u : 0u);
        EXPECT_EQ(outcome.totalKilobytes, 0u);
        EXPECT_EQ(sink.events.back(), "status Total Files: 0k");
    }
}

TEST_F(ScanJobTest, SpecialFoldersFollowTheFreeSpaceOfTheConfigurationDrive) {
    tree.file("Temp/t.dat");
    tree.file("d/elsewhere/c.dat");
    choices.drives.clear();
    choices.specialFolders = {true, false, true};
    choices.locations = {"Default", "Default", tree.path("d/elsewhere")};
    choices.spaceLimitMegabytes = 100;

    fake.volumes->setFreeBytes('d', 1);  // the drive a [Locations] value points to: low
    run();
    EXPECT_TRUE(sink.rows.empty());

    fake.volumes->setFreeBytes('e', 1);
    fake.volumes->setFreeBytes('d', 900 * kMegabyte);
    run();
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(sink.rows[0].path(), tree.path("Temp/t.dat"));
    EXPECT_EQ(sink.rows[1].path(), tree.path("d/elsewhere/c.dat"));
}

TEST_F(ScanJobTest, RowsComeAsOneWalkPerPatternWouldGiveThem) {
    for (const char* name : {"c/s0.tmp", "c/sub/s1.tmp", "c/sub/deep/s2.TMP", "c/b.bak",
                             "c/sub/b2.bak", "c/n.log", "d/d.tmp"}) {
        tree.file(name, 700);
    }
    tree.file("Temp/t1");
    tree.file("Temp/.hidden");
    tree.file("Temp/.hiddenDir/not-entered");
    tree.file("Cookies/k.txt");
    tree.file("mycache/m.bin");
    choices.drives = {{"c: [system]", true}, {"x: [missing]", true}, {"d: [data]", true}};
    choices.patterns = {{"*.tmp", true}, {"*.log", false}, {"*.bak", true}, {"s*", true}};
    choices.specialFolders = {true, true, true};
    choices.locations = {"Default", tree.path("mycache"), "Default"};
    choices.iconOption = DeleteOption::MoveToFolder;

    const ScanOutcome outcome = run();

    const std::string c = tree.path("c"), d = tree.path("d");
    std::vector<std::string> expected;
    const auto add = [&](const std::string& status, std::vector<std::string> rows) {
        expected.push_back("status " + status);
        expected.insert(expected.end(), rows.begin(), rows.end());
    };
    add("Scanning: *.tmp", rowEvents(c, "*.tmp"));
    add("Scanning: *.bak", rowEvents(c, "*.bak"));
    add("Scanning: s*", rowEvents(c, "s*"));
    add("Scanning: *.tmp", rowEvents(d, "*.tmp"));
    add("Scanning: *.bak", {});
    add("Scanning: s*", {});
    add("Scanning: Temp", rowEvents(tree.path("Temp"), "*.*"));
    add("Scanning: Cache", rowEvents(tree.path("mycache"), "*.*"));
    add("Scanning: Cookies", rowEvents(tree.path("Cookies"), "*.*"));
    // Three *.tmp, two *.bak, three s* (found twice) and one on d, 1k each; the folders' 0k.
    expected.push_back("status Total Files: 9k");
    EXPECT_EQ(sink.events, expected);
    EXPECT_EQ(outcome.totalKilobytes, 9u);
    EXPECT_EQ(sink.rows.size(), 13u);
    for (const FoundFile& row : sink.rows) {
        EXPECT_EQ(row.iconOption, DeleteOption::MoveToFolder);
    }
    // The rows of one folder share their directory text, whichever pattern found them.
    std::vector<const std::string*> rootOfC;
    for (const FoundFile& row : sink.rows) {
        if (*row.directory == c + "/") {
            rootOfC.push_back(row.directory.get());
        }
    }
    ASSERT_EQ(rootOfC.size(), 3u);  // s0.tmp twice and b.bak
    EXPECT_EQ(rootOfC[0], rootOfC[1]);
    EXPECT_EQ(rootOfC[0], rootOfC[2]);
}

TEST_F(ScanJobTest, SizeTextsAndTotals) {
    const std::pair<std::uint64_t, const char*> sizes[] = {
        {0, "0k"}, {512, "0k"}, {513, "1k"}, {1536, "2k"}, {2560, "2k"}, {3584, "4k"}};
    for (const auto& [bytes, text] : sizes) {
        FoundFile row{nullptr, "f", bytes};
        EXPECT_EQ(row.sizeText(), text) << bytes;
    }
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"}) {
        tree.file(std::string("c/") + name, 512);
    }
    EXPECT_EQ(run().totalKilobytes, 0u);
    EXPECT_EQ(sink.events.back(), "status Total Files: 0k");
    EXPECT_EQ(sink.rows.size(), 3u);
}

TEST_F(ScanJobTest, NothingTickedGivesOnlyTheZeroTotal) {
    tree.file("c/a.tmp");
    tree.file("Temp/t");
    choices.drives = {{"c: [system]", false}};
    run();
    EXPECT_EQ(sink.events, std::vector<std::string>{"status Total Files: 0k"});

    // A ticked drive without a ticked pattern is not searched; the folders still are.
    sink.events.clear();
    choices.drives = {{"c: [system]", true}};
    choices.patterns = {{"*.tmp", false}};
    choices.specialFolders = {true, false, false};
    run();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"status Scanning: Temp",
                                                     "row " + tree.path("Temp/t") + " 0k",
                                                     "status Total Files: 0k"}));
}

TEST_F(ScanJobTest, AnEmptyTickedPatternTakesNothingAndIsReported) {
    // An empty pattern row (a settings file's "ScanFor=,1,") once meant every file of a drive.
    tree.file("c/a.tmp");
    tree.file("c/letter.odt");
    struct Case {
        std::vector<PatternChoice> patterns;
        std::vector<std::string> rows;
        std::size_t warnings;
    };
    const Case cases[] = {
        {{{"", true}}, {}, 1},
        {{{"", true}, {"*.tmp", true}, {"", true}}, {"c/a.tmp"}, 1},
        {{{"", false}, {"*.tmp", true}}, {"c/a.tmp"}, 0},
    };
    for (const Case& c : cases) {
        choices.patterns = c.patterns;
        sink.rows.clear();
        const ScanOutcome outcome = run();
        std::vector<std::string> rows;
        for (const FoundFile& row : sink.rows) {
            rows.push_back(row.path().substr(tree.root().size() + 1));
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(outcome.warnings.size(), c.warnings);
        // The folders given to korvane-cli are walked by the same rule.
        std::vector<std::string> patterns;
        for (const PatternChoice& choice : c.patterns) {
            if (choice.ticked) {
                patterns.push_back(choice.pattern);
            }
        }
        sink.rows.clear();
        const ScanOutcome folders =
            ScanFolders({tree.path("c")}, patterns, DeleteOption::Delete, sink);
        EXPECT_EQ(sink.rows.size(), c.rows.size());
        EXPECT_EQ(folders.warnings.size(), c.warnings);
    }
}

TEST_F(ScanJobTest, LocationValuesPickTheFolder) {
    fake.folders->setCurrentDirectory(tree.path("cwd"));
    struct Case {
        std::string location;
        std::string directory;
    };
    const Case cases[] = {
        {"Default", tree.path("Temp/")},         {"default", tree.path("cwd/default/")},
        {"DEFAULT/", tree.path("cwd/DEFAULT/")}, {"/abs/olute", "/abs/olute/"},
        {"/abs/olute/", "/abs/olute/"},          {"", ""},
    };
    for (const Case& c : cases) {
        const std::vector<SpecialFolderWalk> walks =
            specialFolderWalks(SpecialFolder::Temp, c.location, *fake.folders);
        EXPECT_EQ(walks.empty() ? "" : walks.front().folder, c.directory)
            << '"' << c.location << '"';
        EXPECT_LE(walks.size(), 1u);
    }

    // The rows of a value without a final '/' have it added; an empty value searches nothing.
    tree.file("elsewhere/e.txt");
    tree.file("cwd/w.txt");
    choices.drives.clear();
    choices.specialFolders = {true, true, false};
    choices.locations = {tree.path("elsewhere"), "", "Default"};
    run();
    EXPECT_EQ(sink.events,
              (std::vector<std::string>{"status Scanning: Temp",
                                        "row " + tree.path("elsewhere/e.txt") + " 0k",
                                        "status Scanning: Cache", "status Total Files: 0k"}));
}

// The temporary folder is shared: only the user's own files are listed, built-in or sent
// elsewhere by [Locations], and another user's folder is never entered, even for files of ours.
TEST_F(ScanJobTest, TempListsOnlyTheUsersOwnFiles) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of another owner need root to make";
    constexpr uid_t kOther = 65534;
    const auto own = [this](const std::string& base) {
        tree.file(base + "/mine.tmp", 10);
        tree.file(base + "/sub/deep.tmp");
        tree.file(base + "/theirs.tmp");
        tree.file(base + "/sub/theirs.tmp");
        tree.file(base + "/their folder/ours.tmp");
        for (const char* other : {"/theirs.tmp", "/sub/theirs.tmp", "/their folder"})
            EXPECT_EQ(::chown(tree.path(base + other).c_str(), kOther, kOther), 0);
    };
    own("Temp");
    own("elsewhere");
    choices.drives.clear();
    choices.specialFolders = {true, false, false};
    for (const std::string& location : {std::string("Default"), tree.path("elsewhere")}) {
        SCOPED_TRACE(location);
        const std::string base = location == "Default" ? "Temp" : "elsewhere";
        choices.locations[0] = location;
        sink.events.clear();
        run();
        EXPECT_EQ(
            sink.events,
            (std::vector<std::string>{
                "status Scanning: Temp", "row " + tree.path(base + "/mine.tmp") + " 0k",
                "row " + tree.path(base + "/sub/deep.tmp") + " 0k", "status Total Files: 0k"}));
    }
}

// What the system keeps in the temporary folder is left, by root too, and also where [Locations]
// sends the Temp walk: the built-in folder's exclusions hold wherever they match.
TEST_F(ScanJobTest, TempLeavesWhatTheSystemKeepsWhereverItIs) {
    for (const std::string base : {"Temp", "elsewhere"}) {
        tree.file(base + "/junk.tmp");
        tree.file(base + "/kept.tmp");
        tree.file(base + "/lost+found/recovered");
    }
    fake.folders->setBuiltInWalks(
        SpecialFolder::Temp,
        {{tree.path("Temp/"), {}, {{"**/lost+found", true}, {tree.path("*/kept.tmp"), false}}}});
    choices.drives.clear();
    choices.specialFolders = {true, false, false};
    for (const std::string& location : {std::string("Default"), tree.path("elsewhere")}) {
        SCOPED_TRACE(location);
        const std::string base = location == "Default" ? "Temp" : "elsewhere";
        choices.locations[0] = location;
        sink.events.clear();
        run();
        EXPECT_EQ(sink.events,
                  (std::vector<std::string>{"status Scanning: Temp",
                                            "row " + tree.path(base + "/junk.tmp") + " 0k",
                                            "status Total Files: 0k"}));
    }
}

// A special folder made of several walks: whole trees and exact names directly in a folder.
// Each row starts at its own walk's folder, which is what a clean reaches the file from.
TEST_F(ScanJobTest, SpecialFolderOfSeveralWalks) {
    tree.file("one/a.dat", 2048);
    tree.file("one/sub/b.dat");
    tree.file("two/c.dat");
    tree.file("profile/Cookies", 1024);
    tree.file("profile/Cookies-journal");
    tree.file("profile/History");
    tree.file("profile/sub/Cookies");
    tree.folder("profile/Cookies-wal");  // a folder of a cookie file's name is no file
    tree.link("profile/Cookies-shm", "History");
    fake.folders->setBuiltInWalks(SpecialFolder::InternetCache, {{tree.path("one/"), {}, {}},
                                                                 {tree.path("missing/"), {}, {}},
                                                                 {tree.path("two/"), {}, {}}});
    fake.folders->setBuiltInWalks(SpecialFolder::Cookies,
                                  {{tree.path("profile/"),
                                    {"Cookies", "Cookies-journal", "Cookies-wal", "Cookies-shm"},
                                    {}}});
    fake.folders->setBuiltInWalks(SpecialFolder::Temp, {});
    choices.drives.clear();
    choices.specialFolders = {true, true, true};
    const ScanOutcome outcome = run();
    EXPECT_EQ(
        sink.events,
        (std::vector<std::string>{
            "status Scanning: Temp", "status Scanning: Cache",
            "row " + tree.path("one/a.dat") + " 2k", "row " + tree.path("one/sub/b.dat") + " 0k",
            "row " + tree.path("two/c.dat") + " 0k", "status Scanning: Cookies",
            "row " + tree.path("profile/Cookies") + " 1k",
            "row " + tree.path("profile/Cookies-journal") + " 0k", "status Total Files: 3k"}));
    EXPECT_EQ(sink.rows.size(), 5u);
    const std::size_t roots[] = {tree.path("one/").size(), tree.path("one/").size(),
                                 tree.path("two/").size(), tree.path("profile/").size(),
                                 tree.path("profile/").size()};
    for (std::size_t index = 0; index < sink.rows.size(); ++index) {
        EXPECT_EQ(sink.rows[index].rootLength, roots[index]) << index;
        EXPECT_NE(sink.rows[index].inode, 0u);
    }
}

// A starting folder that is a symbolic link (a ~/.cache moved to another disk) is searched
// where it leads, named by its real location; links below it are still never followed.
TEST_F(ScanJobTest, AStartingFolderThatIsALinkIsSearched) {
    tree.file("real/r.dat");
    tree.file("real/sub/s.dat");
    tree.file("outside/o.dat");
    tree.link("real/to-outside", "../outside");
    tree.link("cache-link", "real");
    tree.link("chain", "cache-link/");
    const std::string real = tree.path("real/");
    const std::vector<std::string> expected = {"status Scanning: Cache", "row " + real + "r.dat 0k",
                                               "row " + real + "sub/s.dat 0k",
                                               "status Total Files: 0k"};
    choices.drives.clear();
    choices.specialFolders = {false, true, false};
    for (const std::string& location :
         {std::string("Default"), tree.path("cache-link"), tree.path("chain/")}) {
        SCOPED_TRACE(location);
        fake.folders->setBuiltInFolder(SpecialFolder::InternetCache, tree.path("cache-link"));
        choices.locations[1] = location;
        sink.events.clear();
        sink.rows.clear();
        run();
        EXPECT_EQ(sink.events, expected);
        ASSERT_EQ(sink.rows.size(), 2u);
        EXPECT_EQ(sink.rows[1].rootLength, real.size());
    }

    sink.events.clear();
    ScanFolders({tree.path("chain")}, {"*.dat"}, DeleteOption::Trash, sink);
    EXPECT_EQ(sink.events,
              (std::vector<std::string>{"status Scanning: *.dat", "row " + real + "r.dat 0k",
                                        "row " + real + "sub/s.dat 0k", "status Total Files: 0k"}));
}

// A folder the user names may be a link of their own, but not one another user placed: the
// run walks nothing there and says why, as the kernel's protected_symlinks rule would.
TEST_F(ScanJobTest, ANamedFolderBehindAnotherUsersLinkIsRefused) {
    KORVANE_REQUIRE_OTHER_USERS();
    tree.file("their-target/doc.tmp");
    tree.file("their-target/sub/doc.tmp");
    tree.link("theirs", "their-target");
    ASSERT_EQ(::lchown(tree.path("theirs").c_str(), test::kIntruderUid, test::kIntruderUid), 0);
    const std::string refusal = tree.path("theirs") + " is a link owned by another user (user " +
                                std::to_string(test::kIntruderUid) + ")";
    struct Case {
        std::size_t box;  ///< the [Locations] value set, or 3 for a folder of ScanFolders
        std::string folder;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {1, tree.path("theirs"), {"status Scanning: Cache", "status Total Files: 0k"}},
        {2, tree.path("theirs/"), {"status Scanning: Cookies", "status Total Files: 0k"}},
        {0, tree.path("theirs/sub"), {"status Scanning: Temp", "status Total Files: 0k"}},
        {3, tree.path("theirs/sub"), {"status Scanning: *.tmp", "status Total Files: 0k"}},
    };
    choices.drives.clear();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.folder);
        sink.events.clear();
        ScanOutcome outcome;
        if (item.box == 3) {
            outcome = ScanFolders({item.folder}, {"*.tmp"}, DeleteOption::Trash, sink);
        } else {
            choices.specialFolders = {false, false, false};
            choices.specialFolders[item.box] = true;
            choices.locations[item.box] = item.folder;
            outcome = run();
        }
        std::string named = item.folder;
        while (named.back() == '/')
            named.pop_back();
        EXPECT_EQ(sink.events, item.statuses);
        EXPECT_EQ(outcome.warnings,
                  std::vector<std::string>{"cannot use folder " + named + ": " + refusal});
        // A refusal is what makes a timed scan fail; the walk itself went to its end.
        EXPECT_EQ(outcome.refusals, outcome.warnings);
        EXPECT_TRUE(outcome.complete);
    }
}

// A built-in walk's folder is reached with no link on the way when the walk starts: one that a
// sandboxed program turns into a link after the list of walks was made, or that it reaches
// through a link, is not walked.
TEST_F(ScanJobTest, ABuiltInFolderTurnedIntoALinkIsNotWalked) {
    tree.file("Documents/letter.tmp");
    tree.file("Documents/Cookies");
    tree.file("Documents/cache/letter.tmp");
    struct Case {
        SpecialFolder box;
        std::string folder;  ///< the walk's folder, below the tree
        std::string linked;  ///< what becomes a link to Documents
        std::vector<std::string> exactNames;
    };
    const Case cases[] = {
        {SpecialFolder::InternetCache, "cache", "cache", {}},
        {SpecialFolder::InternetCache, "app/cache", "app", {}},
        {SpecialFolder::Cookies, "profile", "profile", {"Cookies"}},
    };
    choices.drives.clear();
    choices.specialFolders = {false, true, true};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.folder);
        tree.file(item.folder + "/Cookies");
        const std::string folder = tree.path(item.folder + "/");
        fake.folders->setBuiltInWalks(SpecialFolder::InternetCache, {});
        fake.folders->setBuiltInWalks(SpecialFolder::Cookies, {});
        fake.folders->setBuiltInWalks(item.box, {{folder, item.exactNames, {}, folder}});
        sink.rows.clear();
        run();
        ASSERT_EQ(sink.rows.size(), 1u);
        EXPECT_EQ(sink.rows.front().path(), folder + "Cookies");

        std::filesystem::rename(tree.path(item.linked), tree.path(item.linked + "-moved"));
        tree.link(item.linked, tree.path("Documents"));
        sink.rows.clear();
        const ScanOutcome outcome = run();
        EXPECT_EQ(sink.rows.size(), 0u);
        EXPECT_TRUE(outcome.warnings.empty());
    }
}

TEST_F(ScanJobTest, StopEndsTheRunAndDropsHeldRows) {
    tree.file("c/a.tmp");
    tree.file("c/b.bak");
    tree.file("Temp/t");
    choices.patterns = {{"*.tmp", true}, {"*.bak", true}};
    choices.specialFolders = {true, true, true};

    std::stop_source before;
    before.request_stop();
    ScanOutcome outcome = run(before.get_token());
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.totalKilobytes, 0u);
    EXPECT_EQ(sink.events, std::vector<std::string>{"status Total Files: 0k"});

    sink.events.clear();
    std::stop_source during;
    sink.onStatus = [&](const std::string& text) {
        if (text == "Scanning: *.bak") {
            during.request_stop();
        }
    };
    outcome = run(during.get_token());
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.totalKilobytes, 0u);
    EXPECT_EQ(sink.events, (std::vector<std::string>{
                               "status Scanning: *.tmp", "row " + tree.path("c/a.tmp") + " 0k",
                               "status Scanning: *.bak", "status Total Files: 0k"}));
}

TEST(DriveNumberFromLetterTest, OneLetterInEitherCaseElseDriveC) {
    const std::pair<const char*, int> cases[] = {{"a", 1},  {"A", 1},       {"c", 3},  {"z", 26},
                                                 {"Z", 26}, {"", 3},        {"ab", 3}, {"1", 3},
                                                 {":", 3},  {"\xC3\xA9", 3}};
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(DriveNumberFromLetter(text), number) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

std::chrono::system_clock::time_point lastChangeOfFile(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return std::chrono::system_clock::time_point(std::chrono::nanoseconds(lastChangeOf(status)));
}

// The keep list holds on drives and in special folders alike, walked or listed by name.
TEST_F(ScanJobTest, KeptPathsAreListedByNoWalk) {
    tree.file("c/a.tmp");
    tree.file("c/sub/b.tmp");
    tree.file("Temp/t.dat");
    tree.file("Temp/keep/t2.dat");
    tree.file("profile/Cookies");
    tree.file("profile/Cookies-journal");
    fake.folders->setBuiltInWalks(SpecialFolder::Cookies,
                                  {{tree.path("profile/"), {"Cookies", "Cookies-journal"}, {}}});
    choices.specialFolders = {true, false, true};
    choices.keep.entries = {tree.path("c/sub"), tree.path("Temp/keep/"), "*-journal"};

    const ScanOutcome outcome = run();
    std::vector<std::string> paths;
    for (const FoundFile& row : sink.rows)
        paths.push_back(row.path());
    EXPECT_EQ(paths, (std::vector<std::string>{tree.path("c/a.tmp"), tree.path("Temp/t.dat"),
                                               tree.path("profile/Cookies")}));
    EXPECT_EQ(outcome.kept.folders, 2u);  // c/sub and Temp/keep, never entered
    EXPECT_EQ(outcome.kept.files, 1u);    // the journal, looked at by its name
}

// A file changed within the minimum age is left, one changed exactly that long ago is not;
// the temporary folder leaves its last hour whatever the minimum age, and the longer age wins.
TEST_F(ScanJobTest, AgesCountFromTheLaterChangeToTheNanosecond) {
    using namespace std::chrono_literals;
    const MinimumAge off{}, ninetyMinutes{90, MinimumAge::Unit::Minutes};
    struct Case {
        bool inTemp;
        MinimumAge age;
        std::chrono::nanoseconds sinceChange;
        bool listed;
    };
    const Case cases[] = {
        {false, off, 0ns, true},
        {false, ninetyMinutes, 90min - 1ns, false},
        {false, ninetyMinutes, 90min, true},
        {false, ninetyMinutes, -1h, false},  // changed after the present: left too
        {true, off, 1h - 1ns, false},
        {true, off, 1h, true},
        {true, ninetyMinutes, 90min - 1ns, false},
        {true, ninetyMinutes, 90min, true},
    };
    const std::string onDrive = tree.file("c/fresh.tmp");
    const std::string inTemp = tree.file("Temp/fresh.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.inTemp ? "Temp " : "drive ") + minimumAgeText(c.age) + " " +
                     std::to_string(c.sinceChange.count()) + " ns");
        const std::string& file = c.inTemp ? inTemp : onDrive;
        choices.drives[0].ticked = !c.inTemp;
        choices.specialFolders = {c.inTemp, false, false};
        choices.keep.minimumAge = c.age;
        choices.keep.present = lastChangeOfFile(file) + c.sinceChange;
        sink.rows.clear();
        const ScanOutcome outcome = run();
        ASSERT_EQ(sink.rows.size(), c.listed ? 1u : 0u);
        if (c.listed) {
            EXPECT_EQ(sink.rows[0].path(), file);
        }
        EXPECT_EQ(outcome.kept.files, c.listed ? 0u : 1u);
    }
}

}  // namespace
}  // namespace korvane
