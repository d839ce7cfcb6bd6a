// Two cleans' claims on files: one clean's claim makes the file taken for the other until it
// ends, and a clean passes a file another clean holds as gone, without touching it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/linux/CleanClaims.h"
#include "platform/linux/LinuxFileOperations.h"
#include "platform/linux/WriteLease.h"
#include "support/FoundRow.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using Answer = CleanClaims::Answer;

class CleanClaimsTest : public ::testing::Test {
protected:
    test::TempTree scratch;
    const std::string path = scratch.path("run/claims");
};

TEST_F(CleanClaimsTest, AClaimHoldsTheFileForItsCleanAlone) {
    // Two objects on one claims file stand for two cleans running at once.
    CleanClaims first(path);
    CleanClaims second(path);
    {
        // The claim is keyed by device and inode and lasts as long as held; it ends with the
        // block.
        const CleanClaims::Claim held = first.claim(1, 42);
        ASSERT_EQ(held.answer(), Answer::Claimed);
        // The same device and inode are TakenByClean for the other clean, while changing either
        // number alone gives a free file, so both numbers form the key.
        EXPECT_EQ(second.claim(1, 42).answer(), Answer::TakenByClean);
        EXPECT_EQ(second.claim(2, 42).answer(), Answer::Claimed) << "another device's file";
        EXPECT_EQ(second.claim(1, 43).answer(), Answer::Claimed);
    }
    // held has been destroyed here, so its file can be claimed again.
    EXPECT_EQ(second.claim(1, 42).answer(), Answer::Claimed) << "given up with its claim";
}

TEST_F(CleanClaimsTest, AClaimsFileOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the file to another user";
    }
    scratch.file("run/claims");
    // Given to another owner, the claims file is not used at all: claim answers Unavailable,
    // neither Claimed nor TakenByClean.
    ASSERT_EQ(chown(path.c_str(), 61002, 61002), 0);
    EXPECT_EQ(CleanClaims(path).claim(1, 42).answer(), Answer::Unavailable);
}

TEST_F(CleanClaimsTest, ACleanPassesAFileAnotherCleanHoldsAsGoneAndLeavesIt) {
    ignoreLeaseBreaks();
    // The runtime folder points at run/, where other's claims file lies, so the disposal session
    // and other meet at one claims file.
    const test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", scratch.folder("run"));
    const std::string file = scratch.fileWithText("junk/a.tmp", "junk");
    const FoundFile row = test::foundRow(scratch.path("junk"), "a.tmp");
    CleanClaims other(scratch.path("run") + "/" + CleanClaims::kFileName);
    // other holds the claim on the row's device and inode until the test ends, across the dispose
    // below.
    const CleanClaims::Claim held = other.claim(row.device, row.inode);
    ASSERT_EQ(held.answer(), Answer::Claimed);

    LinuxFileOperations files;
    const auto session = files.startDisposal(DeleteOption::Delete, "");
    // A file held by another clean is reported Gone, not as a failure, and is left in place.
    EXPECT_EQ(session->dispose(row).kind(), DisposalOutcome::Kind::Gone);
    EXPECT_TRUE(test::entryExists(file)) << "the clean that holds it disposes of it";
}

}  // namespace
}  // namespace korvane
