// The environment of a program run under libfaketime.
#include "support/PinnedClock.h"

#include <unistd.h>

#include <cstdlib>

namespace korvane::test {

std::optional<std::vector<std::string>> pinnedClockEnvironment(const std::string& moment) {
    const std::string library = KORVANE_FAKETIME_LIBRARY;
    if (library.empty() || ::access(library.c_str(), R_OK) != 0)
        return std::nullopt;
    // AddressSanitizer refuses to start when another library is preloaded before it; the check
    // is only about that order, so it is turned off and the other options are kept.
    std::string sanitizer = "ASAN_OPTIONS=";
    if (const char* options = std::getenv("ASAN_OPTIONS"); options != nullptr && *options != '\0')
        sanitizer += std::string(options) + ":";
    sanitizer += "verify_asan_link_order=0";
    return std::vector<std::string>{
        "LD_PRELOAD=" + library,
        // "@": the clock starts there and runs on, so waits inside the program still end.
        "FAKETIME=@" + moment,
        // Timers keep the real monotonic clock; only the date and time of day are pinned.
        "FAKETIME_DONT_FAKE_MONOTONIC=1",
        "TZ=UTC",
        sanitizer,
    };
}

}  // namespace korvane::test
