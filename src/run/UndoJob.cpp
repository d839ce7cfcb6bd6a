#include "run/UndoJob.h"

#include <sys/stat.h>

#include <ctime>
#include <memory>

#include "journal/Journal.h"
#include "posix/ChangeTime.h"
#include "posix/TextEscape.h"
#include "run/UserJournal.h"

namespace korvane {
namespace {

std::string countText(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

PutAwayFile putAwayFileOf(const JournalFile& file) {
    PutAwayFile away;
    away.folder = file.folder;
    away.name = file.name;
    away.inTrash = file.fate == FileFate::InTrash;
    away.placeFolder = file.placeFolder;
    away.placeName = file.placeName;
    away.placeDevice = file.placeDevice;
    away.placeInode = file.placeInode;
    away.sizeBytes = file.sizeBytes;
    return away;
}

// The identity of the file now at `path`, which undo has just put there; none when it cannot be
// read (then no later clean takes it for the file put back).
FileIdentity identityAt(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return {};
    }
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            changeTimeOf(status)};
}

// "PATH: remark.", the path escaped as korvane-cli prints paths.
std::string problemOf(const JournalFile& file, const std::string& remark) {
    return escapeText(file.path()) + ": " + remark + ".";
}

}  // namespace

std::string UndoReport::summary() const {
    if (clean == 0) {
        return problems.empty() ? "Undo: there is no such clean in the journal"
                                : "Undo: the journal cannot be read";
    }
    if (alreadyUndone) {
        return "Undo: this clean was undone before; nothing to do";
    }
    std::string text = "Undo: " + countText(restored, "file", "files") + " put back";
    if (restored > 0) {
        text += restored == 1 ? " (timed cleans leave it until it changes)"
                              : " (timed cleans leave them until they change)";
    }
    if (notRecoverable > 0) {
        text += ", " + countText(notRecoverable, "file was", "files were") +
                " deleted and cannot come back";
    }
    if (!problems.empty()) {
        text += ", " + countText(problems.size(), "file stays", "files stay") + " (see each)";
    }
    return text;
}

bool hasCleanToUndo(const std::string& journalPath, FileOperations& files) {
    const JournalReading reading = readJournal(journalPath, files, OpenFates::LeaveOpen);
    if (reading.journal == nullptr) {
        return false;
    }
    try {
        const std::optional<JournalClean> last = reading.journal->lastClean();
        // A killed clean's totals are counted once its open fates are settled.
        return last && last->undoneAt == 0 && last->mode != DeleteOption::Delete &&
               (last->files > 0 || last->endedAt == 0);
    } catch (const JournalError&) {
        return false;
    }
}

UndoReport undoClean(const std::string& journalPath, std::int64_t id, FileOperations& files) {
    UndoReport report;
    // A clean that was killed left its files' fates open: they are settled first, so that its
    // files put away are found where it put them.
    JournalReading reading = readJournal(journalPath, files, OpenFates::Settle);
    report.problems = std::move(reading.problems);
    const std::unique_ptr<Journal> journal = std::move(reading.journal);
    if (journal == nullptr) {
        return report;
    }
    try {
        const std::optional<JournalClean> clean =
            id == 0 ? journal->lastClean() : journal->clean(id);
        if (!clean) {
            return report;
        }
        report.clean = clean->id;
        if (clean->undoneAt != 0) {
            report.alreadyUndone = true;
            return report;
        }
        std::uint64_t putAway = 0;
        std::uint64_t back = 0;
        for (const JournalFile& file : journal->files(clean->id)) {
            switch (file.fate) {
                case FileFate::Deleted:
                    ++report.notRecoverable;
                    continue;
                case FileFate::Open:
                    report.problems.push_back(
                        problemOf(file, "what became of it in the clean is not known"));
                    continue;
                case FileFate::Stayed:
                case FileFate::Gone:
                    continue;
                case FileFate::InTrash:
                case FileFate::Moved:
                    break;
            }
            ++putAway;
            if (file.restoredAt != 0) {
                ++back;  // put back by an earlier undo that could not finish
                continue;
            }
            const RestoreOutcome outcome = files.restore(putAwayFileOf(file));
            if (outcome.kind != RestoreOutcome::Kind::Restored) {
                report.problems.push_back(problemOf(file, outcome.remark));
                continue;
            }
            ++report.restored;
            ++back;
            journal->markRestored(file.id, std::time(nullptr), identityAt(file.path()));
            if (!outcome.remark.empty()) {
                report.problems.push_back(problemOf(file, "put back, but " + outcome.remark));
            }
        }
        // A clean that put nothing away (a deletion) has nothing to undo and stays as it was:
        // only a clean whose files all came back is marked undone.
        if (putAway > 0 && back == putAway) {
            journal->markUndone(clean->id, std::time(nullptr));
        }
    } catch (const JournalError& error) {
        report.problems.push_back(std::string(error.what()) + ".");
    }
    return report;
}

}  // namespace korvane
