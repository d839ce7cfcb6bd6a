// A clean's entry in the journal of cleans: the rows of each batch of files are written before
// the batch is disposed of and their fates after, each batch's rows in one transaction. A
// journal that cannot be opened or written is told as a notice and the clean goes on
// unrecorded: the journal never stops a clean. The entry is begun with the first batch
// (run/UserJournal), so a clean with nothing to do leaves none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "platform/FileOperations.h"
#include "run/UserJournal.h"

namespace korvane {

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
    std::unique_ptr<Journal> journal_;  // none while the clean goes unrecorded
    std::int64_t clean_ = 0;
    std::vector<std::int64_t> planned_;
    std::vector<FileFateRecord> fates_;
    CleanTotals totals_;
    std::vector<std::string> notices_;
};

}  // namespace korvane
