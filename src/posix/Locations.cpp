#include "posix/Locations.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace korvane {

std::string currentDirectory() {
    // With no buffer the C library sizes one itself, and walks up the folders when the path
    // is longer than the kernel hands out (PATH_MAX).
    const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (!current || current.get()[0] != '/') {
        return {};
    }
    return current.get();
}

std::string realLocation(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace korvane
