// Paths nobody else can steer: a resolution follows the links of the user and of root and
// refuses another user's, and a folder opened without links fails where any link stands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "posix/TrustedPaths.h"
#include "support/OtherUser.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::kCleanerUid;
using test::kIntruderUid;
using test::TempTree;

// Both overloads return 0 on failure, so a failed fstat or stat cannot produce a false match
// unless both sides fail.
ino_t inodeOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_ino : 0;
}

ino_t inodeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(TrustedPathsTest, LinksOfTheUserAreFollowed) {
    TempTree tree;
    tree.folder("real/sub");
    tree.link("relative", "real");
    tree.link("absolute", tree.path("real"));
    // The chain is a link to a link that carries a trailing slash; real/up points to "..", which
    // is the tree root.
    tree.link("chain", "relative/");
    tree.link("real/up", "..");
    const std::string real = tree.path("real/sub");
    for (const std::string& path :
         {tree.path("real/sub"), tree.path("relative/sub"), tree.path("absolute/sub/"),
          tree.path("chain/sub"), tree.path("real/up/real/./sub"), tree.path("chain/up/chain/sub"),
          tree.path("relative/../real/sub")}) {
        SCOPED_TRACE(path);
        int error = 0;
        EXPECT_EQ(resolveTrustedPath(path, error), real);
        EXPECT_EQ(error, 0);
    }
    // error is not reset between calls, so the second call must replace ELOOP with ENOENT on its
    // own.
    int error = 0;
    tree.link("loop", "loop");
    EXPECT_EQ(resolveTrustedPath(tree.path("loop/sub"), error), "");
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(resolveTrustedPath(tree.path("missing/sub"), error), "");
    EXPECT_EQ(error, ENOENT);
}

// The user who resolves follows their own links and root's, never the intruder's, wherever on
// the path the link stands.
TEST(TrustedPathsTest, AnotherUsersLinkIsRefused) {
    KORVANE_REQUIRE_OTHER_USERS();
    TempTree tree;
    // The root is made 0755 so the other user can traverse the tree.
    tree.setMode("", 0755);
    tree.folder("real/sub");
    struct Case {
        const char* link;
        uid_t owner;
        const char* path;
        bool followed;
    };
    const Case cases[] = {
        {"own", kCleanerUid, "own/sub", true},
        {"root", 0, "root/sub", true},
        {"theirs", kIntruderUid, "theirs", false},
        {"theirs-between", kIntruderUid, "theirs-between/sub", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.link);
        tree.link(item.link, "real");
        // lchown changes the owner of the link itself, not of real.
        ASSERT_EQ(::lchown(tree.path(item.link).c_str(), item.owner, item.owner), 0);
        const std::string path = tree.path(item.path);
        // The expected message always names kIntruderUid, and it is compared only in the refused
        // cases, which are exactly the intruder-owned links.
        const std::string expectedWhy = tree.path(item.link) +
                                        " is a link owned by another user (user " +
                                        std::to_string(kIntruderUid) + ")";
        // The child returns 1 when it follows into real and 2 when it is refused with EPERM and
        // the exact message; 10 and 20 mark a wrong target or a wrong error, so the value shows
        // which part went astray.
        const int outcome = test::runAsUser(kCleanerUid, [&] {
            int error = 0;
            std::string why;
            const std::string resolved = resolveTrustedPath(path, error, &why);
            if (!resolved.empty())
                return resolved.starts_with(tree.path("real")) ? 1 : 10;
            return error == EPERM && why == expectedWhy ? 2 : 20;
        });
        EXPECT_EQ(outcome, item.followed ? 1 : 2);
    }
}

TEST(TrustedPathsTest, ALinkOnTheWayFailsTheOpen) {
    TempTree tree;
    tree.folder("real/sub/deeper");
    tree.link("link", "real");
    tree.link("real/sub-link", "sub");
    int error = 0;
    // A trailing slash is accepted, and identity is checked by inode, not by path text.
    const UniqueFd opened = openFolderWithoutLinks(tree.path("real/sub/deeper/"), error);
    ASSERT_TRUE(opened.valid());
    EXPECT_EQ(inodeOf(opened.get()), inodeOf(tree.path("real/sub/deeper")));

    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {tree.path("link"), ELOOP},
        {tree.path("link/sub"), ELOOP},
        {tree.path("real/sub-link"), ELOOP},
        {tree.path("real/sub-link/deeper"), ELOOP},
        {tree.path("real/sub/../sub"), EINVAL},
        {"relative/path", EINVAL},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.path);
        // error is reset so that a value from an earlier case cannot pass for this one.
        error = 0;
        EXPECT_FALSE(openFolderWithoutLinks(item.path, error).valid());
        // The kernel tells a link met with O_DIRECTORY | O_NOFOLLOW by either error.
        if (item.error == ELOOP)
            EXPECT_TRUE(error == ELOOP || error == ENOTDIR) << error;
        else
            EXPECT_EQ(error, item.error);
    }
}

}  // namespace
}  // namespace korvane
