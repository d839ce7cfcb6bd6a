// korvane-cli clean, run as a program: each disposal option, the dry run, honest failures, and
// the saved lists it takes and refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/FileText.h"
#include "support/OtherUser.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::ProgramResult;
using test::TempTree;

// Each test starts from junk/a.tmp (1536 bytes), junk/sub/b.TMP (3000 bytes) and junk/keep.txt (10
// bytes) in a fresh temporary tree, with settings kept in that tree's settings.ini.
class CleanCommandTest : public testing::Test {
protected:
    CleanCommandTest() : settings(tree.path("settings.ini")) {
        tree.folder("home");
        tree.folder("junk/sub");
        junk = tree.path("junk");
        first = tree.file("junk/a.tmp", 1536);
        second = tree.file("junk/sub/b.TMP", 3000);
        kept = tree.file("junk/keep.txt", 10);
    }

    ProgramResult cli(std::vector<std::string> arguments) {
        // Every run names the tree's settings file and points HOME and the XDG data and config
        // folders into the tree, so the trash and the default move folder are made there.
        arguments.insert(arguments.begin(), {KORVANE_CLI_PATH, "--settings", settings});
        return test::runProgram(
            arguments, {"HOME=" + tree.path("home"), "XDG_DATA_HOME=" + tree.path("home/data"),
                        "XDG_CONFIG_HOME=" + tree.path("home/config")});
    }

    ProgramResult clean(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "clean");
        return cli(arguments);
    }

    // DeleteOption picks the disposal: these tests use 1 to delete, 2 to move to the trash and 3
    // to move into a folder; with no key set the files are deleted.
    void setDeleteOption(const std::string& option) {
        ASSERT_EQ(cli({"config", "set", "Settings", "DeleteOption", option}).exitCode, 0);
    }

    TempTree tree;
    std::string settings;
    std::string junk, first, second, kept;
};

