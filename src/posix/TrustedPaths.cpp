/*
 * Resolves paths one component at a time with lstat, following a symbolic link only when the
 * effective user or root owns it, and applying ".." to the part already resolved. Folders are also
 * opened downward from "/", one openat per component, and none of those opens may pass a link.
 * resolveTrustedFolderToMake resolves the nearest existing ancestor and appends the missing names.
 */
#include "posix/TrustedPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "posix/Locations.h"
#include "posix/PathText.h"

namespace korvane {
namespace {

// With O_NOFOLLOW, each open fails on a symbolic link instead of going through it.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// As many links as the kernel follows while resolving one path.
constexpr int kMaxLinks = 40;

// The components of a path, empty ones and "." left out.
std::vector<std::string> componentsOf(std::string_view path) {
    std::vector<std::string> parts;
    // "//a/./b/" gives {"a", "b"}. ".." is kept for the callers to handle.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    return parts;
}

std::string readLinkAt(int folder, const std::string& name, int& error) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = readlinkat(folder, name.c_str(), target.data(), target.size());
        if (length < 0) {
            error = errno;
            return {};
        }
        // readlinkat neither terminates the text nor reports truncation, so a result that fills
        // the buffer may be cut short. The buffer doubles from 256 bytes until the target fits
        // with room to spare.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

std::string parentPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "/a/b" gives "/a". For "/a" and "/" the slash is at 0, which gives "/", so ".." never climbs
    // above the root.
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Opens each component below `folder` in turn, making missing ones when `mode` is given.
UniqueFd descend(UniqueFd folder, const std::vector<std::string>& parts, const mode_t* mode,
                 int flags, int& error) {
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const std::string& part = parts[index];
        // ".." would step back out of the folder just opened, so it is refused with EINVAL.
        if (part == "..") {
            error = EINVAL;
            return {};
        }
        // The caller's flags apply only to the last component.
        const int extra = index + 1 == parts.size() ? flags : 0;
        UniqueFd next(openat(folder.get(), part.c_str(), kFolderFlags | extra));
        // A missing component is made only when a mode is given. EEXIST (another process made it
        // first) still leads to the second open.
        if (!next.valid() && errno == ENOENT && mode != nullptr) {
            if (mkdirat(folder.get(), part.c_str(), *mode) != 0 && errno != EEXIST) {
                error = errno;
                return {};
            }
            next.reset(openat(folder.get(), part.c_str(), kFolderFlags | extra));
        }
        if (!next.valid()) {
            error = errno;
            return {};
        }
        // The assignment closes the parent's descriptor.
        folder = std::move(next);
    }
    return folder;
}

UniqueFd openFrom(const std::string& path, const mode_t* mode, int flags, int& error) {
    if (!path.starts_with('/')) {
        error = EINVAL;
        return {};
    }
    const std::vector<std::string> parts = componentsOf(path);
    // A path with no components (such as "/") gets the caller's flags on the root's own open,
    // because descend applies them to nothing.
    UniqueFd root(::open("/", kFolderFlags | (parts.empty() ? flags : 0)));
    if (!root.valid()) {
        error = errno;
        return {};
    }
    return descend(std::move(root), parts, mode, flags, error);
}

}  // namespace

std::string resolveTrustedPath(const std::string& path, int& error, std::string* why) {
    std::string start = path;
    // A relative path is taken from the current directory; when that cannot be known, the result
    // is ENOENT.
    if (!start.starts_with('/')) {
        const std::string current = currentDirectory();
        if (current.empty()) {
            error = ENOENT;
            return {};
        }
        start = current + "/" + start;
    }
    std::vector<std::string> pending = componentsOf(start);
    // Reversed, so that pop_back takes the next component and a link's target can be pushed onto
    // the back.
    std::reverse(pending.begin(), pending.end());  // the next component at the back
    std::string resolved = "/";
    int links = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        // resolved holds no links, so its textual parent is the real parent.
        if (part == "..") {
            resolved = parentPath(resolved);
            continue;
        }
        const std::string next = joined(resolved, part);
        struct stat status {};
        if (lstat(next.c_str(), &status) != 0) {
            error = errno;
            return {};
        }
        if (!S_ISLNK(status.st_mode)) {
            // A component that is not a folder, with more components after it, gives ENOTDIR.
            if (!pending.empty() && !S_ISDIR(status.st_mode)) {
                error = ENOTDIR;
                return {};
            }
            resolved = next;
            continue;
        }
        // A link owned by anyone other than the effective user or root stops the walk with EPERM.
        // When why is given, it gets a sentence naming the link.
        if (status.st_uid != geteuid() && status.st_uid != 0) {
            error = EPERM;
            if (why != nullptr) {
                *why = next + " is a link owned by another user (user " +
                       std::to_string(status.st_uid) + ")";
            }
            return {};
        }
        // The count covers the whole resolution, not one link chain.
        if (++links > kMaxLinks) {
            error = ELOOP;
            return {};
        }
        const UniqueFd folder(::open(resolved.c_str(), kFolderFlags));
        const std::string target = folder.valid() ? readLinkAt(folder.get(), part, error) : "";
        // An error from opening the folder or from reading the link is kept. An empty target with
        // no error recorded is reported as ENOENT.
        if (target.empty()) {
            if (!folder.valid()) {
                error = errno;
            }
            if (error == 0) {
                error = ENOENT;
            }
            return {};
        }
        std::vector<std::string> targetParts = componentsOf(target);
        // The target's first component comes out next. For a link "b" -> "../c" with "d" still
        // pending, the order becomes "..", "c", "d".
        for (auto back = targetParts.rbegin(); back != targetParts.rend(); ++back) {
            pending.push_back(std::move(*back));
        }
        // An absolute target restarts from the root. A relative one continues from the link's
        // folder, which is what resolved still holds.
        if (target.starts_with('/')) {
            resolved = "/";
        }
    }
    return resolved;
}

std::string resolveTrustedFolderToMake(const std::string& path, int& error, std::string* why) {
    const std::string resolved = resolveTrustedPath(path, error, why);
    // Only a missing path (ENOENT) is retried; a resolved path or any other error is returned as
    // it is.
    if (!resolved.empty() || error != ENOENT) {
        return resolved;
    }
    // Resolves the parent the same way and appends the last name. With "/x" existing and "/x/y/z"
    // missing, the result is the resolved "/x" followed by "/y/z".
    const std::string trimmed = withoutTrailingSlashes(path);
    const std::size_t slash = trimmed.rfind('/');
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    // An empty, "." or ".." last name gives an empty result, with error still ENOENT.
    if (name.empty() || name == "." || name == "..") {
        return {};
    }
    // A bare name has "." as its parent, which is taken from the current directory.
    const std::string parent = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : trimmed.substr(0, slash);
    const std::string resolvedParent = resolveTrustedFolderToMake(parent, error, why);
    if (resolvedParent.empty()) {
        return {};
    }
    return resolvedParent == "/" ? "/" + name : resolvedParent + "/" + name;
}

UniqueFd openFolderWithoutLinks(const std::string& path, int& error, int flags) {
    return openFrom(path, nullptr, flags, error);
}

// The mode makes descend create missing components. No extra flags go on the last open.
UniqueFd makeFolderWithoutLinks(const std::string& path, mode_t mode, int& error) {
    return openFrom(path, &mode, 0, error);
}

}  // namespace korvane
