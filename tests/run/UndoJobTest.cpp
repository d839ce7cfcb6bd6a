// Undo of real cleans recorded in a real journal: each file still where its clean put it goes
// back by identity, a taken name or a file removed or replaced since stays and is told, a
// folder that went is made again (0700), the Trash's information goes with its file, deleted
// files are not recoverable, and a clean whose files all came back is not undone twice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "platform/linux/LinuxFileOperations.h"
#include "run/CleanJob.h"
#include "run/UndoJob.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/OtherUser.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "support/TestJournal.h"

namespace korvane {
namespace {

using test::entryExists;
using test::foundRow;
using test::readFileText;

// Each test gets its own temporary tree with HOME and XDG_DATA_HOME pointed inside it, so the home
// Trash and the journal in the "state" folder live in the tree and are removed with it.
class UndoJobTest : public testing::Test {
protected:
    // Cleans the files (paths below `root`, by default the tree) by `mode`, recorded in the
    // journal; the clean's id.
    std::int64_t clean(DeleteOption mode, const std::vector<std::string>& relatives,
                       const std::string& root = {}) {
        // Paths are taken relative to `root` when one is given, otherwise relative to the tree's
        // root; the volume test passes its mounted volume here.
        std::vector<FoundFile> rows;
        for (const std::string& relative : relatives) {
            rows.push_back(foundRow(root.empty() ? tree.root() : root, relative));
        }
        // Files moved away go to the tree's "moved" folder, and the clean is recorded in this
        // fixture's journal with the CLI origin.
        CleanJob job(mode, tree.path("moved"), files, {}, {},
                     CleanRecording{journal, CleanOrigin::Cli, 0});
        job.add(std::move(rows));
        // finish() must follow add() before the journal id is read; the expectation makes sure the
        // setup disposed of every file, so later problems come from what each test changed and not
        // from the clean.
        job.finish();
        EXPECT_TRUE(job.everyFileDisposed());
        return job.journalId();
    }

    // The journal is reopened on each call so that it shows what an undo has written since; a
    // missing name records a failure and returns an empty JournalFile so the test can go on.
    JournalFile fileOf(std::int64_t id, const std::string& name) {
        const auto opened = test::openJournal(journal);
        for (const JournalFile& file : opened->files(id)) {
            if (file.name == name) {
                return file;
            }
        }
        ADD_FAILURE() << name << " is not in clean " << id;
        return {};
    }

    // The path where the clean put the file.
    std::string placeOf(std::int64_t id, const std::string& name) {
        const JournalFile file = fileOf(id, name);
        // A Trash keeps the file under files/ and its record under info/. With placeFolder
        // ".../Trash" and placeName "back.tmp" the result is ".../Trash/files/back.tmp", while a
        // moved file sits directly in placeFolder.
        return file.placeFolder + (file.fate == FileFate::InTrash ? "/files/" : "/") +
               file.placeName;
    }

    // The ASSERT only leaves this helper; the calling test carries on and reports any later
    // failures too.
    void expectWholeJournal() {
        const auto opened = test::openJournal(journal);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->integrityCheck(), "ok");
    }

    // Only problems that begin with the path followed by ": " count, so "/t/a/taken.tmp: ..."
    // matches "/t/a/taken.tmp" but a problem that merely contains the path elsewhere does not.
    static bool mentions(const std::vector<std::string>& problems, const std::string& path) {
        for (const std::string& problem : problems) {
            if (problem.starts_with(path + ": ")) {
                return true;
            }
        }
        return false;
    }

