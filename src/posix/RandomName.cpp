// One generator per thread, so parallel disposals need no lock and draw distinct names.
#include "posix/RandomName.h"

#include <random>

namespace korvane {

std::string randomHexDigits(std::size_t digits) {
    thread_local std::mt19937 generator{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digits);
    for (std::size_t i = 0; i < digits; ++i)
        text += kHex[generator() % 16];
    return text;
}

}  // namespace korvane
