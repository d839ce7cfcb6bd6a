// The check of the folders given on the command line.
#include "app/cli/GivenFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/LinuxPaths.h"
#include "posix/TextEscape.h"
#include "settings/UserError.h"

namespace korvane::cli {

void requireReadableFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            throw UserError("cannot read folder " + escapeText(folder) + ": " + systemError(errno));
        }
        ::close(fd);
    }
}

}  // namespace korvane::cli
