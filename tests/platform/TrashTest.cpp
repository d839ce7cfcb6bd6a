// The Trash: entries in the home trash with their info files, unique names, a volume's own
// trash, refusals that leave the file in place, and a check against trash-cli where installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>

#include "platform/linux/LinuxFileOperations.h"
#include "platform/linux/LinuxPaths.h"
#include "platform/linux/Trash.h"
#include "platform/linux/TrashInfo.h"
#include "posix/Locations.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/OtherUser.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::entryExists;
using test::readFileText;

// Bytes outside the unreserved set become "%" plus two upper-case hex digits, while "/" stays. A
// blank becomes %20, "%" becomes %25, byte 0xFF becomes %FF, and each byte of a two-byte character
// is encoded on its own.
TEST(TrashInfoTest, EncodesPathBytesOutsideTheUnreservedSet) {
    struct Case {
        std::string path;
        std::string encoded;
    };
    const Case cases[] = {
        {"/home/ann/report.txt", "/home/ann/report.txt"},
        {"/a b/c%d", "/a%20b/c%25d"},
        {"/\xC3\xBC\x62\xFF", "/%C3%BCb%FF"},
        {"/x-_.!~*'()y", "/x-_.!~*'()y"},
        {"/q?#[]&=+$,;:@\\\"\n", "/q%3F%23%5B%5D%26%3D%2B%24%2C%3B%3A%40%5C%22%0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(encodeTrashInfoPath(c.path), c.encoded);
    }
}

TEST(TrashInfoTest, EntryNamesFitWithTheInfoExtension) {
    // With no suffix the name is kept as it is.
    EXPECT_EQ(trashEntryName("a.log", ""), "a.log");
    // The suffix is appended directly after the name.
    EXPECT_EQ(trashEntryName("a.log", ".2"), "a.log.2");
    // Two-byte characters past the room: the cut may not split one.
    std::string wide = "x";
    // "x" plus 130 two-byte characters makes 261 bytes, too long for a file name even before the
    // suffix.
    for (int i = 0; i < 130; ++i) {
        wide += "\xC3\xBC";
    }
    const std::string entry = trashEntryName(wide, ".17");
    // ".trashinfo" is 10 bytes, so the entry may be at most 245 bytes for its info file to fit in
    // a 255-byte name.
    EXPECT_LE(entry.size() + std::string(".trashinfo").size(), 255u);
    // The cut falls between whole characters, then the suffix follows; a split would leave a lone
    // byte before ".17".
    EXPECT_TRUE(entry.ends_with("\xC3\xBC.17")) << entry;
}

class TrashTest : public ::testing::Test {
protected:
    // Sends the file to the Trash as a clean does: from its open folder.
    Outcome trashFile(const std::string& path) {
        // The file is reached through its folder's descriptor, as a clean does.
        const std::string folder = parentOf(path);
        const std::string name = nameOf(path);
        UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat status {};
        // AT_SYMLINK_NOFOLLOW describes a link itself rather than its target. A missing folder or
        // entry stops here with the reason "missing".
        if (!fd.valid() || fstatat(fd.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return Outcome::failure("missing");
        }
        // Out values of moveIntoTrash that these tests do not check.
        int error = 0;
        DisposalOutcome::Place placed;
        // The file's device is passed along, and its recorded path is the folder's real location
        // plus the name.
        return trash.moveIntoTrash(fd.get(), name, status.st_dev, realLocation(folder) + "/" + name,
                                   error, placed);
    }

    test::TempTree scratch;
    // Points XDG_DATA_HOME into the scratch tree, so the home trash used here is
    // scratch/data/Trash.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", scratch.path("data")};
    std::string trashFolder = scratch.path("data/Trash");
    // Assigned afresh wherever a test starts what stands for a new clean.
    Trash trash;
};

TEST_F(TrashTest, MovesTheFileIntoTheHomeTrashWithItsInfo) {
    // A blank, a "%" and a two-byte character, all of which must be encoded in the info file.
    const std::string name = "a b%\xC3\xBC.txt";
    const std::string file = scratch.fileWithText("from/" + name, "contents");
    // Taken before trashing, so the deletion date is bracketed by this time and the time after.
    const std::time_t before = std::time(nullptr);

    const Outcome outcome = trashFile(file);

    ASSERT_TRUE(outcome.ok()) << outcome.reason();
    EXPECT_FALSE(entryExists(file));
    EXPECT_EQ(readFileText(trashFolder + "/files/" + name), "contents");
    const std::string info = readFileText(trashFolder + "/info/" + name + ".trashinfo");
    const std::string expectedPath =
        encodeTrashInfoPath(realLocation(scratch.root()) + "/from/" + name);
    EXPECT_NE(expectedPath.find("a%20b%25%C3%BC.txt"), std::string::npos);
    std::smatch match;
    // The info file must hold exactly these three lines and nothing else.
    ASSERT_TRUE(std::regex_match(info, match,
                                 std::regex("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=(.*)\n")))
        << info;
    EXPECT_EQ(match[1], expectedPath);
    const std::string date = match[2];
    // The clock may pass a second boundary during the move, so either second is accepted.
    EXPECT_TRUE(date == formatDeletionDate(before) ||
                date == formatDeletionDate(std::time(nullptr)))
        << date;
    struct stat status {};
    ASSERT_EQ(stat((trashFolder + "/files").c_str(), &status), 0);
    // The files folder of a newly made home trash is private.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(TrashTest, NeverReusesANameAlreadyInTheTrash) {
    const std::string first = scratch.fileWithText("one/x.log", "first");
    const std::string second = scratch.fileWithText("two/x.log", "second");
    // A leftover entry without an info file must not be overwritten either.
    scratch.fileWithText("data/Trash/files/x.log.2", "leftover");

    ASSERT_TRUE(trashFile(first).ok());
    const Outcome outcome = trashFile(second);

    ASSERT_TRUE(outcome.ok()) << outcome.reason();
    EXPECT_EQ(readFileText(trashFolder + "/files/x.log"), "first");
    EXPECT_EQ(readFileText(trashFolder + "/files/x.log.2"), "leftover");
    // "x.log" is taken by the first file and "x.log.2" by the leftover, so the second file gets
    // "x.log.3".
    EXPECT_EQ(readFileText(trashFolder + "/files/x.log.3"), "second");
    EXPECT_NE(readFileText(trashFolder + "/info/x.log.3.trashinfo").find("/two/x.log\n"),
              std::string::npos);
    // The leftover is not adopted: no info file is written for it.
    EXPECT_FALSE(entryExists(trashFolder + "/info/x.log.2.trashinfo"));
}

TEST_F(TrashTest, RecordsTheRealPathOfAStartingFolderReachedThroughALink) {
    const std::string real = realLocation(scratch.root());
    const std::string link = scratch.path("link");
    scratch.fileWithText("first/sub/a.tmp", "x");
    // The clean starts from a path that runs through this link.
    std::filesystem::create_directory_symlink(scratch.root(), link);
    LinuxFileOperations files;

    // An empty folder argument, since the Trash needs no configured target.
    const DisposalOutcome outcome = files.startDisposal(DeleteOption::Trash, {})
                                        ->dispose(test::foundRow(link + "/first", "sub/a.tmp"));

    ASSERT_TRUE(outcome.disposedOf()) << outcome.reason();
    // The info records the real path, not the path through the link.
    EXPECT_NE(readFileText(trashFolder + "/info/a.tmp.trashinfo").find(real + "/first/sub/a.tmp\n"),
              std::string::npos);
}

TEST_F(TrashTest, RecreatesTheHomeTrashWhenItWasRemovedBetweenCleans) {
    ASSERT_TRUE(trashFile(scratch.fileWithText("a.tmp", "x")).ok());
    // Removes the whole trash between the two cleans.
    std::filesystem::remove_all(trashFolder);

    // A new Trash, as a new clean would have.
    trash = Trash();
    const Outcome outcome = trashFile(scratch.fileWithText("b.tmp", "x"));

    ASSERT_TRUE(outcome.ok()) << outcome.reason();
    EXPECT_TRUE(entryExists(trashFolder + "/files/b.tmp"));
    EXPECT_TRUE(entryExists(trashFolder + "/info/b.tmp.trashinfo"));
}

TEST_F(TrashTest, KeepsAVeryLongNameWholeInItsInfo) {
    // 250 bytes plus ".trashinfo" exceeds 255, so the entry name must be shortened.
    const std::string name = std::string(250, 'n');
    const std::string file = scratch.fileWithText(name, "x");

    const Outcome outcome = trashFile(file);

    ASSERT_TRUE(outcome.ok()) << outcome.reason();
    // The shortened entry name is used for both the entry and its info file, yet the info's Path
    // keeps the full name.
    const std::string entry = trashEntryName(name, "");
    EXPECT_TRUE(entryExists(trashFolder + "/files/" + entry));
    EXPECT_NE(readFileText(trashFolder + "/info/" + entry + ".trashinfo").find("/" + name + "\n"),
              std::string::npos);
}

TEST_F(TrashTest, LeavesTheFileInPlaceWhenTheHomeTrashCannotBeMade) {
    // The home trash cannot be created where a plain file stands in the way.
    scratch.fileWithText("blocked", "not a folder");
    // The trash would have to be made below a plain file, which fails with "Not a directory".
    test::ScopedEnvironment blocked("XDG_DATA_HOME", scratch.path("blocked/data"));
    const std::string file = scratch.fileWithText("keep.tmp", "kept");
    const Outcome outcome = trashFile(file);
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.reason().find("Not a directory"), std::string::npos) << outcome.reason();
    EXPECT_EQ(readFileText(file), "kept");
}

TEST_F(TrashTest, UsesTheTrashAtTheTopOfAnotherVolume) {
    const std::string volume = scratch.mountSmallVolume("volume");
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    const std::string uid = std::to_string(getuid());
    const std::string file = scratch.fileWithText("volume/sub dir/v.tmp", "on the volume");

    const Outcome outcome = trashFile(file);

    ASSERT_TRUE(outcome.ok()) << outcome.reason();
    // A volume's own trash is .Trash-<uid> at the top of the volume.
    const std::string own = volume + "/.Trash-" + uid;
    EXPECT_EQ(readFileText(own + "/files/v.tmp"), "on the volume");
    // On a volume the Path is relative to the volume's top, and it is encoded like any other.
    EXPECT_NE(readFileText(own + "/info/v.tmp.trashinfo").find("\nPath=sub%20dir/v.tmp\n"),
              std::string::npos);
    struct stat status {};
    ASSERT_EQ(stat(own.c_str(), &status), 0);
    // A newly made volume trash is private.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // A file on the volume does not go to the home trash.
    EXPECT_FALSE(entryExists(trashFolder + "/files/v.tmp"));

    // In the next clean, a shared .Trash with the sticky bit takes precedence, one folder
    // per user.
    std::filesystem::create_directory(volume + "/.Trash");
    // Only with the sticky bit is the shared .Trash used, with a folder for each user inside it.
    chmod((volume + "/.Trash").c_str(), 01777);
    trash = Trash();
    ASSERT_TRUE(trashFile(scratch.fileWithText("volume/w.tmp", "x")).ok());
    EXPECT_TRUE(entryExists(volume + "/.Trash/" + uid + "/files/w.tmp"));

    // Without the sticky bit it is not used; a .Trash-uid that is not a folder is refused.
    chmod((volume + "/.Trash").c_str(), 0777);
    trash = Trash();
    std::filesystem::remove_all(own);
    // A plain file now stands where .Trash-<uid> would be, so this trash cannot be used either.
    scratch.fileWithText("volume/.Trash-" + uid, "in the way");
    const std::string kept = scratch.fileWithText("volume/k.tmp", "kept");
    const Outcome refused = trashFile(kept);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(readFileText(kept), "kept");
    // The refused file stays where it is, and nothing goes into the non-sticky .Trash.
    EXPECT_FALSE(entryExists(volume + "/.Trash/" + uid + "/files/k.tmp"));
}

TEST_F(TrashTest, AHomeTrashOthersCouldSteerIsNotUsed) {
    struct Case {
        const char* what;
        bool needsOtherUsers;
        // Builds the home trash that must be refused.
        void (*prepare)(test::TempTree&);
    };
    // A trash the group may write, a link to it owned by another user, and a folder owned by
    // another user: each lets someone else control where trashed files go.
    const Case cases[] = {
        {"open to its group", false,
         [](test::TempTree& s) {
             s.folder("data/Trash");
             s.setMode("data/Trash", 0770);
         }},
        {"another user's link in its place", true,
         [](test::TempTree& s) {
             s.folder("elsewhere");
             s.link("data/Trash", s.path("elsewhere"));
             // lchown gives the link itself, not its target, to the intruder.
             lchown(s.path("data/Trash").c_str(), test::kIntruderUid, test::kIntruderUid);
         }},
        {"another user's folder", true,
         [](test::TempTree& s) {
             s.folder("data/Trash");
             chown(s.path("data/Trash").c_str(), test::kIntruderUid, test::kIntruderUid);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases that change ownership are passed over when other users cannot be played.
        if (c.needsOtherUsers && !test::canPlayOtherUsers()) {
            continue;
        }
        // Each case starts without a home trash and without the link's target.
        std::filesystem::remove_all(scratch.path("data"));
        std::filesystem::remove_all(scratch.path("elsewhere"));
        c.prepare(scratch);
        const std::string file = scratch.fileWithText("home side/t.tmp", "kept");
        trash = Trash();

        const Outcome outcome = trashFile(file);

        EXPECT_FALSE(outcome.ok());
        EXPECT_NE(outcome.reason().find("Trash folder"), std::string::npos) << outcome.reason();
        EXPECT_EQ(readFileText(file), "kept");
        // Nothing was made through the link in the folder it points to.
        EXPECT_FALSE(entryExists(scratch.path("elsewhere/files")));
    }
}

TEST_F(TrashTest, AFileReachedThroughABindMountGoesToThatMountsTrash) {
    // The home filesystem mounted a second time elsewhere: the file is on the home trash's
    // filesystem, yet no rename can take it there across the two mounts.
    scratch.fileWithText("home side/b.tmp", "bound");
    const std::string bound = scratch.folder("bound");
    // A bind mount of the file's own folder keeps the filesystem but adds a mount boundary. The
    // test is skipped when mounting is refused.
    if (mount(scratch.path("home side").c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "bind mounts are not allowed here";
    }
    // Detaches the bind mount when the test ends, including after a failed ASSERT. MNT_DETACH lets
    // the detach happen even if something is still in use.
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{bound};

    const Outcome outcome = trashFile(bound + "/b.tmp");

    ASSERT_TRUE(outcome.ok()) << outcome.reason();
    // The bind mount's top serves as the volume: its trash is .Trash-<uid> there.
    const std::string own = bound + "/.Trash-" + std::to_string(getuid());
    EXPECT_EQ(readFileText(own + "/files/b.tmp"), "bound");
    // The Path is relative to the mount's top, here just the name.
    EXPECT_NE(readFileText(own + "/info/b.tmp.trashinfo").find("\nPath=b.tmp\n"),
              std::string::npos);
    EXPECT_FALSE(entryExists(bound + "/b.tmp"));
    // The home trash received no entry.
    EXPECT_FALSE(entryExists(trashFolder + "/info/b.tmp.trashinfo"));
}

// Runs a command with HOME and XDG_DATA_HOME set for it, returning its standard output.
std::string runWithHome(const std::string& command, const std::string& home,
                        const std::string& dataHome, const std::string& input = {}) {
    // Runs in the given home with HOME and XDG_DATA_HOME set, and merges error output into the
    // output. Any input is passed as a here-document.
    const std::string line = "cd '" + home + "' && HOME='" + home + "' XDG_DATA_HOME='" + dataHome +
                             "' " + command + " 2>&1" +
                             (input.empty() ? "" : " <<'EOF'\n" + input + "\nEOF");
    std::string output;
    // Reads all output line by line until the command ends. An empty string means the command
    // could not be started or printed nothing.
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

TEST_F(TrashTest, TrashCliListsAndRestoresOurEntries) {
    // Both commands must be installed; otherwise the check is skipped.
    if (access("/usr/bin/trash-list", X_OK) != 0 || access("/usr/bin/trash-restore", X_OK) != 0) {
        GTEST_SKIP() << "trash-cli is not installed";
    }
    const std::string home = realLocation(scratch.root());
    const std::string name = "odd name %\xC3\xA9.tmp";
    const std::string file = scratch.fileWithText(name, "restore me");
    ASSERT_TRUE(trashFile(file).ok());
    // Takes the 19 characters after "DeletionDate=", which is 13 characters long. Those 19
    // characters are the date and time.
    const std::string date =
        readFileText(trashFolder + "/info/" + name + ".trashinfo")
            .substr(
                readFileText(trashFolder + "/info/" + name + ".trashinfo").find("DeletionDate=") +
                    13,
                19);

    const std::string listed = runWithHome("trash-list", home, scratch.path("data"));
    std::string shownDate = date;
    // trash-list shows a blank where the info file has the separator at index 10.
    shownDate[10] = ' ';
    // The listing shows the date and the decoded full path.
    EXPECT_NE(listed.find(shownDate + " " + home + "/" + name), std::string::npos) << listed;

    // Answers "0" to trash-restore's prompt, choosing the first entry listed.
    runWithHome("trash-restore", home, scratch.path("data"), "0");
    EXPECT_EQ(readFileText(home + "/" + name), "restore me");
    // After the restore no info file is left for the entry.
    EXPECT_FALSE(entryExists(trashFolder + "/info/" + name + ".trashinfo"));
}

}  // namespace
}  // namespace korvane
