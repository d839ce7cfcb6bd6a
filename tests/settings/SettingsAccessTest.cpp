// The access object on real files: value forms, fresh reads, batches, atomic replacement and
// writes that fail without harming the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/SettingsAccess.h"
#include "settings/SettingsLock.h"
#include "settings/UserError.h"
#include "support/FileText.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The names in a folder, to show that no temporary file is left behind.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The order in which a folder is listed is unspecified, so the names are sorted before tests
    // compare them with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// Members initialise in declaration order, so tree_ must stay above folder_ and file_; each test
// gets a fresh temporary tree.
class SettingsAccessTest : public ::testing::Test {
protected:
    korvane::test::TempTree tree_;
    const fs::path folder_ = tree_.root();
    const fs::path file_ = folder_ / "krvane.ini";
};

TEST_F(SettingsAccessTest, MissingFileGivesDefaultsAndFirstWriteCreatesFolders) {
    // Neither "a" nor "b" exists yet, so the reads must fall back to their defaults, and removing
    // a key from a missing file must create nothing.
    const fs::path nested = folder_ / "a" / "b" / "krvane.ini";
    SettingsAccess settings(nested.string());
    EXPECT_EQ(settings.readText("Main", "FirstRun", "dflt"), "dflt");
    EXPECT_EQ(settings.readInteger("Main", "FirstRun", 1), 1);
    EXPECT_TRUE(settings.readFlag("Schedule", "AutoScan", true));
    EXPECT_FALSE(settings.readFlag("Settings", "AutoErase", false));
    settings.removeKey("Main", "FirstRun");
    EXPECT_FALSE(fs::exists(folder_ / "a"));

    // The first write creates both folders and the file; masking with perms::all compares only the
    // nine permission bits, expecting 0600 for the file and 0700 for the folder.
    settings.writeInteger("Main", "FirstRun", 0);
    EXPECT_EQ(korvane::test::readFileText(nested), "[Main]\nFirstRun=0\n");
    EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(folder_ / "a").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SettingsAccessTest, ReadsValuesByTheirForms) {
    // Each row is one stored value and what each reader makes of it.
    struct FormCase {
        std::string stored;  // the value line's text after "K="
        std::string text;
        std::int32_t integer;  // read with the default 7
        bool flagWithDefaultOn;
        bool flagWithDefaultOff;
    };
    // Worked rows: "yes", "4 2" and "" are no whole number, so readInteger gives the default 7 and
    // readFlag gives its own default; "0x10" and "$10" both read as 16; "2147483648" is one past
    // the 32-bit maximum, so it too gives 7.
    const FormCase cases[] = {
        {"1", "1", 1, true, true},
        {"0", "0", 0, false, false},
        {"2", "2", 2, true, true},
        {"-1", "-1", -1, true, true},
        {"yes", "yes", 7, true, false},
        {"", "", 7, true, false},
        {"0x10", "0x10", 16, true, true},
        {"$10", "$10", 16, true, true},
        {"  42  ", "42", 42, true, true},
        {"4 2", "4 2", 7, true, false},
        {"2147483648", "2147483648", 7, true, false},
    };
    for (const FormCase& item : cases) {
        SCOPED_TRACE("stored '" + item.stored + "'");
        // Each case rewrites the file and builds a new access object, so no parsing carries over
        // from the case before.
        korvane::test::writeFileText(file_, "[S]\nK=" + item.stored + "\n");
        const SettingsAccess settings(file_.string());
        EXPECT_EQ(settings.readText("S", "K", "dflt"), item.text);
        EXPECT_EQ(settings.readInteger("S", "K", 7), item.integer);
        EXPECT_EQ(settings.readFlag("S", "K", true), item.flagWithDefaultOn);
        EXPECT_EQ(settings.readFlag("S", "K", false), item.flagWithDefaultOff);
    }
}

