/*
 * Splits '/'-separated paths as plain text, turns an errno value into text, and finds where a
 * folder's volume begins by climbing its parents with lstat.
 */
#include "platform/linux/LinuxPaths.h"

#include <sys/stat.h>

#include <cstring>

namespace korvane {

std::string systemError(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    // With no slash, npos + 1 wraps to 0, so the whole string is the name; a trailing slash gives
    // an empty name.
    return path.substr(path.find_last_of('/') + 1);
}

std::string topDirectoryOf(const std::string& realFolder, dev_t device) {
    std::string top = realFolder;
    while (top != "/") {
        const std::string parent = parentOf(top);
        struct stat status {};
        // The climb stops at the first parent that lstat cannot read or that lies on another
        // device: for "/mnt/usb/a" with /mnt on the root device, the result is "/mnt/usb".
        if (lstat(parent.c_str(), &status) != 0 || status.st_dev != device) {
            break;
        }
        top = parent;
    }
    return top;
}

}  // namespace korvane