    // The tree is declared first because the environment overrides and the journal path are built
    // from it, and members are initialised in declaration order.
    test::TempTree tree;
    test::ScopedEnvironment home{"HOME", tree.path("home")};
    test::ScopedEnvironment data{"XDG_DATA_HOME", tree.path("home/data")};
    const std::string journal = tree.folder("state") + "/journal.sqlite";
    LinuxFileOperations files;
};

// Runs once per recoverable mode; Delete is tested on its own because nothing deleted can come
// back.
class UndoEachModeTest : public UndoJobTest, public testing::WithParamInterface<DeleteOption> {};

TEST_P(UndoEachModeTest, PutsBackWhatIsStillThereAndTellsWhatIsNot) {
    tree.fileWithText("a/back.tmp", "back");
    tree.fileWithText("b/deep/remade.tmp", "remade");
    tree.fileWithText("a/taken.tmp", "mine");
    tree.fileWithText("a/removed.tmp", "removed");
    tree.fileWithText("a/replaced.tmp", "replaced");
    // Five files are cleaned, and each is then given a different fate: left alone, its folder
    // removed, its name taken, its cleaned copy removed, or its cleaned copy replaced.
    const std::int64_t id = clean(GetParam(), {"a/back.tmp", "b/deep/remade.tmp", "a/taken.tmp",
                                               "a/removed.tmp", "a/replaced.tmp"});
    ASSERT_NE(id, 0);
    // Removing "b" entirely makes the undo create b/deep again before it can put remade.tmp back.
    ASSERT_TRUE(test::removeTree(tree.path("b")));
    tree.fileWithText("a/taken.tmp", "a newer file of that name");
    ASSERT_EQ(std::remove(placeOf(id, "removed.tmp").c_str()), 0);
    // The replaced copy has the same path but is a new file, so the undo has to tell it apart from
    // the file the clean put there.
    const std::string replaced = placeOf(id, "replaced.tmp");
    ASSERT_EQ(std::remove(replaced.c_str()), 0);
    test::writeFileText(replaced, "another file");

    const UndoReport report = undoClean(journal, id, files);

    EXPECT_EQ(report.clean, id);
    // Only back.tmp and remade.tmp come back; the other three stay and are each named in the
    // problems.
    EXPECT_EQ(report.restored, 2u);
    EXPECT_EQ(readFileText(tree.path("a/back.tmp")), "back");
    EXPECT_EQ(readFileText(tree.path("b/deep/remade.tmp")), "remade");
    struct stat remade {};
    ASSERT_EQ(stat(tree.path("b/deep").c_str(), &remade), 0);
    // Masking with 07777 drops the file-type bits, so only the permission bits of the re-created
    // folder are compared.
    EXPECT_EQ(remade.st_mode & 07777, 0700u);
    // A taken name keeps both files where they are.
    EXPECT_EQ(readFileText(tree.path("a/taken.tmp")), "a newer file of that name");
    EXPECT_EQ(readFileText(placeOf(id, "taken.tmp")), "mine");
    EXPECT_EQ(readFileText(replaced), "another file");
    EXPECT_FALSE(entryExists(tree.path("a/replaced.tmp")));
    // The summary is printed on failure to show which files stayed.
    ASSERT_EQ(report.problems.size(), 3u) << report.summary();
    for (const char* path : {"a/taken.tmp", "a/removed.tmp", "a/replaced.tmp"}) {
        EXPECT_TRUE(mentions(report.problems, tree.path(path))) << path;
    }
    EXPECT_FALSE(report.complete());
    EXPECT_EQ(report.summary(),
              "Undo: 2 files put back (timed cleans leave them until they change), 3 files "
              "stay (see each)");
    // In the Trash, a file that was put back loses its .trashinfo, while one that stays keeps it.
    if (GetParam() == DeleteOption::Trash) {
        const JournalFile back = fileOf(id, "back.tmp");
        EXPECT_FALSE(entryExists(back.placeFolder + "/info/" + back.placeName + ".trashinfo"));
        const JournalFile taken = fileOf(id, "taken.tmp");
        EXPECT_TRUE(entryExists(taken.placeFolder + "/info/" + taken.placeName + ".trashinfo"));
    }
    EXPECT_NE(fileOf(id, "back.tmp").restoredAt, 0);
    expectWholeJournal();

    // Once the name is free the last file that can come back does, and the clean is undone.
    ASSERT_EQ(std::remove(tree.path("a/taken.tmp").c_str()), 0);
    const UndoReport again = undoClean(journal, id, files);
    EXPECT_EQ(again.restored, 1u);
    EXPECT_EQ(readFileText(tree.path("a/taken.tmp")), "mine");
    EXPECT_EQ(again.problems.size(), 2u);
    expectWholeJournal();
}

TEST_P(UndoEachModeTest, ACleanWhoseFilesAllCameBackIsNotUndoneTwice) {
    tree.fileWithText("a/x.tmp", "x");
    tree.fileWithText("a/y.tmp", "y");
    const std::int64_t id = clean(GetParam(), {"a/x.tmp", "a/y.tmp"});

    // The id 0 resolves to the clean just made, which is the only one in the journal here.
    const UndoReport first = undoClean(journal, 0, files);
    EXPECT_EQ(first.clean, id);
    EXPECT_EQ(first.restored, 2u);
    EXPECT_TRUE(first.complete()) << first.summary();
    EXPECT_EQ(first.summary(),
              "Undo: 2 files put back (timed cleans leave them until they change)");

    // Another file of the name must not be taken for the one put back.
    ASSERT_EQ(std::remove(tree.path("a/x.tmp").c_str()), 0);
    const UndoReport second = undoClean(journal, id, files);
    EXPECT_TRUE(second.alreadyUndone);
    EXPECT_EQ(second.restored, 0u);
    EXPECT_TRUE(second.complete());
    EXPECT_FALSE(entryExists(tree.path("a/x.tmp")));
    expectWholeJournal();
}

// Each instance is named after deleteOptionWord of its mode.
INSTANTIATE_TEST_SUITE_P(Modes, UndoEachModeTest,
                         testing::Values(DeleteOption::Trash, DeleteOption::MoveToFolder),
                         [](const testing::TestParamInfo<DeleteOption>& mode) {
                             return std::string(deleteOptionWord(mode.param));
                         });

// Deleted files count as not recoverable, and since there is nothing to restore the undo still
// counts as complete.
TEST_F(UndoJobTest, DeletedFilesAreNotRecoverableAndNoProblem) {
    tree.fileWithText("a/x.tmp", "x");
    tree.fileWithText("a/y.tmp", "y");
    const std::int64_t id = clean(DeleteOption::Delete, {"a/x.tmp", "a/y.tmp"});

    const UndoReport report = undoClean(journal, id, files);
    EXPECT_EQ(report.notRecoverable, 2u);
    EXPECT_EQ(report.restored, 0u);
    EXPECT_TRUE(report.complete());
    EXPECT_EQ(report.summary(),
              "Undo: 0 files put back, 2 files were deleted and cannot come back");
    expectWholeJournal();
}

// With no journal the undo finds no clean, is not complete, and creates no journal file.
TEST_F(UndoJobTest, NoJournalOrNoSuchCleanUndoesNothing) {
    const UndoReport none = undoClean(journal, 0, files);
    EXPECT_EQ(none.clean, 0);
    EXPECT_FALSE(none.complete());
    EXPECT_FALSE(entryExists(journal));  // asking makes no journal

    tree.fileWithText("a/x.tmp", "x");
    const std::int64_t id = clean(DeleteOption::Trash, {"a/x.tmp"});
    // An id past the only recorded clean matches nothing, so the report again names clean 0.
    EXPECT_EQ(undoClean(journal, id + 1, files).clean, 0);
}

TEST_F(UndoJobTest, AnotherUsersFolderOrALinkKeepsTheFileWhereTheCleanPutIt) {
    KORVANE_REQUIRE_OTHER_USERS();
    struct Case {
        const char* what;
        std::function<void()> meddle;
    };
    // Gives a folder to the other user and makes it writable by everyone; a failing ASSERT leaves
    // only this lambda.
    const auto intruders = [&](const std::string& relative) {
        const std::string path = tree.folder(relative);
        ASSERT_EQ(chown(path.c_str(), test::kIntruderUid, test::kIntruderUid), 0);
        ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    };
    const Case cases[] = {
        {"the folder made again by another user", [&] { intruders("a"); }},
        {"the folder replaced by another user's link",
         [&] {
             intruders("elsewhere");
             tree.link("a", tree.path("elsewhere"));
             // lchown changes the owner of the link itself rather than of the folder it points to.
             ASSERT_EQ(lchown(tree.path("a").c_str(), test::kIntruderUid, test::kIntruderUid), 0);
         }},
        {"the folder for moved files replaced by a link",
         [&] {
             tree.folder("a");
             // The real folder of moved files is renamed aside, and a link is put at the old name
             // in its place.
             ASSERT_EQ(std::rename(tree.path("moved").c_str(), tree.path("moved-real").c_str()), 0);
             tree.link("moved", tree.path("moved-real"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Anything left by the previous case is removed first, so each case starts from the same
        // tree.
        for (const char* leftover : {"a", "elsewhere", "moved", "moved-real"}) {
            test::removeTree(tree.path(leftover));
        }
        tree.fileWithText("a/x.tmp", "x");
        const std::int64_t id = clean(DeleteOption::MoveToFolder, {"a/x.tmp"});
        const std::string place = placeOf(id, "x.tmp");
        test::removeTree(tree.path("a"));
        // The meddling happens after "a" is removed, so the undo finds the changed folder or link
        // where the file's folder used to be.
        c.meddle();

        const UndoReport report = undoClean(journal, id, files);
        EXPECT_EQ(report.restored, 0u);
        // In every case nothing is restored, the file is reported, nothing is written through the
        // link into "elsewhere", and the moved copy stays intact.
        EXPECT_TRUE(mentions(report.problems, tree.path("a/x.tmp"))) << report.summary();
        EXPECT_FALSE(entryExists(tree.path("a/x.tmp")));
        EXPECT_FALSE(entryExists(tree.path("elsewhere/x.tmp")));
        EXPECT_EQ(readFileText(place), "x");
    }
}

TEST_F(UndoJobTest, AMoveAcrossFilesystemsComesBackAsACopyAndTheMovedCopyGoes) {
    const std::string volume = tree.mountSmallVolume("volume");
    // An empty path from mountSmallVolume means no volume could be mounted, and the test is
    // skipped.
    if (volume.empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    tree.fileWithText("volume/a/x.tmp", "across");
    tree.fileWithText("volume/a/taken.tmp", "mine");
    // The files live on the mounted volume while "moved" is in the tree; the assertion below
    // confirms the moved copy ended up on the other side.
    const std::int64_t id = clean(DeleteOption::MoveToFolder, {"a/x.tmp", "a/taken.tmp"}, volume);
    const std::string moved = placeOf(id, "x.tmp");
    ASSERT_TRUE(moved.starts_with(tree.path("moved/")));
    tree.fileWithText("volume/a/taken.tmp", "newer");

    const UndoReport report = undoClean(journal, id, files);
    // x.tmp comes back as a copy and its moved copy is removed; taken.tmp stays in the folder of
    // moved files because its name is taken.
    EXPECT_EQ(report.restored, 1u);
    EXPECT_EQ(readFileText(volume + "/a/x.tmp"), "across");
    EXPECT_FALSE(entryExists(moved));
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_TRUE(mentions(report.problems, volume + "/a/taken.tmp"));
    EXPECT_EQ(readFileText(volume + "/a/taken.tmp"), "newer");
    EXPECT_EQ(readFileText(placeOf(id, "taken.tmp")), "mine");
    // No copy on its way back is left beside the taken name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(volume + "/a"),
                            std::filesystem::directory_iterator()),
              2);
    expectWholeJournal();
}

}  // namespace
}  // namespace korvane
