// korvane-cli scan, run as a program: its lines, escapes, order and total, the settings it
// reads, and its bad command lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/FoundFile.h"
#include "scan/FileFinder.h"
#include "support/FileText.h"
#include "support/OtherUser.h"
#include "support/PinnedClock.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::ProgramResult;
using test::TempTree;

/// The parts of the text between separators, sorted; a final separator ends the last part.
std::vector<std::string> sortedParts(const std::string& text, char separator) {
    // Parts are collected in the order they appear and sorted only at the end, so comparisons
    // against them ignore the order in which the walk met the files.
    std::vector<std::string> parts;
    // find gives npos when no separator is left, and min clamps it to the size, so the last part
    // runs to the end. For "a\nb\n": part "a" ends at 1, part "b" ends at 3, then at is 4, which
    // equals the size, so no empty part follows. Empty text gives no parts, and two separators in
    // a row give an empty part.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(separator, at), text.size());
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// Decodes standard base64 with the usual 64-digit alphabet. Each digit adds 6 bits, and a byte is
// taken whenever 8 or more are held, so every 4 digits give 3 bytes.
std::string fromBase64(std::string_view text) {
    static constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    // Everything from the first '=' on is padding and is dropped. When there is no '=', find gives
    // npos and the whole text is read.
    for (const char digit : text.substr(0, text.find('='))) {
        bits = bits << 6 | static_cast<std::uint32_t>(kDigits.find(digit));
        count += 6;
        if (count >= 8) {
            count -= 8;
            // >> binds tighter than &, so this takes the 8 bits just above the count bits still
            // held. Bits lost off the top of the 32-bit value never matter, because at most 14 low
            // bits are read.
            bytes.push_back(static_cast<char>(bits >> count & 0xFF));
        }
    }
    return bytes;
}

// Each test gets its own tree with home, tmp, cache and config/korvane folders. Its settings file
// lives at tree/settings.ini, but that file exists only once a test writes it.
class ScanCommandTest : public testing::Test {
protected:
    ScanCommandTest() : settings(tree.path("settings.ini")) {
        tree.folder("home");
        tree.folder("tmp");
        tree.folder("cache");
        tree.folder("config/korvane");
    }

    // The test's arguments come after the "scan" subcommand, and the global --settings option
    // comes before it.
    ProgramResult scan(std::vector<std::string> arguments,
                       std::vector<std::string> environment = {}) {
        arguments.insert(arguments.begin(), {KORVANE_CLI_PATH, "--settings", settings, "scan"});
        // HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and TMPDIR point into the tree, so the scan's
        // default locations can only reach files the test made. The pinned-clock variables a
        // caller passes come first.
        environment.insert(environment.end(),
                           {"HOME=" + tree.path("home"), "XDG_CONFIG_HOME=" + tree.path("config"),
                            "XDG_CACHE_HOME=" + tree.path("cache"), "TMPDIR=" + tree.path("tmp")});
        return test::runProgram(arguments, environment);
    }

    /// The lines a walk of the folder for the pattern gives, names and folders shown by
    /// `shown` (the text itself when absent).
    std::vector<std::string> lines(const std::string& folder, const std::string& pattern,
                                   const std::map<std::string, std::string>& shown = {}) {
        // Expected rows come from the library's own FindFiles walk, so the test checks that the
        // program prints what the walk finds, in the walk's order, without fixing that order here.
        std::vector<std::string> result;
        // The directory is printed exactly as FindFiles passes it, so callers hand in the folder
        // with its trailing slash, as the program prints it.
        FindFiles(folder, pattern, [&](const std::string& directory, const SearchRecord& record) {
            const std::string name(record.name);
            const auto escaped = shown.find(name);
            // A FoundFile built only to borrow its sizeText rounding. It needs no folder, so the
            // pointer is null.
            FoundFile row{nullptr, name, record.size};
            result.push_back(directory + "\t" + (escaped == shown.end() ? name : escaped->second) +
                             "\t" + row.sizeText());
            return true;
        });
        return result;
    }

    // Puts the groups one after another, one line each, then adds the program's closing total
    // line. The total is given as text, such as "3k".
    static std::string joined(const std::vector<std::vector<std::string>>& groups,
                              const std::string& total) {
        std::string text;
        for (const auto& group : groups) {
            for (const std::string& line : group) {
                text += line + "\n";
            }
        }
        return text + "Total Files: " + total + "\n";
    }

    // tree must be declared before settings, because the constructor's initializer calls tree.path
    // and members are built in declaration order.
    TempTree tree;
    std::string settings;
};

TEST_F(ScanCommandTest, PrintsRowsPatternByPatternWithEscapes) {
    tree.file("scan/one.tmp", 600);
    tree.file("scan/sub/two.TMP", 0);
    tree.file("scan/x.log", 1536);
    tree.file("scan/.hidden/not.tmp");
    // Each raw name maps to how the program must show it. Tab, newline and CR become backslash
    // letters, and a backslash is doubled. Control bytes and bytes that do not form valid UTF-8
    // become \xHH, including a lead byte cut off at the end and a two-byte control character. A
    // valid multibyte sequence passes unchanged.
    const std::map<std::string, std::string> shown = {
        {"tab\tname.tmp", "tab\\tname.tmp"},
        {"new\nline.tmp", "new\\nline.tmp"},
        {"cr\r.tmp", "cr\\r.tmp"},
        {"back\\slash.tmp", "back\\\\slash.tmp"},
        {"bad\xFF.tmp", "bad\\xFF.tmp"},
        {"ctl\x01\x7F.tmp", "ctl\\x01\\x7F.tmp"},
        {"\xC3\xA9t\xC3\xA9.tmp", "\xC3\xA9t\xC3\xA9.tmp"},
        {"cut\xC3.tmp", "cut\\xC3.tmp"},
        {"c1\xC2\x9B.tmp", "c1\\xC2\\x9B.tmp"}};
    // Every odd name is made as a 1-byte file under scan/weird.
    for (const auto& [name, escaped] : shown) {
        tree.file("scan/weird/" + name, 1);
    }
    const std::string folder = tree.path("scan");

    // Whether "*.LOG" matches x.log, and whether .hidden is entered, is decided by FindFiles in
    // the expected rows. The program must agree with the library.
    const ProgramResult result = scan({"--pattern", "*.tmp", "--pattern", "*.LOG", folder});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              joined({lines(folder + "/", "*.tmp", shown), lines(folder + "/", "*.LOG")}, "3k"));
    // Odd names are escaped, not warned about, so standard error stays empty.
    EXPECT_EQ(result.err, "");
}

