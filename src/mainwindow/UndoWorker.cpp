/*
 * Runs the undo of one journal clean on the worker's thread and hands back a step that emits
 * finished with the undo's report, or with the failure's message when undoClean throws.
 */
#include "mainwindow/UndoWorker.h"

#include <exception>
#include <utility>

namespace korvane {

UndoWorker::UndoWorker(FileOperations& files, QObject* parent)
    : WorkerThread(parent), files_(files) {}

UndoWorker::~UndoWorker() {
    stop();
}

void UndoWorker::start(std::string journalPath, std::int64_t id) {
    // A second start while an undo runs is dropped, not queued, so only one undo touches the files
    // at a time.
    if (running())
        return;
    launch([this, journalPath = std::move(journalPath), id](std::stop_token) -> EndStep {
        UndoReport report;
        QString error;
        // An exception must not leave the thread: it would end the program.
        try {
            report = undoClean(journalPath, id, files_);
        } catch (const std::exception& failure) {
            error = QString::fromStdString(failure.what());
        }
        // When undoClean threw, the report is the default-built one and error holds the message.
        return [this, report = std::move(report), error] { emit finished(report, error); };
    });
}

}  // namespace korvane
