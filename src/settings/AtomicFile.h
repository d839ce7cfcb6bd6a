// Whole-file reading and atomic replacement of a file: the file on disk is always either the
// old one or the new one. The settings file keeps a symbolic link in its place; a new file
// written piece by piece (a saved list) replaces whatever was at its name.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "posix/UniqueFd.h"

namespace korvane {

/// What tells one state of a file from another without reading it: a file replaced has a new
/// inode, one written in place a new size or change time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};

    bool operator==(const FileStamp& other) const;
};

/// The stamp of the file at `path` (links followed, as a read follows them); none when it
/// cannot be read.
std::optional<FileStamp> fileStampOf(const std::string& path);

struct FileContents {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;  ///< the bytes read; empty unless Read
    FileStamp stamp;   ///< the file's stamp before it was read, when Read
};

/// The largest file readFileContents reads. The settings file holds a few kilobytes; a larger
/// one is not the program's, and reading it would hold every start and every scan up.
inline constexpr off_t kMaxReadBytes = 16 * 1024 * 1024;

/// Reads the whole file. A missing file (or folder) is Missing; anything else that cannot be
/// read, a folder, a device or a file larger than kMaxReadBytes included, is Unreadable.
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
