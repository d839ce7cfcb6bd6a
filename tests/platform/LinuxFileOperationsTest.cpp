// Disposal of found files on Linux: each mode reaches the file from its starting folder and
// checks it is still the file found; moves never replace a file, also across filesystems; a
// file held open by another process stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "platform/linux/LinuxFileOperations.h"
#include "platform/linux/MoveTarget.h"
#include "platform/linux/ProcOpenFiles.h"
#include "platform/linux/WriteLease.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/HoldingChild.h"
#include "support/OtherUser.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::entryExists;
using test::foundRow;
using test::readFileText;

// Each test gets a new scratch tree and its own LinuxFileOperations. XDG_DATA_HOME points into the
// tree, so the Trash mode's files land under scratch/data/Trash/files/, where the tests look for
// them.
class LinuxFileOperationsTest : public ::testing::Test {
protected:
    // A fresh disposal session for every call, with the given option and destination folder. An
    // empty folder is what the MoveToFolder cases below report as no folder.
    DisposalOutcome dispose(DeleteOption option, const FoundFile& row,
                            const std::string& folder = {}) {
        return files.startDisposal(option, folder)->dispose(row);
    }

    // Counts every entry of a folder, so tests can show a move left no extra copy or leftover file
    // behind.
    std::size_t entriesIn(const std::string& folder) const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    test::TempTree scratch;
    // Declared after scratch so the tree exists when this member is built. Members are destroyed
    // in reverse order, so this one goes before the tree.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", scratch.path("data")};
    LinuxFileOperations files;
};

TEST(NumberedNameTest, NumbersASecondCopyBeforeItsExtension) {
    struct Case {
        std::string name;
        unsigned number;
        std::string expected;
    };
    // Number 1 leaves the name alone. Otherwise " (n)" goes before the last dot, and a leading dot
    // does not count as one, so "a.tar.gz" keeps only ".gz" after it. The 255-byte name is cut to
    // 250 so that 250 bytes plus the 5 bytes of " (10)" make exactly 255.
    const Case cases[] = {
        {"x.tmp", 1, "x.tmp"},
        {"x.tmp", 2, "x (2).tmp"},
        {"x", 3, "x (3)"},
        {".rc", 2, ".rc (2)"},
        {"a.tar.gz", 2, "a.tar (2).gz"},
        {std::string(255, 'n'), 10, std::string(250, 'n') + " (10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numberedName(c.name, c.number), c.expected);
    }
    // A cut never splits a character.
    std::string wide;
    // 127 two-byte characters plus ".x" make 256 bytes. With " (2)" and ".x" taking 6, at most 249
    // bytes of the stem fit, and a cut at 249 would leave half a character, so the result must end
    // on a whole one.
    for (int i = 0; i < 127; ++i) {
        wide += "\xC3\xBC";
    }
    const std::string numbered = numberedName(wide + ".x", 2);
    EXPECT_LE(numbered.size(), 255u);
    EXPECT_TRUE(numbered.ends_with("\xC3\xBC (2).x")) << numbered;
}

TEST_F(LinuxFileOperationsTest, DisposesOfTheFoundFileInEveryMode) {
    struct Case {
        DeleteOption option;
        std::string arrivesIn;  // empty when the file is gone for good
    };
    const Case cases[] = {{DeleteOption::Delete, ""},
                          {DeleteOption::Trash, "data/Trash/files/"},
                          {DeleteOption::MoveToFolder, "moved/"}};
    // Each mode runs twice: once with the size the scan read and once with kSizeUnread.
    // checkedSize is 8 either way, the length of "contents", so the size is taken again at
    // disposal.
    for (const bool sizeRead : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.option)) +
                         (sizeRead ? "" : ", size left unread"));
            scratch.fileWithText("found/sub/a.tmp", "contents");
            FoundFile row = foundRow(scratch.root(), "found/sub/a.tmp");
            if (!sizeRead) {
                row.sizeBytes = kSizeUnread;
            }
            const DisposalOutcome outcome = dispose(c.option, row, scratch.path("moved"));
            EXPECT_EQ(outcome.kind(), DisposalOutcome::Kind::Disposed) << outcome.reason();
            EXPECT_EQ(outcome.checkedSize(), 8u);
            EXPECT_FALSE(entryExists(scratch.path("found/sub/a.tmp")));
            if (!c.arrivesIn.empty()) {
                EXPECT_EQ(readFileText(scratch.path(c.arrivesIn + "a.tmp")), "contents");
            }
            // Emptied after each case so the next one starts with both destinations empty and
            // finds a.tmp under its plain name.
            std::filesystem::remove_all(scratch.path("data/Trash"));
            std::filesystem::remove_all(scratch.path("moved"));
        }
    }
}

