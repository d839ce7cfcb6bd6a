// The folder for moved files against other local users: a copy across filesystems never hands
// out a setuid program nor stays beside a file that cannot be removed, keeps holes and is not
// started without room; a folder reached through another user's link, owned by another user
// or open to others refuses the whole clean; the user's own links lead to a private folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/linux/LinuxFileOperations.h"
#include "posix/WriteAll.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/OtherUser.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::entryExists;
using test::foundRow;
using test::kCleanerUid;
using test::kIntruderUid;
using test::readFileText;

// One row's result as decoded from the child's report: the outcome kind and its reason text.
struct Seen {
    DisposalOutcome::Kind kind;
    std::string reason;
};

// Moves the rows in one clean run by the user (0: root), in a child process.
std::vector<Seen> moveAs(uid_t user, const std::string& folder,
                         const std::vector<FoundFile>& rows) {
    // The clean runs in a child process, so its outcomes come back through this pipe rather than
    // through shared memory.
    int channel[2];
    if (pipe(channel) != 0) {
        // Without a pipe no row is reported, so a caller's size check fails instead of reading
        // anything.
        return {};
    }
    const int status = test::runAsUser(user, [&] {
        // The child only writes, so it drops its copy of the read end.
        close(channel[0]);
        LinuxFileOperations files;
        const auto session = files.startDisposal(DeleteOption::MoveToFolder, folder);
        std::string report;
        for (const FoundFile& row : rows) {
            const DisposalOutcome outcome = session->dispose(row);
            // Each row becomes one digit for the kind, then the reason, then a newline. For
            // example, kind 2 with reason "x" is sent as "2x\n". This relies on kinds staying
            // below 10 and reasons holding no newline, since the reader splits at each newline.
            report += static_cast<char>('0' + static_cast<int>(outcome.kind()));
            report += outcome.reason() + "\n";
        }
        // The child exits with 0 only when the whole report reached the pipe.
        return writeAll(channel[1], report) == 0 ? 0 : 1;
    });
    // The parent closes its write end before reading. Otherwise read would never see end of file
    // once the report is drained, and the loop would block.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    // Reads until end of file or an error, appending each chunk in order.
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(count));
    }
    close(channel[0]);
    // An EXPECT rather than an ASSERT, so whatever rows did arrive are still returned and checked
    // by the caller.
    EXPECT_EQ(status, 0);
    std::vector<Seen> seen;
    // Splits the report at each newline. The first byte gives the kind and the rest gives the
    // reason: "1cannot be removed\n" becomes kind 1 with reason "cannot be removed". Text after
    // the last newline is dropped.
    for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos;
         start = end + 1) {
        seen.push_back({static_cast<DisposalOutcome::Kind>(report[start] - '0'),
                        report.substr(start + 1, end - start - 1)});
    }
    return seen;
}

