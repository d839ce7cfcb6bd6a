// A path a walk leaves out: the shared temporary folder holds what the system and its services
// keep there, which no clean may take.
#pragma once

#include <string>

namespace korvane {

struct ExcludedPath {
    /// A glob over the whole path (see PathGlob), absolute.
    std::string glob;
    /// Whether everything below a folder that matches is left too; otherwise only files that
    /// match are left, and a folder that matches is still walked.
    bool withContents = true;

    bool operator==(const ExcludedPath&) const = default;
};

}  // namespace korvane
