// korvane-cli undo and history, run as child processes with a home of their own: history's
// lines and JSON for the journal's cleans, and undo's output and exit statuses after a real
// korvane-cli clean into the Trash.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "support/FileText.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"
#include "support/TestJournal.h"

namespace korvane {
namespace {

class UndoCommandTest : public testing::Test {
protected:
    // HOME and XDG_STATE_HOME put the journal inside the tree. TZ=UTC makes history print its
    // times in UTC, whatever the machine's zone.
    test::ProgramResult runCli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), KORVANE_CLI_PATH);
        return test::runProgram(arguments, {"HOME=" + tree.path("home"),
                                            "XDG_STATE_HOME=" + tree.path("home/state"), "TZ=UTC"});
    }

    // This is the journal file the program uses under XDG_STATE_HOME, opened directly so a test
    // can fill or check it.
    std::unique_ptr<Journal> openJournal() {
        return test::openJournal(tree.path("home/state/korvane/journal.sqlite"));
    }

    test::TempTree tree;
};

TEST_F(UndoCommandTest, HistoryListsTheCleansNewestFirst) {
    {
        // The block ends the Journal object's life before any program runs against the file.
        const std::unique_ptr<Journal> journal = openJournal();
        ASSERT_NE(journal, nullptr);
        // The first clean gets id 1. It is planned with one row, given a fate, ended with 1 file
        // and 1234 bytes, then marked undone.
        const std::int64_t first =
            journal->beginClean(1797160066, CleanOrigin::TimedTick, DeleteOption::Trash, {});
        FoundFile row{std::make_shared<const std::string>("/d/"), "x.tmp", 1234};
        const std::vector<std::int64_t> ids = journal->recordPlanned(first, std::span(&row, 1));
        const FileFateRecord fate{ids[0], FileFate::InTrash, 1234, {}, "/t", "x.tmp", 1, 2};
        journal->recordFates(std::span(&fate, 1));
        journal->endClean(first, 1797160070, CleanTotals{1, 1234, 0});
        journal->markUndone(first, 1797160100);
        // A second clean is begun but never ended, so history shows it with 0 files and 0 bytes.
        journal->beginClean(1797163666, CleanOrigin::Window, DeleteOption::MoveToFolder, "/m");
    }

    const test::ProgramResult json = runCli({"history", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Newest first: id 2 precedes id 1.
    EXPECT_EQ(json.out,
              "{\"id\":2,\"started_at\":1797163666,\"origin\":\"window\",\"mode\":\"move\","
              "\"files\":0,\"bytes\":0,\"undone\":false}\n"
              "{\"id\":1,\"started_at\":1797160066,\"origin\":\"tick\",\"mode\":\"trash\","
              "\"files\":1,\"bytes\":1234,\"undone\":true}\n");

    const test::ProgramResult text = runCli({"history"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The two start times lie 3600 seconds apart and print one hour apart. "-" marks a clean that
    // was not undone.
    EXPECT_EQ(text.out,
              "2\t2026-12-13 12:07:46\twindow\tmove\t0\t0\t-\n"
              "1\t2026-12-13 11:07:46\ttick\ttrash\t1\t1234\tundone\n");
}

TEST_F(UndoCommandTest, UndoSaysWhatStaysAndExitsZeroOnlyWhenAllCameBack) {
    // An empty journal makes undo fail with exit 1, while history just prints nothing and exits 0.
    const test::ProgramResult empty = runCli({"undo"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "korvane-cli: the journal holds no clean\n");
    const test::ProgramResult noHistory = runCli({"history"});
    EXPECT_EQ(noHistory.exitCode, 0);
    EXPECT_EQ(noHistory.out, "");

    tree.fileWithText("files/x.tmp", "x");
    tree.fileWithText("files/y.tmp", "y");
    // This setting makes the real clean below move both files into the Trash, so undo can bring
    // them back.
    ASSERT_EQ(runCli({"config", "set", "Settings", "DeleteOption", "2"}).exitCode, 0);
    const test::ProgramResult clean = runCli({"clean", "--pattern", "*.tmp", tree.path("files")});
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    // A new y.tmp takes the old name, so y cannot be put back.
    tree.fileWithText("files/y.tmp", "a newer y");

    // One file back and one staying gives exit 1, and the clash is named on standard error.
    const test::ProgramResult partly = runCli({"undo"});
    EXPECT_EQ(partly.exitCode, 1);
    EXPECT_TRUE(partly.err.starts_with(tree.path("files/y.tmp") + ": another file has its name"))
        << partly.err;
    EXPECT_EQ(partly.out,
              "Clean 1: Undo: 1 file put back (timed cleans leave it until it changes), 1 file "
              "stays (see each)\n");
    EXPECT_EQ(test::readFileText(tree.path("files/x.tmp")), "x");

    // Once the name is free, undoing clean 1 again brings y back and exits 0.
    ASSERT_EQ(std::remove(tree.path("files/y.tmp").c_str()), 0);
    const test::ProgramResult rest = runCli({"undo", "1"});
    EXPECT_EQ(rest.exitCode, 0) << rest.err;
    EXPECT_EQ(rest.out,
              "Clean 1: Undo: 1 file put back (timed cleans leave it until it changes)\n");
    EXPECT_EQ(test::readFileText(tree.path("files/y.tmp")), "y");

    // undo with no id acts on the newest clean, which is clean 1 here. Undoing it twice is no
    // failure.
    const test::ProgramResult again = runCli({"undo"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "Clean 1: Undo: this clean was undone before; nothing to do\n");

    const test::ProgramResult missing = runCli({"undo", "2"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "korvane-cli: the journal holds no clean 2\n");

    // A deletion brings nothing back, and a script must see it.
    ASSERT_EQ(runCli({"config", "set", "Settings", "DeleteOption", "1"}).exitCode, 0);
    ASSERT_EQ(runCli({"clean", "--pattern", "*.tmp", tree.path("files")}).exitCode, 0);
    const test::ProgramResult deleted = runCli({"undo"});
    EXPECT_EQ(deleted.exitCode, 1);
    EXPECT_EQ(deleted.out,
              "Clean 2: Undo: 0 files put back, 2 files were deleted and cannot come back\n");
    EXPECT_EQ(openJournal()->integrityCheck(), "ok");
}

}  // namespace
}  // namespace korvane