// Gives the path to the user as owner and as group (the same number), then sets the mode. A failed
// ASSERT here returns only from this helper.
void own(const std::string& path, uid_t user, mode_t mode) {
    ASSERT_EQ(chown(path.c_str(), user, user), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// lchown changes the link itself, not its target, so the link is what appears owned by the user.
void ownLink(const std::string& path, uid_t user) {
    ASSERT_EQ(lchown(path.c_str(), user, user), 0) << path;
}

// Counts the entries in the folder; the directory iterator never yields "." or "..".
std::size_t entriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

class MoveTargetTest : public ::testing::Test {
protected:
    // Runs before each test.
    void SetUp() override {
        // The dropped users must reach the tree and its volume.
        ASSERT_EQ(chmod(scratch.root().c_str(), 0755), 0);
    }

    // A 4 MB volume that is not the scratch tree's filesystem; empty when none can be mounted.
    std::string otherFilesystem() {
        // The volume lies inside the scratch tree and is empty when mounting is refused.
        const std::string volume = scratch.mountSmallVolume("volume");
        if (!volume.empty()) {
            // Lets the dropped users into the volume; a failure shows up later as a refused move.
            chmod(volume.c_str(), 0755);
        }
        return volume;
    }

    // The per-test temporary tree that every path and volume in these tests lives under.
    test::TempTree scratch;
};

TEST_F(MoveTargetTest, ACopyNeverHandsOutAnotherUsersSetuidProgramNorStaysBesideIt) {
    KORVANE_REQUIRE_OTHER_USERS();
    const std::string volume = otherFilesystem();
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    // The intruder's setuid, setgid and sticky program lies in a folder the cleaner cleans.
    struct Case {
        // Text naming the case, shown in failure traces.
        const char* where;
        // Owner of the folder that holds the program.
        uid_t folderOwner;
        // Mode of that folder; 01777 adds the sticky bit to 0777.
        mode_t folderMode;
        // User who runs the clean; 0 is root.
        uid_t cleaner;
        // True when the program must leave its folder and exactly one copy must land on the
        // volume.
        bool moved;
        // Expected owner of the copy; only read when the program is moved.
        uid_t copyOwner = 0;
    };
    // In a sticky folder only the file's owner, the folder's owner or root may remove a file. The
    // cleaner therefore cannot remove the intruder's program in the shared sticky folder, so
    // nothing may be copied. In its own sticky folder, in the non-sticky 0777 folder, or as root,
    // the original can be removed. Root's copy keeps the intruder as owner.
    const Case cases[] = {
        {"a shared sticky folder", 0, 01777, kCleanerUid, false},
        {"the cleaner's own sticky folder", kCleanerUid, 01777, kCleanerUid, true, kCleanerUid},
        {"a folder open to all", 0, 0777, kCleanerUid, true, kCleanerUid},
        {"a shared sticky folder cleaned by root", 0, 01777, 0, true, kIntruderUid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case starts from an empty shared folder and an empty target.
        test::removeTree(scratch.path("shared"));
        test::removeTree(volume + "/moved");
        const std::string program = scratch.fileWithText("shared/x.tmp", "#!/bin/sh\nid\n");
        // 07755 is setuid, setgid and sticky on top of rwxr-xr-x.
        own(program, kIntruderUid, 07755);
        own(scratch.path("shared"), c.folderOwner, c.folderMode);
        // The target on the volume belongs to the cleaner and is closed to others.
        own(scratch.folder("volume/moved"), c.cleaner, 0700);

        // Twice: a file that stays must not leave one more copy at every clean.
        for (int clean = 0; clean < 2; ++clean) {
            const std::vector<Seen> seen =
                moveAs(c.cleaner, volume + "/moved", {foundRow(scratch.path("shared"), "x.tmp")});
            ASSERT_EQ(seen.size(), 1u);
            if (c.moved) {
                EXPECT_EQ(seen[0].kind, DisposalOutcome::Kind::Disposed) << seen[0].reason;
                // After a successful move the second clean would find nothing, so one clean is
                // enough.
                break;
            }
            EXPECT_EQ(seen[0].kind, DisposalOutcome::Kind::Stays);
            EXPECT_NE(seen[0].reason.find("cannot be removed"), std::string::npos)
                << seen[0].reason;
        }

        // The program is gone exactly in the cases where it was moved.
        EXPECT_EQ(entryExists(program), !c.moved);
        // Zero entries after two cleans proves that neither clean left a copy behind for a program
        // that stays.
        EXPECT_EQ(entriesIn(volume + "/moved"), c.moved ? 1u : 0u);
        struct stat copy {};
        if (c.moved && lstat((volume + "/moved/x.tmp").c_str(), &copy) == 0) {
            // The copy keeps rwxr-xr-x but none of the setuid, setgid or sticky bits.
            EXPECT_EQ(copy.st_mode & 07777, 0755u);
            EXPECT_EQ(copy.st_uid, c.copyOwner);
            EXPECT_EQ(readFileText(volume + "/moved/x.tmp"), "#!/bin/sh\nid\n");
        }
    }
}

TEST_F(MoveTargetTest, ACopyKeepsTheHolesOfASparseFile) {
    const std::string volume = otherFilesystem();
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    // 100 MiB, far more than the 4 MB volume holds, so only a copy that keeps the holes can fit.
    constexpr off_t kSize = 100 << 20;
    const std::string file = scratch.file("sparse.bin");
    {
        const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string data(4096, 's');
        // 4096 bytes of data at 40 MiB; everything else in the file stays a hole.
        EXPECT_EQ(pwrite(fd, data.data(), data.size(), 40 << 20), 4096);
        // Extends the file to 100 MiB without writing, which leaves a hole at the end.
        EXPECT_EQ(ftruncate(fd, kSize), 0);
        close(fd);
    }
    struct stat source {};
    ASSERT_EQ(stat(file.c_str(), &source), 0);
    // st_blocks counts 512-byte units. More than 1 MiB allocated means the holes were filled, so
    // there is nothing to test.
    if (source.st_blocks * 512 > (1 << 20)) {
        GTEST_SKIP() << "the scratch filesystem keeps no holes";
    }

    // Runs as the current user, in this process, with the volume as the target.
    const DisposalOutcome outcome =
        LinuxFileOperations()
            .startDisposal(DeleteOption::MoveToFolder, volume + "/moved")
            ->dispose(foundRow(scratch.root(), "sparse.bin"));

    ASSERT_TRUE(outcome.disposedOf()) << outcome.reason();
    const std::string copy = volume + "/moved/sparse.bin";
    struct stat status {};
    ASSERT_EQ(stat(copy.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, kSize);
    // At most 64 KiB allocated for a file of 100 MiB shows that the holes were not written out.
    EXPECT_LE(status.st_blocks * 512, 64 * 1024);
    const int fd = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes(4097, '\0');
    // Reads from one byte before the data: that byte must be a hole's zero, and the 4096 bytes
    // after it must be the data.
    EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), (40 << 20) - 1), 4097);
    close(fd);
    EXPECT_EQ(bytes, std::string(1, '\0') + std::string(4096, 's'));
}

TEST_F(MoveTargetTest, ACopyThatCannotFitIsNotStarted) {
    const std::string volume = otherFilesystem();
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    // 5 MiB of real data cannot fit in the 4 MB volume.
    const std::string file = scratch.fileWithText("big.bin", std::string(5 << 20, 'b'));

    // The target is the volume's own top folder.
    const DisposalOutcome outcome = LinuxFileOperations()
                                        .startDisposal(DeleteOption::MoveToFolder, volume)
                                        ->dispose(foundRow(scratch.root(), "big.bin"));

    EXPECT_EQ(outcome.kind(), DisposalOutcome::Kind::Stays);
    EXPECT_NE(outcome.reason().find("No space left on device for the copy: it needs "),
              std::string::npos)
        << outcome.reason();
    // The reason ends by stating the free room in KB.
    EXPECT_TRUE(outcome.reason().ends_with(" KB are free")) << outcome.reason();
    EXPECT_TRUE(entryExists(file));
    // No partial copy may be left on the volume.
    EXPECT_EQ(entriesIn(volume), 0u);
}

TEST_F(MoveTargetTest, AFolderOthersCanSteerRefusesTheWholeClean) {
    KORVANE_REQUIRE_OTHER_USERS();
    // Each case prepares the configured folder; the cleaner's files lie in their own folder
    // and root's private folder is where a link would send them.
    struct Case {
        // Text naming the case, shown in failure traces.
        const char* what;
        // User who runs the clean; 0 is root.
        uid_t cleaner;
        // The configured target, relative to the scratch tree.
        std::string folder;  // below the tree
        // Builds the trap for this case in the fresh tree.
        void (*prepare)(test::TempTree&);
        // Text the refusal must contain.
        std::string reason;
    };
    // The link cases point the path at root's private folder or at the cleaner's own files. An
    // unchecked clean would then write through the link into a place the intruder chose.
    const Case cases[] = {
        {"another user's link at the folder's place", 0, "shared/moved",
         [](test::TempTree& s) {
             // Replaces the target with a link to root's private folder and gives that link to the
             // intruder.
             ownLink(s.link("shared/moved", s.path("private")), kIntruderUid);
         },
         "shared/moved is a link owned by another user (user 61002)"},
        {"another user's link on the way", kCleanerUid, "shared/way/moved",
         [](test::TempTree& s) { ownLink(s.link("shared/way", s.path("files")), kIntruderUid); },
         "shared/way is a link owned by another user (user 61002)"},
        {"a folder another user made in advance", 0, "shared/moved",
         [](test::TempTree& s) { own(s.folder("shared/moved"), kIntruderUid, 0700); },
         "it belongs to another user (user 61002)"},
        {"the cleaner's folder open to others", kCleanerUid, "files/moved",
         [](test::TempTree& s) { own(s.folder("files/moved"), kCleanerUid, 0770); },
         "others than its owner may write in it (mode 0770)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* folder : {"shared", "private", "files"}) {
            test::removeTree(scratch.path(folder));
        }
        // The shared folder is root's and sticky, so anyone can create entries in it, as the
        // intruder does here.
        own(scratch.folder("shared"), 0, 01777);
        own(scratch.folder("private"), 0, 0700);
        // The cleaner's files lie in a folder the cleaner owns.
        own(scratch.folder("files"), c.cleaner, 0755);
        own(scratch.fileWithText("files/a.tmp", "mine"), c.cleaner, 0600);
        own(scratch.fileWithText("files/b.tmp", "removed since"), c.cleaner, 0600);
        // The row is taken while b.tmp still exists; the file is then removed. The second row
        // therefore names a file that is already gone.
        const FoundFile removed = foundRow(scratch.path("files"), "b.tmp");
        std::filesystem::remove(scratch.path("files/b.tmp"));
        c.prepare(scratch);
        const std::string folder = scratch.path(c.folder);

        // Two rows: a file that is present and one that has vanished.
        const std::vector<Seen> seen =
            moveAs(c.cleaner, folder, {foundRow(scratch.path("files"), "a.tmp"), removed});

        ASSERT_EQ(seen.size(), 2u);
        // Both rows carry the same folder refusal, even the one whose file no longer exists. The
        // folder is refused once for the whole clean, not judged file by file.
        for (const Seen& row : seen) {
            EXPECT_EQ(row.kind, DisposalOutcome::Kind::Stays);
            EXPECT_EQ(row.reason.find("Cannot move it into " + folder + ": "), 0u) << row.reason;
            EXPECT_NE(row.reason.find(c.reason), std::string::npos) << row.reason;
        }
        // The present file is left unchanged.
        EXPECT_EQ(readFileText(scratch.path("files/a.tmp")), "mine");
        // Nothing reached root's private folder through a link.
        EXPECT_EQ(entriesIn(scratch.path("private")), 0u);
    }
}

TEST_F(MoveTargetTest, TheUsersOwnLinksLeadToAFolderMadePrivate) {
    scratch.folder("home");
    // A link the running user made, so it belongs to that user and may be followed.
    scratch.link("home-link", scratch.path("home"));
    scratch.fileWithText("files/a.tmp", "mine");

    // Neither new nor moved exists yet; both are made below the linked folder, and the trailing
    // slash is accepted.
    const DisposalOutcome outcome =
        LinuxFileOperations()
            .startDisposal(DeleteOption::MoveToFolder, scratch.path("home-link/new/moved/"))
            ->dispose(foundRow(scratch.path("files"), "a.tmp"));

    ASSERT_TRUE(outcome.disposedOf()) << outcome.reason();
    EXPECT_EQ(readFileText(scratch.path("home/new/moved/a.tmp")), "mine");
    // Each folder the move made is 0700, whatever the umask would have given.
    for (const char* made : {"home/new", "home/new/moved"}) {
        struct stat status {};
        ASSERT_EQ(lstat(scratch.path(made).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
    }
}

}  // namespace
}  // namespace korvane