// Every change below is made after the row is taken. No mode may touch the outside files or place
// anything in the Trash or the moved folder.
TEST_F(LinuxFileOperationsTest, LeavesWhatIsNotTheFoundFile) {
    // Each case changes the tree after the scan made the row of found/sub/a.tmp.
    struct Case {
        const char* what;
        void (*change)(test::TempTree&);
        DisposalOutcome::Kind kind;
        std::string kept = {};  // a file the case leaves with the text "found" or "newer"
    };
    const Case cases[] = {
        {"a folder on the way swapped for a link",
         [](test::TempTree& s) {
             std::filesystem::rename(s.path("found/sub"), s.path("found/old"));
             std::filesystem::create_directory_symlink(s.path("outside"), s.path("found/sub"));
         },
         DisposalOutcome::Kind::Stays, "found/old/a.tmp"},
        {"the starting folder swapped for a link",
         [](test::TempTree& s) {
             std::filesystem::rename(s.path("found"), s.path("was"));
             std::filesystem::create_directory_symlink(s.path("outside"), s.path("found"));
         },
         DisposalOutcome::Kind::Stays, "was/sub/a.tmp"},
        {"the file replaced by another of its name",
         [](test::TempTree& s) {
             std::filesystem::rename(s.path("found/sub/a.tmp"), s.path("found/sub/b.tmp"));
             s.fileWithText("found/sub/a.tmp", "newer");
         },
         DisposalOutcome::Kind::Stays, "found/sub/a.tmp"},
        {"the file replaced by a link",
         [](test::TempTree& s) {
             std::filesystem::remove(s.path("found/sub/a.tmp"));
             std::filesystem::create_symlink(s.path("outside/a.tmp"), s.path("found/sub/a.tmp"));
         },
         DisposalOutcome::Kind::Stays},
        {"the file removed",
         [](test::TempTree& s) { std::filesystem::remove(s.path("found/sub/a.tmp")); },
         DisposalOutcome::Kind::Gone},
        {"its folder removed",
         [](test::TempTree& s) { std::filesystem::remove_all(s.path("found/sub")); },
         DisposalOutcome::Kind::Gone},
    };
    for (const auto& [option, sizeRead] :
         {std::pair{DeleteOption::Delete, true}, std::pair{DeleteOption::Trash, true},
          std::pair{DeleteOption::MoveToFolder, true}, std::pair{DeleteOption::Delete, false},
          std::pair{DeleteOption::MoveToFolder, false}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", option " +
                         std::to_string(static_cast<int>(option)) +
                         (sizeRead ? "" : ", size left unread"));
            // Rebuilt for each case, since the previous case left links and renamed folders
            // behind.
            std::filesystem::remove_all(scratch.path("found"));
            std::filesystem::remove_all(scratch.path("was"));
            scratch.fileWithText("found/sub/a.tmp", "found");
            scratch.fileWithText("outside/a.tmp", "outside");
            // outside holds a.tmp both where the sub link leads and where the found link leads.
            // Following either link would therefore reach a real file, and the check on the
            // outside texts would catch it.
            scratch.fileWithText("outside/sub/a.tmp", "outside");
            // The scan's starting folder is found, so the second case swaps that folder itself for
            // a link.
            FoundFile row = foundRow(scratch.path("found"), "sub/a.tmp");
            if (!sizeRead) {
                row.sizeBytes = kSizeUnread;
            }
            c.change(scratch);

            const DisposalOutcome outcome = dispose(option, row, scratch.path("moved"));

            EXPECT_EQ(outcome.kind(), c.kind) << outcome.reason();
            if (c.kind == DisposalOutcome::Kind::Stays) {
                EXPECT_EQ(outcome.reason(), kChangedSinceScan);
            }
            EXPECT_EQ(readFileText(scratch.path("outside/a.tmp")), "outside");
            EXPECT_EQ(readFileText(scratch.path("outside/sub/a.tmp")), "outside");
            EXPECT_FALSE(entryExists(scratch.path("data/Trash/files/a.tmp")));
            EXPECT_FALSE(entryExists(scratch.path("moved/a.tmp")));
            if (!c.kept.empty()) {
                // Either text is accepted, since the replaced-file case leaves the newer file at
                // the kept path.
                EXPECT_TRUE(readFileText(scratch.path(c.kept)) == "found" ||
                            readFileText(scratch.path(c.kept)) == "newer");
            }
        }
    }
}

