// The number of readers of a walk.
#include "scan/ReaderCount.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace korvane {
namespace {

/// A cold disk serves several requests at once far faster than one after the other; beyond
/// this many the gain is gone and each reader costs a thread.
constexpr unsigned kReadersForInputOutput = 4;

}  // namespace

unsigned usableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned defaultReaderCount() {
    const unsigned processors = usableProcessorCount();
    if (processors <= 1) {
        return 0;
    }
    return std::max(kReadersForInputOutput, processors);
}

}  // namespace korvane
