/*
 * Settles the user's journal at its default path, reports each notice from that on standard error,
 * then returns the path to the caller.
 */
#include "app/cli/SettledJournal.h"

#include <ostream>
#include <vector>

#include "journal/Journal.h"
#include "posix/TextEscape.h"
#include "run/JournalUpkeep.h"

namespace korvane::cli {

std::string settledJournal(const Context& context, FileOperations& files) {
    const std::string path = Journal::defaultPath();
    std::vector<std::string> notices;
    settleJournal(path, files, notices);
    for (const std::string& notice : notices) {
        context.err << "korvane-cli: " << escapeText(notice) << "\n";
    }
    return path;
}

}  // namespace korvane::cli
