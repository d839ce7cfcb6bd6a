#include "scan/KeepList.h"

#include "posix/PathText.h"
#include "posix/TrustedPaths.h"

namespace korvane {
namespace {

/// The entry as a path text: "~" replaced, a relative entry made to match at a name's start,
/// the final slashes dropped.
std::string entryPath(std::string_view entry, std::string_view home) {
    std::string path;
    if (entry == "~" || entry.starts_with("~/")) {
        path = withoutTrailingSlashes(std::string(home));
        if (path == "/") {
            path.clear();  // "~/x" of a home "/" is "/x"
        }
        path += entry.substr(1);
    } else if (entry.starts_with('/') || entry.starts_with('*') || entry.starts_with('?')) {
        path = entry;
    } else {
        path = "*/" + std::string(entry);
    }
    path = withoutTrailingSlashes(std::move(path));
    // Every path lies below the root: a glob must name something below it.
    return path == "/" ? std::string("/*") : path;
}

/// A path text with the keep list's wildcards in PathGlob's terms.
std::string globOf(std::string_view path) {
    std::string glob;
    glob.reserve(path.size() + 8);
    for (const char c : path) {
        switch (c) {
            case '*':
                glob += "**";
                break;
            case '?':
                glob += '?';
                break;
            case '[':
            case ']':
            case '\\':
                glob += '\\';
                glob += c;
                break;
            default:
                glob += c;
        }
    }
    return glob;
}

}  // namespace

std::string keepEntryGlob(std::string_view entry, std::string_view home) {
    if (entry.empty()) {
        return {};
    }
    return globOf(entryPath(entry, home));
}

std::vector<ExcludedPath> keepListPaths(const std::vector<std::string>& entries,
                                        std::string_view home) {
    std::vector<ExcludedPath> paths;
    for (const std::string& entry : entries) {
        if (entry.empty()) {
            continue;
        }
        const std::string path = entryPath(entry, home);
        paths.push_back({globOf(path), true, true});
        // The folders before the first wildcard name a real place, which may be reached
        // through a link.
        const std::size_t wildcard = path.find_first_of("*?");
        const std::size_t end =
            wildcard == std::string::npos ? path.size() : path.rfind('/', wildcard);
        if (!path.starts_with('/') || end == 0 || end == std::string::npos) {
            continue;
        }
        int error = 0;
        const std::string real = resolveTrustedPath(path.substr(0, end), error);
        if (!real.empty() && real != path.substr(0, end)) {
            paths.push_back({globOf(real + path.substr(end)), true, true});
        }
    }
    return paths;
}

KeptPaths::KeptPaths(const std::vector<ExcludedPath>& paths) {
    globs_.reserve(paths.size());
    for (const ExcludedPath& path : paths) {
        globs_.emplace_back(path.glob);
    }
}

bool KeptPaths::keeps(std::string_view path) const {
    for (const PathGlob& glob : globs_) {
        // The path itself or any folder above it: an entry keeps everything below it.
        PathGlob::Progress progress = glob.start();
        std::size_t from = 0;
        for (std::size_t slash = path.find('/', 1); slash != std::string_view::npos;
             slash = path.find('/', slash + 1)) {
            progress = glob.advance(progress, path.substr(from, slash - from));
            if (glob.complete(progress)) {
                return true;
            }
            if (progress.none()) {
                break;
            }
            from = slash;
        }
        if (!progress.none() && glob.complete(glob.advance(progress, path.substr(from)))) {
            return true;
        }
    }
    return false;
}

}  // namespace korvane
