// The list side of "Clean All" and "Clean Selected": the items a clean of a list handles, what
// it hands back, and where rows stand while it takes them off. The clean itself is the run
// layer's CleanJob; it works on a snapshot of the rows, so a window can run it on a worker
// thread while the list stays untouched until a row is reported done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/FoundFile.h"

namespace korvane {

/// One row to dispose of.
struct DisposalItem {
    std::size_t row = 0;  ///< the caller's key for the row, e.g. its position in the snapshot
    FoundFile file;
};

/// A file that stays where it was, and its row with it.
struct DisposalFailure {
    std::size_t row = 0;
    std::string path;
    std::string reason;
};

struct DisposalResult {
    /// The sum of the disposed rows' kilobytes; rows that stay or are gone are not counted.
    std::uint64_t kilobytesCleaned = 0;
    /// The keys of the rows taken off the list, in the order handled: the files disposed of
    /// and the ones already gone.
    std::vector<std::size_t> removedRows;
    std::vector<DisposalFailure> failures;
    /// What the clean did besides disposing of files that the user must hear of, each a
    /// sentence: the leftovers of interrupted cleans it removed.
    std::vector<std::string> notices;
    /// How many files were disposed of (not counting the ones already gone).
    std::uint64_t filesCleaned = 0;
    /// The clean's id in the journal of cleans, or 0 when it was not recorded.
    std::int64_t journalId = 0;

    /// "Space Cleaned: " followed by the kilobytes and "k".
    std::string statusText() const;
};

/// The items of "Clean All": every row, keyed by its position.
std::vector<DisposalItem> cleanAllItems(const std::vector<FoundFile>& rows);

/// The items of "Clean Selected": the rows whose selected flag is set, in list order, keyed
/// by position; a position past the end of selected counts as not selected.
std::vector<DisposalItem> cleanSelectedItems(const std::vector<FoundFile>& rows,
                                             const std::vector<bool>& selected);

/// Where rows stand in the list while a clean takes rows off it. The list holds still but for
/// those removals, rows are keyed by their position before the clean, and they are handled in
/// list order, so every row removed earlier stood above the ones removed now.
///
/// The positions, in the list as it is now, of the rows with the given keys (ascending), when
/// `removedBefore` rows were taken off earlier in the clean.
std::vector<std::size_t> positionsToRemove(const std::vector<std::size_t>& keys,
                                           std::size_t removedBefore);

/// The position after the clean of a row that stayed, given every key removed (ascending).
std::size_t positionAfterRemovals(std::size_t key, const std::vector<std::size_t>& removedKeys);

/// "Space Cleaned: " followed by the kilobytes in decimal digits and "k".
std::string spaceCleanedText(std::uint64_t kilobytes);

}  // namespace korvane
