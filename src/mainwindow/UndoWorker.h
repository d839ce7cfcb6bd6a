// Runs the undo of a clean on a thread of its own: an undo moves files back from the Trash or
// the folder for moved files, which may take as long as the clean did. Its report comes back to
// the UI thread at the end.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "mainwindow/WorkerThread.h"
#include "run/UndoJob.h"

namespace korvane {

class UndoWorker : public WorkerThread {
    Q_OBJECT

public:
    /// `files` must outlive the worker; it is used on the worker's thread.
    explicit UndoWorker(FileOperations& files, QObject* parent = nullptr);
    /// Waits for a running undo: a file half moved back must not be left behind.
    ~UndoWorker() override;

    /// Starts the undo of the clean `id` of the journal at `journalPath` (the newest when 0);
    /// does nothing while an undo runs.
    void start(std::string journalPath, std::int64_t id);

signals:
    /// The undo is over. `error` is the message of an undo that failed, else empty.
    void finished(korvane::UndoReport report, const QString& error);

private:
    void deliver() override {}

    FileOperations& files_;
};

}  // namespace korvane
