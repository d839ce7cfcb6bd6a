// The user's journal of cleans, opened in this one place for every front end and job: a clean
// makes it when missing, settles what killed cleans left open, drops the cleans older than the
// kept days and begins its entry; history and undo read it without making one, after settling
// the fates a killed clean left open, so that undo finds the files it put away. What goes wrong
// is worded here for each, as one sentence per problem.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "platform/FileOperations.h"
#include "settings/SettingsAccess.h"

namespace korvane {

/// Where a clean is recorded and who asked for it. An empty path records nothing.
struct CleanRecording {
    std::string journalPath;
    CleanOrigin origin = CleanOrigin::Cli;
    /// Cleans older than this many days are dropped when a clean begins; 0 keeps them all.
    int keepDays = 90;
};

/// A clean recorded in the user's journal, kept as long as [Journal] KeepDays says.
CleanRecording userRecording(const SettingsAccess& settings, CleanOrigin origin);

/// A clean's entry in the journal, begun.
struct RecordedClean {
    /// The journal's connection, or none: the clean goes on unrecorded.
    std::unique_ptr<Journal> journal;
    /// The clean's id in the journal.
    std::int64_t id = 0;
};

/// Opens the journal of `recording` for a clean that starts now (making it when missing),
/// settles the fates killed cleans left open, drops the cleans older than the kept days and
/// begins the clean's entry. What went wrong is added to `notices`; nothing stops the clean.
RecordedClean beginRecordedClean(const CleanRecording& recording, DeleteOption mode,
                                 const std::string& moveFolder, FileOperations& files,
                                 std::vector<std::string>& notices);

/// Whether opening the journal to read it settles the fates killed cleans left open first.
enum class OpenFates {
    Settle,     ///< no clean of the caller's runs: an open fate is a killed clean's
    LeaveOpen,  ///< a clean of the caller's runs, whose files have no fate yet
};

/// The journal opened for history, undo and the chart.
struct JournalReading {
    /// The journal; none when there is no journal yet (no problem) or it cannot be read.
    std::unique_ptr<Journal> journal;
    /// One sentence per problem: a journal that cannot be read, one set aside as damaged, one
    /// of a newer schema, open fates that could not be settled.
    std::vector<std::string> problems;
};

/// Opens the journal at `path` to read it, never making one, and settles open fates first as
/// `openFates` says.
JournalReading readJournal(const std::string& path, FileOperations& files, OpenFates openFates);

}  // namespace korvane
