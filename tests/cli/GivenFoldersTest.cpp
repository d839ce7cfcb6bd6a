// The folders given to korvane-cli scan and clean: one that does not exist, is no folder or
// cannot be read fails with a message and exit status 1 before anything is listed or cleaned;
// a link to a folder is searched where it leads, unless another user placed it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/OtherUser.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::ProgramResult;
using test::TempTree;

class GivenFoldersTest : public testing::Test {
protected:
    GivenFoldersTest() { tree.fileWithText("settings.ini", "[Scan]\nScanFor=*.tmp,1,\n"); }

    ProgramResult run(const std::string& command, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(),
                         {KORVANE_CLI_PATH, "--settings", tree.path("settings.ini"), command});
        return test::runProgram(arguments, {"HOME=" + tree.path("home")});
    }

    TempTree tree;
};

TEST_F(GivenFoldersTest, AFolderThatCannotBeReadFailsTheCommand) {
    tree.file("real/a.tmp");
    tree.file("plain.tmp");
    tree.folder("locked");
    tree.setMode("locked", 0);
    std::vector<std::string> bad = {tree.path("missing"), tree.path("plain.tmp")};
    if (::geteuid() != 0)
        bad.push_back(tree.path("locked"));  // root reads any folder
    for (const std::string& command : {std::string("scan"), std::string("clean")}) {
        for (const std::string& folder : bad) {
            SCOPED_TRACE(command + " " + folder);
            const std::vector<std::string> arguments =
                command == "clean"
                    ? std::vector<std::string>{"--dry-run", tree.path("real"), folder}
                    : std::vector<std::string>{tree.path("real"), folder};
            const ProgramResult result = run(command, arguments);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find("cannot read folder " + folder + ": "), std::string::npos)
                << result.err;
        }
    }
    EXPECT_TRUE(::access(tree.path("real/a.tmp").c_str(), F_OK) == 0);
}

TEST_F(GivenFoldersTest, AFolderThatIsALinkIsSearchedWhereItLeads) {
    tree.file("real/a.tmp", 1024);
    tree.link("link", "real");
    const ProgramResult result = run("scan", {tree.path("link")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, tree.path("real/") + "\ta.tmp\t1k\nTotal Files: 1k\n");
}

// A link of another user (not root) is refused as the kernel's protected_symlinks rule would,
// whether the folder given is the link or lies behind it.
TEST_F(GivenFoldersTest, AFolderBehindAnotherUsersLinkIsRefused) {
    KORVANE_REQUIRE_OTHER_USERS();
    tree.file("real/sub/a.tmp", 1024);
    tree.link("theirs", "real");
    ASSERT_EQ(::lchown(tree.path("theirs").c_str(), test::kIntruderUid, test::kIntruderUid), 0);
    const std::string refusal = tree.path("theirs") + " is a link owned by another user (user " +
                                std::to_string(test::kIntruderUid) + ")\n";
    for (const std::string& command : {std::string("scan"), std::string("clean")}) {
        for (const std::string& folder : {tree.path("theirs"), tree.path("theirs/sub")}) {
            SCOPED_TRACE(command + " " + folder);
            const ProgramResult result = run(command, {folder});
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "korvane-cli: cannot use folder " + folder + ": " + refusal);
        }
    }
    EXPECT_TRUE(::access(tree.path("real/sub/a.tmp").c_str(), F_OK) == 0);
}

}  // namespace
}  // namespace korvane
