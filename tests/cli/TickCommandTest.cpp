// korvane-cli tick, run as a program: a due monthly schedule runs the timed scan and its clean
// once, and does nothing while the window program holds the schedule or another tick runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ScheduleClaim.h"
#include "settings/SettingsAccess.h"
#include "support/OtherUser.h"
#include "support/PinnedClock.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::ProgramResult;

class TickCommandTest : public testing::Test {
protected:
    TickCommandTest() : settings(tree.path("config/korvane/KRVANE.INI")) {
        tree.folder("home");
        tree.folder("run");
        junk = tree.file("junk/a.tmp", 2048);
        // The monthly kind counts from LastScan alone, so with a LastScan long past the next
        // scan has come whatever the present; the timed scan empties only the Temp folder,
        // sent to the tree.
        tree.fileWithText("config/korvane/KRVANE.INI",
                          "[Schedule]\nAutoScan=1\nOptionChecked=5\nMonthInterval=1\n"
                          "MonthParameter=1\nLastScan=1/1/2000\n"
                          "[Settings]\nAutoErase=1\nDeleteOption=1\n"
                          "[Scan]\nCheck1=1\nCheck2=0\nCheck3=0\n"
                          "[Locations]\nTemp=" +
                              tree.path("junk") + "\n");
        stem = claimStem(tree.path("run"), settings);
    }

    ProgramResult tick(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{KORVANE_CLI_PATH, "--settings", settings, "tick"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // Long after the files are made, so the temporary folder's hour leaves none of them.
        std::vector<std::string> environment = pinned.value_or(std::vector<std::string>{});
        environment.insert(
            environment.end(),
            {"HOME=" + tree.path("home"), "XDG_RUNTIME_DIR=" + tree.path("run"),
             "XDG_DATA_HOME=" + tree.path("home/data"), "LC_ALL=C", "LC_TIME=", "LANG="});
        return test::runProgram(arguments, environment);
    }

    std::string lastScan() const {
        return SettingsAccess(settings).readText("Schedule", "LastScan", "");
    }

    const std::optional<std::vector<std::string>> pinned =
        test::pinnedClockEnvironment("2040-01-01 00:00:00");
    test::TempTree tree;
    std::string settings;
    std::string junk;
    std::string stem;
};

TEST_F(TickCommandTest, ADueScheduleScansAndCleansOnce) {
    if (!pinned)
        GTEST_SKIP() << "libfaketime is not installed (scripts/install-deps.sh installs it)";
    const ProgramResult first = tick();
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "");
    EXPECT_NE(first.err.find("due: Next Scan: 2/1/00"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("timed scan: 1 files, Total Files: 2k"), std::string::npos);
    EXPECT_NE(first.err.find("clean: Space Cleaned: 2k"), std::string::npos);
    EXPECT_NE(first.err.find("Next Scan: "), std::string::npos);
    EXPECT_FALSE(test::entryExists(junk));
    EXPECT_NE(lastScan(), "1/1/2000");

    // Not due now: the tick ends at once, quietly.
    tree.file("junk/b.tmp", 10);
    const ProgramResult second = tick();
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.err, "");
    EXPECT_TRUE(test::entryExists(tree.path("junk/b.tmp")));
}

// A timed scan that could not search all it was asked to (here a folder behind another user's
// link, walked after the temporary folder's file was found) is reported, and nothing it found is
// cleaned: the clean waits for the scan's end rather than deleting behind the walk.
TEST_F(TickCommandTest, AScanThatFailedIsReportedAndNothingIsCleaned) {
    KORVANE_REQUIRE_OTHER_USERS();
    if (!pinned)
        GTEST_SKIP() << "libfaketime is not installed (scripts/install-deps.sh installs it)";
    tree.folder("their-target");
    tree.link("theirs", tree.path("their-target"));
    ASSERT_EQ(::lchown(tree.path("theirs").c_str(), test::kIntruderUid, test::kIntruderUid), 0);
    SettingsAccess(settings).writeText("Scan", "Check2", "1");
    SettingsAccess(settings).writeText("Locations", "Temporary Internet", tree.path("theirs"));

    const ProgramResult result = tick();
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("timed scan: 1 files, Total Files: 2k"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("tick: the timed scan failed, so nothing is cleaned: cannot use "
                              "folder " +
                              tree.path("theirs") + ": "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("clean: "), std::string::npos) << result.err;
    EXPECT_TRUE(test::entryExists(junk));
    // The schedule goes on from the scan's LastScan.
    EXPECT_NE(lastScan(), "1/1/2000");
    EXPECT_NE(result.err.find("Next Scan: "), std::string::npos);
}

// A [Locations] folder that is not there is said, and fails no timed scan: the clean goes on.
TEST_F(TickCommandTest, AMissingLocationsFolderIsSaidAndTheCleanGoesOn) {
    if (!pinned)
        GTEST_SKIP() << "libfaketime is not installed (scripts/install-deps.sh installs it)";
    SettingsAccess(settings).writeText("Scan", "Check3", "1");
    SettingsAccess(settings).writeText("Locations", "Cookies", tree.path("gone"));

    const ProgramResult result = tick();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("korvane-cli: The Cookies folder " + tree.path("gone") +
                              " set in [Locations] does not exist."),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("clean: Space Cleaned: 2k"), std::string::npos) << result.err;
    EXPECT_FALSE(test::entryExists(junk));
}

TEST_F(TickCommandTest, DoesNothingWhileTheWindowProgramKeepsTheSchedule) {
    const UniqueFd window = holdWindowClaim(stem);
    ASSERT_TRUE(window.valid());
    const ProgramResult result = tick();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("the window program keeps the schedule"), std::string::npos)
        << result.err;
    EXPECT_TRUE(test::entryExists(junk));
    EXPECT_EQ(lastScan(), "1/1/2000");
}

TEST_F(TickCommandTest, DoesNothingWhileAnotherTickRuns) {
    const UniqueFd other = takeTickLock(stem);
    ASSERT_TRUE(other.valid());
    const ProgramResult result = tick();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("another tick is running"), std::string::npos) << result.err;
    EXPECT_TRUE(test::entryExists(junk));
    EXPECT_EQ(lastScan(), "1/1/2000");
}

TEST_F(TickCommandTest, TakesNoArguments) {
    EXPECT_EQ(tick({"now"}).exitCode, 2);
}

}  // namespace
}  // namespace korvane
