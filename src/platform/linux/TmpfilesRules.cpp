// The tmpfiles configuration read for its "x" and "X" lines. Each line is "Type Path Mode User
// Group Age Argument"; only the first two fields matter here. The files are read as they are:
// a line in them can only make a clean leave more, never take anything.
#include "platform/linux/TmpfilesRules.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <utility>

#include "posix/PathText.h"

namespace korvane {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
/// What may follow the type character: boot only, errors ignored, and the like.
constexpr std::string_view kTypeModifiers = "!-=~^+?$";

/// The next blank-separated field of `line` from `at`; a field in quotes may hold blanks.
std::string_view nextField(std::string_view line, std::size_t& at) {
    at = line.find_first_not_of(kBlanks, at);
    if (at == std::string_view::npos) {
        at = line.size();
        return {};
    }
    if (line[at] == '"' || line[at] == '\'') {
        const std::size_t close = line.find(line[at], at + 1);
        if (close != std::string_view::npos) {
            const std::string_view field = line.substr(at + 1, close - at - 1);
            at = close + 1;
            return field;
        }
    }
    const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    const std::string_view field = line.substr(at, end - at);
    at = end;
    return field;
}

/// The path with every specifier as "**" and "//" as "/", without a final '/'.
std::string globOfPath(std::string_view path) {
    std::string glob;
    for (std::size_t at = 0; at < path.size(); ++at) {
        const char c = path[at];
        if (c == '%' && at + 1 < path.size()) {
            ++at;
            glob += path[at] == '%' ? "%" : "**";
        } else if (c != '/' || glob.empty() || glob.back() != '/') {
            glob += c;
        }
    }
    return withoutTrailingSlashes(std::move(glob));
}

void readFile(const std::string& path, std::vector<ExcludedPath>& exclusions) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (std::optional<ExcludedPath> exclusion = tmpfilesExclusion(line)) {
            exclusions.push_back(std::move(*exclusion));
        }
    }
}

}  // namespace

std::vector<std::string> systemTmpfilesFolders() {
    return {"/etc/tmpfiles.d", "/run/tmpfiles.d", "/usr/local/lib/tmpfiles.d",
            "/usr/lib/tmpfiles.d"};
}

std::optional<ExcludedPath> tmpfilesExclusion(std::string_view line) {
    std::size_t at = 0;
    const std::string_view type = nextField(line, at);
    if (type.empty() || (type[0] != 'x' && type[0] != 'X') ||
        type.find_first_not_of(kTypeModifiers, 1) != std::string_view::npos) {
        return std::nullopt;  // a comment, a blank line or another type
    }
    std::string glob = globOfPath(nextField(line, at));
    if (glob.empty() || !(glob.front() == '/' || glob.starts_with("**"))) {
        return std::nullopt;
    }
    return ExcludedPath{std::move(glob), type[0] == 'x'};
}

std::vector<ExcludedPath> readTmpfilesExclusions(const std::vector<std::string>& folders) {
    std::set<std::string> seen;
    std::vector<ExcludedPath> exclusions;
    for (const std::string& folder : folders) {
        DIR* listing = ::opendir(folder.c_str());
        if (listing == nullptr) {
            continue;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name.ends_with(".conf") && name.size() > 5 && seen.emplace(name).second) {
                names.emplace_back(name);
            }
        }
        ::closedir(listing);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            readFile(folder + "/" + name, exclusions);
        }
    }
    return exclusions;
}

std::vector<ExcludedPath> keptInTemporaryFolders(const std::vector<std::string>& folders) {
    std::vector<ExcludedPath> kept = readTmpfilesExclusions(folders);
    // A filesystem keeps what its checker recovers in lost+found; X11 keeps a lock file per
    // display and its sockets' folders. Hidden folders are not entered anyway, but the rule
    // should not rest on that.
    for (const char* glob : {"**/lost+found", "**/.X[0-9]*-lock", "**/.X11-unix", "**/.ICE-unix",
                             "**/.XIM-unix", "**/.font-unix", "**/.Test-unix"}) {
        kept.push_back({glob, true});
    }
    return kept;
}

}  // namespace korvane
