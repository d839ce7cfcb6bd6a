// Small helpers on paths and system errors shared by the Linux file operations and the Trash.
#pragma once

#include <sys/types.h>

#include <string>

namespace korvane {

/// The error's text, e.g. "No such file or directory".
std::string systemError(int error);

/// The folder part of a path: "/a" for "/a/b", "/" for "/a", "." for "a".
std::string parentOf(const std::string& path);

/// The last component of a path.
std::string nameOf(const std::string& path);

/// The top folder of the volume that holds the (real) folder: the highest folder above it on
/// the device.
std::string topDirectoryOf(const std::string& realFolder, dev_t device);

}  // namespace korvane
