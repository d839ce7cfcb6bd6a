// The signals that ask a command-line run to end (SIGTERM, SIGINT, SIGHUP) turned into a stop
// request, so that the work at hand ends at its next safe point: a clean finishes the file it
// is disposing of, prints what it did and exits, instead of dying between the disposal of a file
// and the line that reports it.
#pragma once

#include <atomic>
#include <csignal>
#include <stop_token>
#include <thread>

#include "posix/UniqueFd.h"

namespace korvane {

class SignalStop {
public:
    /// Blocks the signals in the calling thread, which every thread it starts later inherits,
    /// and starts the watcher. Make it before any other thread is started: a thread that does
    /// not block the signals would take one and end the process at once.
    SignalStop();
    /// Ends the watcher and unblocks the signals: one that is pending or comes later takes its
    /// default action.
    ~SignalStop();
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

    /// Requested when the first of the signals arrives. A second one ends the process at once.
    std::stop_token token() const { return source_.get_token(); }
    /// The first signal that arrived, 0 while none did.
    int signal() const { return signal_.load(); }

private:
    void watch();

    sigset_t signals_{};
    sigset_t previousMask_{};
    UniqueFd signalFd_;
    UniqueFd wake_;
    std::stop_source source_;
    std::atomic<int> signal_{0};
    std::thread watcher_;
};

}  // namespace korvane