TEST_F(LinuxFileOperationsTest, AFileRemovedAndMadeAgainWithTheSameSizeStays) {
    // A log rotated after the review: removed and made again with the same size. The
    // filesystem may give the new file the old inode; the row below says it did, so only the
    // change time tells the two apart.
    for (const DeleteOption option :
         {DeleteOption::Delete, DeleteOption::Trash, DeleteOption::MoveToFolder}) {
        SCOPED_TRACE(static_cast<int>(option));
        scratch.fileWithText("logs/old.log", "reviewed");
        FoundFile row = foundRow(scratch.path("logs"), "old.log");
        // The kernel stamps change times from a coarse clock: let it move on first.
        timespec now{};
        // Spins until the coarse clock, read as nanoseconds since the epoch (tv_sec ×
        // 1,000,000,000 + tv_nsec), is past the row's changeTime, so the recreated file gets a
        // strictly later change time.
        do {
            clock_gettime(CLOCK_REALTIME_COARSE, &now);
        } while (static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                     static_cast<std::uint64_t>(now.tv_nsec) <=
                 row.changeTime);
        std::filesystem::remove(scratch.path("logs/old.log"));
        // Same size on purpose: "reviewed" and "rotated!" are both 8 bytes.
        scratch.fileWithText("logs/old.log", "rotated!");
        row.inode = foundRow(scratch.path("logs"), "old.log").inode;

        const DisposalOutcome outcome = dispose(option, row, scratch.path("moved"));

        EXPECT_EQ(outcome.kind(), DisposalOutcome::Kind::Stays);
        EXPECT_EQ(outcome.reason(), kChangedSinceScan);
        EXPECT_EQ(readFileText(scratch.path("logs/old.log")), "rotated!");
    }
}

