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
    /// Whether the clean is undone as far as it asked: everything that could come back came
    /// back and, unless it was undone before, something did. An undo of a deletion brings
    /// nothing back, which a script must see.
    bool succeeded() const {
        return complete() && (alreadyUndone || restored > 0 || notRecoverable == 0);
    }
    /// One line for a status bar or a notification.
    std::string summary() const;
};

/// Whether the newest clean of the journal at `journalPath` has files to put back: it put files
/// in the Trash or moved them (or was killed before its files were counted) and is not undone.
/// Reads without settling or making a journal.
bool hasCleanToUndo(const std::string& journalPath, FileOperations& files);

/// Undoes the clean `id` of the journal at `journalPath`, or the newest clean when `id` is 0,
/// after settling what killed cleans left open: the caller runs no clean meanwhile.
UndoReport undoClean(const std::string& journalPath, std::int64_t id, FileOperations& files);

}  // namespace korvane