TEST_F(CleanCommandTest, DryRunListsAndDisposesOfNothing) {
    const ProgramResult result = clean({"--dry-run", "--pattern", "*.tmp", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Sizes are rounded up to whole k: 1536 bytes shows as 2k, 3000 as 3k, and the total of 4536
    // as 5k. The pattern *.tmp also matches b.TMP, so matching ignores case.
    EXPECT_EQ(result.out, junk + "/\ta.tmp\t2k\n" + junk + "/sub/\tb.TMP\t3k\nTotal Files: 5k\n");
    EXPECT_TRUE(test::entryExists(first));
    EXPECT_TRUE(test::entryExists(second));
}

TEST_F(CleanCommandTest, DeletesOnlyTheFoundFilesWhenTheKeyIsMissing) {
    const ProgramResult result = clean({"--pattern", "*.tmp", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Space Cleaned: 5k\n");
    EXPECT_FALSE(test::entryExists(first));
    EXPECT_FALSE(test::entryExists(second));
    EXPECT_TRUE(test::entryExists(kept));
    // Plain deletion never creates a trash folder.
    EXPECT_FALSE(test::entryExists(tree.path("home/data/Trash")));
}

TEST_F(CleanCommandTest, DeletesEveryMatchOfAFolderReadInManyParts) {
    // Long names, so the folder takes several reads; deletion runs while the scan goes on.
    const std::string padding(60, 'p');
    // Every fifth file is a .txt that *.tmp misses; the rest are .tmp.
    for (int i = 0; i < 3000; ++i) {
        tree.file("junk/big/" + std::to_string(i) + padding + (i % 5 == 0 ? ".txt" : ".tmp"));
    }
    const ProgramResult result = clean({"--pattern", "*.tmp", "--pattern", "1*", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::size_t left = 0;
    for (int i = 0; i < 3000; ++i) {
        // A .txt still goes when its number starts with 1, through the second pattern.
        const bool stays = i % 5 == 0 && std::to_string(i)[0] != '1';
        const bool there = test::entryExists(
            tree.path("junk/big/" + std::to_string(i) + padding + (i % 5 == 0 ? ".txt" : ".tmp")));
        EXPECT_EQ(there, stays) << i;
        left += there ? 1 : 0;
    }
    // Of the 600 .txt files, 222 have a number starting with 1 (10 and 15, 100 to 195, 1000 to
    // 1995), so 600 - 222 = 378 stay.
    EXPECT_EQ(left, 378u);
    EXPECT_FALSE(test::entryExists(first));
    EXPECT_TRUE(test::entryExists(kept));
}

TEST_F(CleanCommandTest, TrashesWithOptionTwo) {
    setDeleteOption("2");
    const ProgramResult result = clean({"--pattern", "*.tmp", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(test::entryExists(first));
    // Option 2 follows the trash layout under XDG_DATA_HOME: the file goes into Trash/files and a
    // .trashinfo record into Trash/info.
    EXPECT_TRUE(test::entryExists(tree.path("home/data/Trash/files/a.tmp")));
    EXPECT_TRUE(test::entryExists(tree.path("home/data/Trash/info/b.TMP.trashinfo")));
}

TEST_F(CleanCommandTest, MovesIntoTheGivenFolderCreatingIt) {
    // Option 3 with --folder moves into that folder, creating the missing moved and moved/deeper.
    setDeleteOption("3");
    const std::string folder = tree.path("moved/deeper");
    const ProgramResult result = clean({"--folder", folder, "--pattern", "*.tmp", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(test::entryExists(folder + "/a.tmp"));
    EXPECT_TRUE(test::entryExists(folder + "/b.TMP"));
    EXPECT_FALSE(test::entryExists(first));
}

TEST_F(CleanCommandTest, MovesIntoTheDefaultFolderUnderHome) {
    setDeleteOption("3");
    // Without --folder, option 3 moves into Korvane/Cleaned under HOME.
    const ProgramResult result = clean({"--pattern", "*.tmp", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(test::entryExists(tree.path("home/Korvane/Cleaned/a.tmp")));
}

TEST_F(CleanCommandTest, RemovesWhatAKilledCleanLeftInItsFoldersAndSaysSo) {
    // A .korvane- name in the move folder, and an info record in the trash with no file beside it
    // in Trash/files, are each taken as leftovers of an interrupted clean.
    const std::string copy = tree.file("moved/.korvane-0123456789ab", 100);
    const std::string info = tree.fileWithText("home/data/Trash/info/gone.tmp.trashinfo",
                                               "[Trash Info]\nPath=/x/gone.tmp\n");
    ::chmod(info.c_str(), 0400);
    tree.folder("home/data/Trash/files");

    setDeleteOption("3");
    // Only a.tmp is moved here, so b.TMP is left for the trash run below.
    test::ProgramResult result =
        clean({"--folder", tree.path("moved"), "--pattern", "a.tmp", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The note goes to standard error and the clean still exits 0.
    EXPECT_EQ(result.err, "korvane-cli: Removed 1 leftover file of an interrupted clean from " +
                              tree.path("moved") + "\n");
    EXPECT_FALSE(test::entryExists(copy));

    setDeleteOption("2");
    result = clean({"--pattern", "*.TMP", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "korvane-cli: Removed 1 leftover file of an interrupted clean from " +
                              tree.path("home/data/Trash") + "\n");
    EXPECT_FALSE(test::entryExists(info));
    // Only leftovers are removed: the record just written for b.TMP stays.
    EXPECT_TRUE(test::entryExists(tree.path("home/data/Trash/info/b.TMP.trashinfo")));
}

TEST_F(CleanCommandTest, AFailureIsReportedNotCountedAndTheFileStays) {
    setDeleteOption("3");
    const std::string notAFolder = tree.file("plain-file", 1);
    // The move target is a plain file, so every move fails: each failure is a line on standard
    // error starting with the path and a tab, nothing is counted, and the exit status is 1.
    const ProgramResult result = clean({"--folder", notAFolder, "--pattern", "*.tmp", junk});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "Space Cleaned: 0k\n");
    EXPECT_NE(result.err.find(first + "\t"), std::string::npos) << result.err;
    EXPECT_TRUE(test::entryExists(first));
    EXPECT_TRUE(test::entryExists(second));
}

TEST_F(CleanCommandTest, PrintsTheFilesDisposedOfForScripts) {
    const ProgramResult dry = clean({"--dry-run", "-0", "--pattern", "*.tmp", junk});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // -0 prints each full path followed by a NUL, and a dry run prints them without touching the
    // files.
    EXPECT_EQ(dry.out, first + std::string(1, '\0') + second + std::string(1, '\0'));
    EXPECT_TRUE(test::entryExists(first));

    // A file that stays is no row of the output.
    setDeleteOption("3");
    const ProgramResult failed =
        clean({"--json", "--folder", tree.file("plain-file", 1), "--pattern", "*.tmp", junk});
    EXPECT_EQ(failed.exitCode, 1);
    // With nothing disposed of, --json prints only the totals line, with zero files and bytes.
    EXPECT_EQ(failed.out, "{\"files\":0,\"total\":0}\n");
    EXPECT_TRUE(test::entryExists(first));

    setDeleteOption("1");
    const ProgramResult result = clean({"--json", "--pattern", "*.tmp", junk});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Each disposed file is one JSON line with its folder, ending in '/', its name and its exact
    // byte size; the totals line follows, 1536 + 3000 = 4536 bytes over 2 files.
    EXPECT_EQ(result.out, "{\"folder\":\"" + junk + "/\",\"name\":\"a.tmp\",\"size\":1536}\n" +
                              "{\"folder\":\"" + junk +
                              "/sub/\",\"name\":\"b.TMP\",\"size\":3000}\n" +
                              "{\"files\":2,\"total\":4536}\n");
    EXPECT_FALSE(test::entryExists(first));
    EXPECT_FALSE(test::entryExists(second));
}

TEST_F(CleanCommandTest, BadCommandLines) {
    // Usage errors exit 2: a missing value, an unknown option, and --from given with a folder or
    // with a pattern.
    EXPECT_EQ(clean({"--folder"}).exitCode, 2);
    EXPECT_EQ(clean({"--bogus"}).exitCode, 2);
    EXPECT_EQ(clean({"--from"}).exitCode, 2);
    EXPECT_EQ(clean({"--from", tree.path("list"), junk}).exitCode, 2);
    EXPECT_EQ(clean({"--from", tree.path("list"), "--pattern", "*.tmp"}).exitCode, 2);
}

// A list saved before a keep entry was added: what the entry keeps stays, and is said.
TEST_F(CleanCommandTest, AKeepEntryHoldsForASavedListToo) {
    const std::string list = tree.path("found.list");
    ASSERT_EQ(cli({"scan", "--save", list, "--pattern", "*.tmp", junk}).exitCode, 0);
    ASSERT_EQ(cli({"config", "set", "Keep", "Paths", junk + "/sub,"}).exitCode, 0);

    // The keep entry for junk/sub holds b.TMP and the --keep pattern holds a.tmp, so each file is
    // kept by a different source; kept files are no failure, and the exit is 0 with 0k.
    const ProgramResult result = clean({"--from", list, "--keep", "*/a.tmp"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Space Cleaned: 0k\n");
    EXPECT_EQ(result.err,
              first + "\tKept by the keep list\n" + second + "\tKept by the keep list\n");
    EXPECT_TRUE(test::entryExists(first));
    EXPECT_TRUE(test::entryExists(second));
}

// A list saved by a scan without an age, cleaned once an age holds: the files changed today
// stay, whether the settings or --min-age set the age, and are said; --min-age 0 lifts it.
TEST_F(CleanCommandTest, AMinimumAgeSetSinceTheScanHoldsForItsList) {
    const std::string list = tree.path("found.list");
    ASSERT_EQ(cli({"scan", "--save", list, "--pattern", "*.tmp", junk}).exitCode, 0);
    const std::string keptBoth =
        first + "\tKept by the minimum age\n" + second + "\tKept by the minimum age\n";
    struct Case {
        const char* settingsAge;
        std::vector<std::string> options;
        std::string out, err;
    };
    // The cases run in order on one list: the first two keep both files, the age set once by
    // --min-age over a settings age of 0 and once by the settings, so the third still finds them
    // to clean.
    const Case cases[] = {
        {"0", {"--min-age", "1d"}, "Space Cleaned: 0k\n", keptBoth},
        {"1d", {}, "Space Cleaned: 0k\n", keptBoth},
        {"1d", {"--min-age", "0"}, "Space Cleaned: 5k\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settingsAge);
        ASSERT_EQ(cli({"config", "set", "Keep", "MinimumAge", c.settingsAge}).exitCode, 0);
        std::vector<std::string> arguments{"--from", list};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramResult result = clean(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        // The files stay exactly when kept lines are expected.
        EXPECT_EQ(test::entryExists(first), !c.err.empty());
    }
}

TEST_F(CleanCommandTest, CleansExactlyTheSavedRowsThatAreStillTheFilesFound) {
    const std::string list = tree.path("found.list");
    const ProgramResult scan = cli({"scan", "--save", list, "--pattern", "*.tmp", junk});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_EQ(scan.out, junk + "/\ta.tmp\t2k\n" + junk + "/sub/\tb.TMP\t3k\nTotal Files: 5k\n");
    // After the review: a new file that the list does not hold, and b.TMP replaced.
    const std::string added = tree.file("junk/new.tmp", 10);
    // The new b.TMP is another file at the same path, with 12 bytes instead of 3000.
    ASSERT_EQ(::unlink(second.c_str()), 0);
    tree.fileWithText("junk/sub/b.TMP", "another file");

    const ProgramResult dry = clean({"--from", list, "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // A dry run from the list prints the saved rows as the scan did, b.TMP's saved 3k included.
    EXPECT_EQ(dry.out, scan.out);
    EXPECT_TRUE(test::entryExists(first));

    const ProgramResult result = clean({"--from", list});
    // Refusing the changed file makes the run exit 1 though a.tmp was cleaned; new.tmp, not in the
    // list, is never touched.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "Space Cleaned: 2k\n");
    EXPECT_EQ(result.err, second + "\tChanged since the scan\n");
    EXPECT_FALSE(test::entryExists(first));
    EXPECT_TRUE(test::entryExists(second));
    EXPECT_TRUE(test::entryExists(added));

    // Once more: a.tmp is gone and skipped, b.TMP still stays.
    const ProgramResult again = clean({"--from", list});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out, "Space Cleaned: 0k\n");
}

TEST_F(CleanCommandTest, ARefusedListDisposesOfNothing) {
    const std::string list = tree.path("found.list");
    ASSERT_EQ(cli({"scan", "--save", list, "--pattern", "*.tmp", junk}).exitCode, 0);
    // The list as saved, cut and spliced below into damaged copies.
    const std::string saved = test::readFileText(list);
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The cut case drops the end line; the dropped-row case keeps the header line and skips
    // everything up to the second newline, so one row remains under an end line that says 2.
    const Case cases[] = {
        {"not a list", "a.tmp\n", "not a list of found files"},
        {"cut short", saved.substr(0, saved.rfind("end ")), "cut short"},
        {"a row dropped",
         saved.substr(0, saved.find('\n') + 1) +
             saved.substr(saved.find('\n', saved.find('\n') + 1) + 1),
         "where its last line says 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.fileWithText("bad.list", c.text);
        // Mode 0600 passes the owner and permission check, so each case is refused for its
        // content.
        tree.setMode("bad.list", 0600);
        const ProgramResult result = clean({"--from", tree.path("bad.list")});
        EXPECT_EQ(result.exitCode, 1);
        // Nothing reaches standard output: the list is refused before any file is disposed of.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_TRUE(test::entryExists(first));
        EXPECT_TRUE(test::entryExists(second));
    }
    // A list that does not exist fails with exit 1, not with a usage error.
    EXPECT_EQ(clean({"--from", tree.path("missing.list")}).exitCode, 1);
}

TEST_F(CleanCommandTest, AListThatOthersCouldHaveWrittenDisposesOfNothing) {
    const std::string list = tree.path("found.list");
    ASSERT_EQ(cli({"scan", "--save", list, "--pattern", "*.tmp", junk}).exitCode, 0);
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        const char* reason;
    };
    const uid_t self = ::geteuid();
    const Case cases[] = {
        {"writable by the group", 0620, self, "group or others may write to it"},
        {"writable by others", 0606, self, "group or others may write to it"},
        {"another user's", 0600, test::kIntruderUid, "it belongs to another user (uid 61002)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Giving the copy to another user is only possible when the run may act as other users;
        // otherwise that case is skipped.
        if (c.owner != self && !test::canPlayOtherUsers()) {
            continue;
        }
        const std::string copy = tree.fileWithText("copy.list", test::readFileText(list));
        ASSERT_EQ(::chmod(copy.c_str(), c.mode), 0);
        // A group of -1 leaves the file's group as it is.
        ASSERT_EQ(::chown(copy.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        const ProgramResult result = clean({"--from", copy});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // The chmod go-w hint follows only the writable cases; the other user's list has mode
        // 0600.
        EXPECT_EQ(result.err, "korvane-cli: " + copy + " is refused, nothing was disposed of: " +
                                  c.reason + (c.mode == 0600 ? "" : " (chmod go-w)") + "\n");
        EXPECT_TRUE(test::entryExists(first));
        ASSERT_EQ(::unlink(copy.c_str()), 0);
    }

    // A link is refused where it stands, even to the user's own list.
    const std::string linked = tree.link("linked.list", list);
    const ProgramResult result = clean({"--from", linked});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "korvane-cli: " + linked +
                              " is refused, nothing was disposed of: it is a symbolic link\n");
    EXPECT_TRUE(test::entryExists(first));
    EXPECT_TRUE(test::entryExists(second));
}

TEST_F(CleanCommandTest, AListSavedWithARelativeFolderCleansFromAnyFolderOnceAndThenSaysSo) {
    const std::string list = tree.path("found.list");
    // Runs the program from a chosen working folder: sh's $0 is the folder to enter, and the
    // remaining words are the command line to exec.
    const auto cliIn = [&](const std::string& folder, const std::vector<std::string>& arguments) {
        std::vector<std::string> line = {
            "/bin/sh",    "-c",    "cd \"$0\" && exec \"$@\"", folder, KORVANE_CLI_PATH,
            "--settings", settings};
        line.insert(line.end(), arguments.begin(), arguments.end());
        return test::runProgram(line, {"HOME=" + tree.path("home")});
    };
    // The scan is given the relative folder junk from the tree's root.
    const ProgramResult scan =
        cliIn(tree.root(), {"scan", "--save", list, "--pattern", "*.tmp", "junk"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;

    // The clean runs from home, another working folder, and still reaches the files the list
    // names.
    const ProgramResult result = cliIn(tree.path("home"), {"clean", "--from", list});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Space Cleaned: 5k\n");
    EXPECT_FALSE(test::entryExists(first));
    EXPECT_FALSE(test::entryExists(second));
    EXPECT_TRUE(test::entryExists(kept));

    // Every row gone is no clean: a script learns that the list named nothing that is there.
    const ProgramResult again = cliIn(tree.path("home"), {"clean", "--from", list});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out, "Space Cleaned: 0k\n");
    // The message goes to standard error with the tool's prefix and the list's path as given.
    EXPECT_EQ(again.err, "korvane-cli: none of the files of " + list + " is there any more\n");
}

}  // namespace
}  // namespace korvane
