#include "run/CleanJob.h"

#include <utility>

#include "run/RowBatches.h"

namespace korvane {

CleanJob::CleanJob(DeleteOption option, std::string folder, FileOperations& files, OutcomeSink told,
                   std::stop_token stop)
    : option_(option),
      folder_(std::move(folder)),
      files_(files),
      told_(std::move(told)),
      stop_(std::move(stop)) {}

void CleanJob::add(std::vector<FoundFile>&& rows) {
    if (stop_.stop_requested()) {
        return;
    }
    if (option_ != DeleteOption::Delete) {
        for (const FoundFile& row : rows) {
            kept_.add(row);
        }
        return;
    }
    for (const FoundFile& row : rows) {
        if (row.directory != lastFolder_) {
            disposeOfKept();
            lastFolder_ = row.directory;
        }
        kept_.add(row);
    }
}

void CleanJob::disposeOfKept() {
    while (!kept_.empty()) {
        for (FoundFile& row : kept_.takeFront(kRowBatch)) {
            if (stop_.stop_requested()) {
                kept_.clear();
                return;
            }
            dispose(row);
        }
    }
}

DisposalOutcome CleanJob::dispose(FoundFile& row) {
    // One session for the whole clean: it keeps its folders open until the clean ends.
    if (!session_) {
        session_ = files_.startDisposal(option_, folder_);
    }
    DisposalOutcome outcome = session_->dispose(row);
    if (row.sizeBytes == kSizeUnread) {
        row.sizeBytes = outcome.checkedSize();
    }
    if (outcome.disposedOf()) {
        kilobytes_ += row.kilobytes();
    } else if (!outcome.rowLeaves()) {
        everyFileDisposed_ = false;
    }
    if (told_) {
        told_(row, outcome);
    }
    return outcome;
}

void CleanJob::finish() {
    disposeOfKept();
    lastFolder_.reset();
    if (session_) {
        notices_ = session_->notices();
        session_.reset();
    }
}

DisposalResult cleanList(std::vector<DisposalItem> items, DeleteOption option,
                         const std::string& folder, FileOperations& files, std::stop_token stop,
                         const DisposalSink& sink) {
    CleanJob job(option, folder, files);
    DisposalResult result;
    for (DisposalItem& item : items) {
        if (stop.stop_requested()) {
            break;
        }
        const DisposalOutcome outcome = job.dispose(item.file);
        if (outcome.rowLeaves()) {
            result.removedRows.push_back(item.row);
        } else {
            result.failures.push_back({item.row, item.file.path(), outcome.reason()});
        }
        if (sink) {
            sink(item, outcome);
        }
    }
    job.finish();
    result.kilobytesCleaned = job.kilobytesCleaned();
    result.notices = job.notices();
    return result;
}

}  // namespace korvane
