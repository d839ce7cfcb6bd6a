// The steps around a copy into another folder that a move across filesystems and its undo
// share: a new temporary file to copy into, and the copy given the source's owner, times and
// safe permission bits and written out before it is put in place.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "posix/UniqueFd.h"

namespace korvane {

/// A new file (0600) in the folder named `prefix` and `digits` random hex digits, its name in
/// `name`; invalid with errno set when none can be made.
UniqueFd makeTemporaryFile(int folder, const std::string& prefix, std::size_t digits,
                           std::string& name);

/// Gives the copy the source's owner, times and permission bits (never setuid, setgid or
/// sticky), reads it back into `copy` and writes it out. 0, or the error with `step` naming
/// what failed ("the copy cannot be ...: ").
int finishCopy(int output, const struct stat& source, struct stat& copy, const char*& step);

}  // namespace korvane
