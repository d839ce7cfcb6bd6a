// What the system keeps in its temporary folders, which no clean takes: the paths its tmpfiles
// configuration tells the system's own cleaner to leave ("x": a path and everything below it,
// "X": the path itself only), lost+found folders, and X11's lock files and socket folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ExcludedPath.h"

namespace korvane {

/// The folders of the tmpfiles configuration, earliest first.
std::vector<std::string> systemTmpfilesFolders();

/// The path an "x" or "X" line of a tmpfiles configuration leaves (modifiers such as "x!"
/// allowed), as a PathGlob; none for comments, blank lines, other types and paths that are not
/// absolute. A specifier ("%b", "%t", ...) may stand for any text, so it becomes "**".
std::optional<ExcludedPath> tmpfilesExclusion(std::string_view line);

/// The exclusions of the *.conf files in `folders` (earliest first): a file in an earlier
/// folder masks every file of the same name in the later ones.
std::vector<ExcludedPath> readTmpfilesExclusions(const std::vector<std::string>& folders);

/// Everything a clean of a temporary folder leaves: the exclusions of the tmpfiles
/// configuration in `folders`, then lost+found folders and X11's files wherever they lie.
std::vector<ExcludedPath> keptInTemporaryFolders(const std::vector<std::string>& folders);

}  // namespace korvane
