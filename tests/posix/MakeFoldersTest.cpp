// Creating a folder with its parents, and the errors when something is in the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix/MakeFolders.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

// Returns 0 when stat fails, so the S_ISDIR and mode checks fail visibly instead of reading an
// unset struct.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

TEST(MakeFolders, CreatesTheMissingParentsWithTheMode) {
    TempTree tree;
    tree.folder("exists");
    // With the umask at zero, the 0750 mode arrives unmasked; the mask is restored before any
    // assertion so that a failure cannot leave it at zero.
    const mode_t oldMask = ::umask(0);
    const int error = makeFolders(tree.path("exists/a/b/c"), 0750);
    ::umask(oldMask);
    ASSERT_EQ(error, 0);
    for (const char* folder : {"exists/a", "exists/a/b", "exists/a/b/c"}) {
        EXPECT_TRUE(S_ISDIR(modeOf(tree.path(folder)))) << folder;
        EXPECT_EQ(modeOf(tree.path(folder)) & 07777, 0750u) << folder;
    }
    // An existing folder succeeds, even with a trailing slash and a different mode.
    EXPECT_EQ(makeFolders(tree.path("exists/a/b/c"), 0700), 0);
    EXPECT_EQ(makeFolders(tree.path("exists/a/b/c/"), 0700), 0);
}

TEST(MakeFolders, ReportsWhatIsInTheWay) {
    TempTree tree;
    tree.file("file");
    // A dangling link to a missing target gives ENOENT rather than a created folder.
    tree.link("dangling", "nowhere/at/all");
    tree.folder("closed");
    tree.setMode("closed", 0500);
    struct Case {
        const char* path;
        int error;
    };
    const Case cases[] = {
        {"file", ENOTDIR},
        {"file/below", ENOTDIR},
        {"dangling", ENOENT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeFolders(tree.path(c.path), 0700), c.error) << c.path;
    }
    // Root ignores the 0500 mode on closed, so EACCES is checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(makeFolders(tree.path("closed/inside"), 0700), EACCES);
    }
}

}  // namespace
}  // namespace korvane
