/*
 * Builds the item lists for cleaning a whole list or its selected rows, each row keyed by its
 * position, and works out where rows stand while a clean takes some of them off. It also formats
 * the line that reports the space cleaned.
 */
#include "clean/Disposal.h"

#include <algorithm>

namespace korvane {

std::string DisposalResult::statusText() const {
    return spaceCleanedText(kilobytesCleaned);
}

std::vector<DisposalItem> cleanAllItems(const std::vector<FoundFile>& rows) {
    std::vector<DisposalItem> items;
    items.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        items.push_back({row, rows[row]});
    }
    return items;
}

std::vector<DisposalItem> cleanSelectedItems(const std::vector<FoundFile>& rows,
                                             const std::vector<bool>& selected) {
    std::vector<DisposalItem> items;
    for (std::size_t row = 0; row < rows.size() && row < selected.size(); ++row) {
        if (selected[row]) {
            items.push_back({row, rows[row]});
        }
    }
    return items;
}

// Each key is shifted up by the rows taken off earlier, since all of those stood above it.
// Example: keys {5, 7} with 2 rows removed before give positions {3, 5}.
std::vector<std::size_t> positionsToRemove(const std::vector<std::size_t>& keys,
                                           std::size_t removedBefore) {
    std::vector<std::size_t> positions;
    positions.reserve(keys.size());
    for (const std::size_t key : keys) {
        positions.push_back(key - removedBefore);
    }
    return positions;
}

// lower_bound counts the removed keys below `key`, and each one moves the row up by one. Example:
// key 6 with removed {2, 4, 8} finds 8 at index 2, so the row ends at 6 − 2 = 4.
std::size_t positionAfterRemovals(std::size_t key, const std::vector<std::size_t>& removedKeys) {
    const auto removedAbove = std::lower_bound(removedKeys.begin(), removedKeys.end(), key);
    return key - static_cast<std::size_t>(removedAbove - removedKeys.begin());
}

std::string spaceCleanedText(std::uint64_t kilobytes) {
    return "Space Cleaned: " + std::to_string(kilobytes) + "k";
}

}  // namespace korvane
