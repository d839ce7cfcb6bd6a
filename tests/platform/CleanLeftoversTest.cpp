// What interrupted cleans leave in the folder for moved files and in a trash: removed by the
// next clean when no other clean holds the folder, and nothing else ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/linux/CleanLeftovers.h"
#include "posix/UniqueFd.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Opens read-only as a directory, close-on-exec; UniqueFd owns the descriptor, and the folder must
// exist for the tests to use it.
UniqueFd openFolder(const std::string& path) {
    return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

class CleanLeftoversTest : public ::testing::Test {
protected:
    test::TempTree scratch;
};

TEST_F(CleanLeftoversTest, TheMoveFolderLosesOnlyThisProgramsTemporaryCopies) {
    // The one leftover: ".korvane-" followed by exactly twelve lowercase hexadecimal digits. The
    // kept names miss by one digit too few, by uppercase, by another name, and by one digit too
    // many.
    const std::string leftover = scratch.file("moved/.korvane-0123456789ab", 100);
    const char* kept[] = {".korvane-0123456789a", ".korvane-0123456789AB", "report.txt",
                          ".korvane-0123456789abc"};
    for (const char* name : kept) {
        scratch.file(std::string("moved/") + name);
    }
    // A folder and a link with well-formed names are kept too, so only regular files count as
    // leftovers, and the link to report.txt is not followed.
    scratch.folder("moved/.korvane-00000000000f");
    scratch.link("moved/.korvane-00000000000e", "report.txt");
    if (geteuid() == 0) {
        // Run as root, a well-formed file owned by another user is added; the count of 1 below
        // then also shows it was not removed.
        const std::string strangers = scratch.file("moved/.korvane-00000000000d");
        ASSERT_EQ(chown(strangers.c_str(), 61002, 61002), 0);
    }

    const UniqueFd folder = openFolder(scratch.path("moved"));
    // holdMoveFolder takes its hold on the folder and returns how many leftovers it removed: here
    // only the one well-formed file.
    EXPECT_EQ(holdMoveFolder(folder.get()), 1u);
    EXPECT_FALSE(test::entryExists(leftover));
    for (const char* name : kept) {
        EXPECT_TRUE(test::entryExists(scratch.path(std::string("moved/") + name))) << name;
    }
    EXPECT_TRUE(test::entryExists(scratch.path("moved/.korvane-00000000000f")));
    EXPECT_TRUE(test::entryExists(scratch.path("moved/.korvane-00000000000e")));
}

TEST_F(CleanLeftoversTest, ARunningCleansFilesAreNeverTakenForLeftovers) {
    const std::string copy = scratch.file("moved/.korvane-0123456789ab", 100);
    const UniqueFd running = openFolder(scratch.path("moved"));
    // The first clean removes the old copy and keeps its hold on running's descriptor.
    ASSERT_EQ(holdMoveFolder(running.get()), 1u);
    // The running clean's copy under way, made after it took its hold.
    scratch.file("moved/.korvane-0123456789ab", 100);

    const UniqueFd next = openFolder(scratch.path("moved"));
    // While running holds the folder, the next clean removes nothing, and the copy under way
    // survives.
    EXPECT_EQ(holdMoveFolder(next.get()), 0u);
    EXPECT_TRUE(test::entryExists(copy));

    // Both ended; a later clean finds the copy left.
    const UniqueFd later = openFolder(scratch.path("moved"));
    // The holds are flock locks on the folder descriptors; releasing both lets later, opened
    // beforehand, take the folder alone.
    ASSERT_EQ(flock(running.get(), LOCK_UN), 0);
    ASSERT_EQ(flock(next.get(), LOCK_UN), 0);
    EXPECT_EQ(holdMoveFolder(later.get()), 1u);
    EXPECT_FALSE(test::entryExists(copy));
}

TEST_F(CleanLeftoversTest, ATrashLosesOnlyThisProgramsInformationOnFilesNeverTrashed) {
    scratch.folder("trash/files");
    // Writes an info file and sets its mode; the mode is what tells this program's info files from
    // other programs'.
    const auto info = [&](const std::string& name, mode_t mode) {
        const std::string path =
            scratch.fileWithText("trash/info/" + name + ".trashinfo", "[Trash Info]\nPath=/x\n");
        chmod(path.c_str(), mode);
        return path;
    };
    // orphan has this program's mode and no file in files/, so it is the one to go; b.tmp has its
    // file, and c.tmp has a different mode, so both stay.
    const std::string orphan = info("a.tmp", kTrashInfoMode);
    const std::string trashed = info("b.tmp", kTrashInfoMode);
    scratch.file("trash/files/b.tmp");
    const std::string anotherPrograms = info("c.tmp", 0600);

    const UniqueFd files = openFolder(scratch.path("trash/files"));
    const UniqueFd infoFolder = openFolder(scratch.path("trash/info"));
    // holdTrash takes the files/ and info/ folders by descriptor and returns how many info files
    // it removed.
    EXPECT_EQ(holdTrash(files.get(), infoFolder.get()), 1u);
    EXPECT_FALSE(test::entryExists(orphan));
    EXPECT_TRUE(test::entryExists(trashed));
    EXPECT_TRUE(test::entryExists(anotherPrograms));
}

}  // namespace
}  // namespace korvane
