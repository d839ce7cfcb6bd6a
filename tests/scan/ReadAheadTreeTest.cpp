// The read-ahead tree on its own: readers get the folders nearest to the walk first, never more
// than the limit ahead of it, and a nearer folder takes the farthest one's room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/ReadAheadTree.h"

namespace korvane {
namespace {

using State = AheadFolder::State;

/// Records what a reader found in `folder`: these subfolders, the whole folder unless said.
void finish(ReadAheadTree& tree, AheadFolder& folder, const std::vector<std::string>& subfolders,
            bool complete = true) {
    for (const std::string& name : subfolders) {
        folder.listing.subfolderNames += name + '\0';
    }
    folder.listing.subfolderCount = subfolders.size();
    tree.finishReading(folder, State::Read, complete);
}

std::string nameOf(const AheadFolder* folder) {
    return folder == nullptr ? "none" : folder->name();
}

std::unique_ptr<AheadFolder> startingFolder() {
    return std::make_unique<AheadFolder>();
}

TEST(ReadAheadTreeTest, ReadersTakeTheFoldersInTheWalksOrderNearestFirst) {
    ReadAheadTree tree(startingFolder(), 100);
    EXPECT_EQ(tree.claimNext(), nullptr);  // the walk is still reading the starting folder
    finish(tree, tree.root(), {"a", "b", "c"});
    AheadFolder* a = tree.claimNext();
    AheadFolder* b = tree.claimNext();
    EXPECT_EQ(nameOf(a), "a");
    EXPECT_EQ(nameOf(b), "b");
    finish(tree, *b, {"b1", "b2"});
    // b's subfolders come before c in the walk's order; a's, once known, before both.
    EXPECT_EQ(nameOf(tree.claimNext()), "b1");
    finish(tree, *a, {"a1"});
    EXPECT_EQ(nameOf(tree.claimNext()), "a1");
    EXPECT_EQ(nameOf(tree.claimNext()), "b2");
    EXPECT_EQ(nameOf(tree.claimNext()), "c");
    EXPECT_EQ(tree.claimNext(), nullptr);
    EXPECT_EQ(tree.idleReason(), ReadAheadTree::Idle::NothingKnown);
    EXPECT_EQ(tree.ahead(), 6u);

    // A folder read only in part gives no subfolders until the walk has read the rest.
    AheadFolder* partial = a->children.front().get();
    finish(tree, *partial, {"p"}, false);
    EXPECT_EQ(tree.claimNext(), nullptr);
}

TEST(ReadAheadTreeTest, TheWalkEntersInOrderAndReadsWhatNoReaderTook) {
    ReadAheadTree tree(startingFolder(), 100);
    finish(tree, tree.root(), {"a", "b"});
    AheadFolder* a = tree.claimNext();
    bool readItYourself = true;
    EXPECT_EQ(tree.enterNextSubfolder(readItYourself), a);
    EXPECT_FALSE(readItYourself);
    finish(tree, *a, {});
    EXPECT_EQ(tree.enterNextSubfolder(readItYourself), nullptr);
    tree.leaveCurrent();
    AheadFolder* b = tree.enterNextSubfolder(readItYourself);
    EXPECT_EQ(nameOf(b), "b");
    EXPECT_TRUE(readItYourself);
    EXPECT_EQ(b->state, State::Reading);
    EXPECT_EQ(tree.ahead(), 0u);
    finish(tree, *b, {"b1"});
    // A reader may take the walk's next folder first; the walk then waits for it.
    EXPECT_EQ(nameOf(tree.claimNext()), "b1");
    EXPECT_EQ(tree.enterNextSubfolder(readItYourself), b->children.front().get());
    EXPECT_FALSE(readItYourself);
}

TEST(ReadAheadTreeTest, BeyondHalfTheLimitOnlyNearerFoldersGetANodeAndTheFarthestMakesRoom) {
    ReadAheadTree tree(startingFolder(), 4);
    finish(tree, tree.root(), {"a", "b", "c"});
    AheadFolder* a = tree.claimNext();
    AheadFolder* b = tree.claimNext();
    // c would come after everything ahead: no room for it.
    EXPECT_EQ(tree.claimNext(), nullptr);
    EXPECT_EQ(tree.idleReason(), ReadAheadTree::Idle::AtLimit);
    EXPECT_FALSE(tree.hasRoom());

    // a's subfolder is nearer; b is still being read, so the tree grows up to the limit.
    finish(tree, *a, {"a1", "a2"});
    AheadFolder* a1 = tree.claimNext();
    EXPECT_EQ(nameOf(a1), "a1");
    EXPECT_EQ(tree.ahead(), 3u);
    finish(tree, *b, {"b1"});
    // Now b, the farthest, makes room for a2 and is forgotten with what it held.
    EXPECT_EQ(nameOf(tree.claimNext()), "a2");
    EXPECT_EQ(tree.ahead(), 3u);
    EXPECT_EQ(tree.root().children.size(), 1u);
    EXPECT_EQ(tree.unmade(), 2u);  // b and c

    // At the limit itself nothing more is made, however near.
    finish(tree, *a1, {"x", "y"});
    AheadFolder* x = tree.claimNext();  // a2, being read, cannot make room
    EXPECT_EQ(nameOf(x), "x");
    EXPECT_EQ(tree.ahead(), 4u);
    EXPECT_EQ(tree.claimNext(), nullptr);
    EXPECT_EQ(tree.ahead(), 4u);

    // The walk passing through frees room; b is taken again in its turn.
    bool readItYourself = false;
    ASSERT_EQ(tree.enterNextSubfolder(readItYourself), a);
    ASSERT_EQ(tree.enterNextSubfolder(readItYourself), a1);
    finish(tree, *x, {});
    finish(tree, *a->children.back(), {});
    ASSERT_EQ(tree.enterNextSubfolder(readItYourself), x);
    tree.leaveCurrent();
    ASSERT_EQ(nameOf(tree.enterNextSubfolder(readItYourself)), "y");
    tree.leaveCurrent();
    tree.leaveCurrent();
    ASSERT_EQ(nameOf(tree.enterNextSubfolder(readItYourself)), "a2");
    tree.leaveCurrent();
    tree.leaveCurrent();
    EXPECT_EQ(tree.ahead(), 0u);
    EXPECT_EQ(nameOf(tree.claimNext()), "b");
    EXPECT_EQ(nameOf(tree.claimNext()), "c");
}

}  // namespace
}  // namespace korvane
