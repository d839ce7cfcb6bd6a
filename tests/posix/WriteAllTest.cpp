// Writing a whole buffer through short writes, and the error of a write that fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "posix/UniqueFd.h"
#include "posix/WriteAll.h"

namespace korvane {
namespace {

TEST(WriteAll, DeliversMoreThanAPipeHoldsAtOnce) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    UniqueFd reader(ends[0]);
    UniqueFd writer(ends[1]);
    // 1 MiB filled with index*7, so a lost, repeated or reordered chunk changes the content; the
    // reading thread drains the pipe, otherwise writeAll would block once the pipe is full.
    std::string bytes(1 << 20, '\0');
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        bytes[index] = static_cast<char>(index * 7);
    }
    std::string received;
    std::thread reading([&] {
        char buffer[4096];
        for (ssize_t count; (count = ::read(reader.get(), buffer, sizeof buffer)) > 0;) {
            received.append(buffer, static_cast<std::size_t>(count));
        }
    });
    const int error = writeAll(writer.get(), bytes);
    // Closing the write end gives the reader end-of-file, so its loop stops; only then can the
    // thread be joined.
    EXPECT_TRUE(writer.close());
    reading.join();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(received, bytes);
}

TEST(WriteAll, ReportsTheErrorOfTheFailingWrite) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    UniqueFd reader(ends[0]);
    UniqueFd writer(ends[1]);
    // Once the read end is closed, the write fails with EPIPE; SIGPIPE is ignored meanwhile so
    // that the failure comes back as an error instead of a signal.
    reader.reset();
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(writeAll(writer.get(), "lost"), EPIPE);
    std::signal(SIGPIPE, oldHandler);
    EXPECT_EQ(writeAll(-1, "x"), EBADF);
    // An empty buffer returns 0 even on descriptor -1.
    EXPECT_EQ(writeAll(-1, ""), 0);
}

}  // namespace
}  // namespace korvane
