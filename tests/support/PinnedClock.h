// Runs a whole program under a pinned clock: libfaketime, preloaded, starts the program's clock
// at a chosen moment and lets it run on from there, so a test of what the program does with the
// present moment knows that moment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane::test {

/// The environment entries for runProgram that start the program's clock at `moment`
/// ("YYYY-MM-DD hh:mm:ss"), with UTC as the program's time zone so that its local time is that
/// moment; nothing when libfaketime was not found at build time (the test skips then).
std::optional<std::vector<std::string>> pinnedClockEnvironment(const std::string& moment);

}  // namespace korvane::test
