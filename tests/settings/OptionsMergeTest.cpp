// The window's save beside another writer: what the window changed is the window's, what the
// other program changed stays, and an option both changed is the window's (its user acted last).
#include <gtest/gtest.h>

#include "settings/OptionsMerge.h"

namespace korvane {
namespace {

TEST(OptionsMergeTest, EachSideKeepsWhatItChanged) {
    const Options base;
    Options mine = base;
    mine.autoErase = !base.autoErase;
    mine.intervals[1] = "12";
    mine.patterns = {{"*.tmp", true}};
    mine.specialFolders[2] = false;
    Options theirs = base;
    theirs.minimumAge = MinimumAge{3, MinimumAge::Unit::Days};
    theirs.intervals[2] = "7";
    theirs.keepPaths = {"~/src"};
    theirs.patterns = {{"*.bak", false}};
    theirs.specialFolders[1] = false;

    const Options merged = mergeOptions(base, mine, theirs);

    EXPECT_EQ(merged.autoErase, mine.autoErase);
    EXPECT_EQ(merged.intervals[1], "12");
    EXPECT_EQ(merged.intervals[2], "7");
    EXPECT_EQ(merged.minimumAge, theirs.minimumAge);
    EXPECT_EQ(merged.keepPaths, theirs.keepPaths);
    EXPECT_EQ(merged.specialFolders, (std::array<bool, 3>{true, false, false}));
    // Both changed the patterns: the window's save is the later act.
    EXPECT_EQ(merged.patterns, mine.patterns);
    // Untouched by either: as it was.
    EXPECT_EQ(merged.deleteOption, base.deleteOption);
}

}  // namespace
}  // namespace korvane