TEST_F(SettingsAccessTest, OnlyListReadsComeBackUncut) {
    const std::string longValue = "  " + std::string(1500, 'x') + "  ";
    korvane::test::writeFileText(file_, "[S]\nK=" + longValue + "\n");
    const SettingsAccess settings(file_.string());
    // readText trims the two spaces on each side and then keeps at most 1023 characters;
    // readListText trims but keeps all 1500, and gives the default for a missing key.
    EXPECT_EQ(settings.readText("S", "K", ""), std::string(1023, 'x'));
    EXPECT_EQ(settings.readListText("S", "K", ""), std::string(1500, 'x'));
    EXPECT_EQ(settings.readListText("S", "Missing", "d"), "d");
}

TEST_F(SettingsAccessTest, EveryOperationReadsTheFileAfresh) {
    SettingsAccess settings(file_.string());
    // The file does not exist yet, so this write creates it; the hand edit below then replaces the
    // whole text.
    settings.writeText("S", "K", "mine");
    korvane::test::writeFileText(file_, "; edited by hand\n[S]\nK=theirs\n");
    EXPECT_EQ(settings.readText("S", "K", ""), "theirs");
    settings.writeFlag("S", "F", true);
    // The write keeps the hand-written comment line and adds F after the last key of [S].
    EXPECT_EQ(korvane::test::readFileText(file_), "; edited by hand\n[S]\nK=theirs\nF=1\n");
}

TEST_F(SettingsAccessTest, AnEditInPlaceOfTheSameSizeIsSeenByTheNextRead) {
    // Reads share one parsing of the file while it stays the same; an edit that keeps the
    // file's inode and size still shows in its times.
    korvane::test::writeFileText(file_, "[S]\nK=1\n");
    SettingsAccess settings(file_.string());
    EXPECT_EQ(settings.readText("S", "K", ""), "1");
    {
        // In "[S]\nK=1\n" offset 6 holds the value '1', so one byte is overwritten and the file
        // keeps its inode and size.
        std::fstream file(file_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(6);
        file << '2';
    }
    // Both times are set to one second after the epoch, which differs from the times of the first
    // write, so only the times show the change; flag 0 follows links.
    const struct timespec times[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), times, 0), 0);
    EXPECT_EQ(settings.readText("S", "K", ""), "2");
}

TEST_F(SettingsAccessTest, AFileLargerThanTheBoundIsRefusedAsAnUnreadableOneIs) {
    // The text is 8 bytes of header, kMaxReadBytes semicolons and a newline, so it passes the
    // bound by 9 bytes.
    const std::string text = "[S]\nK=1\n" + std::string(kMaxReadBytes, ';') + "\n";
    korvane::test::writeFileText(file_, text);
    SettingsAccess settings(file_.string());
    EXPECT_EQ(settings.readText("S", "K", "default"), "default");
    EXPECT_THROW(settings.writeText("S", "K", "2"), UserError);
    // An unchanged size shows the refused write did not replace the file.
    EXPECT_EQ(fs::file_size(file_), text.size());
}

TEST_F(SettingsAccessTest, ReplacementKeepsPermissionsAndLeavesNoTemporaryFile) {
    korvane::test::writeFileText(file_, "[S]\nK=1\n");
    // Mode 0644 is set before the write; the replacement must copy it rather than use the 0600
    // that a new file gets.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    SettingsAccess settings(file_.string());
    settings.writeText("S", "K", "2");
    EXPECT_EQ(korvane::test::readFileText(file_), "[S]\nK=2\n");
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // Only the file and its lock, named by adding ".lock", remain.
    EXPECT_EQ(namesIn(folder_), (std::vector<std::string>{"krvane.ini", "krvane.ini.lock"}));
}

TEST_F(SettingsAccessTest, ANoOpWriteOrRemovalLeavesTheFileUntouched) {
    // CRLF endings and spaces around the key and value: the stored value still reads as "1", so
    // writing "1" changes nothing.
    korvane::test::writeFileText(file_, "[S]\r\nK = 1 \r\n");
    struct stat before {};
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);
    SettingsAccess settings(file_.string());
    settings.writeText("S", "K", "1");
    settings.removeKey("S", "Absent");
    struct stat after {};
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    // A replacement puts a new file in place, which would give a new inode, so an equal inode
    // shows the file was never rewritten.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(korvane::test::readFileText(file_), "[S]\r\nK = 1 \r\n");
}

