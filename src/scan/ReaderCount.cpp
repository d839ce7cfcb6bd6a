// The readers of a walk.
#include "scan/ReaderCount.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace korvane {
namespace {

constexpr unsigned kMostReaders = 16;
constexpr std::chrono::milliseconds kStartAfter{1};

}  // namespace

unsigned usableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

ReaderPlan readerPlan(std::optional<unsigned> fixed) {
    if (fixed) {
        return {*fixed, *fixed, {}};
    }
    const unsigned processors = usableProcessorCount();
    if (processors <= 1) {
        return {};
    }
    // The walk's own thread reads ahead too while it waits, so it counts as one of them.
    return {processors - 1, std::max(kMostReaders, processors), kStartAfter};
}

}  // namespace korvane
