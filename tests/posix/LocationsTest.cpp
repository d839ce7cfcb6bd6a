// The current directory at any depth and when it is gone, and the real location of a path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "posix/Locations.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

/// Goes back to the folder the test started in, which a test may leave or remove.
class ReturnToFolder {
public:
    // If opening "." fails, fd_ is negative and the destructor neither changes folder nor closes
    // anything.
    ReturnToFolder() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~ReturnToFolder() {
        if (fd_ >= 0) {
            // A destructor cannot report failure, so fchdir's result is deliberately discarded.
            [[maybe_unused]] const int ignored = ::fchdir(fd_);
            ::close(fd_);
        }
    }
    // Copying is deleted so that the descriptor is closed exactly once.
    ReturnToFolder(const ReturnToFolder&) = delete;
    ReturnToFolder& operator=(const ReturnToFolder&) = delete;

private:
    int fd_;
};

// Compares device and inode rather than text, so a relative path such as "." can match an absolute
// one; if either stat fails, the result is false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

TEST(CurrentDirectory, IsTheFolderTheProcessIsIn) {
    TempTree tree;
    const ReturnToFolder back;
    const std::string folder = tree.folder("here");
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    const std::string current = currentDirectory();
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.front(), '/');
    EXPECT_NE(current.back(), '/');
    EXPECT_TRUE(sameFile(current, "."));
}

TEST(CurrentDirectory, IsWholePastPathMax) {
    TempTree tree;
    const ReturnToFolder back;
    // 30 levels of 200-byte names plus their slashes come to about 6,030 bytes, above PATH_MAX as
    // the next line asserts.
    const std::string deepest =
        tree.deepChain("deep", std::string(200, 'd'), 30, "file", 0);  // about 6,000 bytes
    ASSERT_GT(deepest.size(), static_cast<std::size_t>(PATH_MAX));
    // chdir takes at most PATH_MAX bytes: go down one folder at a time.
    ASSERT_EQ(::chdir(tree.path("deep").c_str()), 0);
    for (int level = 0; level < 30; ++level) {
        ASSERT_EQ(::chdir(std::string(200, 'd').c_str()), 0);
    }
    // The root is passed through realLocation because currentDirectory yields a resolved path, so
    // the comparison holds even when the temporary root lies under a link.
    const std::string expected = realLocation(tree.root()) + deepest.substr(tree.root().size());
    // currentDirectory ends without a slash, as the first test checks, so one is appended before
    // comparing with the expected path.
    EXPECT_EQ(currentDirectory() + "/", expected);
}

TEST(CurrentDirectory, IsEmptyOnceTheFolderIsRemoved) {
    TempTree tree;
    const ReturnToFolder back;
    const std::string folder = tree.folder("gone");
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    // The process stays inside a folder that no longer exists, and for that case currentDirectory
    // must return an empty string.
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    EXPECT_EQ(currentDirectory(), "");
}

TEST(RealLocation, ResolvesLinksAndDotsAndIsEmptyForMissingPaths) {
    TempTree tree;
    const std::string real = realLocation(tree.folder("a/b"));
    ASSERT_FALSE(real.empty());
    tree.link("to-b", "a/b");
    // A link to itself can never resolve, so it yields an empty string just as a missing path
    // does.
    tree.link("loop", "loop");
    EXPECT_EQ(realLocation(tree.path("to-b")), real);
    EXPECT_EQ(realLocation(tree.path("a/./b/../b")), real);
    // The link is resolved before "..", so "to-b/.." lands on a, not on the tree root.
    EXPECT_EQ(realLocation(tree.path("to-b/..")), realLocation(tree.path("a")));
    EXPECT_EQ(realLocation(tree.path("missing")), "");
    EXPECT_EQ(realLocation(tree.path("loop")), "");
}

}  // namespace
}  // namespace korvane
