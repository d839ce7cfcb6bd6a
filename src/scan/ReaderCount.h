// How many threads read folders ahead of a walk on this machine, and when they start.
#pragma once

#include <chrono>
#include <optional>

namespace korvane {

/// The readers of one walk.
struct ReaderPlan {
    /// Started once the walk has run for `startAfter` and has a subfolder to enter.
    unsigned initial = 0;
    /// More are started, up to this many, while reads wait on the disk.
    unsigned most = 0;
    std::chrono::steady_clock::duration startAfter{};
};

/// The processors this process may run on (its affinity, which `taskset` narrows).
unsigned usableProcessorCount();

/// The plan for `fixed` readers from the start, or, without it, the machine's: none on a single
/// processor, where the walk alone is faster; otherwise one for each processor but one (the
/// walk reads ahead itself while it waits), started when the walk has run for a millisecond (a
/// small tree is done sooner than threads start), and up to 16 while reads wait on a cold disk,
/// which serves many requests at once far faster than one after the other.
ReaderPlan readerPlan(std::optional<unsigned> fixed);

}  // namespace korvane