TEST_F(SettingsAccessTest, RefusedWritesFailWithTheDisplayNameAndChangeNothing) {
    korvane::test::writeFileText(file_, "[S]\nK=1\n");
    // The second argument is the name shown in error messages.
    SettingsAccess settings(file_.string(), "MY.INI");
    try {
        // A value holding line breaks would add its own [Injected] section, so the write is
        // refused; on the next line a key holding '=' is refused too.
        settings.writeText("S", "K", "2\n[Injected]\nX=1");
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), "Unable to write to MY.INI");
    }
    EXPECT_THROW(settings.writeText("S", "A=B", "1"), UserError);
    EXPECT_EQ(korvane::test::readFileText(file_), "[S]\nK=1\n");
}

TEST_F(SettingsAccessTest, AFolderInTheFilesPlaceIsNeverReplaced) {
    // A folder, with a file in it, stands where the settings file should be.
    fs::create_directory(file_);
    korvane::test::writeFileText(file_ / "inside", "x");
    SettingsAccess settings(file_.string());
    EXPECT_EQ(settings.readText("S", "K", "dflt"), "dflt");
    EXPECT_THROW(settings.writeText("S", "K", "1"), UserError);
    // A batch that cannot be committed must throw at commitBatch, not at the buffered write.
    settings.beginBatch();
    settings.writeText("S", "K", "1");
    EXPECT_THROW(settings.commitBatch(), UserError);
    EXPECT_EQ(korvane::test::readFileText(file_ / "inside"), "x");
    EXPECT_EQ(namesIn(folder_), (std::vector<std::string>{"krvane.ini", "krvane.ini.lock"}));
}

// A settings file kept elsewhere (a dotfiles folder) stays a link: its final target gets the
// new text, with the temporary file and the lock beside the target.
TEST_F(SettingsAccessTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    // An '@' at the start of a target text marks it as absolute: folder_ is put in front of the
    // rest.
    struct LinkCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, its target text
    };
    const LinkCase cases[] = {
        {"relative", {{"krvane.ini", "dotfiles/real.ini"}}},
        {"absolute", {{"krvane.ini", "@/dotfiles/real.ini"}}},
        {"chain", {{"krvane.ini", "middle.ini"}, {"middle.ini", "dotfiles/real.ini"}}},
    };
    for (const LinkCase& item : cases) {
        SCOPED_TRACE(item.name);
        // Each case starts from an empty folder, so the links of the case before are gone.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "dotfiles");
        const fs::path target = folder_ / "dotfiles" / "real.ini";
        korvane::test::writeFileText(target, "[S]\nK=1\n");
        for (const auto& [name, text] : item.links) {
            // For example "@/dotfiles/real.ini" becomes folder_ followed by "/dotfiles/real.ini";
            // other texts stay relative to the link's folder.
            const std::string resolved = text[0] == '@' ? folder_.string() + text.substr(1) : text;
            fs::create_symlink(resolved, folder_ / name);
        }
        SettingsAccess settings(file_.string());
        settings.writeText("S", "J", "2");
        settings.beginBatch();
        settings.writeText("S", "B", "3");
        settings.commitBatch();
        EXPECT_TRUE(fs::is_symlink(file_));
        EXPECT_EQ(korvane::test::readFileText(target), "[S]\nK=1\nJ=2\nB=3\n");
        // The lock and any temporary file sit beside the final target, even through a chain of two
        // links.
        EXPECT_EQ(namesIn(folder_ / "dotfiles"),
                  (std::vector<std::string>{"real.ini", "real.ini.lock"}));
    }
}

