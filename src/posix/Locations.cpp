#include "posix/Locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "posix/PathText.h"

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

std::string homeFolder() {
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
        return withoutTrailingSlashes(variable);
    }
    // getpwuid_r: scans run on worker threads beside other users of the user database.
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return withoutTrailingSlashes(found->pw_dir);
    }
    return "/";
}

}  // namespace korvane
