// Unpredictable name parts for files made beside others' names (temporary copies, trash entries).
#pragma once

#include <cstddef>
#include <string>

namespace korvane {

/// `digits` random lowercase hexadecimal digits, from a generator seeded once per thread by the
/// system's random device; not for secrets, only so that a name is unlikely to be taken.
std::string randomHexDigits(std::size_t digits);

}  // namespace korvane
