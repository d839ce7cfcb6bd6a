// Whether anything at all has a file open, asked of the kernel: it grants a write lease only
// when no open file but the asker's own refers to the file, in any process or thread, a
// mapping and a running program's executable included, whoever they belong to. This sees what
// /proc cannot show (other users' processes, non-dumpable ones of the user's own).
#pragma once

#include <cstdint>
#include <string>

namespace korvane {

enum class OpenElsewhere {
    No,       ///< nothing else has the file open
    Yes,      ///< another open file refers to it
    Unknown,  ///< no lease could be asked for: not the owner, a filesystem without leases
    Changed,  ///< the name no longer leads to that regular file
};

/// Ignores SIGIO, the signal a lease's holder gets when another program opens the file, for
/// the whole process; both programs do so first thing in main, before any thread starts.
void ignoreLeaseBreaks();

/// Whether SIGIO cannot end this process (ignored or handled).
bool leaseBreaksAreHarmless();

/// Asks about `name` in `folder`, which must be the regular file `device` and `inode`. The
/// lease is let go at once. Unknown while a lease break could end the process.
OpenElsewhere openElsewhere(int folder, const std::string& name, std::uint64_t device,
                            std::uint64_t inode);

}  // namespace korvane
