// A child process a test starts to hold something (a file open or mapped, a name), which
// reports through a pipe once it holds it and then waits until it is killed at the end.
#pragma once

#include <sys/types.h>

#include <functional>

namespace korvane::test {

class HoldingChild {
public:
    /// Forks; the child runs `prepare` and reports whether it succeeded.
    explicit HoldingChild(const std::function<bool()>& prepare);
    ~HoldingChild();
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    /// Whether the child reported that `prepare` succeeded.
    bool ready() const { return ready_; }
    pid_t id() const { return child_; }

private:
    pid_t child_ = -1;
    bool ready_ = false;
};

}  // namespace korvane::test