TEST_F(LinuxFileOperationsTest, AMoveNeverReplacesAFileInTheFolder) {
    scratch.fileWithText("moved/x.log", "already there");
    scratch.fileWithText("one/x.log", "first");
    scratch.fileWithText("two/x.log", "second");
    scratch.fileWithText("moved/y.log", "in the folder itself");
    scratch.fileWithText("one/z.log", "first z");
    scratch.fileWithText("two/z.log", "second z");
    // One session serves all five rows, and each move counts the names that earlier moves in it
    // took. The second x.log finds x.log and x (2).log taken and becomes x (3).log.
    const auto session = files.startDisposal(DeleteOption::MoveToFolder, scratch.path("moved/"));

    EXPECT_TRUE(session->dispose(foundRow(scratch.root(), "one/x.log")).disposedOf());
    EXPECT_TRUE(session->dispose(foundRow(scratch.root(), "two/x.log")).disposedOf());
    EXPECT_TRUE(session->dispose(foundRow(scratch.root(), "one/z.log")).disposedOf());
    EXPECT_TRUE(session->dispose(foundRow(scratch.root(), "two/z.log")).disposedOf());
    // y.log already sits in the destination, so moving it there is refused with kAlreadyInFolder.
    const DisposalOutcome itself = session->dispose(foundRow(scratch.root(), "moved/y.log"));

    EXPECT_EQ(readFileText(scratch.path("moved/x.log")), "already there");
    EXPECT_EQ(readFileText(scratch.path("moved/x (2).log")), "first");
    EXPECT_EQ(readFileText(scratch.path("moved/x (3).log")), "second");
    EXPECT_EQ(itself.kind(), DisposalOutcome::Kind::Stays);
    EXPECT_EQ(itself.reason(), kAlreadyInFolder);
    EXPECT_EQ(readFileText(scratch.path("moved/y.log")), "in the folder itself");
    EXPECT_EQ(readFileText(scratch.path("moved/z.log")), "first z");
    EXPECT_EQ(readFileText(scratch.path("moved/z (2).log")), "second z");
    // Six entries: x.log, x (2).log, x (3).log, y.log, z.log and z (2).log, so nothing else was
    // made.
    EXPECT_EQ(entriesIn(scratch.path("moved")), 6u);
}

TEST_F(LinuxFileOperationsTest, AFolderThatCannotBeMadeLeavesTheFile) {
    scratch.fileWithText("plain", "a file, not a folder");
    const std::string file = scratch.fileWithText("x.log", "stays");
    // A plain file, a path below that file, and an empty string. The first two cannot become
    // folders, and the last names none.
    for (const std::string& folder :
         {scratch.path("plain"), scratch.path("plain/sub"), std::string()}) {
        SCOPED_TRACE(folder);
        const DisposalOutcome outcome =
            dispose(DeleteOption::MoveToFolder, foundRow(scratch.root(), "x.log"), folder);
        EXPECT_EQ(outcome.kind(), DisposalOutcome::Kind::Stays);
        EXPECT_NE(outcome.reason().find(folder.empty() ? "no folder" : "cannot be created"),
                  std::string::npos)
            << outcome.reason();
        EXPECT_EQ(readFileText(file), "stays");
    }
}

