// Stand-ins for the undo and the journal's upkeep, so the window links before they land.
#include "run/JournalUpkeep.h"
#include "run/UndoJob.h"

namespace korvane {

std::string UndoReport::summary() const {
    return "Undo: " + std::to_string(restored) + " files restored";
}

UndoReport undoClean(const std::string&, std::int64_t id, FileOperations&) {
    UndoReport report;
    report.clean = id;
    return report;
}

void settleJournal(const std::string&, FileOperations&, std::vector<std::string>&) {}

}  // namespace korvane
