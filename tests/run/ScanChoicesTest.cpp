// The scan choices read from a settings file.
#include <gtest/gtest.h>

#include "run/ScanChoices.h"
#include "settings/UserError.h"
#include "support/FakeVolumes.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Three fake drives give three rows, so Drives=2,0,9 ticks rows 0 and 2 and 9 ticks nothing.
TEST(ScanChoicesTest, ReadsTheChoicesAsTheFileStoresThem) {
    test::TempTree tree;
    FakeVolumes volumes;
    for (const char letter : {'c', 'd', 'e'}) {
        volumes.addDrive(letter, tree.folder(std::string(1, letter)));
    }
    // Check2=0 unticks the second special folder; the missing cache location reads as "Default"
    // while an empty Temp= stays empty; DeleteOption=3 reads as MoveToFolder; a trailing comma
    // adds no pattern or keep entry.
    const std::string file = tree.fileWithText(
        "k.ini",
        "[Settings]\nDrives=2,0,9,\nDeleteOption=3\n[Scan]\nCheck2=0\nScanFor=*.tmp,1,*.bak,0,\n"
        "[Schedule]\nCheckHDSpace=1\nSpaceToCheck=$20\n[Locations]\nTemp=\nCookies=/x\n"
        "[Keep]\nPaths=~/a,*.log,\nMinimumAge=7d\n");
    const SettingsAccess settings(file);

    const ScanChoices manual = readScanChoices(settings, volumes, false);
    ASSERT_EQ(manual.drives.size(), 3u);
    EXPECT_TRUE(manual.drives[0].ticked);
    EXPECT_FALSE(manual.drives[1].ticked);
    EXPECT_TRUE(manual.drives[2].ticked);
    EXPECT_EQ(manual.drives[1].caption, volumes.drives()[1].caption);
    ASSERT_EQ(manual.patterns.size(), 2u);
    EXPECT_EQ(manual.patterns[1].pattern, "*.bak");
    EXPECT_FALSE(manual.patterns[1].ticked);
    EXPECT_EQ(manual.specialFolders, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(manual.locations, (std::array<std::string, 3>{"", "Default", "/x"}));
    // Although CheckHDSpace=1, a manual read carries no space limit; only the timed read below
    // turns SpaceToCheck=$20 into 32.
    EXPECT_FALSE(manual.spaceLimitMegabytes);
    EXPECT_EQ(manual.iconOption, DeleteOption::MoveToFolder);
    EXPECT_EQ(manual.keep.entries, (std::vector<std::string>{"~/a", "*.log"}));
    EXPECT_EQ(manual.keep.minimumAge, (MinimumAge{7, MinimumAge::Unit::Days}));

    const ScanChoices timed = readScanChoices(settings, volumes, true);
    EXPECT_EQ(timed.spaceLimitMegabytes, 32);
}

// A run must not clean what the user meant to leave for a while because the age did not read.
TEST(ScanChoicesTest, AMinimumAgeThatIsNoAgeStopsARun) {
    test::TempTree tree;
    const FakeVolumes volumes;
    // "7 days" is not the form "7d" that the first test reads, so the read throws UserError
    // instead of running with no minimum age.
    const SettingsAccess settings(tree.fileWithText("k.ini", "[Keep]\nMinimumAge=7 days\n"));
    EXPECT_THROW(readScanChoices(settings, volumes, true), UserError);
}

}  // namespace
}  // namespace korvane
