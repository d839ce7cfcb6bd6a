// Undo of one file a clean sent to the Trash or moved: the file goes back to its original
// folder by identity, never over another file. Its place is reached without links and must be
// a private folder of the user's (or root's); its original folder is reached following only
// the user's and root's links, and made again (0700) where it is gone. On one filesystem the
// file is renamed back without replacing; across filesystems a copy is made under a temporary
// name, put in place without replacing, and the file at the place removed only while it is
// still the file copied.
#pragma once

#include <sys/types.h>

#include "model/PutAwayFile.h"

namespace korvane {

/// The mode of an original folder undo makes again: the folder's own mode is not known, and
/// a file that went back into a folder others could open would be shown to them.
inline constexpr mode_t kRemadeFolderMode = 0700;

/// Puts the file back; see RestoreOutcome for what can come of it.
RestoreOutcome restoreFile(const PutAwayFile& file);

}  // namespace korvane
