// Two writers of one settings file: the window, whose controls hold the options, and another
// program (korvane-cli config set, an editor) that changed the file meanwhile. The window writes
// back only the options it changed, so neither undoes the other's change.
#pragma once

#include "settings/Options.h"

namespace korvane {

/// The options when `base` (what the file held when last read or written) became `mine` on one
/// side and `theirs` on the other: each option that differs between `base` and `mine` is
/// `mine`'s, every other one `theirs`'. Each special folder's box and each interval text is one
/// option of its own, as each is a key of its own.
Options mergeOptions(const Options& base, const Options& mine, const Options& theirs);

}  // namespace korvane
