// The recursive file finder: walks one folder tree depth first and hands each regular file
// whose name matches a pattern to a callback, which can stop the walk. In each folder the
// matching files come first, in the order the folder lists them, then its subfolders are
// walked in that order. Hidden folders (names starting with ".") are not entered, hidden files
// are reported; symbolic links are never followed; the walk stays on the filesystem it
// started on. Unreadable or vanishing folders are passed over in silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/ExcludedPath.h"
#include "posix/UniqueFd.h"
#include "scan/WildcardPattern.h"

namespace korvane {

/// What the finder knows of a found file; valid only during the callback.
struct SearchRecord {
    std::string_view name;   ///< the file's name without any folder
    std::uint64_t size = 0;  ///< kSizeUnread when the walk was asked not to read sizes
    /// Differs for every folder a walk reads, so a caller can tell a new folder cheaply.
    std::uint64_t folderSerial = 0;
    /// The file's identity when the walk found it: its device and inode.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    /// The length of the folder the walk started in (ending in '/') at the front of the
    /// directory text; the rest of the directory lies below it.
    std::size_t rootLength = 0;
    /// The file's status change time in nanoseconds, part of its identity; 0 when the walk
    /// was asked not to read sizes and took the identity from the listing.
    std::uint64_t changeTime = 0;
};

/// Folders deeper than this below the starting folder are not entered: each open level holds
/// one descriptor.
inline constexpr int kMaxFolderDepth = 256;

/// The callback of FindFiles: user data, the file's folder (ending in '/'), its record; true
/// goes on, false stops the walk.
using FoundFileCallback = bool (*)(void* userData, const std::string& directory,
                                   const SearchRecord& record);

/// Walks `directory` (the current directory when empty; a final '/' is added when missing)
/// for `pattern` ("*.*" when empty), calling the callback for every matching file.
void FindFiles(std::string directory, std::string pattern, FoundFileCallback callback,
               void* userData);

/// FindFiles with any callable taking (const std::string& directory, const SearchRecord&) and
/// returning bool.
template <typename Function>
requires std::is_invocable_r_v<bool, Function&, const std::string&, const SearchRecord&>
void FindFiles(std::string directory, std::string pattern, Function&& function) {
    FindFiles(
        std::move(directory), std::move(pattern),
        [](void* userData, const std::string& folder, const SearchRecord& record) {
            return static_cast<bool>(
                (*static_cast<std::remove_reference_t<Function>*>(userData))(folder, record));
        },
        static_cast<void*>(&function));
}

/// What one walk for several patterns tells its caller.
class FinderVisitor {
public:
    virtual ~FinderVisitor() = default;

    /// A regular file whose name matched patterns[patternIndex]; a file that matches several
    /// patterns is reported once for each, in pattern order. False stops the walk.
    virtual bool fileFound(std::size_t patternIndex, const std::string& directory,
                           const SearchRecord& record) = 0;
    /// Called before a folder's entries are read; false stops the walk.
    virtual bool enteringFolder(const std::string& directory) {
        (void)directory;
        return true;
    }
};

/// What a walk's keep rules left out: matched files that a kept path or the minimum age left,
/// and kept folders it did not enter (whose files it therefore never saw).
struct KeptCount {
    std::uint64_t files = 0;
    std::uint64_t folders = 0;

    KeptCount& operator+=(const KeptCount& other) {
        files += other.files;
        folders += other.folders;
        return *this;
    }
};

/// What narrows a walk beyond its patterns.
struct FinderOptions {
    /// When set, only this user's files are reported and only this user's folders below the
    /// starting folder are entered (a folder of another user is never read).
    std::optional<std::uint32_t> owner;
    /// The threads that read folders ahead of the walk, started at its first subfolder; none:
    /// as many as suit the machine, started when the walk has run for a moment; 0: the walk
    /// reads every folder itself. The visitor is called on the walk's thread alone, with the
    /// same calls in the same order whatever the readers.
    std::optional<unsigned> readers;
    /// Whether each matched file's size is read. Without it a file is not stat'ed: its record
    /// carries kSizeUnread and the identity from the folder's listing (the walk's device and
    /// the listed inode), for a clean that reads the size when it checks that identity just
    /// before disposing of the file. Files are stat'ed anyway for an owner, or where the
    /// listing does not give their type.
    bool readSizes = true;
    /// Paths the walk leaves out, globs over the whole path: a file that matches one is not
    /// reported, a folder that matches one left with its contents is not entered (and nothing
    /// is reported when the starting folder lies in one). A walk without any pays nothing.
    std::vector<ExcludedPath> excluded;
    /// When set, a matched file changed (the later of its modification and status change
    /// times, in nanoseconds since 1970) after this moment is left out; every match is then
    /// stat'ed.
    std::optional<std::int64_t> keepChangedAfter;
    /// When set, the walk adds what its keep rules (the excluded paths marked `kept`, and
    /// keepChangedAfter) left out.
    KeptCount* kept = nullptr;
};

/// One walk of `directory` (rules of FindFiles) that gives, for each pattern, exactly the
/// callbacks a walk for that pattern alone would give, in the same order. Returns false when
/// the visitor stopped the walk.
bool findFilesForPatterns(std::string directory, const std::vector<WildcardPattern>& patterns,
                          FinderVisitor& visitor, const FinderOptions& options = {});

/// findFilesForPatterns from a starting folder the caller opened, named `directory` (ending in
/// '/') in the records: the caller chooses how the start is reached (a scan reaches it with
/// reachStartingFolder, StartingFolder.h); nothing is walked when `folder` is not open.
bool findFilesForPatterns(std::string directory, UniqueFd folder,
                          const std::vector<WildcardPattern>& patterns, FinderVisitor& visitor,
                          const FinderOptions& options = {});

}  // namespace korvane
