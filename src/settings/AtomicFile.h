// Whole-file reading and atomic replacement of a small text file: the file on disk is always
// either the old one or the new one, and a symbolic link in its place stays a link.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

struct FileContents {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;  ///< the bytes read; empty unless Read
};

/// Reads the whole file. A missing file (or folder) is Missing; anything else that cannot be
/// read, a folder or a device included, is Unreadable.
FileContents readFileContents(const std::string& path);

/// Creates the folder of `path` and its parents (0700) when missing; true when it is a folder.
bool makeParentFolders(const std::string& path);

/// The file a chain of symbolic links at `path` ends in (relative links taken from the link's
/// folder), or `path` itself when it is no link. Folders on the way are left to the kernel.
/// Nothing for a chain of more than 40 links, a loop included.
std::optional<std::string> finalLinkTarget(const std::string& path);

/// Replaces the file with `contents`: a temporary file `.<name>.XXXXXX` beside it, written,
/// synced and renamed over the old one, then the folder synced. A link at `path` is kept and
/// its final target replaced instead. Creates the folder of `path` and its parents (0700) when
/// missing; keeps the old file's permissions, a new file gets 0600. Returns false on any
/// failure, leaving the old file whole and no temporary file behind.
bool replaceFileAtomically(const std::string& path, std::string_view contents);

/// Removes the temporary files that replacements of the file at `path` (its final target) left
/// behind when they were killed: regular files of this user named exactly `.<name>.XXXXXX`.
/// Call it only while holding the file's lock, under which no replacement is under way.
void removeStaleTemporaries(const std::string& path);

}  // namespace korvane
