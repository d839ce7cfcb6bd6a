#include "mainwindow/WindowRuns.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "journal/Journal.h"
#include "mainwindow/CleanWorker.h"
#include "mainwindow/FoundFilesModel.h"
#include "mainwindow/FoundFilesPage.h"
#include "mainwindow/FoundFilesView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OptionsPage.h"
#include "mainwindow/RoundedButton.h"
#include "mainwindow/ScanForPage.h"
#include "mainwindow/ScanWorker.h"
#include "mainwindow/SettingsBinding.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/UndoWorker.h"
#include "mainwindow/WindowOptions.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopServices.h"
#include "run/KeepRules.h"
#include "settings/SettingsAccess.h"

namespace korvane {
namespace {

constexpr int kActivityPanel = 2;

}  // namespace

WindowRuns::WindowRuns(MainWindow& window, const SettingsBinding& settings, const Clock& clock,
                       QObject* parent)
    : QObject(parent),
      window_(window),
      settings_(settings),
      clock_(clock),
      scanWorker_(new ScanWorker(*window.platform().volumes, *window.platform().folders, this)),
      cleanWorker_(new CleanWorker(*window.platform().files, this)),
      undoWorker_(new UndoWorker(*window.platform().files, this)) {
    FoundFilesModel* model = window_.mainPage()->foundFiles();
    connect(scanWorker_, &ScanWorker::rowsFound, model,
            [model](std::vector<FoundFile> rows) { model->appendRows(std::move(rows)); });
    connect(scanWorker_, &ScanWorker::statusChanged, this,
            [this](const QString& text) { window_.stat1()->setPanelText(kActivityPanel, text); });
    connect(scanWorker_, &ScanWorker::finished, this, &WindowRuns::scanFinished);
    connect(cleanWorker_, &CleanWorker::rowsRemoved, this, &WindowRuns::removeCleanedRows);
    connect(cleanWorker_, &CleanWorker::finished, this, &WindowRuns::cleanFinished);
    connect(undoWorker_, &UndoWorker::finished, this, &WindowRuns::undoFinished);
}

WindowRuns::~WindowRuns() {
    // The window may be gone already: only the workers are stopped here.
    scanWorker_->stop();
    cleanWorker_->stop();
    undoWorker_->stop();
}

bool WindowRuns::busy() const {
    return scanWorker_->running() || cleanWorker_->running() || undoWorker_->running();
}

bool WindowRuns::walkStillGoing() const {
    return scanWorker_->stillWorking();
}

void WindowRuns::shutdown() {
    afterRun_ = nullptr;
    // A walk held up by the system (a dead network share) must not hold up the end: it is
    // asked to stop and left. A clean finishes the file it is at, so no Trash entry is left
    // half made.
    scanWorker_->requestStop();
    cleanWorker_->stop();
    undoWorker_->stop();
    if (window_.cursor().shape() == Qt::WaitCursor)
        setBusy(false);
}

void WindowRuns::setBusy(bool busy) {
    OptionsPage& options = *window_.optionsPage();
    ScanForPage& scanFor = *window_.scanForPage();
    for (QWidget* command : std::initializer_list<QWidget*>{
             window_.Button1(), window_.Button2(), window_.cmdClean(), scanFor.cmdAdd(),
             scanFor.cmdRemove(), options.optNormDel(), options.optRecBin(), options.optFolder()}) {
        command->setEnabled(!busy);
    }
    if (busy) {
        window_.setCursor(Qt::WaitCursor);
    } else {
        window_.unsetCursor();
    }
}

bool WindowRuns::startScan(bool timed, std::function<void()> then) {
    if (busy())
        return false;
    window_.Timer1()->stop();
    ScanChoices choices = scanChoicesFromWindow(window_, settings_.access(), timed);
    choices.keep.present = instantOf(clock_.now());
    window_.mainPage()->foundFiles()->clear();
    afterRun_ = std::move(then);
    scanTimed_ = timed;
    setBusy(true);
    scanWorker_->start(std::move(choices));
    return true;
}

bool WindowRuns::startTimedScan(std::function<void(const TimedScanEnd&)> then) {
    return startScan(true, [this, then = std::move(then)] { then(timedScanEnd_); });
}

void WindowRuns::scanFinished(const ScanOutcome& outcome, const QString& error) {
    setBusy(false);
    lastRunFailed_ = !error.isEmpty();
    if (scanTimed_) {
        // A timed run goes on by itself, so nothing it says may wait for a box to be closed:
        // the total and what the scan passed over go to the status bar, and a failure is the
        // timed run's to tell.
        timedScanEnd_ = {outcome, error.toStdString()};
        if (!lastRunFailed_)
            showActivity(QString::fromStdString(totalFilesText(outcome.totalKilobytes)),
                         outcome.warnings);
    } else if (lastRunFailed_) {
        window_.desktop().showError(error);
    } else {
        // A [Locations] folder that is not there comes back at every scan until the settings
        // file changes: it is said beside the total, where it stops no one.
        showActivity(QString::fromStdString(totalFilesText(outcome.totalKilobytes)),
                     outcome.missingLocations);
        // What else the run passed over (a refused folder, a skipped pattern) is the user's to
        // mend, so it is said, once, after the rows are in.
        QStringList warnings;
        for (const std::string& warning : outcome.warnings) {
            if (std::find(outcome.missingLocations.begin(), outcome.missingLocations.end(),
                          warning) == outcome.missingLocations.end())
                warnings << QString::fromStdString(warning);
        }
        if (!warnings.isEmpty())
            window_.desktop().showError(warnings.join(QLatin1Char('\n')));
    }
    endRun();
}

void WindowRuns::showActivity(const QString& result, const std::vector<std::string>& messages) {
    QStringList parts{result};
    for (const std::string& message : messages)
        parts << QString::fromStdString(message);
    window_.stat1()->setPanelText(kActivityPanel, parts.join(QStringLiteral(" - ")));
}

bool WindowRuns::startCleanAll() {
    return startClean(cleanAllItems(window_.mainPage()->foundFiles()->files()), CleanOrigin::Window,
                      {});
}

bool WindowRuns::startTimedClean(std::function<void(bool succeeded)> then) {
    return startClean(cleanAllItems(window_.mainPage()->foundFiles()->files()),
                      CleanOrigin::TimedWindow,
                      [this, then = std::move(then)] { then(!lastRunFailed_); });
}

bool WindowRuns::startCleanSelected() {
    const FoundFilesModel& model = *window_.mainPage()->foundFiles();
    std::vector<bool> selected(model.files().size(), false);
    for (const QModelIndex& index : window_.mainPage()->lv1()->selectionModel()->selectedRows())
        selected[static_cast<std::size_t>(index.row())] = true;
    return startClean(cleanSelectedItems(model.files(), selected), CleanOrigin::Window, {});
}

CleanRecording WindowRuns::recordingFor(CleanOrigin origin) const {
    // The journal never stops a clean.
    return settings_.readOrDefaults(
        [origin](const SettingsAccess& settings) { return userRecording(settings, origin); });
}

bool WindowRuns::startClean(std::vector<DisposalItem> items, CleanOrigin origin,
                            std::function<void()> then) {
    if (busy())
        return false;
    // A clean by hand gives the timer back as it found it; a timed one leaves that to the tick.
    resumeTimerAfterClean_ = window_.Timer1()->isActive();
    window_.Timer1()->stop();
    const std::optional<DeleteOption> option = window_.optionsPage()->disposal();
    afterRun_ = std::move(then);
    cleanRowsRemoved_ = 0;
    cleanOrigin_ = origin;
    setBusy(true);
    // With no option chosen nothing is disposed of; the run still ends as every clean does.
    if (!option)
        items.clear();
    // The keep rules of this moment hold for every row, whenever the list was made.
    KeepChoices keep = keepChoicesFromOptions(optionsFromWindow(window_));
    keep.present = instantOf(clock_.now());
    cleanWorker_->start(std::move(items), option.value_or(DeleteOption::Delete),
                        window_.optionsPage()->edtFolder()->text().toStdString(),
                        recordingFor(origin), std::move(keep));
    return true;
}

void WindowRuns::removeCleanedRows(const std::vector<std::size_t>& keys) {
    std::vector<int> rows;
    rows.reserve(keys.size());
    for (const std::size_t position : positionsToRemove(keys, cleanRowsRemoved_))
        rows.push_back(static_cast<int>(position));
    cleanRowsRemoved_ += keys.size();
    window_.mainPage()->foundFiles()->removeRowList(std::move(rows));
}

void WindowRuns::cleanFinished(const DisposalResult& result, const QString& error) {
    FoundFilesModel& model = *window_.mainPage()->foundFiles();
    for (const DisposalFailure& failure : result.failures) {
        const std::size_t row = positionAfterRemovals(failure.row, result.removedRows);
        model.setFailureReason(static_cast<int>(row), QString::fromStdString(failure.reason));
    }
    setBusy(false);
    if (std::exchange(resumeTimerAfterClean_, false))
        window_.Timer1()->start();
    lastRunFailed_ = !error.isEmpty();
    const QString cleaned = QString::fromStdString(result.statusText());
    if (cleanOrigin_ == CleanOrigin::TimedWindow) {
        // As after a timed scan: a box would hold the schedule up until someone closed it.
        if (lastRunFailed_) {
            window_.stat1()->setPanelText(kActivityPanel, tr("Timed clean failed: %1").arg(error));
        } else {
            // The scan's warnings stay in view beside the clean's own notices.
            std::vector<std::string> messages = timedScanEnd_.outcome.warnings;
            messages.insert(messages.end(), result.notices.begin(), result.notices.end());
            showActivity(cleaned, messages);
            emit timedCleanFinished(result);
        }
        endRun();
        return;
    }
    // What the clean did besides (leftovers of an interrupted clean removed, the journal's
    // notices) goes beside its result in the status bar: a clean shows no box but its failure.
    showActivity(cleaned, result.notices);
    if (lastRunFailed_)
        window_.desktop().showError(error);
    endRun();
}

bool WindowRuns::startUndo(std::int64_t journalId) {
    if (busy())
        return false;
    afterRun_ = nullptr;
    setBusy(true);
    window_.stat1()->setPanelText(kActivityPanel, tr("Undoing the clean..."));
    undoWorker_->start(Journal::defaultPath(), journalId);
    return true;
}

void WindowRuns::undoFinished(const UndoReport& report, const QString& error) {
    setBusy(false);
    lastRunFailed_ = !error.isEmpty();
    window_.stat1()->setPanelText(
        kActivityPanel, lastRunFailed_ ? QString() : QString::fromStdString(report.summary()));
    // The summary is often longer than the status panel shows: it is said whole in a box,
    // which only an undo the user asked for opens.
    if (lastRunFailed_) {
        window_.desktop().showError(error);
    } else if (!report.problems.empty()) {
        QStringList texts = {QString::fromStdString(report.summary())};
        for (const std::string& problem : report.problems)
            texts << QString::fromStdString(problem);
        window_.desktop().showError(texts.join(QLatin1Char('\n')));
    } else {
        window_.desktop().showInformation(QString::fromStdString(report.summary()));
    }
    endRun();
}

void WindowRuns::endRun() {
    emit runFinished();
    if (auto then = std::exchange(afterRun_, nullptr))
        then();
}

}  // namespace korvane
