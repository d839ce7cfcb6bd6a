// How many threads read folders ahead of a walk on this machine.
#pragma once

#include <chrono>

namespace korvane {

/// How long a walk with the machine's readers goes on alone before it starts them: a small
/// tree is done sooner than threads start, while a cold disk takes longer for one folder.
inline constexpr std::chrono::milliseconds kReadersStartAfter{1};

/// The processors this process may run on (its affinity, which `taskset` narrows).
unsigned usableProcessorCount();

/// The readers a walk starts: none on a single processor, where the walk alone is faster;
/// otherwise enough to keep several reads in flight on a cold disk.
unsigned defaultReaderCount();

}  // namespace korvane
