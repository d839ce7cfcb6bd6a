// A clean's entry in the journal of cleans: the rows of each batch of files are written before
// the batch is disposed of and their fates after, each batch's rows in one transaction. A
// journal that cannot be opened or written is told as a notice and the clean goes on
// unrecorded: the journal never stops a clean. Before its first batch a clean settles what
// killed cleans left open, so the next start of any front end that cleans does it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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

class CleanRecorder {
public:
    /// `files` settles the fates killed cleans left open before this clean's first batch.
    CleanRecorder(CleanRecording recording, DeleteOption mode, std::string moveFolder,
                  FileOperations& files);

    /// The rows about to be disposed of, in order: recorded before any of them goes.
    void planned(std::span<const FoundFile> rows);
    /// What became of the planned row at `index`.
    void told(std::size_t index, const DisposalOutcome& outcome, std::uint64_t sizeBytes);
    /// Writes the fates told since the rows were planned; rows planned but not told (the clean
    /// was stopped before them) are forgotten.
    void settleBatch();
    /// The clean is over: its end and totals.
    void end();

    /// The clean's id in the journal, or 0 when it is not recorded.
    std::int64_t cleanId() const { return clean_; }
    /// What went wrong with the journal, each a sentence.
    const std::vector<std::string>& notices() const { return notices_; }

private:
    bool recording() const { return journal_ != nullptr; }
    void stopRecording(const JournalError& error);

    const CleanRecording recording_;
    const DeleteOption mode_;
    const std::string moveFolder_;
    FileOperations& files_;
    bool opened_ = false;
    std::unique_ptr<Journal> journal_;
    std::int64_t clean_ = 0;
    std::vector<std::int64_t> planned_;
    std::vector<FileFateRecord> fates_;
    CleanTotals totals_;
    std::vector<std::string> notices_;
};

}  // namespace korvane