TEST_F(ScanCommandTest, WalksEachFolderInTurnForTheTickedPatternsOfTheSettings) {
    // ScanFor holds pattern,flag pairs. Only the patterns flagged 1 are used here, *.tmp and
    // *.log, and *.bak is skipped.
    tree.fileWithText("settings.ini", "[Scan]\nScanFor=*.tmp,1,*.bak,0,*.log,1,\n");
    tree.file("first/a.tmp", 2560);
    tree.file("first/a.bak");
    tree.file("first/a.log");
    tree.file("second/b.tmp", 513);
    const std::string first = tree.path("first"), second = tree.path("second/");

    // Folders are walked in command-line order, second before first, and each is walked pattern by
    // pattern in settings order. After "--", the next argument is still a folder.
    const ProgramResult result = scan({second, "--", first});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // second already ends in "/" and keeps a single slash. first was given without one and is
    // printed with "/" added.
    EXPECT_EQ(result.out, joined({lines(second, "*.tmp"), lines(second, "*.log"),
                                  lines(first + "/", "*.tmp"), lines(first + "/", "*.log")},
                                 "3k"));
}

TEST_F(ScanCommandTest, WithoutFoldersRunsTheScanOfTheSettingsFile) {
    // With no folders given, Check1..Check3 choose the locations. Check2=0 leaves
    // cache/skipped.dat out, and the [Locations] Cookies value replaces config/korvane/Cookies.
    // Files there are listed whatever their name, even though ScanFor asks only for *.tmp.
    tree.fileWithText("settings.ini",
                      "[Scan]\nCheck1=1\nCheck2=0\nCheck3=1\nScanFor=*.tmp,1,\n"
                      "[Locations]\nCookies=" +
                          tree.path("elsewhere") + "\n");
    tree.file("tmp/t.dat", 1024);
    tree.file("cache/skipped.dat");
    tree.file("config/korvane/Cookies/skipped.dat");
    tree.file("elsewhere/k.txt", 2048);
    // Long after the files are made, so the temporary folder's hour leaves none of them.
    const auto pinned = test::pinnedClockEnvironment("2040-01-01 00:00:00");
    if (!pinned)
        GTEST_SKIP() << "libfaketime is not installed (scripts/install-deps.sh installs it)";

    const ProgramResult result = scan({}, *pinned);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // 1024 + 2048 = 3072 bytes, shown as "3k".
    EXPECT_EQ(result.out, tree.path("tmp/") + "\tt.dat\t1k\n" + tree.path("elsewhere/") +
                              "\tk.txt\t2k\nTotal Files: 3k\n");
}

