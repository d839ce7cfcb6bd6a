// The lock files of running X servers are left in the temporary folder; a dead server's lock
// and files that only look like locks are not.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/linux/DisplayServerLocks.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

TEST(DisplayServerLocksTest, TellsALockFileByItsName) {
    for (const char* name : {".X0-lock", ".X180-lock", ".X99999-lock"}) {
        EXPECT_TRUE(isDisplayServerLockName(name)) << name;
    }
    for (const char* name : {".X-lock", ".Xa-lock", "X180-lock", ".X180-lock~", ".X1-2-lock"}) {
        EXPECT_FALSE(isDisplayServerLockName(name)) << name;
    }
}

TEST(DisplayServerLocksTest, LeavesOnlyTheLocksOfServersThatRun) {
    test::TempTree tree;
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    // As an X server writes it: the process id right-aligned in ten places and a line end.
    const auto lockText = [](pid_t pid) {
        std::string text = std::to_string(pid);
        return std::string(10 - text.size(), ' ') + text + "\n";
    };
    tree.fileWithText("tmp/.X180-lock", lockText(getpid()));
    tree.fileWithText("tmp/.X181-lock", lockText(ended));
    tree.fileWithText("tmp/.X182-lock", "not a number\n");
    tree.fileWithText("tmp/.Xa-lock", lockText(getpid()));

    const std::string folder = tree.path("tmp") + "/";
    EXPECT_EQ(liveDisplayServerLocks(folder, folder),
              (std::vector<ExcludedPath>{{folder + ".X180-lock", false}}));
    EXPECT_EQ(
        liveDisplayServerLocks("/named/", folder),
        (std::vector<ExcludedPath>{{"/named/.X180-lock", false}, {folder + ".X180-lock", false}}));
}

}  // namespace
}  // namespace korvane
