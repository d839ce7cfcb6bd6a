// Paths that nobody else can steer. A folder the program opens is reached one component at a
// time from "/" without following any link, so a link put on the way by another user or by a
// sandboxed program fails the open instead of sending it elsewhere. Where the user may have
// made a link of their own (a folder they named, their home), only links owned by the user or
// by root are followed, as the kernel's protected_symlinks rule would allow them.
#pragma once

#include <sys/types.h>

#include <string>

#include "posix/UniqueFd.h"

namespace korvane {

/// The absolute path with "." and ".." and the links on the way resolved, following only
/// links owned by the effective user or by root; relative paths start at the current
/// directory. Empty with `error` set otherwise: EPERM for a link of another user (`why` then
/// names the link and its owner), ELOOP for too many links, or the error of the step that
/// failed (ENOENT, ENOTDIR, EACCES...).
std::string resolveTrustedPath(const std::string& path, int& error, std::string* why = nullptr);

/// resolveTrustedPath for a folder that may not exist yet: the existing part resolved as there,
/// the missing rest appended as given, for makeFolderWithoutLinks to make.
std::string resolveTrustedFolderToMake(const std::string& path, int& error,
                                       std::string* why = nullptr);

/// Opens the folder of an absolute path without following any link on the way and without
/// resolving "..": -1 with `error` set (ELOOP or ENOTDIR where a link stands, EINVAL for a
/// relative path or a ".." component) otherwise. `flags` are added to
/// O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC.
UniqueFd openFolderWithoutLinks(const std::string& path, int& error, int flags = 0);

/// openFolderWithoutLinks, making the missing folders with `mode` on the way.
UniqueFd makeFolderWithoutLinks(const std::string& path, mode_t mode, int& error);

}  // namespace korvane