// A [Locations] folder that is not there would pass for an empty one: it is said on standard
// error, and the scan goes on. An empty value names nothing and says nothing.
TEST_F(ScanCommandTest, SaysWhichLocationsFoldersAreNotThere) {
    // A regular file stands at a location's path to produce the "is not a folder" case.
    tree.file("cache-file");
    // Temp is given with a trailing slash, and the message names the folder without it.
    tree.fileWithText(
        "settings.ini",
        "[Scan]\nCheck1=1\nCheck2=1\nCheck3=1\n[Locations]\nTemp=" + tree.path("gone/tmp") +
            "/\nTemporary Internet=" + tree.path("cache-file") + "\nCookies=\n");

    const ProgramResult result = scan({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // No location gives any files, yet the total line is still printed and the exit status is 0.
    EXPECT_EQ(result.out, "Total Files: 0k\n");
    EXPECT_EQ(result.err, "korvane-cli: The Temp folder " + tree.path("gone/tmp") +
                              " set in [Locations] does not exist.\n"
                              "korvane-cli: The Temporary Internet folder " +
                              tree.path("cache-file") + " set in [Locations] is not a folder.\n");
}

// Each bad command line must exit 2, print nothing to standard output and say something on
// standard error. arguments.back() tells which case failed: an option missing its value, an
// unknown option, an empty value, an age with no unit, or an age with a fraction.
TEST_F(ScanCommandTest, RefusesBadCommandLinesAndBadSettings) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--pattern"},
                                                      {"--bogus"},
                                                      {"--timed", "--what", "x"},
                                                      {"--save"},
                                                      {"--keep="},
                                                      {"--min-age", "90"},
                                                      {"--min-age", "1.5h"},
                                                      {"--min-age="}}) {
        const ProgramResult result = scan(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.back();
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }

    // A command line that parses but a Drives value holding a non-number exits 1, not 2, which
    // tells a settings failure apart from a usage failure.
    tree.fileWithText("settings.ini", "[Settings]\nDrives=1,x,\n");
    const ProgramResult result = scan({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("'x' is not a valid integer value"), std::string::npos) << result.err;
}

// --keep adds to the settings' list (relative to the current folder only with "./"), --min-age
// stands in for the settings' age, and the output ends with what the rules kept.
TEST_F(ScanCommandTest, KeepsWhatTheRulesAndTheCommandLineKeep) {
    // The settings keep anything under a cache folder.
    tree.fileWithText("settings.ini", "[Scan]\nScanFor=*.tmp,1,\n[Keep]\nPaths=*/cache/*,\n");
    tree.file("k/a.tmp", 1024);
    tree.file("k/cache/b.tmp");
    tree.file("k/sub/c.tmp");
    tree.file("k/old/d.tmp");
    const std::string folder = tree.path("k");

    // --keep with an absolute folder keeps k/sub, so only a.tmp and old/d.tmp are listed. The
    // total is 1024 + 0 bytes, which is 1k, and the two kept folders are k/cache and k/sub.
    const ProgramResult result = scan({"--keep", folder + "/sub/", folder});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, folder + "/\ta.tmp\t1k\n" + folder + "/old/\td.tmp\t0k\n" +
                              "Total Files: 1k\nKept: 0 files, 2 folders\n");

    // The files were just made and the clock is not pinned, so a 7-day minimum age keeps all three
    // files outside cache (a, sub/c, old/d) and nothing is found. The kept folder is k/cache
    // alone, since the earlier --keep applied only to that run.
    const ProgramResult json = scan({"--json", "--min-age", "7d", folder});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "{\"files\":0,\"total\":0,\"kept\":3,\"kept_folders\":1}\n");
}

