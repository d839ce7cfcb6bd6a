// The main window's creation and commands; the runs, the settings and the schedule are each
// driven by a class of their own.
#include "mainwindow/MainWindowController.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDate>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "mainwindow/FoundFilesModel.h"
#include "mainwindow/FoundFilesPage.h"
#include "mainwindow/FoundFilesView.h"
#include "mainwindow/HistoryDialog.h"
#include "mainwindow/KeepWiring.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MouseUpSignal.h"
#include "mainwindow/NumberField.h"
#include "mainwindow/OptionsPage.h"
#include "mainwindow/RoundedButton.h"
#include "mainwindow/ScanForPage.h"
#include "mainwindow/SchedulePage.h"
#include "mainwindow/ScheduleWiring.h"
#include "mainwindow/SettingsBinding.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/TimedCleanNotice.h"
#include "mainwindow/WindowOptions.h"
#include "mainwindow/WindowRuns.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/FileServices.h"
#include "run/UndoJob.h"
#include "run/UserJournal.h"
#include "settings/SettingsAccess.h"
#include "settings/SettingsKeys.h"
#include "settings/UserError.h"
#include "settings/WholeNumber.h"

namespace korvane {
// Members are initialised in declaration order, and the order matters: times_ is built before
// settingsBinding_, runs_ needs the binding, and schedule_ needs both the binding and runs_.
// Moving the fields in the header would hand a part one that is not yet built. The keep wiring's
// save callback goes through guarded, so a failed save reaches the error box and is not thrown
// into the keep code.
MainWindowController::MainWindowController(MainWindow& window, FileServices& files,
                                           const RegionalSettings& regional, const Clock& clock,
                                           QObject* parent)
    : QObject(parent),
      window_(window),
      files_(files),
      regional_(regional),
      clock_(clock),
      times_(regional, clock),
      settingsBinding_(new SettingsBinding(window, times_, this)),
      runs_(new WindowRuns(window, *settingsBinding_, clock, this)),
      schedule_(std::make_unique<ScheduleWiring>(
          ScheduleParts{*window.schedulePage(), *window.stat1(), *window.Timer1(),
                        *settingsBinding_, window.desktop(), regional, clock},
          *runs_)),
      keep_(new KeepWiring(
          window, files, [this] { guarded([this] { saveSettings(); }); },
          [this] { return runs_->busy(); }, this)),
      notice_(new TimedCleanNotice(
          QDBusConnection::sessionBus(),
          [this] {
              // The lambda reads the setting each time the notice calls it, so a change made after
              // start-up is seen.
              return settingsBinding_->readOrDefaults([](const SettingsAccess& settings) {
                  return settings.read(keys::kNotifyAfterTimedClean);
              });
          },
          [this](std::int64_t journalId) { undoClean(journalId); }, this)) {
    // A finished run goes to the schedule wiring first and is then re-emitted as the controller's
    // own runFinished signal, in the order these connections are made.
    connect(runs_, &WindowRuns::timedCleanFinished, notice_, &TimedCleanNotice::tell);
    connect(runs_, &WindowRuns::runFinished, schedule_.get(), &ScheduleWiring::runEnded);
    connect(runs_, &WindowRuns::runFinished, this, &MainWindowController::runFinished);
    // The schedule page shows its times in the regional format.
    window_.schedulePage()->useRegionalTime(regional_);
    // A run must not outlive the program: it is stopped and joined before the end.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &MainWindowController::shutdown);
}

MainWindowController::~MainWindowController() = default;

void MainWindowController::reportError(const QString& text) const {
    window_.desktop().showError(text);
}

// Only exceptions derived from std::exception are caught; any other exception still leaves the
// handler.
void MainWindowController::guarded(const std::function<void()>& body) const {
    try {
        body();
    } catch (const std::exception& error) {
        reportError(QString::fromStdString(messageWithDetail(error)));
    }
}

// The first-start error and the errors of the display and the load are gathered into one list. An
// exception in the try drops the rest of the try, but the handlers are still connected and the
// timer still starts after a failed load.
void MainWindowController::formCreate() {
    QStringList messages;
    const QString firstStartError = settingsBinding_->handleFirstStart();
    if (!firstStartError.isEmpty())
        messages.append(firstStartError);
    try {
        // One settings access is used for both the start-up display and the load.
        SettingsAccess access = settingsBinding_->access();
        const std::string displayError = schedule_->startUpDisplay(access);
        if (!displayError.empty())
            messages.append(QString::fromStdString(displayError));
        messages += settingsBinding_->load(access);
    } catch (const std::exception& error) {
        messages.append(QString::fromStdString(messageWithDetail(error)));
    }
    // The window's handlers are connected first, then the schedule's, and the timer starts only
    // after both.
    connectHandlers();
    schedule_->connectHandlers();
    window_.Timer1()->start();
    // One box, once the controls hold what was loaded: a save while it is open (the session
    // ending) writes the loaded settings, never the design values over them.
    // The first start and the load may meet the same unwritable file: it is said once.
    messages.removeDuplicates();
    if (!messages.isEmpty())
        reportError(messages.join(QLatin1Char('\n')));
}

// Exceptions are not caught here. Each caller in this file wraps the call in guarded.
void MainWindowController::saveSettings() {
    settingsBinding_->save();
}

void MainWindowController::shutdown() {
    // The timer is stopped before the runs, so no tick reaches the schedule while a run is
    // stopped.
    window_.Timer1()->stop();
    runs_->shutdown();
}

void MainWindowController::connectSaveOnMouseUp(QWidget* control) {
    // Each call adds another connection. Wiring one control twice makes it save twice on every
    // release.
    connect(MouseUpSignal::of(control), &MouseUpSignal::released, this,
            [this] { guarded([this] { saveSettings(); }); });
}

void MainWindowController::connectHandlers() {
    OptionsPage& options = *window_.optionsPage();
    ScanForPage& scanFor = *window_.scanForPage();
    SchedulePage& schedule = *window_.schedulePage();
    FoundFilesPage& found = *window_.mainPage();

    connect(window_.Button1(), &QAbstractButton::clicked, this, &MainWindowController::scanNow);
    connect(window_.Button2(), &QAbstractButton::clicked, this, &MainWindowController::cleanAll);
    connect(window_.cmdClean(), &QAbstractButton::clicked, this,
            &MainWindowController::cleanSelected);
    // The close sits inside the same guarded body, so a save that throws leaves the window open
    // and shows the error.
    connect(window_.btnExit(), &QAbstractButton::clicked, this, [this] {
        guarded([this] {
            saveSettings();
            window_.close();
        });
    });
    connect(&window_, &MainWindow::helpKeyReleased, this,
            [this] { window_.openHelpTopic(QStringLiteral("Operation")); });

    // The menu's enabled state is worked out again on both press and click, so it matches the
    // selection the click made.
    connect(found.lv1(), &FoundFilesView::mousePressed, this,
            &MainWindowController::updateFoundFilesMenu);
    connect(found.lv1(), &FoundFilesView::mouseClicked, this,
            &MainWindowController::updateFoundFilesMenu);
    connect(found.lv1(), &QAbstractItemView::doubleClicked, this,
            &MainWindowController::viewSelectedFile);
    connect(found.mnuViewFile(), &QAction::triggered, this,
            &MainWindowController::viewSelectedFile);
    connect(found.mnuProps(), &QAction::triggered, this,
            &MainWindowController::showSelectedProperties);
    // The menu's undo uses journal id 0, as undoLastClean does.
    connect(found.mnuUndoClean(), &QAction::triggered, this, &MainWindowController::undoLastClean);

    // Mouse releases save; the same change made with the keyboard waits for the next save.
    connectSaveOnMouseUp(options.clbDrives()->viewport());
    for (QWidget* control : std::initializer_list<QWidget*>{
             options.optNormDel(), options.optRecBin(), options.optFolder(), scanFor.cbTempFolder(),
             scanFor.cbCacheFolder(), scanFor.cbCookieFolder(), schedule.chkClean(),
             schedule.cbOnlyScan()}) {
        connectSaveOnMouseUp(control);
    }
    // The megabyte field's NumberField is its line edit's parent, as NumberField's constructor
    // makes it.
    auto* megs = qobject_cast<NumberField*>(schedule.meMegs()->parentWidget());
    connect(megs, &NumberField::fieldMouseReleased, this,
            [this] { guarded([this] { saveSettings(); }); });
    // Leaving the field runs the range check; there is no save here.
    connect(megs, &NumberField::fieldExited, this, &MainWindowController::checkThreshold);
    connect(schedule.UpDown2(), &UpDown::mouseReleased, this,
            [this] { guarded([this] { saveSettings(); }); });

    connect(options.cmdBrowse(), &QAbstractButton::clicked, this,
            &MainWindowController::chooseFolder);
    connect(scanFor.cmdAdd(), &QAbstractButton::clicked, this, &MainWindowController::addPattern);
    connect(scanFor.cmdRemove(), &QAbstractButton::clicked, this,
            &MainWindowController::removePattern);
}

bool MainWindowController::walkStillGoing() const {
    return runs_->walkStillGoing();
}

void MainWindowController::scanNow() {
    runs_->startScan(false);
}

void MainWindowController::cleanAll() {
    runs_->startCleanAll();
}

void MainWindowController::cleanSelected() {
    runs_->startCleanSelected();
}

void MainWindowController::undoLastClean() {
    // Id 0 asks for the newest clean, as opposed to the specific journal id that undoClean passes.
    runs_->startUndo(0);
}

bool MainWindowController::canUndoLastClean() const {
    // When a run is busy, the journal is not read at all.
    return !runs_->busy() && hasCleanToUndo(Journal::defaultPath(), *window_.platform().files);
}

void MainWindowController::undoClean(std::int64_t journalId) {
    // startUndo returns false when it refuses because a run is going. The refusal is then
    // explained to the user and not dropped silently.
    if (!runs_->startUndo(journalId)) {
        window_.desktop().showInformation(
            tr("The clean was not undone: Korvane is scanning or cleaning now. Once that is "
               "over, \"Undo Last Clean\" in the tray menu undoes the newest clean."));
    }
}

void MainWindowController::showHistory() {
    // A running clean's files have no fate yet: settling them now would guess.
    JournalReading reading = readJournal(Journal::defaultPath(), *window_.platform().files,
                                         runs_->busy() ? OpenFates::LeaveOpen : OpenFates::Settle);
    // notices refers to reading.problems, so a JournalError from cleans() joins the reading's own
    // problems in one list.
    std::vector<std::string>& notices = reading.problems;
    std::vector<JournalClean> cleans;
    // When there is no journal, the dialog still opens, with no cleans.
    if (reading.journal) {
        try {
            cleans = reading.journal->cleans();
        } catch (const JournalError& error) {
            notices.push_back(error.what());
        }
    }
    // The dialog is made once, with the window as its parent, and reused. show, raise and activate
    // bring an open dialog to the front.
    if (history_ == nullptr)
        history_ = new HistoryDialog(&window_);
    const DateTimeFields today = clock_.now().fields();
    // The clock gives today's date, so the dialog can measure the cleans' dates against it.
    history_->showCleans(std::move(cleans), QDate(today.year, today.month, today.day));
    history_->show();
    history_->raise();
    history_->activateWindow();
    // Journal problems are shown after the dialog opens, all in one box.
    if (!notices.empty()) {
        QStringList texts;
        for (const std::string& notice : notices)
            texts << QString::fromStdString(notice);
        reportError(texts.join(QLatin1Char('\n')));
    }
}

void MainWindowController::updateFoundFilesMenu() {
    FoundFilesPage& found = *window_.mainPage();
    // View and Properties need at least one row and a selection. Undo does not depend on the
    // selection.
    const bool enable =
        found.foundFiles()->rowCount() > 0 && found.lv1()->selectionModel()->hasSelection();
    found.mnuViewFile()->setEnabled(enable);
    found.mnuProps()->setEnabled(enable);
    // Keeping takes rows off the list, which a clean going through it must not see.
    found.mnuKeepFile()->setEnabled(enable && !runs_->busy());
    found.mnuKeepFolder()->setEnabled(enable && !runs_->busy());
    found.mnuUndoClean()->setEnabled(canUndoLastClean());
}

// selectedRows() is not in row order, so the smallest row is chosen: with rows 5, 2 and 7 selected
// this gives 2. With no selection it gives -1.
int MainWindowController::firstSelectedFoundFile() const {
    int first = -1;
    for (const QModelIndex& index : window_.mainPage()->lv1()->selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void MainWindowController::viewSelectedFile() {
    const int row = firstSelectedFoundFile();
    if (row < 0)
        return;
    files_.viewFile(QString::fromStdString(window_.mainPage()->foundFiles()->file(row).path()));
}

void MainWindowController::showSelectedProperties() {
    const int row = firstSelectedFoundFile();
    if (row < 0)
        return;
    files_.showProperties(
        QString::fromStdString(window_.mainPage()->foundFiles()->file(row).path()), &window_);
}

void MainWindowController::chooseFolder() {
    QLineEdit* folder = window_.optionsPage()->edtFolder();
    const QString chosen =
        files_.chooseFolder(&window_, QStringLiteral("Choose a folder below:"), folder->text());
    // An empty result leaves the folder unchanged, and nothing is saved here.
    if (!chosen.isEmpty())
        folder->setText(chosen);
}

void MainWindowController::addPattern() {
    ScanForPage& scanFor = *window_.scanForPage();
    // While a run is busy, nothing is done, not even the save. An empty text adds nothing but is
    // still saved.
    if (runs_->busy())
        return;
    const QString text = scanFor.edtNewScan()->text();
    if (!text.isEmpty())
        scanFor.addPattern(text, true);
    guarded([this] { saveSettings(); });
}

void MainWindowController::removePattern() {
    QListWidget* patterns = window_.scanForPage()->lvScan();
    if (runs_->busy())
        return;
    const QList<QListWidgetItem*> selected = patterns->selectedItems();
    // Only the first selected item is removed. takeItem hands the item over to the caller, so it
    // is deleted here.
    if (!selected.isEmpty()) {
        delete patterns->takeItem(patterns->row(selected.front()));
        // The row that moves up was not chosen: a second press must not remove it.
        patterns->selectionModel()->clear();
    }
    guarded([this] { saveSettings(); });
}

void MainWindowController::checkThreshold() {
    QLineEdit* megs = window_.schedulePage()->meMegs();
    guarded([this, megs] {
        // The text is trimmed before the check. A text that is not a whole number throws; guarded
        // shows that in the error box, and the focus is not given back.
        if (CheckRange(1, 9999, megs->text().trimmed(), window_.desktop())) {
            // Given back once the focus change that raised the check is over.
            QTimer::singleShot(0, megs, [megs] { megs->setFocus(Qt::OtherFocusReason); });
        }
    });
}

// With low 1 and high 9999: "" gives true, "0" gives true after the message, and "9999" gives
// false with no message.
bool CheckRange(int low, int high, const QString& text, DesktopServices& desktop) {
    const QString message =
        QStringLiteral("Please enter a value between %1 and %2").arg(low).arg(high);
    if (text.isEmpty()) {
        desktop.showInformation(message);
        return true;
    }
    // Both bounds are inclusive; only a value outside them is reported.
    const std::int32_t value = readWholeNumber(text.toStdString());
    if (value > high || value < low) {
        desktop.showInformation(message);
        return true;
    }
    return false;
}

}  // namespace korvane
