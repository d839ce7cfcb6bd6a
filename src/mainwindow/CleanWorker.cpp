/*
 * Runs a clean on a worker thread. start hands launch a snapshot of the items, option, folder,
 * recording and keep rules. While cleanList runs, each row that leaves the list is pushed into
 * pendingDisposed_ under mutex_, and deliver drains those rows in batches. The thread's work ends
 * by returning a callable that emits finished.
 */
#include "mainwindow/CleanWorker.h"

#include <exception>
#include <utility>

namespace korvane {

CleanWorker::CleanWorker(FileOperations& files, QObject* parent)
    : WorkerThread(parent), files_(files) {}

CleanWorker::~CleanWorker() {
    stop();
}

void CleanWorker::start(std::vector<DisposalItem> items, DeleteOption option, std::string folder,
                        CleanRecording recording, KeepChoices keep) {
    // A start while a clean runs is dropped, inputs and all.
    if (running())
        return;
    {
        const std::lock_guard lock(mutex_);
        // Each clean starts with no rows waiting to be reported.
        pendingDisposed_.clear();
    }
    launch([this, items = std::move(items), option, folder = std::move(folder),
            recording = std::move(recording),
            keep = std::move(keep)](std::stop_token stop) mutable -> EndStep {
        const DisposalSink takeOffLeaving = [this](const DisposalItem& item,
                                                   const DisposalOutcome* outcome) {
            // A missing outcome counts as a row that leaves the list.
            if (outcome == nullptr || outcome->rowLeaves()) {
                const std::lock_guard lock(mutex_);
                pendingDisposed_.push_back(item.row);
            }
        };
        DisposalResult result;
        QString error;
        // An exception must not leave the thread: it would end the program.
        try {
            result = cleanList(std::move(items), option, folder, files_, stop, takeOffLeaving,
                               std::move(recording), keep);
        } catch (const std::exception& failure) {
            error = QString::fromStdString(failure.what());
        }
        // The result and any error travel in the returned callable; finished goes out only when
        // that callable runs.
        return [this, result = std::move(result), error] { emit finished(result, error); };
    });
}

void CleanWorker::deliver() {
    std::vector<std::size_t> rows;
    {
        const std::lock_guard lock(mutex_);
        // Swapping under the lock and emitting after it means the worker never waits on
        // rowsRemoved's slots.
        rows.swap(pendingDisposed_);
    }
    if (!rows.empty())
        emit rowsRemoved(rows);
}

}  // namespace korvane