TEST_F(LinuxFileOperationsTest, MovesAcrossFilesystemsByCopyThenRemoval) {
    // An empty path means the mount was refused, and the test is skipped.
    const std::string volume = scratch.mountSmallVolume("volume");
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    const std::string file = scratch.fileWithText("data.bin", std::string(300000, 'd'));
    // Not the usual default mode, so 0640 on the copy shows the permissions carried over; the
    // modification time is checked the same way.
    chmod(file.c_str(), 0640);
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file);
    // An older file of the same name on the volume is kept, so the moved file takes data (2).bin.
    // Two entries in total show no half-made copy remains.
    scratch.fileWithText("volume/moved/data.bin", "older copy");

    const DisposalOutcome outcome = dispose(
        DeleteOption::MoveToFolder, foundRow(scratch.root(), "data.bin"), volume + "/moved");

    ASSERT_TRUE(outcome.disposedOf()) << outcome.reason();
    EXPECT_FALSE(entryExists(file));
    EXPECT_EQ(readFileText(volume + "/moved/data.bin"), "older copy");
    const std::string moved = volume + "/moved/data (2).bin";
    EXPECT_EQ(readFileText(moved), std::string(300000, 'd'));
    struct stat status {};
    ASSERT_EQ(stat(moved.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(std::filesystem::last_write_time(moved), modified);
    EXPECT_EQ(entriesIn(volume + "/moved"), 2u);
}

TEST_F(LinuxFileOperationsTest, AFailedCopyAcrossFilesystemsLeavesNoTraceButTheSource) {
    const std::string volume = scratch.mountSmallVolume("volume");
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    // A fresh memory filesystem is open to all (01777), which no folder for moved files may be.
    ASSERT_EQ(chmod(volume.c_str(), 0755), 0);
    // Larger than the 4 MB volume.
    const std::string contents(5 * 1024 * 1024, 'b');
    const std::string file = scratch.fileWithText("big.bin", contents);
    scratch.fileWithText("volume/big.bin", "earlier");

    const DisposalOutcome outcome =
        dispose(DeleteOption::MoveToFolder, foundRow(scratch.root(), "big.bin"), volume);

    // The 5 MiB copy cannot fit the 4 MiB volume, so the "No space left" error text becomes the
    // reason.
    EXPECT_EQ(outcome.kind(), DisposalOutcome::Kind::Stays);
    EXPECT_NE(outcome.reason().find("No space left"), std::string::npos) << outcome.reason();
    EXPECT_EQ(readFileText(file), contents);
    EXPECT_EQ(readFileText(volume + "/big.bin"), "earlier");
    // One entry, the earlier big.bin: the partial copy did not stay.
    EXPECT_EQ(entriesIn(volume), 1u);
}

TEST_F(LinuxFileOperationsTest, AFileHeldOpenByAnotherProcessStays) {
    const std::string file = scratch.fileWithText("in use.tmp", "busy");
    const std::string free = scratch.fileWithText("free.tmp", "idle");
    // The child names itself holder, the name the reason is expected to carry, then opens the
    // file. The lambda returns true only if both steps succeed.
    const test::HoldingChild holder([&] {
        return prctl(PR_SET_NAME, "holder", 0, 0, 0) == 0 && open(file.c_str(), O_RDONLY) >= 0;
    });
    ASSERT_TRUE(holder.ready());

    // Every mode refuses alike: the reason names the holder's chosen name and process id, and the
    // text stays.
    for (const DeleteOption option :
         {DeleteOption::Delete, DeleteOption::Trash, DeleteOption::MoveToFolder}) {
        SCOPED_TRACE(static_cast<int>(option));
        const DisposalOutcome outcome =
            dispose(option, foundRow(scratch.root(), "in use.tmp"), scratch.path("moved"));
        EXPECT_EQ(outcome.kind(), DisposalOutcome::Kind::Stays);
        EXPECT_EQ(outcome.reason(),
                  "In use by holder (process " + std::to_string(holder.id()) + ")");
        EXPECT_EQ(readFileText(file), "busy");
    }
    // A file that no process holds is disposed of, so the refusals above are not a blanket
    // refusal.
    EXPECT_TRUE(dispose(DeleteOption::Delete, foundRow(scratch.root(), "free.tmp")).disposedOf());
    // The open-files index of the running system, read from /proc, must not be empty.
    const auto index = ProcOpenFiles::read();
    EXPECT_GT(index->size(), 0u);
}

TEST_F(LinuxFileOperationsTest, ADatabasesCompanionsStayWhileTheDatabaseIsInUse) {
    const std::string database = scratch.fileWithText("Cookies", "sqlite");
    // Companions are files named after the database with -journal, -wal or -shm added.
    for (const char* companion : {"Cookies-journal", "Cookies-wal", "Cookies-shm"}) {
        scratch.fileWithText(companion, "companion");
    }
    scratch.fileWithText("Other-journal", "no database beside it");
    {
        const test::HoldingChild browser([&] {
            return prctl(PR_SET_NAME, "browser", 0, 0, 0) == 0 &&
                   open(database.c_str(), O_RDWR) >= 0;
        });
        ASSERT_TRUE(browser.ready());
        for (const char* companion : {"Cookies-journal", "Cookies-wal", "Cookies-shm"}) {
            SCOPED_TRACE(companion);
            const DisposalOutcome outcome =
                dispose(DeleteOption::Delete, foundRow(scratch.root(), companion));
            EXPECT_EQ(outcome.reason(),
                      "In use by browser (process " + std::to_string(browser.id()) + ")");
        }
        // Other-journal has no file named Other beside it, so no holder is found for it and it
        // goes.
        EXPECT_TRUE(
            dispose(DeleteOption::Delete, foundRow(scratch.root(), "Other-journal")).disposedOf());
    }
    // The browser ended: the database and its journal go like any files.
    EXPECT_TRUE(
        dispose(DeleteOption::Delete, foundRow(scratch.root(), "Cookies-journal")).disposedOf());
}

// A process's name is its own choice: in the reason it can neither add a line nor reach the
// terminal.
TEST_F(LinuxFileOperationsTest, TheHoldersNameIsEscapedInTheReason) {
    scratch.fileWithText("in use.tmp", "busy");
    // The name holds a line end, a tab and escape bytes, 11 bytes in all, within the 15 bytes
    // PR_SET_NAME keeps. The expected reason therefore holds the whole name, with each control
    // byte written as a backslash escape.
    const test::HoldingChild holder([&] {
        return prctl(PR_SET_NAME, "x\nFAKE\t\x1B[2J", 0, 0, 0) == 0 &&
               open(scratch.path("in use.tmp").c_str(), O_RDONLY) >= 0;
    });
    ASSERT_TRUE(holder.ready());

    const DisposalOutcome outcome =
        dispose(DeleteOption::Delete, foundRow(scratch.root(), "in use.tmp"));
    EXPECT_EQ(outcome.kind(), DisposalOutcome::Kind::Stays);
    EXPECT_EQ(outcome.reason(),
              "In use by x\\nFAKE\\t\\x1B[2J (process " + std::to_string(holder.id()) + ")");
}

// A non-dumpable process hides its descriptors and maps even from its own user; the kernel
// still refuses the clean a write lease on the file it holds open or maps.
TEST_F(LinuxFileOperationsTest, AFileHeldByANonDumpableProcessOfTheUserStays) {
    KORVANE_REQUIRE_OTHER_USERS();
    // Opened to all so the cleaner user, who owns the two files after the chown below, can reach
    // them.
    chmod(scratch.root().c_str(), 0777);
    const std::string open = scratch.fileWithText("open.tmp", "busy");
    const std::string mapped = scratch.fileWithText("mapped.tmp", std::string(4096, 'm'));
    for (const std::string& path : {open, mapped}) {
        ASSERT_EQ(chown(path.c_str(), test::kCleanerUid, test::kCleanerUid), 0);
    }
    // Each failure has its own status, since the checks run as the user in a child process.
    const int result = test::runAsUser(test::kCleanerUid, [&] {
        korvane::ignoreLeaseBreaks();
        const test::HoldingChild holder([&] {
            const int openFd = ::open(open.c_str(), O_RDONLY);
            // mapped.tmp is mapped and its descriptor then closed, so only the mapping holds it,
            // while open.tmp stays held by a descriptor.
            const int mappedFd = ::open(mapped.c_str(), O_RDONLY);
            return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && openFd >= 0 && mappedFd >= 0 &&
                   mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, mappedFd, 0) != MAP_FAILED &&
                   close(mappedFd) == 0;
        });
        if (!holder.ready()) {
            return 1;
        }
        for (const char* name : {"open.tmp", "mapped.tmp"}) {
            const FoundFile row = foundRow(scratch.root(), name);
            if (ProcOpenFiles::read()->userOf(row.device, row.inode)) {
                return 2;  // /proc showed the holder after all: this case proves nothing
            }
            // With /proc showing no holder, the disposal must still leave each file in place, with
            // kInUseByAnotherProgram as the reason.
            const DisposalOutcome outcome = dispose(DeleteOption::Delete, row);
            if (outcome.kind() != DisposalOutcome::Kind::Stays ||
                outcome.reason() != kInUseByAnotherProgram || !entryExists(row.path())) {
                return 3;
            }
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFileText(open), "busy");
}

}  // namespace
}  // namespace korvane
