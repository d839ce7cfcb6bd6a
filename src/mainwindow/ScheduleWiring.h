// The schedule controls and the schedule timer: status panel 1 as the only store of the next
// scan time, the handlers that save and recompute it, and the tick that starts the timed run
// (TimedRun: LastScan, the timed scan, the automatic clean) and shows the next time after it,
// with the timer off while it runs. A timed run says what it has to in the status bar: no box
// waits for someone to close it while the schedule stands still. It works on the parts it is given
// and asks the window's runs only through ScheduledRuns.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "run/TimedRun.h"
#include "schedule/Clock.h"
#include "schedule/RegionalSettings.h"
#include "schedule/ScheduleTick.h"

class QTimer;

namespace korvane {

class DesktopServices;
class SchedulePage;
class SettingsAccess;
class SettingsBinding;
class StatusPanels;

/// What the schedule asks of the window's runs.
class ScheduledRuns {
public:
    virtual ~ScheduledRuns() = default;

    /// Whether a scan or a clean is running.
    virtual bool busy() const = 0;
    /// Starts a timed scan; `then` is told how it ended once its rows are all listed. What it
    /// has to say goes to the status bar, not to a box that would hold the schedule up until
    /// someone closed it; its failure is the timed run's to tell. False while a run goes.
    virtual bool startTimedScan(std::function<void(const TimedScanEnd&)> then) = 0;
    /// Starts the automatic clean of every row, recorded as a timed clean; `then` is told
    /// whether it succeeded once the list shows the result. What it has to say (an error, the
    /// leftovers of an interrupted clean it removed) goes to the status bar. False while a run
    /// goes.
    virtual bool startTimedClean(std::function<void(bool succeeded)> then) = 0;
};

/// The parts of the window and the program the schedule works on; all must outlive it.
struct ScheduleParts {
    SchedulePage& page;
    StatusPanels& status;
    QTimer& timer;
    SettingsBinding& settings;
    DesktopServices& desktop;
    const RegionalSettings& regional;
    const Clock& clock;
};

class ScheduleWiring : public QObject, private TimedRunSteps {
    Q_OBJECT

public:
    ScheduleWiring(const ScheduleParts& parts, ScheduledRuns& runs);

    /// The creation's display: when [Schedule] AutoScan is set, the next scan time in panel 1.
    /// A failed computation returns its error for the creation to report; the creation goes on.
    std::string startUpDisplay(SettingsAccess& settings);
    /// Connects the schedule controls and the timer.
    void connectHandlers();
    /// A scan or a clean has ended: the timer starts when the box was ticked meanwhile.
    void runEnded();

    /// Saves every option, computes the next scan and shows it in panel 1; an error is
    /// reported and leaves the panel as it was. Returns whether the new time is shown.
    bool UpdateNextScanDisplay();
    /// The schedule box after a mouse release: on, the display and the timer; off, an empty
    /// panel and no timer, without saving.
    void cbScheduleMouseUp();
    /// The time picker: writes [Schedule] DayParameter alone and shows the next scan time.
    void dt1Change();
    /// One tick of the schedule timer.
    void Timer1Timer();

private:
    void runTimedScan();
    void scan(ScanEnded ended) override;
    void reportFailedScan(const std::string& why) override;
    bool automaticClean() const override;
    void cleanAll(Ended ended) override;
    void showNextAfterTimedScan();
    void setNextScanText(const std::string& text);
    std::string nextScanText();
    void reportError(const std::string& text) const;
    bool guarded(const std::function<void()>& body) const;

    ScheduleParts parts_;
    ScheduledRuns& runs_;
    ScheduleTick tick_;
    bool timerAfterRun_ = false;  ///< the box was ticked during a run
};

}  // namespace korvane
