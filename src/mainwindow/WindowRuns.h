// The main window's runs: a scan (by hand or timed), "Clean All" and "Clean Selected" on worker
// threads over snapshots of the controls, the undo of a clean, the busy state while one lasts
// (the commands that would change what it works on are off), and what follows a run. Every
// clean is recorded in the user's journal of cleans (Journal::defaultPath()).
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clean/Disposal.h"
#include "mainwindow/ScheduleWiring.h"
#include "run/CleanRecorder.h"
#include "run/ScanJob.h"

namespace korvane {

class CleanWorker;
class MainWindow;
class ScanWorker;
class SettingsBinding;
class UndoWorker;
struct UndoReport;

class WindowRuns : public QObject, public ScheduledRuns {
    Q_OBJECT

public:
    /// The window (with volumes, folders and file operations in its platform) and the settings
    /// binding must outlive the runs.
    /// The clock gives a scan its present, from which the keep rules' ages count.
    WindowRuns(MainWindow& window, const SettingsBinding& settings, const Clock& clock,
               QObject* parent = nullptr);
    ~WindowRuns() override;

    /// Starts a scan (the timer goes off first); `then` runs on the UI thread once the rows are
    /// all listed, also after a failed run. A timed scan's warnings go to the status bar, not to
    /// a box, and so do a scan by hand's missing [Locations] folders. Returns false, doing
    /// nothing, while a run is in progress.
    bool startScan(bool timed, std::function<void()> then = {});
    /// "Clean All" by hand: every row of the found-files list.
    bool startCleanAll();
    /// "Clean Selected": the selected rows of the found-files list.
    bool startCleanSelected();
    /// Undoes the clean `journalId` of the journal (the newest when 0) on a worker; its summary
    /// goes to the status bar and its problems to the error box. Returns false, doing nothing,
    /// while a run is in progress.
    bool startUndo(std::int64_t journalId);

    bool startTimedScan(std::function<void(const TimedScanEnd&)> then) override;
    /// The automatic clean of a timed run: every row, recorded as a timed clean.
    bool startTimedClean(std::function<void(bool succeeded)> then) override;
    bool busy() const override;

    /// For the program's end: asks a running scan to stop without waiting for it, and stops a
    /// running clean after its current file.
    void shutdown();
    /// Whether a scan's walk is still at work after shutdown() gave it up.
    bool walkStillGoing() const;

signals:
    /// A scan, a clean or an undo has ended and the window shows its result.
    void runFinished();
    /// The automatic clean of a timed run has ended (before runFinished), with its result.
    void timedCleanFinished(const korvane::DisposalResult& result);

private:
    bool startClean(std::vector<DisposalItem> items, CleanOrigin origin,
                    std::function<void()> then);
    CleanRecording recordingFor(CleanOrigin origin) const;
    void setBusy(bool busy);
    void scanFinished(const ScanOutcome& outcome, const QString& error);
    void removeCleanedRows(const std::vector<std::size_t>& keys);
    void cleanFinished(const DisposalResult& result, const QString& error);
    void undoFinished(const UndoReport& report, const QString& error);
    void endRun();
    void showActivity(const QString& result, const std::vector<std::string>& messages);

    MainWindow& window_;
    const SettingsBinding& settings_;
    const Clock& clock_;
    ScanWorker* scanWorker_;
    CleanWorker* cleanWorker_;
    UndoWorker* undoWorker_;
    CleanOrigin cleanOrigin_ = CleanOrigin::Window;  ///< who asked for the running clean
    std::function<void()> afterRun_;
    bool resumeTimerAfterClean_ = false;
    std::size_t cleanRowsRemoved_ = 0;  ///< rows the running clean has taken off the list
    bool lastRunFailed_ = false;
    bool scanTimed_ = false;     ///< the running or last scan is a timed run's
    TimedScanEnd timedScanEnd_;  ///< how the last timed scan ended
};

}  // namespace korvane
