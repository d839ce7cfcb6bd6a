// What a clean that was killed part way leaves in the folders it writes to, and its removal by
// a later clean. A move to another filesystem copies into a hidden temporary file of the folder
// for moved files first, and a move into the Trash writes the file's information before it moves
// the file; a clean killed between the steps leaves the temporary file, or information on a file
// that never reached the Trash. Every clean holds the folders it writes to (a shared flock on
// the open folder) until it ends, and removes the leftovers only where it finds no other clean
// holding the folder, so a running clean's files are never taken for leftovers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace korvane {

/// The prefix of the moved-files folder's temporary files: ".korvane-" and 12 hex digits.
inline constexpr const char* kMoveTemporaryPrefix = ".korvane-";
inline constexpr std::size_t kMoveTemporaryDigits = 12;

/// The mode of the Trash information files this program writes, which tells them from other
/// programs' (0600): only its own unfinished ones are ever removed.
inline constexpr mode_t kTrashInfoMode = 0400;

/// Holds the open folder for moved files for this clean until the descriptor is closed; when no
/// other clean held it, first removes the temporary copies of ended cleans. Returns how many
/// went.
std::size_t holdMoveFolder(int folder);

/// Holds a trash's open info folder in the same way; the leftovers are this program's
/// information files whose file is not in the trash's files folder.
std::size_t holdTrash(int files, int info);

/// "Removed N leftover files of an interrupted clean from FOLDER".
std::string leftoversNotice(std::size_t count, const std::string& folder);

}  // namespace korvane
