// Putting a file into a folder without replacing anything there, and the move across
// filesystems that a clean's move and its undo share: the file is copied under a temporary
// name, the copy given the source's owner, times and safe permission bits and written out, put
// in place by the caller's rule without replacing, and the source removed only while its place
// still holds the file that was copied.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>

namespace korvane {

/// Moves the entry `name` of the folder `from` to `target` of `to` without replacing what is
/// there: renamed, or, where the filesystem cannot refuse to replace on a rename, linked and
/// the old name removed. 0, EEXIST when the name is taken, or the error.
int moveWithoutReplacing(int from, const std::string& name, int to, const std::string& target);

/// How a move by copy ended.
struct MoveByCopyResult {
    enum class Step {
        Done,             // the copy stands in place and the source is removed
        NoTemporaryFile,  // no temporary file could be made in the folder
        Copying,          // the data could not be copied
        Finishing,        // the copy's permissions, its reading back or its writing out failed
        Placing,          // the copy could not be put in place
        SourceChanged,    // the copy stands; the source's place holds another file now
        SourceStays,      // the copy stands; the source cannot be removed
    };
    Step step = Step::Done;
    int error = 0;               // the system's error, for the failed steps
    const char* what = nullptr;  // for Finishing, what failed ("the copy cannot be ...: ")
    struct stat copy {};         // the copy's identity, once it is written out
};

/// Copies the open regular file `input`, whose identity is `source` and which is the entry
/// `name` of the folder `from`, into a new file of `folder` named `prefix` and `digits` random
/// hex digits; writes it out; hands that name to `place`, which puts the copy in place without
/// replacing (0 or the error); writes the folder out; and removes the source while its place
/// still holds `source`. Up to Placing, a failed step leaves no temporary file behind.
MoveByCopyResult moveByCopy(int input, const struct stat& source, int from, const std::string& name,
                            int folder, const std::string& prefix, std::size_t digits,
                            const std::function<int(const std::string& temporary)>& place);

}  // namespace korvane
