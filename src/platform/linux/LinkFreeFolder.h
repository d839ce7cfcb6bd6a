// A folder the browser discovery reads: reached with no link anywhere on its path, and its
// subfolders and files looked at without following links, so that a sandboxed browser, which
// can place links in its own folder, cannot send the discovery into another folder.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "posix/UniqueFd.h"

namespace korvane {

class LinkFreeFolder {
public:
    /// Opens an absolute path with no link followed on the way; missing when it cannot.
    explicit LinkFreeFolder(const std::string& path);

    /// Whether the folder was opened.
    bool exists() const { return folder_.valid(); }
    /// The folder of this name in it, opened without following a link.
    LinkFreeFolder subfolder(const std::string& name) const;
    /// The names of the folders in it (links to folders left out), sorted.
    std::vector<std::string> subfolderNames() const;
    /// Whether it holds a regular file of this name (a link to one is no file).
    bool holdsFile(const std::string& name) const;
    /// The text of a regular file of this name in it, at most `most` bytes; empty when there is
    /// none (a link, a pipe or a device is no file).
    std::string fileText(const std::string& name, std::size_t most) const;

private:
    explicit LinkFreeFolder(UniqueFd folder) : folder_(std::move(folder)) {}

    UniqueFd folder_;
};

}  // namespace korvane
