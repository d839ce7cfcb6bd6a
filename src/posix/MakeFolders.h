// Creating a folder together with its missing parents.
#pragma once

#include <sys/types.h>

#include <string>

namespace korvane {

/// Creates the folder and its missing parents with the mode; 0 when the folder exists
/// afterwards, else the error (ENOTDIR when the path names something that is not a folder).
int makeFolders(const std::string& path, mode_t mode);

}  // namespace korvane