// Temporary files of a replacement that was killed go at the next change, and only they: the
// exact name of ours, a regular file.
TEST_F(SettingsAccessTest, TheNextChangeRemovesStaleTemporaryFilesOnly) {
    korvane::test::writeFileText(file_, "[S]\nK=1\n");
    // Stale names are a dot, the file name, a dot and exactly six letters or digits.
    const std::vector<std::string> stale = {".krvane.ini.Ab3xZ9", ".krvane.ini.000000"};
    // Each kept name misses that form by one point: five or seven characters, a hyphen, a prefix,
    // another file name, no leading dot, or the lock.
    const std::vector<std::string> kept = {
        ".krvane.ini.Ab3xZ", ".krvane.ini.Ab3xZ90", ".krvane.ini.Ab-xZ9", "x.krvane.ini.Ab3xZ9",
        ".other.ini.Ab3xZ9", "krvane.ini.Ab3xZ9",   ".krvane.ini.lock",
    };
    for (const std::string& name : stale)
        korvane::test::writeFileText(folder_ / name, "[S]\nhalf");
    for (const std::string& name : kept)
        korvane::test::writeFileText(folder_ / name, "not ours");
    // A folder and a link that match the stale form are kept, since only regular files are
    // removed.
    fs::create_directory(folder_ / ".krvane.ini.Dir123");
    fs::create_symlink("krvane.ini", folder_ / ".krvane.ini.Lnk123");

    SettingsAccess settings(file_.string());
    settings.writeText("S", "K", "2");
    // The expected listing is the kept names plus the folder, the link, the file and its lock,
    // sorted as namesIn sorts.
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(),
                    {".krvane.ini.Dir123", ".krvane.ini.Lnk123", "krvane.ini", "krvane.ini.lock"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder_), expected);
    EXPECT_EQ(korvane::test::readFileText(file_), "[S]\nK=2\n");
}

