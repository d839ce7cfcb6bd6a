// What undo and the journal's upkeep ask of the platform about a file a clean handled: where it
// was, where the clean put it, and what the platform found or did there.
#pragma once

#include <cstdint>
#include <string>

#include "model/DeleteOption.h"

namespace korvane {

/// A file a clean sent to the Trash or moved, to be put back in its folder.
struct PutAwayFile {
    std::string folder;  ///< its original folder, ending in '/', as bytes
    std::string name;    ///< its original name
    bool inTrash = false;
    /// The trash (holding files/ and info/) or the folder for moved files, as reached without
    /// links, and the file's name there.
    std::string placeFolder;
    std::string placeName;
    /// The identity of the file at its place: only that file goes back.
    std::uint64_t placeDevice = 0;
    std::uint64_t placeInode = 0;
    /// Its size, 0 when the journal does not know it. A file removed from its place and
    /// another made there may get the same inode: the size tells most of them apart.
    std::uint64_t sizeBytes = 0;
};

/// What became of one file undo tried to put back.
struct RestoreOutcome {
    enum class Kind {
        Restored,   ///< back in its folder (`remark` may say what was left over)
        NameTaken,  ///< another file has its name there: it stays where the clean put it
        NotThere,   ///< no longer where the clean put it (removed, or another file there)
        Failed,     ///< anything else: it stays where the clean put it
    };
    Kind kind = Kind::Failed;
    /// Why it did not come back, or what was left over though it did; a clause without the
    /// file's path, e.g. "a file of that name is there now".
    std::string remark;
};

/// A file a killed clean left with no fate, as the journal knows it.
struct LostFile {
    std::string folder;  ///< its original folder, ending in '/'
    std::string name;
    std::uint64_t sizeBytes = 0;
    std::uint64_t device = 0;  ///< its identity when the clean came
    std::uint64_t inode = 0;
    DeleteOption mode = DeleteOption::Delete;  ///< the clean's
    std::string moveFolder;                    ///< the clean's folder for moved files
};

/// Where the platform found a lost file.
struct FoundPlace {
    enum class Where {
        Unknown,     ///< the platform cannot look: the fate stays open
        AtOriginal,  ///< still at its original place, with its identity
        InTrash,     ///< in the trash of its volume
        Moved,       ///< in the clean's folder for moved files
        Nowhere,     ///< none of these
    };
    Where where = Where::Unknown;
    std::string placeFolder;  ///< as PutAwayFile has it, for InTrash and Moved
    std::string placeName;
    std::uint64_t placeDevice = 0;
    std::uint64_t placeInode = 0;
};

}  // namespace korvane
