// The fates a killed clean left open, settled by looking where each file really is: still at
// its place, in the trash of its volume, in the folder for moved files (under its name or a
// numbered one), or nowhere; then the clean's totals are counted again and undo can use them.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "platform/linux/LinuxFileOperations.h"
#include "run/JournalUpkeep.h"
#include "run/UndoJob.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "support/TestJournal.h"

namespace korvane {
namespace {

using test::foundRow;

// What happened to a planned file before the clean was killed.
enum class Then { Stayed, Disposed, Removed };

struct Case {
    const char* name;
    DeleteOption mode;
    Then then;
    FileFate fate;
    const char* placeName = "";  // for a file found in the trash or the folder for moved files
};

class JournalUpkeepTest : public testing::Test {
protected:
    test::TempTree tree;
    test::ScopedEnvironment home{"HOME", tree.path("home")};
    test::ScopedEnvironment data{"XDG_DATA_HOME", tree.path("home/data")};
    const std::string path = tree.folder("state") + "/journal.sqlite";
    LinuxFileOperations files;
};

TEST_F(JournalUpkeepTest, SettlesEachOpenFateByWhereTheFileIs) {
    const Case cases[] = {
        {"trash-stayed.tmp", DeleteOption::Trash, Then::Stayed, FileFate::Stayed},
        {"trash-put.tmp", DeleteOption::Trash, Then::Disposed, FileFate::InTrash, "trash-put.tmp"},
        {"trash-gone.tmp", DeleteOption::Trash, Then::Removed, FileFate::Gone},
        {"move-stayed.tmp", DeleteOption::MoveToFolder, Then::Stayed, FileFate::Stayed},
        {"move-put.tmp", DeleteOption::MoveToFolder, Then::Disposed, FileFate::Moved,
         "move-put.tmp"},
        // A file of its name was in the folder already: it went in under a numbered name.
        {"numbered.tmp", DeleteOption::MoveToFolder, Then::Disposed, FileFate::Moved,
         "numbered (2).tmp"},
        {"move-gone.tmp", DeleteOption::MoveToFolder, Then::Removed, FileFate::Gone},
        {"delete-stayed.tmp", DeleteOption::Delete, Then::Stayed, FileFate::Stayed},
        {"delete-put.tmp", DeleteOption::Delete, Then::Disposed, FileFate::Deleted},
        {"delete-gone.tmp", DeleteOption::Delete, Then::Removed, FileFate::Deleted},
    };
    test::writeFileText(tree.folder("moved") + "/numbered.tmp", "another clean's");
    std::vector<std::string> notices;
    const std::unique_ptr<Journal> journal = test::openJournal(path);
    ASSERT_NE(journal, nullptr);
    std::map<DeleteOption, std::int64_t> cleans;
    for (const DeleteOption mode :
         {DeleteOption::Trash, DeleteOption::MoveToFolder, DeleteOption::Delete}) {
        cleans[mode] =
            journal->beginClean(std::time(nullptr), CleanOrigin::Window, mode, tree.path("moved"));
        const auto session = files.startDisposal(mode, tree.path("moved"));
        for (const Case& c : cases) {
            if (c.mode != mode) {
                continue;
            }
            tree.fileWithText(std::string("a/") + c.name, c.name);
            const FoundFile row = foundRow(tree.root(), std::string("a/") + c.name);
            journal->recordPlanned(cleans[mode], std::span(&row, 1));
            if (c.then == Then::Disposed) {
                ASSERT_TRUE(session->dispose(row).disposedOf()) << c.name;
            } else if (c.then == Then::Removed) {
                ASSERT_EQ(std::remove(row.path().c_str()), 0);
            }
        }
    }

    settleJournal(*journal, files, notices);

    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_TRUE(journal->openFiles().empty());
    for (const auto& [mode, clean] : cleans) {
        std::uint64_t disposed = 0;
        for (const JournalFile& file : journal->files(clean)) {
            SCOPED_TRACE(file.name);
            for (const Case& c : cases) {
                if (file.name != c.name) {
                    continue;
                }
                EXPECT_EQ(fileFateWord(file.fate), std::string(fileFateWord(c.fate)));
                EXPECT_EQ(file.placeName, c.placeName);
                if (c.fate == FileFate::Stayed) {
                    EXPECT_EQ(file.reason, "The clean ended before this file");
                }
                if (c.fate == FileFate::InTrash || c.fate == FileFate::Moved) {
                    EXPECT_EQ(file.placeInode, file.inode);
                }
                disposed += c.fate == FileFate::InTrash || c.fate == FileFate::Moved ||
                            c.fate == FileFate::Deleted;
            }
        }
        EXPECT_EQ(journal->clean(clean)->files, disposed);
    }
    EXPECT_EQ(journal->integrityCheck(), "ok");

    // What was settled is what undo works from.
    for (const DeleteOption mode : {DeleteOption::Trash, DeleteOption::MoveToFolder}) {
        const UndoReport report = undoClean(path, cleans[mode], files);
        EXPECT_EQ(report.restored, mode == DeleteOption::Trash ? 1u : 2u) << report.summary();
        EXPECT_TRUE(report.complete()) << report.summary();
    }
    EXPECT_EQ(test::readFileText(tree.path("a/numbered.tmp")), "numbered.tmp");
    EXPECT_EQ(test::readFileText(tree.path("moved/numbered.tmp")), "another clean's");
}

}  // namespace
}  // namespace korvane