TEST_F(ScanCommandTest, PrintsJsonObjectsAndNulTerminatedPathsByteForByte) {
    // The folder carries a trailing slash, as it appears inside the rows.
    const std::string folder = tree.path("json/");
    const std::vector<std::string> names = {"plain.tmp", "quote\"back\\new\nline\x01.tmp",
                                            "\xC3\xA9t\xC3\xA9.tmp", "bad\xFF.tmp",
                                            "sub\xFE/x.tmp"};
    for (std::size_t at = 0; at < names.size(); ++at) {
        // Sizes are 600, then 1, 2, 3 and 4, for a total of 610. The last name makes a folder
        // whose own name is not valid UTF-8.
        tree.file("json/" + names[at], at == 0 ? 600 : at);
    }

    const ProgramResult json = scan({"--json", "--pattern", "*.tmp", tree.path("json")});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.err, "");
    // The summary object must be the last line, after every row.
    ASSERT_TRUE(json.out.ends_with("\n{\"files\":5,\"total\":610}\n")) << json.out;
    // Everything before the summary is rows, sorted so the walk's order does not matter.
    std::vector<std::string> rows =
        sortedParts(json.out.substr(0, json.out.rfind("{\"files\"")), '\n');
    // A folder that is not valid UTF-8 comes in base64, whole.
    const std::string otherFolder = "{\"folder_base64\":\"";
    const auto other = std::find_if(rows.begin(), rows.end(), [&](const std::string& row) {
        return row.starts_with(otherFolder);
    });
    ASSERT_NE(other, rows.end()) << json.out;
    // The base64 alphabet has no '"', so the first quote after the prefix closes the value.
    const std::size_t end = other->find('"', otherFolder.size());
    EXPECT_EQ(fromBase64(other->substr(otherFolder.size(), end - otherFolder.size())),
              folder + "sub\xFE/");
    // Only the folder falls back to base64. The valid name x.tmp stays plain text.
    EXPECT_EQ(other->substr(end), "\",\"name\":\"x.tmp\",\"size\":4}");
    // The base64 row is removed so the four rows left can be compared as a whole.
    rows.erase(other);
    const std::string inFolder = "{\"folder\":\"" + folder + "\",";
    EXPECT_EQ(rows, sortedParts(inFolder + "\"name\":\"plain.tmp\",\"size\":600}\n" + inFolder +
                                    "\"name\":\"quote\\\"back\\\\new\\nline\\u0001.tmp\","
                                    "\"size\":1}\n" +
                                    inFolder + "\"name\":\"\xC3\xA9t\xC3\xA9.tmp\",\"size\":2}\n" +
                                    inFolder + "\"name_base64\":\"YmFk/y50bXA=\",\"size\":3}",
                                '\n'));

    // -0 prints each full path, folder plus name, as raw bytes with no escaping.
    const ProgramResult paths = scan({"-0", "--pattern", "*.tmp", tree.path("json")});
    EXPECT_EQ(paths.exitCode, 0) << paths.err;
    // The final path is terminated too, so splitting on NUL yields no stray trailing part.
    ASSERT_TRUE(paths.out.ends_with('\0')) << paths.out;
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        expected.push_back(folder + name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedParts(paths.out, '\0'), expected);
}

