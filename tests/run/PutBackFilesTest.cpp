// What an undo put back, a timed clean leaves: a timed clean to the Trash, its undo, and the
// next timed clean, which leaves the files that came back while they are unchanged and takes a
// changed one; a clean by hand takes them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/LinuxFileOperations.h"
#include "run/CleanJob.h"
#include "run/UndoJob.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::entryExists;

class PutBackFilesTest : public testing::Test {
protected:
    DisposalResult clean(CleanOrigin origin) {
        std::vector<DisposalItem> items;
        for (const char* name : {"a.tmp", "b.tmp"}) {
            if (entryExists(tree.path(std::string("found/") + name))) {
                items.push_back({items.size(), test::foundRow(tree.path("found"), name)});
            }
        }
        return cleanList(std::move(items), DeleteOption::Trash, {}, files, {}, {},
                         {journal, origin, 0});
    }

    test::TempTree tree;
    test::ScopedEnvironment home{"HOME", tree.path("home")};
    test::ScopedEnvironment data{"XDG_DATA_HOME", tree.path("home/data")};
    const std::string journal = tree.folder("state") + "/journal.sqlite";
    LinuxFileOperations files;
};

TEST_F(PutBackFilesTest, ATimedCleanLeavesWhatAnUndoPutBackUntilItChanges) {
    tree.fileWithText("found/a.tmp", "a");
    tree.fileWithText("found/b.tmp", "b");
    ASSERT_EQ(clean(CleanOrigin::TimedWindow).removedRows.size(), 2u);
    ASSERT_EQ(undoClean(journal, 0, files).restored, 2u);
    // b.tmp is written again after it came back: it changed.
    tree.fileWithText("found/b.tmp", "b, later");

    const DisposalResult timed = clean(CleanOrigin::TimedTick);
    EXPECT_TRUE(entryExists(tree.path("found/a.tmp")));
    EXPECT_FALSE(entryExists(tree.path("found/b.tmp")));
    EXPECT_EQ(timed.removedRows, std::vector<std::size_t>{1});
    EXPECT_TRUE(timed.failures.empty());
    ASSERT_EQ(timed.notices.size(), 1u);
    EXPECT_NE(timed.notices[0].find("1 file an undo put back was left"), std::string::npos)
        << timed.notices[0];

    // The user's own clean takes it.
    EXPECT_EQ(clean(CleanOrigin::Window).removedRows.size(), 1u);
    EXPECT_FALSE(entryExists(tree.path("found/a.tmp")));
}

}  // namespace
}  // namespace korvane
