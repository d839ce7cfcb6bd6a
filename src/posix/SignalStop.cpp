#include "posix/SignalStop.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>

#include <cstdint>

namespace korvane {

SignalStop::SignalStop() {
    sigemptyset(&signals_);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&signals_, number);
    }
    pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
    signalFd_.reset(signalfd(-1, &signals_, SFD_CLOEXEC));
    wake_.reset(eventfd(0, EFD_CLOEXEC));
    if (!signalFd_.valid() || !wake_.valid()) {
        // Without a watcher the signals keep their default action.
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        return;
    }
    watcher_ = std::thread([this] { watch(); });
}

SignalStop::~SignalStop() {
    if (watcher_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake_.get(), &one, sizeof one);
        watcher_.join();
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }
}

void SignalStop::watch() {
    pollfd waits[2] = {{signalFd_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            continue;  // EINTR
        }
        // A signal that came before the end is taken first: the run it stopped reports it.
        signalfd_siginfo info{};
        if ((waits[0].revents & POLLIN) == 0 ||
            read(signalFd_.get(), &info, sizeof info) != sizeof info) {
            if ((waits[1].revents & POLLIN) != 0) {
                return;
            }
            continue;
        }
        const int number = static_cast<int>(info.ssi_signo);
        int none = 0;
        if (signal_.compare_exchange_strong(none, number)) {
            source_.request_stop();
            continue;
        }
        // Asked twice: the default action, now, as if nothing had caught the signal.
        std::signal(number, SIG_DFL);
        sigset_t just{};
        sigemptyset(&just);
        sigaddset(&just, number);
        pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
        raise(number);
    }
}

}  // namespace korvane
