// The user's keep list, turned into paths a walk leaves out. An entry is a folder or file
// (everything below a folder is kept) or a pattern over the whole path: "*" stands for any run
// of characters, "/" included, and "?" for one character but "/"; every other character stands
// for itself. "~" or "~/" at the start stands for the home folder. An entry that starts with
// neither "/" nor "~" nor a wildcard is matched at the end of a path, at the start of a name
// ("node_modules" keeps every folder of that name). Slashes at the end are dropped. Letter case
// counts, as it does for the paths themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/ExcludedPath.h"
#include "scan/PathGlob.h"

namespace korvane {

/// The globs of the entries (see PathGlob), each left with its contents and marked kept; an
/// empty entry adds nothing. An absolute entry whose folders before the first wildcard lead
/// through the user's own links (or root's) to another place keeps that place too: a walk names
/// files by their real folders when it starts at a link.
std::vector<ExcludedPath> keepListPaths(const std::vector<std::string>& entries,
                                        std::string_view home);

/// The glob of one entry, or empty for an empty entry.
std::string keepEntryGlob(std::string_view entry, std::string_view home);

/// The keep list's paths compiled once, for asking about whole paths outside a walk (a row of
/// the found-files list, a file listed by its exact name).
class KeptPaths {
public:
    explicit KeptPaths(const std::vector<ExcludedPath>& paths);

    /// Whether the path (absolute, a file's or a folder's) or a folder above it is kept.
    bool keeps(std::string_view path) const;
    bool empty() const { return globs_.empty(); }

private:
    std::vector<PathGlob> globs_;
};

}  // namespace korvane
