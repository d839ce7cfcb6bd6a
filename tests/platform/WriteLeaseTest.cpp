// Asking the kernel whether a file is open elsewhere: every kind of holder answers Yes, and no
// lease is asked for where a lease break could end the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/WriteLease.h"
#include "posix/UniqueFd.h"
#include "support/HoldingChild.h"
#include "support/OtherUser.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

class WriteLeaseTest : public ::testing::Test {
protected:
    // Passing nullptr as the new action only reads the current SIGIO disposition into before_, and
    // TearDown puts it back, so a test that sets SIGIO to its default or to ignored leaves no
    // trace on later tests.
    void SetUp() override { sigaction(SIGIO, nullptr, &before_); }
    void TearDown() override { sigaction(SIGIO, &before_, nullptr); }

    // Reads the name's device and inode with lstat and passes them on, so the identity always
    // belongs to whatever is at the name now; if lstat fails, Changed is returned without calling
    // openElsewhere.
    OpenElsewhere ask(const std::string& name) const {
        struct stat status {};
        const UniqueFd folder(open(scratch.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (lstat(scratch.path(name).c_str(), &status) != 0) {
            return OpenElsewhere::Changed;
        }
        return openElsewhere(folder.get(), name, status.st_dev, status.st_ino);
    }

    test::TempTree scratch;
    // The file is 4096 bytes, the same length the mapping case passes to mmap.
    const std::string file = scratch.fileWithText("a.db", std::string(4096, 'd'));

private:
    struct sigaction before_ {};
};

TEST_F(WriteLeaseTest, EveryKindOfHolderKeepsTheFileInUse) {
    // Lease breaks are made harmless before any ask; with SIGIO left at its default, ask answers
    // Unknown instead, as the second test shows.
    ignoreLeaseBreaks();
    // The baseline answer is No, since no holder exists yet.
    EXPECT_EQ(ask("a.db"), OpenElsewhere::No);
    struct Case {
        const char* holder;
        std::function<bool()> hold;
    };
    // Each lambda reports whether its hold was taken and leaves its descriptor open.
    const Case cases[] = {
        {"open for reading", [&] { return open(file.c_str(), O_RDONLY) >= 0; }},
        {"open for writing", [&] { return open(file.c_str(), O_WRONLY) >= 0; }},
        {"mapped, descriptor closed",
         [&] {
             const int fd = open(file.c_str(), O_RDONLY);
             // The descriptor is closed after mapping, so only the shared mapping holds the file,
             // and the answer must still be Yes.
             return fd >= 0 && mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0) != MAP_FAILED &&
                    close(fd) == 0;
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.holder);
        {
            // The holder lives only inside this block; the ask after the brace expects No, so each
            // case also checks that the answer falls back once the holder is gone.
            const test::HoldingChild holder(each.hold);
            ASSERT_TRUE(holder.ready());
            EXPECT_EQ(ask("a.db"), OpenElsewhere::Yes);
        }
        EXPECT_EQ(ask("a.db"), OpenElsewhere::No);
    }
}

TEST_F(WriteLeaseTest, NoLeaseIsAskedForWhileSigioCouldEndTheProcess) {
    // SIGIO is set to its default here, and TearDown restores the saved disposition afterwards.
    signal(SIGIO, SIG_DFL);
    EXPECT_FALSE(leaseBreaksAreHarmless());
    EXPECT_EQ(ask("a.db"), OpenElsewhere::Unknown);
    ignoreLeaseBreaks();
    EXPECT_TRUE(leaseBreaksAreHarmless());
}

TEST_F(WriteLeaseTest, AnotherFileAtTheNameIsAChange) {
    ignoreLeaseBreaks();
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    scratch.fileWithText("b.db", "other");
    const UniqueFd folder(open(scratch.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The identity comes from a.db but the name asked about is b.db, so the mismatch is reported
    // as Changed.
    EXPECT_EQ(openElsewhere(folder.get(), "b.db", status.st_dev, status.st_ino),
              OpenElsewhere::Changed);
}

TEST_F(WriteLeaseTest, AnotherUsersFileCannotBeAskedAbout) {
    KORVANE_REQUIRE_OTHER_USERS();
    ignoreLeaseBreaks();
    // The folder and file are opened to other users so the intruder can reach a.db; even so, its
    // answer must be Unknown rather than Yes or No.
    chmod(scratch.root().c_str(), 0755);
    chmod(file.c_str(), 0644);
    const int result = test::runAsUser(
        test::kIntruderUid, [&] { return ask("a.db") == OpenElsewhere::Unknown ? 0 : 1; });
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace korvane
