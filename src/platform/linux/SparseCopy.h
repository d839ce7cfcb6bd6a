// Copying a file's contents into an empty file of another folder, perhaps on another
// filesystem: only the data is copied, so a hole in the source stays a hole in the copy.
#pragma once

#include <sys/types.h>

namespace korvane {

/// Copies the first `size` bytes of `from` into the empty file `to`, reading only the data
/// extents the filesystem reports and leaving the holes between them unwritten, then gives
/// `to` the length `size`. Both descriptors' offsets move. 0 or the error.
int copySparse(int from, int to, off_t size);

}  // namespace korvane
