/*
 * Forks a child that runs prepare, writes one byte ('y' or 'n') into a pipe and then pauses until
 * killed. The parent reads that byte to set ready. The destructor sends SIGKILL and reaps the
 * child; if the pipe failed, no child exists.
 */
#include "support/HoldingChild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace korvane::test {

HoldingChild::HoldingChild(const std::function<bool()>& prepare) {
    int report[2];
    if (pipe(report) != 0) {
        return;
    }
    // Flushing first keeps buffered stdio output from being written twice, once by each process.
    std::fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
        close(report[0]);
        const char answer = prepare() ? 'y' : 'n';
        (void)!write(report[1], &answer, 1);
        for (;;) {
            pause();
        }
    }
    close(report[1]);
    char answer = 'n';
    // If the child dies before writing, read returns 0 and ready stays false.
    ready_ = child_ > 0 && read(report[0], &answer, 1) == 1 && answer == 'y';
    close(report[0]);
}

HoldingChild::~HoldingChild() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
}

}  // namespace korvane::test
