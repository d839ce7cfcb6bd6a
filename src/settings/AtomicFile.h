// Whole-file reading and atomic replacement of a file: the file on disk is always either the
// old one or the new one. The settings file keeps a symbolic link in its place; a new file
// written piece by piece (a saved list) replaces whatever was at its name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "posix/UniqueFd.h"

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

/// A new file that takes the place of the name `path` once it is written whole: a temporary
/// file `.<name>.XXXXXX` of mode 0600 beside it, made with O_EXCL (nothing placed there
/// beforehand is reused, no link followed), written, synced and renamed over the name, then
/// the folder synced. A link at `path` is replaced, never followed. A replacement that is not
/// committed removes its temporary file.
class FileReplacement {
public:
    /// Makes the temporary file; see error() when that failed.
    explicit FileReplacement(std::string path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// The temporary file's descriptor, -1 when it could not be made.
    int fd() const { return fd_.get(); }
    /// The error of the step that failed, 0 while none did.
    int error() const { return error_; }

    /// Appends the bytes; false (error() set) when they could not all be written.
    bool write(std::string_view bytes);
    /// Syncs and closes the file and renames it over the name; false (error() set, the
    /// temporary file removed) when any of that failed or an earlier step had.
    bool commit();

private:
    bool fail(int error);

    std::string path_;
    std::string temporary_;
    UniqueFd fd_;
    int error_ = 0;
};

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
