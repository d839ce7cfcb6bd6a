// The main window's wiring: the creation handler, and every command of the window. It owns the
// settings binding (the load and the save), the runs ("Scan Now", "Clean All", "Clean
// Selected" and "Undo Last Clean" on worker threads), the schedule wiring (the schedule
// controls and the timer), the History dialog and the notice after a timed clean.
// The parts are reached directly (settingsBinding(), runs(), schedule()); the few forwarders
// left serve the application's end.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mainwindow/ScheduleWiring.h"
#include "schedule/Clock.h"
#include "schedule/RegionalSettings.h"
#include "schedule/RegionalTimeOfDay.h"

namespace korvane {

class FileServices;
class HistoryDialog;
class TimedCleanNotice;
class MainWindow;
class SettingsAccess;
class SettingsBinding;
class KeepWiring;
class WindowRuns;

class MainWindowController : public QObject {
    Q_OBJECT

public:
    /// Every reference must outlive the controller; the window's platform must have volumes,
    /// folders and file operations.
    MainWindowController(MainWindow& window, FileServices& files, const RegionalSettings& regional,
                         const Clock& clock, QObject* parent = nullptr);
    ~MainWindowController() override;

    /// The window's creation handler: the first start, the next scan time when timed scans are
    /// on, the stored options into the controls, then the handlers are connected and the
    /// schedule timer starts; every error of these steps is reported at the end, together in
    /// one box.
    void formCreate();
    /// The save the application's end asks for (SettingsBinding::save).
    void saveSettings();
    /// The settings file's binding to the controls, which says when it saved.
    SettingsBinding& settingsBinding() const { return *settingsBinding_; }
    /// For the program's end: stops the schedule timer, asks a running scan to stop without
    /// waiting for it, and stops a running clean after its current file.
    void shutdown();
    /// For the application's end (WindowRuns::walkStillGoing).
    bool walkStillGoing() const;

    /// "Scan Now": a manual scan; the schedule timer stays off afterwards.
    void scanNow();
    /// "Clean All" and "Clean Selected".
    void cleanAll();
    void cleanSelected();
    /// "Undo Last Clean": undoes the newest clean of the journal; refused while a run goes.
    void undoLastClean();
    /// Whether "Undo Last Clean" is offered: no run goes and the journal's newest clean has
    /// files to put back.
    bool canUndoLastClean() const;
    /// The notice's "Undo": undoes that clean, or says why it cannot while a run goes.
    void undoClean(std::int64_t journalId);
    /// "History...": settles the journal when no clean is running, reads it and shows the
    /// History dialog; what went wrong with the journal goes to the error box.
    void showHistory();
    /// The History dialog, once shown.
    HistoryDialog* history() const { return history_; }

    MainWindow& window() const { return window_; }
    ScheduleWiring& schedule() const { return *schedule_; }
    WindowRuns& runs() const { return *runs_; }
    KeepWiring& keep() const { return *keep_; }
    /// Runs a handler's body; a UserError or other exception goes to the error box.
    void guarded(const std::function<void()>& body) const;
    /// Shows a message in the application's error box.
    void reportError(const QString& text) const;

signals:
    /// A scan or a clean has ended and the window shows its result.
    void runFinished();

private:
    void connectHandlers();
    void connectSaveOnMouseUp(QWidget* control);
    void updateFoundFilesMenu();
    int firstSelectedFoundFile() const;
    void viewSelectedFile();
    void showSelectedProperties();
    void chooseFolder();
    void addPattern();
    void removePattern();
    void checkThreshold();

    MainWindow& window_;
    FileServices& files_;
    const RegionalSettings& regional_;
    const Clock& clock_;
    RegionalTimeOfDay times_;
    SettingsBinding* settingsBinding_;
    WindowRuns* runs_;
    std::unique_ptr<ScheduleWiring> schedule_;
    KeepWiring* keep_;
    TimedCleanNotice* notice_;
    HistoryDialog* history_ = nullptr;
};

/// Reports a number text outside the range: returns TRUE WHEN THE VALUE IS OUT OF RANGE (or
/// empty), after showing "Please enter a value between <low> and <high>", and false for a
/// number within it, so a caller reads `if (CheckRange(...))` as "if a problem was reported".
/// The name is the design's own. A text that is not a whole number throws UserError
/// "'<text>' is not a valid integer value".
bool CheckRange(int low, int high, const QString& text, class DesktopServices& desktop);

}  // namespace korvane
