/*
 * Opens the user's journal, either for a clean that starts now or for reading, and turns each
 * problem into a sentence for the caller. For a clean, the journal is made when missing, open
 * fates are settled and old cleans are dropped before the entry is begun. Any failure only leaves
 * the clean unrecorded. A reading never makes the journal and settles open fates only when asked.
 */
#include "run/UserJournal.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "run/JournalUpkeep.h"

namespace korvane {
namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// A clause as a sentence: its first letter capital, a full stop after `end`.
std::string sentence(std::string clause, const std::string& end = "") {
    // An empty clause gives just `end` and the full stop; a clause "abc" with end " x" becomes
    // "Abc x.".
    if (!clause.empty()) {
        clause[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(clause[0])));
    }
    return clause + end + ".";
}

}  // namespace

CleanRecording userRecording(const SettingsAccess& settings, CleanOrigin origin) {
    CleanRecording recording;
    recording.journalPath = Journal::defaultPath();
    recording.origin = origin;
    // A negative KeepDays is clamped to 0, which keeps every clean.
    recording.keepDays = std::max(0, settings.read(keys::kJournalKeepDays));
    return recording;
}

RecordedClean beginRecordedClean(const CleanRecording& recording, DeleteOption mode,
                                 const std::string& moveFolder, FileOperations& files,
                                 std::vector<std::string>& notices) {
    RecordedClean clean;
    if (recording.journalPath.empty()) {
        return clean;
    }
    JournalOpening opening = Journal::open(recording.journalPath, JournalCreation::MakeWhenMissing);
    if (!opening.setAside.empty()) {
        notices.push_back(sentence(opening.setAside, " and a new one is begun"));
    }
    if (!opening.journal) {
        notices.push_back(sentence(opening.failure, "; this clean is not recorded"));
        return clean;
    }
    // Open fates are settled before this clean's entry begins, so the fates settled are only those
    // that earlier killed cleans left open, never this clean's own files.
    settleJournal(*opening.journal, files, notices);
    try {
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        if (recording.keepDays > 0) {
            // With keepDays 90 the cut-off is now minus 7,776,000 seconds.
            opening.journal->dropOlderThan(now - recording.keepDays * kSecondsPerDay);
        }
        clean.id = opening.journal->beginClean(now, recording.origin, mode, moveFolder);
        clean.journal = std::move(opening.journal);
    } catch (const JournalError& error) {
        std::string notice = std::string(error.what()) + "; this clean is not recorded";
        // A damaged journal is set aside so that the next clean begins a new one; the notice names
        // the file it was set aside as.
        if (error.damaged()) {
            notice += "; the journal is set aside as " + setJournalAside(recording.journalPath) +
                      " and the next clean begins a new one";
        }
        notices.push_back(sentence(notice));
    }
    return clean;
}

JournalReading readJournal(const std::string& path, FileOperations& files, OpenFates openFates) {
    JournalReading reading;
    JournalOpening opening = Journal::open(path, JournalCreation::ExistingOnly);
    if (!opening.setAside.empty()) {
        reading.problems.push_back(sentence(opening.setAside));
    }
    if (!opening.failure.empty()) {
        reading.problems.push_back(sentence(opening.failure));
    }
    reading.journal = std::move(opening.journal);
    if (reading.journal && openFates == OpenFates::Settle) {
        settleJournal(*reading.journal, files, reading.problems);
    }
    return reading;
}

}  // namespace korvane
