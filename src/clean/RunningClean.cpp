/*
 * Disposes of a scan's rows in list order through a single DisposalSession, which is opened on the
 * first row. For deletion the waiting rows are disposed of each time a row from another folder
 * arrives. For other options every row waits for finish. finish must follow the last add: it
 * disposes of what is still waiting and then ends the session. Each outcome updates the kilobyte
 * total and the everyFileDisposed flag.
 */
#include "clean/RunningClean.h"

#include <utility>

namespace korvane {
namespace {

constexpr std::size_t kDisposalBatch = 512;

}  // namespace

RunningClean::RunningClean(DeleteOption option, std::string folder, FileOperations& files,
                           OutcomeSink told)
    : option_(option), folder_(std::move(folder)), files_(files), told_(std::move(told)) {}

void RunningClean::add(std::vector<FoundFile>&& rows) {
    if (option_ != DeleteOption::Delete) {
        for (const FoundFile& row : rows) {
            kept_.add(row);
        }
        return;
    }
    for (const FoundFile& row : rows) {
        // This compares folder pointers, not texts, and relies on rows of one folder sharing one
        // string.
        if (row.directory != lastFolder_) {
            disposeOfKept();
            lastFolder_ = row.directory;
        }
        kept_.add(row);
    }
}

void RunningClean::disposeOfKept() {
    while (!kept_.empty()) {
        dispose(kept_.takeFront(kDisposalBatch));
    }
}

void RunningClean::dispose(std::vector<FoundFile> rows) {
    // The session opens only once there is a row, so a clean with no rows never starts one.
    if (!session_ && !rows.empty()) {
        session_ = files_.startDisposal(option_, folder_);
    }
    for (FoundFile& row : rows) {
        const DisposalOutcome outcome = session_->dispose(row);
        // The size is filled in before it is counted, so unread rows add the size the disposal
        // read.
        if (row.sizeBytes == kSizeUnread) {
            row.sizeBytes = outcome.checkedSize();
        }
        // A file that was already gone adds no kilobytes and still leaves everyFileDisposed_ true;
        // only a file that stays clears it.
        if (outcome.disposedOf()) {
            kilobytes_ += row.kilobytes();
        } else if (!outcome.rowLeaves()) {
            everyFileDisposed_ = false;
        }
        if (told_) {
            told_(row, outcome);
        }
    }
}

void RunningClean::finish() {
    // The waiting rows go out before the session is reset, because dispose needs session_.
    disposeOfKept();
    lastFolder_.reset();
    session_.reset();
}

}  // namespace korvane
