// Small rewrites of path texts that several layers need.
#pragma once

#include <string>

namespace korvane {

/// The path without the slashes at its end; "/" (or "//") stays "/", the root it names.
inline std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace korvane
