/*
 * Wraps the journal so that a failure becomes a notice and later calls do nothing: once journal_
 * is reset, recording() is false and every method returns early. Each batch goes through planned,
 * then told for each disposed row in index order, then settleBatch; end() comes once after the
 * last batch.
 */
#include "run/CleanRecorder.h"

#include <ctime>
#include <utility>

namespace korvane {

CleanRecorder::CleanRecorder(CleanRecording recording, DeleteOption mode, std::string moveFolder,
                             FileOperations& files)
    : recording_(std::move(recording)),
      mode_(mode),
      moveFolder_(std::move(moveFolder)),
      files_(files) {}

void CleanRecorder::planned(std::span<const FoundFile> rows) {
    // The journal is opened with the first file, so a clean with nothing to do leaves no entry.
    if (!opened_) {
        opened_ = true;
        // beginRecordedClean may give no journal, and then the whole clean goes unrecorded;
        // opened_ keeps it from being tried again.
        RecordedClean clean = beginRecordedClean(recording_, mode_, moveFolder_, files_, notices_);
        journal_ = std::move(clean.journal);
        clean_ = clean.id;
    }
    planned_.clear();
    fates_.clear();
    if (!recording()) {
        return;
    }
    try {
        planned_ = journal_->recordPlanned(clean_, rows);
    } catch (const JournalError& error) {
        stopRecording(error);
    }
}

void CleanRecorder::told(std::size_t index, const DisposalOutcome& outcome,
                         std::uint64_t sizeBytes) {
    // planned_ holds the journal ids in row order; the bound skips rows when fewer ids came back
    // or recording stopped partway.
    if (recording() && index < planned_.size()) {
        fates_.push_back(fateOf(planned_[index], mode_, outcome, sizeBytes));
        totals_.add(fates_.back().fate, sizeBytes);
    }
}

void CleanRecorder::settleBatch() {
    if (!recording()) {
        return;
    }
    try {
        journal_->recordFates(fates_);
        // Fates are told from index 0 without gaps, so the untold rows are exactly the tail after
        // fates_.size(). Example: with 50 planned and a stop after 20 told, ids 20 to 49 are
        // forgotten.
        if (fates_.size() < planned_.size()) {
            journal_->forget(std::span(planned_).subspan(fates_.size()));
        }
    } catch (const JournalError& error) {
        stopRecording(error);
    }
    planned_.clear();
    fates_.clear();
}

void CleanRecorder::end() {
    if (!recording()) {
        return;
    }
    try {
        // A clean that disposed of nothing has nothing to show in the history or to undo.
        if (totals_.files == 0) {
            // Setting clean_ to 0 makes journalId() report the clean as unrecorded.
            journal_->dropClean(std::exchange(clean_, 0));
            return;
        }
        journal_->endClean(clean_, static_cast<std::int64_t>(std::time(nullptr)), totals_);
    } catch (const JournalError& error) {
        stopRecording(error);
    }
}

void CleanRecorder::stopRecording(const JournalError& error) {
    journal_.reset();
    std::string notice =
        "The journal could not record the rest of this clean (" + std::string(error.what()) + ")";
    if (error.damaged()) {
        notice += "; it is set aside as " + setJournalAside(recording_.journalPath) +
                  " and the next clean begins a new one";
    }
    notices_.push_back(notice + ".");
}

}  // namespace korvane
