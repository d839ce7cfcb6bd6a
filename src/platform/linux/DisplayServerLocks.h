// The lock files of the X servers that run. An X server claims its display number with
// /tmp/.X<N>-lock, which holds its process id as text and is not kept open; removing it while
// the server runs lets a second server take the same display. Such a file belongs to whoever
// started the server, so a user's own Xvfb or Xephyr puts one among the user's own files.
#pragma once

#include <string>
#include <vector>

#include "model/ExcludedPath.h"

namespace korvane {

/// The X lock files directly in the folder (real path, ending in '/') whose server still runs,
/// as paths to leave, spelt below `named` (the folder as the rows name it, ending in '/') and
/// below the real path.
std::vector<ExcludedPath> liveDisplayServerLocks(const std::string& named, const std::string& real);

/// Whether the name is an X server's lock file name: ".X", decimal digits, "-lock".
bool isDisplayServerLockName(const std::string& name);

}  // namespace korvane
