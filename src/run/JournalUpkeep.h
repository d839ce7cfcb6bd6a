// Upkeep of the journal of cleans at a front end's start: the fates a killed clean left open are
// settled by looking where each file is now.
#pragma once

#include <string>
#include <vector>

#include "journal/Journal.h"
#include "platform/FileOperations.h"

namespace korvane {

/// Settles every open fate of the journal at `journalPath` (a file still at its place with its
/// identity stayed; a deleted one is gone for good; a file found in the trash or the folder for
/// moved files is there) and the totals of their cleans. What went wrong is added to `notices`,
/// each a sentence; nothing here stops the caller.
void settleJournal(const std::string& journalPath, FileOperations& files,
                   std::vector<std::string>& notices);
/// The same on a journal already open.
void settleJournal(Journal& journal, FileOperations& files, std::vector<std::string>& notices);

}  // namespace korvane
