/*
 * Opens a walk's starting folder in one of two ways: a path already known to hold no link is
 * opened as it is, while a folder the user named is first resolved with resolveTrustedPath and
 * then opened with no link on the resolved path. The name returned stays the folder as given,
 * unless the folder itself is a link, when the resolved path ending in '/' replaces it.
 */
#include "scan/StartingFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "posix/PathText.h"
#include "posix/TrustedPaths.h"

namespace korvane {

StartingFolder reachStartingFolder(const std::string& folder,
                                   const std::string& reachedWithoutLinks,
                                   std::vector<std::string>& refusals) {
    int error = 0;
    if (!reachedWithoutLinks.empty()) {
        return {folder, openFolderWithoutLinks(reachedWithoutLinks, error)};
    }
    const std::string trimmed = withoutTrailingSlashes(folder);
    std::string why;
    std::string resolved = resolveTrustedPath(trimmed, error, &why);
    if (resolved.empty()) {
        // Only a refusal with EPERM is reported; any other failure to resolve returns a folder
        // that is not open, with no sentence.
        if (error == EPERM) {
            refusals.push_back("cannot use folder " + trimmed + ": " + why);
        }
        return {};
    }
    UniqueFd opened = openFolderWithoutLinks(resolved, error);
    struct stat status {};
    // The trailing slashes are gone from `trimmed`, so lstat looks at a link itself rather than at
    // its target; when lstat fails, the given name is kept.
    if (::lstat(trimmed.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return {folder, std::move(opened)};
    }
    if (resolved.back() != '/') {
        resolved.push_back('/');
    }
    return {std::move(resolved), std::move(opened)};
}

}  // namespace korvane