TEST_F(ScanCommandTest, SavesTheRowsItPrintsOrFailsWhenTheListCannotBeWritten) {
    tree.file("tmp/a.tmp", 700);
    const ProgramResult saved =
        scan({"--save", tree.path("found.list"), "--pattern", "*.tmp", tree.path("tmp")});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    // --save leaves standard output as it is without it.
    EXPECT_EQ(saved.out, tree.path("tmp") + "/\ta.tmp\t1k\nTotal Files: 1k\n");
    const std::string list = test::readFileText(tree.path("found.list"));
    EXPECT_TRUE(list.starts_with("korvane found files 2\n")) << list;
    // SIZE, then the change time, then the texts.
    const std::size_t size = list.find("\t700\t");
    ASSERT_NE(size, std::string::npos) << list;
    // size + 5 skips the 5 characters of "\t700\t", landing on the change time. The next tab ends
    // that time, and only digits may lie between.
    const std::size_t texts = list.find('\t', size + 5);
    ASSERT_NE(texts, std::string::npos) << list;
    EXPECT_EQ(list.find_first_not_of("0123456789", size + 5), texts) << list;
    // After the time come a tab, the folder, a tab, an empty field, a tab and the name, and the
    // list closes with "end" and its row count.
    EXPECT_EQ(list.substr(texts), "\t" + tree.path("tmp") + "/\t\ta.tmp\nend 1\n") << list;

    // A save into a missing folder fails the scan with exit 1.
    const ProgramResult refused =
        scan({"--save", tree.path("no/such/folder/list"), tree.path("tmp")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("cannot write"), std::string::npos) << refused.err;
}

/// The owner and permission bits of what is at the path itself, or nothing.
std::optional<std::pair<uid_t, mode_t>> ownerAndMode(const std::string& path) {
    // lstat does not follow a link, so a link at the path, like any other non-regular entry, gives
    // nullopt. Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops
    // the type bits.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return std::pair(status.st_uid, status.st_mode & 07777);
}

TEST_F(ScanCommandTest, SavesANewPrivateListInPlaceOfALinkAndLeavesNoTemporaryFile) {
    tree.file("tmp/a.tmp", 700);
    const std::string victim = tree.fileWithText("victim.txt", "not a list");
    // The list's path starts as a link to a file that must stay untouched.
    const std::string list = tree.link("lists/found.list", victim);
    // A relative folder is saved absolute, so a clean from elsewhere reaches the same files.
    const ProgramResult saved = test::runProgram(
        {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", tree.root(), KORVANE_CLI_PATH, "--settings",
         settings, "scan", "--save", list, "--pattern", "*.tmp", "tmp"});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    // Standard output shows the folder as given, relative. Only the saved list carries it
    // absolute.
    EXPECT_EQ(saved.out, "tmp/\ta.tmp\t1k\nTotal Files: 1k\n");

    EXPECT_EQ(test::readFileText(victim), "not a list");
    // The link was replaced by a regular file of our own, readable only by its owner.
    EXPECT_EQ(ownerAndMode(list), std::pair(::geteuid(), mode_t{0600}));
    EXPECT_NE(test::readFileText(list).find("\t" + tree.path("tmp") + "/\t\ta.tmp\n"),
              std::string::npos);
    // Only found.list may remain in lists, so no temporary file from the save is left beside it.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("lists"))) {
        entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"found.list"});
}

TEST_F(ScanCommandTest, AnotherUsersFileAtTheListsNameIsReplacedNotWrittenInto) {
    KORVANE_REQUIRE_OTHER_USERS();
    tree.file("tmp/a.tmp", 700);
    // The tree's root is opened to other users so they can reach shared, and shared lets anyone
    // create files.
    tree.setMode("", 0755);
    tree.folder("shared");
    tree.setMode("shared", 0777);
    const std::string list = tree.path("shared/found.list");
    // The other user makes the list first, to add a row of their choosing once it is saved.
    ASSERT_EQ(test::runAsUser(test::kIntruderUid,
                              [&] {
                                  // fchmod sets 0666 outright, since the mode given to open is
                                  // trimmed by the umask.
                                  const int fd = ::open(list.c_str(), O_CREAT | O_WRONLY, 0666);
                                  return fd >= 0 && ::fchmod(fd, 0666) == 0 ? 0 : 1;
                              }),
              0);

    const ProgramResult saved = scan({"--save", list, "--pattern", "*.tmp", tree.path("tmp")});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    // The file at the name is now ours with mode 0600, not the other user's file written into.
    EXPECT_EQ(ownerAndMode(list), std::pair(::geteuid(), mode_t{0600}));
    // With the old file gone, the other user cannot open the list for appending.
    EXPECT_EQ(test::runAsUser(test::kIntruderUid,
                              [&] {
                                  const int fd = ::open(list.c_str(), O_WRONLY | O_APPEND);
                                  return fd < 0 ? errno : 0;
                              }),
              EACCES);
}

}  // namespace
}  // namespace korvane
