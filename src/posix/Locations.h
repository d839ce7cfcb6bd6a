// Where the process is and where a path really leads.
#pragma once

#include <string>

namespace korvane {

/// The process's current directory as an absolute path, of any length, without a final '/'
/// except for "/"; empty when it cannot be known (it was removed, or lies outside the root).
std::string currentDirectory();

/// The absolute path with symbolic links and dots resolved, or empty when it cannot be
/// resolved (a part is missing or unreadable).
std::string realLocation(const std::string& path);

/// The user's home folder without a final '/' (except "/"): HOME when it is absolute, else the
/// user database's entry, else "/".
std::string homeFolder();

}  // namespace korvane
