// The check of the folders given on the command line.
#include "app/cli/GivenFolders.h"

#include <cerrno>

#include "platform/linux/LinuxPaths.h"
#include "posix/TextEscape.h"
#include "posix/TrustedPaths.h"
#include "posix/UniqueFd.h"
#include "settings/UserError.h"

namespace korvane::cli {

void requireReadableFolders(const std::vector<std::string>& folders) {
    // The folders are checked in order, and the first bad one throws, so the folders after it are
    // not checked.
    for (const std::string& folder : folders) {
        int error = 0;
        std::string why;
        const std::string resolved = resolveTrustedPath(folder, error, &why);
        // An empty result with EPERM is a refused link, and it is reported with
        // resolveTrustedPath's own reason. Any other failure, or a folder that cannot be opened
        // without following links, is reported with the system's error text.
        if (resolved.empty() && error == EPERM) {
            throw UserError("cannot use folder " + escapeText(folder) + ": " + escapeText(why));
        }
        if (resolved.empty() || !openFolderWithoutLinks(resolved, error).valid()) {
            throw UserError("cannot read folder " + escapeText(folder) + ": " + systemError(error));
        }
    }
}

}  // namespace korvane::cli
