#include "clean/Disposal.h"

#include <algorithm>
#include <memory>

namespace korvane {

std::string DisposalResult::statusText() const {
    return spaceCleanedText(kilobytesCleaned);
}

DisposalResult disposeOf(const std::vector<DisposalItem>& items, DeleteOption option,
                         const std::string& folder, FileOperations& files, std::stop_token stop,
                         const DisposalSink& sink) {
    DisposalResult result;
    if (items.empty()) {
        return result;
    }
    // One session for the whole clean: it keeps its folders open until the clean ends.
    const std::unique_ptr<DisposalSession> session = files.startDisposal(option, folder);
    for (const DisposalItem& item : items) {
        if (stop.stop_requested()) {
            result.stopped = true;
            break;
        }
        const DisposalOutcome outcome = session->dispose(item.file);
        switch (outcome.kind()) {
            case DisposalOutcome::Kind::Disposed:
                result.kilobytesCleaned += item.file.kilobytes();
                result.removedRows.push_back(item.row);
                break;
            case DisposalOutcome::Kind::Gone:
                result.removedRows.push_back(item.row);
                ++result.goneRows;
                break;
            case DisposalOutcome::Kind::Stays:
                result.failures.push_back({item.row, item.file.path(), outcome.reason()});
                break;
        }
        if (sink) {
            sink(item, outcome);
        }
    }
    return result;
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

std::vector<std::size_t> positionsToRemove(const std::vector<std::size_t>& keys,
                                           std::size_t removedBefore) {
    std::vector<std::size_t> positions;
    positions.reserve(keys.size());
    for (const std::size_t key : keys) {
        positions.push_back(key - removedBefore);
    }
    return positions;
}

std::size_t positionAfterRemovals(std::size_t key, const std::vector<std::size_t>& removedKeys) {
    const auto removedAbove = std::lower_bound(removedKeys.begin(), removedKeys.end(), key);
    return key - static_cast<std::size_t>(removedAbove - removedKeys.begin());
}

std::string spaceCleanedText(std::uint64_t kilobytes) {
    return "Space Cleaned: " + std::to_string(kilobytes) + "k";
}

}  // namespace korvane