// Two processes changing the file at once, by single writes and by batches, lose no key: each
// change holds the lock from its read to its replacement.
TEST_F(SettingsAccessTest, ConcurrentWritersLoseNothing) {
    // Each writer writes 300 keys; every third one (i % 3 == 2) goes through a batch that also
    // records i, so the last batched i is 299, kKeysPerWriter - 1.
    constexpr int kKeysPerWriter = 300;
    const auto writer = [this](char name) {
        SettingsAccess settings(file_.string());
        for (int i = 0; i < kKeysPerWriter; ++i) {
            const std::string key = std::string(1, name) + std::to_string(i);
            if (i % 3 == 2) {
                settings.beginBatch();
                settings.writeText("S", key, "v");
                settings.writeText("Batch" + std::string(1, name), "Last", std::to_string(i));
                settings.commitBatch();
            } else {
                settings.writeText("S", key, "v");
            }
        }
    };
    std::vector<pid_t> children;
    for (const char name : {'a', 'b'}) {
        // Each writer runs in its own process with its own access object, so only the file lock
        // keeps their changes apart.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves through _exit on both paths, so it never returns into the test
            // program; status 1 marks a thrown error.
            try {
                writer(name);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A fresh reader checks all 600 keys; "lost" shows any key that a concurrent replacement
    // dropped.
    const SettingsAccess settings(file_.string());
    for (const char name : {'a', 'b'}) {
        for (int i = 0; i < kKeysPerWriter; ++i) {
            const std::string key = std::string(1, name) + std::to_string(i);
            EXPECT_EQ(settings.readText("S", key, "lost"), "v") << key;
        }
        EXPECT_EQ(settings.readInteger("Batch" + std::string(1, name), "Last", -1),
                  kKeysPerWriter - 1);
    }
}

// The lock of one settings file is exclusive until released; a link and its target share it.
TEST_F(SettingsAccessTest, TheLockIsExclusiveUntilReleased) {
    korvane::test::writeFileText(file_, "[S]\nK=1\n");
    fs::create_symlink(file_, folder_ / "link.ini");
    // The link resolves to file_, so both names give the same lock path.
    EXPECT_EQ(settingsLockPath((folder_ / "link.ini").string()), file_.string() + ".lock");
    {
        // While held is in scope, a second acquire with no wait fails even within this process;
        // leaving the scope releases the lock, so the acquire below succeeds.
        std::optional<SettingsLock> held = SettingsLock::acquire(settingsLockPath(file_.string()));
        ASSERT_TRUE(held);
        EXPECT_FALSE(
            SettingsLock::acquire(settingsLockPath(file_.string()), std::chrono::milliseconds(0)));
    }
    EXPECT_TRUE(
        SettingsLock::acquire(settingsLockPath(file_.string()), std::chrono::milliseconds(0)));
}

TEST_F(SettingsAccessTest, BatchIsSeenByReadsAndReachesTheDiskOnlyOnCommit) {
    korvane::test::writeFileText(file_, "[S]\nK=1\n");
    SettingsAccess settings(file_.string());
    settings.beginBatch();
    settings.writeText("S", "K", "2");
    settings.writeInteger("T", "N", -3);
    // After the removal the read below finds no K in the batch and returns "x", so K becomes "xy".
    settings.removeKey("S", "K");
    settings.writeText("S", "K", settings.readText("S", "K", "x") + "y");
    EXPECT_EQ(settings.readInteger("T", "N", 0), -3);
    // Until commit the disk keeps the old text, though reads already see the batch.
    EXPECT_EQ(korvane::test::readFileText(file_), "[S]\nK=1\n");
    settings.commitBatch();
    // The new section [T] is appended after a blank line.
    EXPECT_EQ(korvane::test::readFileText(file_), "[S]\nK=xy\n\n[T]\nN=-3\n");

    // Back to key-by-key: a write goes to the disk at once.
    settings.writeText("S", "K", "z");
    EXPECT_EQ(korvane::test::readFileText(file_), "[S]\nK=z\n\n[T]\nN=-3\n");
}

TEST_F(SettingsAccessTest, UncommittedBatchIsDiscarded) {
    korvane::test::writeFileText(file_, "[S]\nK=1\n");
    {
        // The object is destroyed without commitBatch, so its buffered write is dropped.
        SettingsAccess settings(file_.string());
        settings.beginBatch();
        settings.writeText("S", "K", "2");
    }
    EXPECT_EQ(korvane::test::readFileText(file_), "[S]\nK=1\n");
}

// A failing write leaves the old file whole: run as an unprivileged user against a folder it
// cannot write to (as root, in a child process that gives up root first).
TEST_F(SettingsAccessTest, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    const std::string old = "; keep me\n[S]\nK=1\n";
    korvane::test::writeFileText(file_, old);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    // The folder becomes 0555: the old file stays readable, but no new file can be made beside it.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    // The lambda returns true only when the write throws UserError with this message; with no
    // display name given, the message names KRVANE.INI.
    auto attempt = [this] {
        SettingsAccess settings(file_.string());
        try {
            settings.writeText("S", "K", "2");
        } catch (const UserError& error) {
            return std::string(error.what()) == "Unable to write to KRVANE.INI";
        }
        return false;
    };
    // Root would pass the folder's permissions, so as root the attempt runs in a child that drops
    // root; setgid must come before setuid, since after setuid the group can no longer be changed.
    if (::geteuid() != 0) {
        EXPECT_TRUE(attempt());
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(dropped && attempt() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(korvane::test::readFileText(file_), old);
    // Not even a lock file appears, since the folder refuses new entries.
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"krvane.ini"});
}

// The same on a full disk: a small tmpfs filled to the last byte (needs root to mount).
TEST_F(SettingsAccessTest, WriteOnAFullDiskFailsAndKeepsTheOldFile) {
    // An empty path means the volume could not be mounted, and the test is skipped.
    const fs::path mountPoint = tree_.mountSmallVolume("tiny");
    if (mountPoint.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    const fs::path file = mountPoint / "krvane.ini";
    // The old value is 5000 bytes; the filler writes 4096-byte blocks until a write fails, leaving
    // no room for a 6000-byte replacement.
    const std::string old = "[S]\nK=" + std::string(5000, 'o') + "\n";
    korvane::test::writeFileText(file, old);
    {
        std::ofstream filler(mountPoint / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    SettingsAccess settings(file.string());
    // Both a single write and a batch commit must fail, and neither may leave a temporary file or
    // harm the old text.
    EXPECT_THROW(settings.writeText("S", "K", std::string(6000, 'n')), UserError);
    settings.beginBatch();
    settings.writeText("S", "J", std::string(6000, 'n'));
    EXPECT_THROW(settings.commitBatch(), UserError);
    EXPECT_EQ(korvane::test::readFileText(file), old);
    EXPECT_EQ(namesIn(mountPoint),
              (std::vector<std::string>{"filler", "krvane.ini", "krvane.ini.lock"}));
}

}  // namespace
}  // namespace korvane
