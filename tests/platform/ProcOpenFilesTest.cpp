// The open files read from /proc: a file only mapped, and a file open only in a thread with a
// table of descriptors of its own, are known with the process that holds them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "platform/linux/ProcOpenFiles.h"
#include "support/HoldingChild.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

TEST(MappedFileTest, ReadsTheDeviceInHexadecimalAndTheInode) {
    struct Case {
        const char* line;
        std::optional<MappedFile> expected;
    };
    const Case cases[] = {
        {"7f2a1c000000-7f2a1c021000 r--p 00000000 fd:01 1315084                    "
         "/usr/lib/x86_64-linux-gnu/libc.so.6",
         MappedFile{makedev(0xfd, 0x01), 1315084}},
        {"7f2a1c000000-7f2a1c021000 rw-s 00001000 103:1a 42 /data/a file (deleted)",
         MappedFile{makedev(0x103, 0x1a), 42}},
        {"7ffd5a3e2000-7ffd5a403000 rw-p 00000000 00:00 0                          [stack]",
         std::nullopt},
        {"55d0c8e4d000-55d0c8e6e000 rw-p 00000000 00:00 0 ", std::nullopt},
        {"7f2a1c000000-7f2a1c021000 r--p 00000000 fd01 1315084 /x", std::nullopt},
        {"7f2a1c000000-7f2a1c021000 r--p 00000000 fd:01", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.line);
        const std::optional<MappedFile> file = mappedFileOf(each.line);
        ASSERT_EQ(file.has_value(), each.expected.has_value());
        if (file) {
            EXPECT_EQ(file->device, each.expected->device);
            EXPECT_EQ(file->inode, each.expected->inode);
        }
    }
}

class ProcOpenFilesTest : public ::testing::Test {
protected:
    // The process /proc names for the file, 0 for none.
    long userOfFile(const std::string& path) const {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            return -1;
        }
        const std::optional<FileUser> user = ProcOpenFiles::read()->userOf(
            static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino));
        return user ? user->processId : 0;
    }

    test::TempTree scratch;
    const std::string file = scratch.fileWithText("held.db", std::string(8192, 'd'));
};

TEST_F(ProcOpenFilesTest, KnowsAFileThatIsOnlyMapped) {
    EXPECT_EQ(userOfFile(file), 0);
    const test::HoldingChild mapper([&] {
        const int fd = open(file.c_str(), O_RDONLY);
        const void* mapped = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
        return fd >= 0 && mapped != MAP_FAILED && close(fd) == 0;
    });
    ASSERT_TRUE(mapper.ready());
    EXPECT_EQ(userOfFile(file), mapper.id());
}

TEST_F(ProcOpenFilesTest, KnowsAFileOpenInAThreadWithItsOwnDescriptors) {
    const test::HoldingChild holder([&] {
        // The thread leaves the process's table before it opens the file, so the main
        // thread's descriptors (/proc/<pid>/fd) never show it.
        std::promise<bool> opened;
        std::thread([&] {
            opened.set_value(unshare(CLONE_FILES) == 0 && open(file.c_str(), O_RDONLY) >= 0);
            for (;;) {
                pause();
            }
        }).detach();
        return opened.get_future().get();
    });
    ASSERT_TRUE(holder.ready());
    EXPECT_EQ(userOfFile(file), holder.id());
}

}  // namespace
}  // namespace korvane
