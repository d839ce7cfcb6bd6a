#include "mainwindow/ScheduleWiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <utility>

#include "mainwindow/MouseUpSignal.h"
#include "mainwindow/SchedulePage.h"
#include "mainwindow/SettingsBinding.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/UpDown.h"
#include "mainwindow/WindowOptions.h"
#include "platform/desktop/DesktopServices.h"
#include "schedule/RegionalTimeOfDay.h"
#include "settings/SettingsAccess.h"
#include "settings/SettingsKeys.h"
#include "settings/UserError.h"

namespace korvane {
namespace {

constexpr int kNextScanPanel = 1;
constexpr int kActivityPanel = 2;

}  // namespace

ScheduleWiring::ScheduleWiring(const ScheduleParts& parts, ScheduledRuns& runs)
    : parts_(parts), runs_(runs) {}

void ScheduleWiring::setNextScanText(const std::string& text) {
    parts_.status.setPanelText(kNextScanPanel, QString::fromStdString(text));
}

void ScheduleWiring::reportError(const std::string& text) const {
    parts_.desktop.showError(QString::fromStdString(text));
}

bool ScheduleWiring::guarded(const std::function<void()>& body) const {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        reportError(messageWithDetail(error));
        return false;
    }
}

std::string ScheduleWiring::nextScanText() {
    SettingsAccess settings = parts_.settings.access();
    return computeNextScanText(settings, parts_.regional, parts_.clock);
}

std::string ScheduleWiring::startUpDisplay(SettingsAccess& settings) {
    if (!timedScansOn(settings))
        return {};
    try {
        setNextScanText(computeNextScanText(settings, parts_.regional, parts_.clock));
    } catch (const UserError& error) {
        // The ticks rest until the user changes the schedule.
        tick_.fail();
        return messageWithDetail(error);
    }
    return {};
}

void ScheduleWiring::connectHandlers() {
    SchedulePage& page = parts_.page;
    const auto update = [this] { UpdateNextScanDisplay(); };

    for (QRadioButton* kind :
         {page.optMinutes(), page.optHours(), page.optDays(), page.optWeeks(), page.optMonths()}) {
        connect(MouseUpSignal::of(kind), &MouseUpSignal::released, this, update);
    }
    // Also selected with the keyboard: every change from unselected to selected by the user.
    connect(page.optMonths(), &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked)
            UpdateNextScanDisplay();
    });
    connect(page.udMinutes(), &UpDown::clicked, this, update);
    for (UpDown* spinner : {page.udHours(), page.udDays(), page.udWeeks(), page.udMonths(),
                            page.udMinsAfter(), page.udDayofthemonth()}) {
        connect(spinner, &UpDown::changing, this, update);
        connect(spinner, &UpDown::clicked, this, update);
    }
    connect(page.cbDays(), &QComboBox::currentIndexChanged, this, update);
    connect(MouseUpSignal::of(page.cbSchedule()), &MouseUpSignal::released, this,
            &ScheduleWiring::cbScheduleMouseUp);
    connect(page.dt1(), &QTimeEdit::timeChanged, this, &ScheduleWiring::dt1Change);
    connect(MouseUpSignal::of(page.dt1()), &MouseUpSignal::released, this,
            &ScheduleWiring::dt1Change);
    // A click in the picker's text is a click on the picker too.
    if (auto* text = page.dt1()->findChild<QLineEdit*>())
        connect(MouseUpSignal::of(text), &MouseUpSignal::released, this,
                &ScheduleWiring::dt1Change);
    connect(&parts_.timer, &QTimer::timeout, this, &ScheduleWiring::Timer1Timer);
}

void ScheduleWiring::runEnded() {
    if (timerAfterRun_ && !runs_.busy()) {
        timerAfterRun_ = false;
        parts_.timer.start();
    }
}

bool ScheduleWiring::UpdateNextScanDisplay() {
    return guarded([this] {
        parts_.settings.save();
        setNextScanText(nextScanText());
        tick_.resume();
    });
}

void ScheduleWiring::cbScheduleMouseUp() {
    timerAfterRun_ = false;
    if (parts_.page.cbSchedule()->isChecked()) {
        if (!UpdateNextScanDisplay())
            return;
        // The timer stays off while a run lasts; it starts once the run is over.
        if (runs_.busy()) {
            timerAfterRun_ = true;
        } else {
            parts_.timer.start();
        }
    } else {
        setNextScanText({});
        parts_.timer.stop();
    }
}

void ScheduleWiring::dt1Change() {
    const QTime time = parts_.page.dt1()->time();
    guarded([this, time] {
        SettingsAccess settings = parts_.settings.access();
        const RegionalTimeOfDay times(parts_.regional, parts_.clock);
        settings.write(keys::kDayParameter, times.format(timeOfDayOf(time)));
        setNextScanText(computeNextScanText(settings, parts_.regional, parts_.clock));
        tick_.resume();
    });
}

void ScheduleWiring::Timer1Timer() {
    // A run in progress holds the list; the tick waits for the next period.
    if (runs_.busy())
        return;
    // No schedule kind chosen (a stored kind outside 1 to 5) means no next scan: nothing due,
    // nothing wrong.
    if (parts_.page.kind() == SchedulePage::NoKind &&
        parts_.status.panelText(kNextScanPanel).isEmpty())
        return;
    const ScheduleTick::Decision decision = tick_.check(
        parts_.page.cbSchedule()->isChecked(),
        parts_.status.panelText(kNextScanPanel).toStdString(), parts_.regional, parts_.clock);
    switch (decision.step) {
        case ScheduleTick::Step::Idle:
        case ScheduleTick::Step::NotDue:
            return;
        case ScheduleTick::Step::Failed:
            reportError(decision.error);
            return;
        case ScheduleTick::Step::Due:
            runTimedScan();
            return;
    }
}

void ScheduleWiring::runTimedScan() {
    parts_.timer.stop();
    try {
        SettingsAccess settings = parts_.settings.access();
        // A step that failed has said so in the status bar. LastScan was written before the
        // scan, so the schedule goes on from it as after any timed run, as the tick's does.
        startTimedRun(settings, parts_.regional, parts_.clock, *this,
                      [this](bool) { showNextAfterTimedScan(); });
    } catch (const UserError& error) {
        parts_.timer.start();
        if (tick_.fail())
            reportError(messageWithDetail(error));
    }
}

void ScheduleWiring::scan(ScanEnded ended) {
    runs_.startTimedScan(std::move(ended));
}

void ScheduleWiring::reportFailedScan(const std::string& why) {
    parts_.status.setPanelText(kActivityPanel,
                               tr("Timed scan failed: %1").arg(QString::fromStdString(why)));
}

bool ScheduleWiring::automaticClean() const {
    return parts_.page.chkClean()->isChecked();
}

void ScheduleWiring::cleanAll(Ended ended) {
    runs_.startTimedClean(std::move(ended));
}

void ScheduleWiring::showNextAfterTimedScan() {
    try {
        SettingsAccess settings = parts_.settings.access();
        setNextScanText(computeNextScanText(settings, parts_.regional, parts_.clock));
    } catch (const UserError& error) {
        // The old, due time stays shown: the ticks rest so it does not start scan after scan.
        if (tick_.fail())
            reportError(messageWithDetail(error));
    }
    parts_.timer.start();
}

}  // namespace korvane
