// Undo of a clean recorded in the journal of cleans: every file a Trash or move clean put away
// that is still where the clean put it goes back to its folder, by identity, never over another
// file; deleted files are told as not recoverable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileOperations.h"

namespace korvane {

/// What an undo did.
struct UndoReport {
    /// The clean undone; 0 when the journal holds no such clean (or none at all).
    std::int64_t clean = 0;
    /// The clean had been undone before: nothing was done.
    bool alreadyUndone = false;
    /// Files put back in their folders.
    std::uint64_t restored = 0;
    /// Files the clean deleted for good.
    std::uint64_t notRecoverable = 0;
    /// One sentence per file that could have come back and did not, and per journal problem.
    std::vector<std::string> problems;

    /// Whether everything that could come back came back.
    bool complete() const { return clean != 0 && problems.empty(); }
    /// One line for a status bar or a notification.
    std::string summary() const;
};

/// Undoes the clean `id` of the journal at `journalPath`, or the newest clean when `id` is 0,
/// after settling what killed cleans left open: the caller runs no clean meanwhile.
UndoReport undoClean(const std::string& journalPath, std::int64_t id, FileOperations& files);

}  // namespace korvane
