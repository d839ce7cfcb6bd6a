// How rows travel between the layers: in batches of at most kRowBatch rows, and a walk hands on
// what it holds at least every kBatchInterval while it finds rows slowly. The one rule for the
// scan's rows, a clean's waiting rows and a saved list read back; the window's UI thread has a
// collection rate of its own (WorkerThread), as it paints, and a batch's arrival must not be
// what drives the painting.
#pragma once

#include <chrono>
#include <cstddef>

namespace korvane {

inline constexpr std::size_t kRowBatch = 512;
inline constexpr auto kBatchInterval = std::chrono::milliseconds(100);

}  // namespace korvane
