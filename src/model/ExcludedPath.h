// A path a walk leaves out: the shared temporary folder holds what the system and its services
// keep there, which no clean may take, and the user's keep list names what no clean may touch.
#pragma once

#include <string>

namespace korvane {

struct ExcludedPath {
    /// A glob over the whole path (see PathGlob), absolute.
    std::string glob;
    /// Whether everything below a folder that matches is left too; otherwise only files that
    /// match are left, and a folder that matches is still walked.
    bool withContents = true;
    /// Whether it comes from the user's keep list, so that what it leaves is counted as kept.
    bool kept = false;

    bool operator==(const ExcludedPath&) const = default;
};

}  // namespace korvane
