/*
 * Makes each prefix of the path in turn, accepting prefixes that already exist, then checks that a
 * folder stands at the end.
 */
#include "posix/MakeFolders.h"

#include <sys/stat.h>

#include <cerrno>

namespace korvane {

int makeFolders(const std::string& path, mode_t mode) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    }
    // The search starts at 1 to skip a leading slash. For "/a/b" the prefixes are "/a", then
    // "/a/b" (npos takes the whole path).
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    if (::stat(path.c_str(), &status) != 0) {
        return errno;
    }
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace korvane
