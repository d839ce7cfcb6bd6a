/*
 * Opens the journal at a path, making it when missing, and keeps only the journal.
 */
#include "support/TestJournal.h"

namespace korvane::test {

std::unique_ptr<Journal> openJournal(const std::string& path) {
    return Journal::open(path, JournalCreation::MakeWhenMissing).journal;
}

}  // namespace korvane::test
