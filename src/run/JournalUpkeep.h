// Upkeep of the journal of cleans: the fates a killed clean left open are settled by looking
// where each file is now. run/UserJournal calls it before a clean begins and before history or
// undo read the journal.
#pragma once

#include <string>
#include <vector>

#include "journal/Journal.h"
#include "platform/FileOperations.h"

namespace korvane {

/// Settles every open fate of the journal (a file still at its place with its identity stayed;
/// a deleted one is gone for good; a file found in the trash or the folder for moved files is
/// there) and the totals of their cleans. What went wrong is added to `notices`, each a
/// sentence; nothing here stops the caller.
void settleJournal(Journal& journal, FileOperations& files, std::vector<std::string>& notices);

}  // namespace korvane
