// The wired main window over the fake platform, temporary folders as drives and special folders,
// and a pinned clock: settings loaded into the controls and saved back, the events that save and
// those that do not, Scan Now and the cleaning commands on their workers, the commands of the
// found-files list and the Scan For page, the journal of the cleans (recorded, undone, shown in
// the History dialog), and the errors that reach the error box.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "journal/Journal.h"
#include "mainwindow/FoundFilesModel.h"
#include "mainwindow/FoundFilesPage.h"
#include "mainwindow/FoundFilesView.h"
#include "mainwindow/HistoryDialog.h"
#include "mainwindow/KeepDialog.h"
#include "mainwindow/KeepWiring.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/OptionsPage.h"
#include "mainwindow/ReclaimedChart.h"
#include "mainwindow/RoundedButton.h"
#include "mainwindow/ScanForPage.h"
#include "mainwindow/SchedulePage.h"
#include "mainwindow/ScheduleWiring.h"
#include "mainwindow/SettingsBinding.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/UpDown.h"
#include "mainwindow/WindowRuns.h"
#include "platform/linux/LinuxFileOperations.h"
#include "posix/ChangeTime.h"
#include "settings/SettingsAccess.h"
#include "settings/VolumeListText.h"
#include "support/EventWait.h"
#include "support/FakePlatform.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/OtherUser.h"
#include "support/RecordingDesktopServices.h"
#include "support/RecordingFileServices.h"
#include "support/SettingsExamples.h"
#include "support/TestJournal.h"

using namespace korvane;

Q_DECLARE_METATYPE(korvane::DeleteOption)

namespace {

using test::unitedStates;

// The moment of the file's last change, in nanoseconds since 1970.
std::int64_t lastChangeOfFile(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return lastChangeOf(status);
}

// Sets the file's modification time `ahead` after its last change: a file changed later than
// the others, since no test can make one that changed earlier.
void changeLater(const QString& path, std::chrono::nanoseconds ahead) {
    const std::int64_t at = lastChangeOfFile(path) + ahead.count();
    const timespec times[2] = {{0, UTIME_OMIT}, {at / 1'000'000'000, at % 1'000'000'000}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The local date and time of a moment in nanoseconds since 1970.
DateTime localDateTimeOf(std::int64_t nanoseconds) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(nanoseconds / 1'000'000);
    const QDate date = local.date();
    const QTime time = local.time();
    return makeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                        time.second(), time.msec());
}

void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::writeFileText(QFile::encodeName(path).toStdString(), text.toStdString());
}

// The newest clean of the test's journal.
std::optional<JournalClean> lastRecordedClean() {
    const std::unique_ptr<Journal> journal = test::openJournal(Journal::defaultPath());
    return journal ? journal->lastClean() : std::nullopt;
}

// A finished clean of one file of `bytes` in the test's journal; its id.
std::int64_t recordClean(Journal& journal, std::int64_t startedAt, CleanOrigin origin,
                         std::uint64_t bytes, DeleteOption mode = DeleteOption::Delete) {
    const std::int64_t clean = journal.beginClean(startedAt, origin, mode, "");
    FoundFile file;
    file.directory = std::make_shared<const std::string>("/nowhere/");
    file.name = "old" + std::to_string(startedAt) + ".tmp";
    file.sizeBytes = bytes;
    const std::vector<std::int64_t> rows = journal.recordPlanned(clean, {&file, 1});
    const FileFateRecord fate =
        mode == DeleteOption::Delete
            ? FileFateRecord{rows.at(0), FileFate::Deleted, bytes, {}, {}, {}, 0, 0}
            : FileFateRecord{rows.at(0), FileFate::InTrash, bytes, {}, "/trash/", file.name, 0, 0};
    journal.recordFates({&fate, 1});
    CleanTotals totals;
    totals.add(fate.fate, bytes);
    journal.endClean(clean, startedAt + 1, totals);
    return clean;
}

QByteArray readText(const QString& path) {
    return QByteArray::fromStdString(test::readFileText(QFile::encodeName(path).toStdString()));
}

// The release that a mouse click ends is announced after the control has taken it.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

class MainWindowWiringTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exampleFileLoadsIntoTheControlsAndSavesBack();
    void badKeysAreShownOnceAndKeepTheirDesignValues();
    void theWeeklyDayShowsBeforeTheBoxIsOpened_data();
    void theWeeklyDayShowsBeforeTheBoxIsOpened();
    void mouseChangesSaveAndOtherChangesWait();
    void spinnerPressSavesTwiceAndShowsTheNewTime();
    void scanNowListsRowsAndRefusesCommandsWhileItRuns();
    void anEmptyTickedPatternIsSkippedAndSaid();
    void cleanSelectedKeepsUnselectedAndFailedRows();
    void cleanSelectedTakesRowsOffAsItGoes();
    void cleanAllSendsEveryRowToTheTrash();
    void dueTickScansCleansAndShowsTheNextTime();
    void aTimedRunSaysItsNoticesInTheStatusBarAndGoesOn();
    void aTimedScanThatFailedIsSaidAndNothingIsCleaned();
    void aMissingLocationsFolderIsSaidInTheStatusBar();
    void tickBeforeTheMinuteDoesNothing();
    void scanNowLeavesTheTimerOffUntilTheBoxIsTicked();
    void unreadablePanelIsReportedOnce();
    void foundFilesCommandsActOnTheFirstSelectedRow();
    void patternCommandsAddRemoveAndSave();
    void folderPickerSetsTheFolderWithoutSaving();
    void thresholdRangeCheck_data();
    void thresholdRangeCheck();
    void refusedSaveIsShownInTheErrorBox();
    void helpKeyOpensOperation();
    void bytesThatAreNotUtf8SurviveASaveAndMatch();
    void noScheduleKindMeansNoNextScanAndNoError_data();
    void noScheduleKindMeansNoNextScanAndNoError();
    void timePickerShowsTheRegionalTimeAndAClickInItsTextStoresIt();
    void chosenFolderShowsItsEnd();
    void aBoxOverAPressedControlEndsThePress();
    void keepDialogEditsTheRulesAndSavesEachChange();
    void rowMenuKeepsAFileOrAFolderAndTakesItsRowsOff();
    void keepRulesSetAfterAScanHoldForCleanAll();
    void undoLastCleanIsRefusedWhileACleanRuns();
    void undoLastCleanPutsBackWhatAKilledCleanPutAway_data();
    void undoLastCleanPutsBackWhatAKilledCleanPutAway();
    void historyInAFreshHomeMakesNoJournal();
    void aCleansNoticesGoToTheStatusBar();
    void anotherProgramsChangeIsKeptAndTakenIn();
    void historyListsTheJournalsCleansAndChartsTheirSpace();
    void driveTicksFollowTheirVolumes();
    void ticksByPositionAreRecordedWithTheirVolumes();

private:
    void start(const QByteArray& settingsText);
    QString settingsPath() const { return QString::fromStdString(fake_.folders->settingsFile()); }
    QString drivePath(const QString& relative) const { return base_.filePath("c/" + relative); }
    std::string settingValue(const char* section, const char* key) const {
        return SettingsAccess(settingsPath().toStdString()).readText(section, key, "<absent>");
    }
    void waitForRuns(int count);
    void scanTwoTmpFiles();
    QStringList rowNames() const;

    QTemporaryDir base_;
    FakePlatform fake_;
    RecordingDesktopServices desktop_;
    RecordingFileServices files_;
    RegionalSettings regional_ = unitedStates();
    FixedClock clock_{makeDateTime(1999, 6, 14, 9, 0, 0)};
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<MainWindowController> controller_;
    std::unique_ptr<QSignalSpy> runs_;
};

void MainWindowWiringTest::init() {
    QVERIFY(base_.isValid());
    // The cleans are recorded in a journal of the test's own, and a timed clean's notice finds
    // no notification server.
    qputenv("XDG_STATE_HOME", QFile::encodeName(base_.filePath("state")));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(base_.filePath("no-bus")));
    fake_ = makeFakePlatform(base_.path().toStdString());
    // Three drives; the first is the temporary tree the scans walk.
    QDir().mkpath(base_.filePath("c"));
    QDir().mkpath(base_.filePath("d"));
    fake_.volumes->addDrive('c', base_.filePath("c").toStdString(), 1u << 30, "c: [tree]");
    fake_.volumes->addDrive('d', base_.filePath("d").toStdString(), 1u << 30, "d: [data]");
    fake_.volumes->addDrive('e', base_.filePath("e").toStdString(), {}, "e: [gone]");
    clock_.set(makeDateTime(1999, 6, 14, 9, 0, 0));
}

void MainWindowWiringTest::cleanup() {
    // A test that failed while a clean was held must not leave the worker waiting forever.
    if (fake_.files != nullptr)
        fake_.files->release();
    controller_.reset();
    window_.reset();
    runs_.reset();
    desktop_ = RecordingDesktopServices();
    files_ = RecordingFileServices();
    qunsetenv("XDG_DATA_HOME");
    QDir(base_.path()).removeRecursively();
    QDir().mkpath(base_.path());
}

void MainWindowWiringTest::start(const QByteArray& settingsText) {
    writeText(settingsPath(), settingsText);
    window_ = std::make_unique<MainWindow>(fake_.platform, desktop_);
    controller_ = std::make_unique<MainWindowController>(*window_, files_, regional_, clock_);
    runs_ = std::make_unique<QSignalSpy>(controller_.get(), &MainWindowController::runFinished);
    controller_->formCreate();
}

void MainWindowWiringTest::waitForRuns(int count) {
    QVERIFY(test::waitForSignals(*runs_, count, "the end of a run"));
    QCOMPARE(runs_->count(), count);
}

QStringList MainWindowWiringTest::rowNames() const {
    QStringList names;
    for (const FoundFile& file : window_->mainPage()->foundFiles()->files())
        names.append(QString::fromStdString(file.name));
    return names;
}

// Drive c: ticked with the pattern *.tmp ticked, and no special folder.
void MainWindowWiringTest::scanTwoTmpFiles() {
    writeText(drivePath("a.tmp"), QByteArray(2000, 'a'));
    writeText(drivePath("sub/b.tmp"), QByteArray(600, 'b'));
    writeText(drivePath("c.txt"), QByteArray(5000, 'c'));
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=1\n"
        "[Scan]\nScanFor=*.tmp,1,*.txt,0,\nCheck1=0\nCheck2=0\nCheck3=0\n");
    window_->Button1()->click();
    waitForRuns(1);
}

// A ticked empty row of a hand-edited settings file once listed every file of the drive.
void MainWindowWiringTest::anEmptyTickedPatternIsSkippedAndSaid() {
    writeText(drivePath("a.tmp"), QByteArray(10, 'a'));
    writeText(drivePath("letter.odt"), QByteArray(10, 'l'));
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=1\n"
        "[Scan]\nScanFor=,1,*.tmp,1,\nCheck1=0\nCheck2=0\nCheck3=0\n");
    window_->Button1()->click();
    waitForRuns(1);
    QCOMPARE(rowNames(), QStringList{"a.tmp"});
    QCOMPARE(desktop_.errorTexts.size(), 1);
    QVERIFY(desktop_.errorTexts.front().contains("empty pattern was skipped"));
}

void MainWindowWiringTest::exampleFileLoadsIntoTheControlsAndSavesBack() {
    start(test::kExampleSettingsFile);
    QVERIFY(desktop_.errorTexts.isEmpty());
    const OptionsPage& options = *window_->optionsPage();
    const ScanForPage& scanFor = *window_->scanForPage();
    const SchedulePage& schedule = *window_->schedulePage();
    QCOMPARE(options.clbDrives()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(options.clbDrives()->item(1)->checkState(), Qt::Checked);
    QCOMPARE(options.clbDrives()->item(2)->checkState(), Qt::Checked);
    QVERIFY(options.optRecBin()->isChecked());
    QCOMPARE(scanFor.lvScan()->count(), 2);
    QCOMPARE(scanFor.lvScan()->item(0)->text(), QString("*.tmp"));
    QCOMPARE(scanFor.lvScan()->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!scanFor.cbCookieFolder()->isChecked());
    QVERIFY(schedule.chkClean()->isChecked());
    QVERIFY(schedule.optDays()->isChecked());
    QCOMPARE(schedule.meDays()->text().trimmed(), QString("2"));
    QCOMPARE(schedule.udDays()->position(), 2);
    QCOMPARE(schedule.dt1()->time(), QTime(22, 30));
    QCOMPARE(schedule.cbDays()->currentText(), QString("Saturday"));
    QCOMPARE(window_->stat1()->panelText(1), QString("Next Scan: 6/18/99 10:30:00 PM"));
    QVERIFY(window_->Timer1()->isActive());

    window_->btnExit()->click();
    // The file as it was, and which volumes the ticked rows stand for, recorded at the load.
    std::vector<VolumeIdentity> ticked;
    for (const std::size_t row : {1u, 2u})
        ticked.push_back({"", "", fake_.volumes->drives()[row].mountPoint});
    QCOMPARE(readText(settingsPath()),
             QByteArray(test::kExampleSettingsFile) + "\n[Volumes]\nDrives=1,2,\nTicked=" +
                 QByteArray::fromStdString(volumeListText(ticked)) + "\n");
}

// No weekday stored is the Saturday the weekly schedule then uses; the box shows it, and the
// file keeps what it held until the user picks a day.
void MainWindowWiringTest::theWeeklyDayShowsBeforeTheBoxIsOpened_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("picked");  // -1: none
    QTest::addColumn<QByteArray>("saved");
    QTest::addRow("a weekday") << QByteArray("3") << "Tuesday" << -1 << QByteArray("3");
    QTest::addRow("none") << QByteArray("0") << "Saturday" << -1 << QByteArray("0");
    QTest::addRow("none, Saturday picked") << QByteArray("0") << "Saturday" << 6 << QByteArray("7");
    QTest::addRow("none, Monday picked") << QByteArray("0") << "Saturday" << 1 << QByteArray("2");
    QTest::addRow("out of range") << QByteArray("9") << "Saturday" << 2 << QByteArray("3");
}

void MainWindowWiringTest::theWeeklyDayShowsBeforeTheBoxIsOpened() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(int, picked);
    QFETCH(QByteArray, saved);
    start("[Main]\nFirstRun=0\n[Schedule]\nOptionChecked=4\nWeekParameter=" + stored + "\n");
    QComboBox& days = *window_->schedulePage()->cbDays();
    QCOMPARE(days.currentText(), shown);
    if (picked >= 0) {
        // As the popup does when the user clicks an item.
        days.setCurrentIndex(picked);
        emit days.activated(picked);
    }
    window_->btnExit()->click();
    QCOMPARE(settingValue("Schedule", "WeekParameter"), saved.toStdString());
}

void MainWindowWiringTest::badKeysAreShownOnceAndKeepTheirDesignValues() {
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,x,\n"
        "[Schedule]\nAutoScan=0\nMinuteInterval=\nHourInterval=7\nDayParameter=tea\n"
        "WeekParameter=3\nMonthParameter=9\n");
    QCOMPARE(desktop_.errorTexts,
             QStringList{"'x' is not a valid integer value.\n'' is not a valid integer value.\n"
                         "'tea' is not a valid time."});
    const SchedulePage& schedule = *window_->schedulePage();
    QCOMPARE(window_->optionsPage()->clbDrives()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(schedule.meMins()->text(), QString("30"));
    QCOMPARE(schedule.meHours()->text(), QString("7"));
    QCOMPARE(schedule.dt1()->time(), QTime(0, 0));
    QCOMPARE(schedule.cbDays()->currentIndex(), 2);
    QCOMPARE(schedule.meDayOfTheMonth()->text(), QString("9"));
    QVERIFY(!schedule.cbSchedule()->isChecked());
    QCOMPARE(window_->stat1()->panelText(1), QString());
}

void MainWindowWiringTest::mouseChangesSaveAndOtherChangesWait() {
    start("[Main]\nFirstRun=0\n[Scan]\nScanFor=*.tmp,1,\n");
    window_->show();
    ScanForPage& scanFor = *window_->scanForPage();
    window_->PageControl1()->setCurrentWidget(&scanFor);

    // Unticking a pattern and a box set with the keyboard write nothing.
    scanFor.lvScan()->item(0)->setCheckState(Qt::Unchecked);
    QTest::keyClick(scanFor.cbTempFolder(), Qt::Key_Space);
    settle();
    QVERIFY(!scanFor.cbTempFolder()->isChecked());
    QCOMPARE(settingValue("Scan", "ScanFor"), std::string("*.tmp,1,"));
    QCOMPARE(settingValue("Scan", "Check1"), std::string("<absent>"));

    // A mouse click on a box saves every option as the controls show them.
    QTest::mouseClick(scanFor.cbCacheFolder(), Qt::LeftButton);
    settle();
    QCOMPARE(settingValue("Scan", "Check1"), std::string("0"));
    QCOMPARE(settingValue("Scan", "Check2"), std::string("0"));
    QCOMPARE(settingValue("Scan", "ScanFor"), std::string("*.tmp,0,"));

    // Unticking the schedule box with the mouse empties panel 1 and stops the timer unsaved.
    SchedulePage& schedule = *window_->schedulePage();
    window_->PageControl1()->setCurrentWidget(&schedule);
    QVERIFY(schedule.cbSchedule()->isChecked());
    QTest::mouseClick(schedule.cbSchedule(), Qt::LeftButton);
    settle();
    QCOMPARE(window_->stat1()->panelText(1), QString());
    QVERIFY(!window_->Timer1()->isActive());
    QCOMPARE(settingValue("Schedule", "AutoScan"), std::string("1"));

    // A schedule kind chosen with the keyboard saves nothing, except the monthly one.
    QSignalSpy saves(&controller_->settingsBinding(), &SettingsBinding::saved);
    QTest::keyClick(schedule.optDays(), Qt::Key_Space);
    settle();
    QVERIFY(schedule.optDays()->isChecked());
    QCOMPARE(saves.count(), 0);
    QTest::keyClick(schedule.optMonths(), Qt::Key_Space);
    settle();
    QVERIFY(schedule.optMonths()->isChecked());
    QCOMPARE(saves.count(), 1);
    QCOMPARE(settingValue("Schedule", "OptionChecked"), std::string("5"));
    QVERIFY(window_->stat1()->panelText(1).startsWith("Next Scan: "));

    // The time picker writes DayParameter alone and shows the next time.
    schedule.dt1()->setTime(QTime(6, 5));
    QCOMPARE(settingValue("Schedule", "DayParameter"), std::string("6:05 AM"));
    QVERIFY(window_->stat1()->panelText(1).startsWith("Next Scan: "));
}

void MainWindowWiringTest::spinnerPressSavesTwiceAndShowsTheNewTime() {
    start(
        "[Main]\nFirstRun=0\n[Schedule]\nOptionChecked=3\nDayInterval=5\nDayParameter=10:00 AM\n"
        "LastScan=6/14/99 8:00 AM\n");
    QSignalSpy saves(&controller_->settingsBinding(), &SettingsBinding::saved);
    window_->schedulePage()->udDays()->press(+1);
    QCOMPARE(saves.count(), 2);
    QCOMPARE(settingValue("Schedule", "DayInterval"), std::string("6"));
    QCOMPARE(window_->stat1()->panelText(1), QString("Next Scan: 6/20/99 10:00:00 AM"));

    // At the end of its range only the first of the two comes.
    window_->schedulePage()->udMinutes()->setPosition(59);
    saves.clear();
    window_->schedulePage()->udMinutes()->press(+1);
    QCOMPARE(saves.count(), 0);
}

void MainWindowWiringTest::scanNowListsRowsAndRefusesCommandsWhileItRuns() {
    writeText(drivePath("a.tmp"), QByteArray(2000, 'a'));
    writeText(drivePath("sub/b.tmp"), QByteArray(600, 'b'));
    writeText(base_.filePath("Temp/t.dat"), QByteArray(1536, 't'));
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=3\n"
        "[Scan]\nScanFor=*.tmp,1,\nCheck2=0\nCheck3=0\n");
    QVERIFY(window_->Timer1()->isActive());
    // Long after the files were made: the temporary folder's hour leaves none of them.
    clock_.set(makeDateTime(2040, 1, 1, 0, 0, 0));

    window_->Button1()->click();
    // From the start of the run: the timer is off and the list's commands wait.
    QVERIFY(!window_->Timer1()->isActive());
    QCOMPARE(window_->cursor().shape(), Qt::WaitCursor);
    for (QWidget* command : std::initializer_list<QWidget*>{
             window_->Button1(), window_->Button2(), window_->cmdClean(),
             window_->scanForPage()->cmdAdd(), window_->scanForPage()->cmdRemove(),
             window_->optionsPage()->optNormDel()}) {
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    }
    QVERIFY(!controller_->runs().startScan(false));

    waitForRuns(1);
    QStringList names = rowNames();
    names.sort();
    QCOMPARE(names, (QStringList{"a.tmp", "b.tmp", "t.dat"}));
    QCOMPARE(window_->stat1()->panelText(2), QString("Total Files: 5k"));
    QCOMPARE(window_->mainPage()->foundFiles()->file(0).iconOption, DeleteOption::MoveToFolder);
    QVERIFY(window_->Button1()->isEnabled());
    QVERIFY(window_->optionsPage()->optNormDel()->isEnabled());
    QVERIFY(window_->cursor().shape() != Qt::WaitCursor);
    QVERIFY(!window_->Timer1()->isActive());
}

void MainWindowWiringTest::cleanSelectedKeepsUnselectedAndFailedRows() {
    writeText(drivePath("z.tmp"), QByteArray(3000, 'z'));
    scanTwoTmpFiles();
    FoundFilesModel& model = *window_->mainPage()->foundFiles();
    QCOMPARE(model.rowCount(), 3);
    // Select every row but the last; the first one cannot be deleted.
    QItemSelectionModel& selection = *window_->mainPage()->lv1()->selectionModel();
    selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const FoundFile failing = model.file(0);
    const FoundFile disposed = model.file(1);
    const FoundFile unselected = model.file(2);
    fake_.files->failPath(failing.path(), "Permission denied");

    window_->cmdClean()->click();
    waitForRuns(2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.file(0).path(), failing.path());
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(),
             QString("Permission denied"));
    QCOMPARE(model.file(1).path(), unselected.path());
    QVERIFY(QFile::exists(QString::fromStdString(failing.path())));
    QVERIFY(!QFile::exists(QString::fromStdString(disposed.path())));
    QCOMPARE(window_->stat1()->panelText(2),
             QString("Space Cleaned: %1k").arg(disposed.kilobytes()));
}

void MainWindowWiringTest::cleanSelectedTakesRowsOffAsItGoes() {
    writeText(drivePath("z.tmp"), QByteArray(3000, 'z'));
    scanTwoTmpFiles();
    FoundFilesModel& model = *window_->mainPage()->foundFiles();
    QCOMPARE(model.rowCount(), 3);
    window_->mainPage()->lv1()->selectAll();
    const FoundFile failing = model.file(1);
    const FoundFile last = model.file(2);
    fake_.files->failPath(failing.path(), "Permission denied");
    fake_.files->holdPath(last.path());

    window_->cmdClean()->click();
    // The first row goes while the clean still waits on the last one.
    test::waitUntil([&] { return model.rowCount() == 2; }, "the first row taken off");
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(!window_->Button1()->isEnabled());
    QCOMPARE(model.file(0).path(), failing.path());

    fake_.files->release();
    waitForRuns(2);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.file(0).path(), failing.path());
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(),
             QString("Permission denied"));
    QVERIFY(window_->Button1()->isEnabled());
}

void MainWindowWiringTest::cleanAllSendsEveryRowToTheTrash() {
    // A clean of 1970 stays in the journal only while [Journal] KeepDays=0 is heeded.
    {
        const std::unique_ptr<Journal> journal = test::openJournal(Journal::defaultPath());
        QVERIFY(journal != nullptr);
        recordClean(*journal, 1000, CleanOrigin::Cli, 1);
    }
    writeText(drivePath("a.tmp"), QByteArray(2000, 'a'));
    writeText(drivePath("sub/b.tmp"), QByteArray(600, 'b'));
    writeText(drivePath("c.txt"), QByteArray(5000, 'c'));
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=1\n"
        "[Scan]\nScanFor=*.tmp,1,*.txt,0,\nCheck1=0\nCheck2=0\nCheck3=0\n"
        "[Journal]\nKeepDays=0\n");
    window_->Button1()->click();
    waitForRuns(1);
    QCOMPARE(window_->mainPage()->foundFiles()->rowCount(), 2);
    window_->optionsPage()->optRecBin()->setChecked(true);
    window_->Button2()->click();
    waitForRuns(2);
    QCOMPARE(window_->mainPage()->foundFiles()->rowCount(), 0);
    QCOMPARE(window_->stat1()->panelText(2), QString("Space Cleaned: 3k"));
    QVERIFY(QFile::exists(base_.filePath("Trash/a.tmp")));
    QVERIFY(QFile::exists(base_.filePath("Trash/b.tmp")));
    QVERIFY(QFile::exists(drivePath("c.txt")));

    const std::unique_ptr<Journal> journal = test::openJournal(Journal::defaultPath());
    QVERIFY(journal != nullptr);
    const std::vector<JournalClean> cleans = journal->cleans();
    QCOMPARE(cleans.size(), std::size_t{2});
    QCOMPARE(cleans[0].origin, CleanOrigin::Window);
    QCOMPARE(cleans[0].mode, DeleteOption::Trash);
    QCOMPARE(cleans[0].files, std::uint64_t{2});
    QCOMPARE(cleans[0].bytes, std::uint64_t{2600});
    QCOMPARE(cleans[1].startedAt, std::int64_t{1000});
}

void MainWindowWiringTest::dueTickScansCleansAndShowsTheNextTime() {
    writeText(drivePath("old.tmp"), QByteArray(4096, 'o'));
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=1\nAutoErase=1\n"
        "[Scan]\nScanFor=*.tmp,1,\nCheck1=0\nCheck2=0\nCheck3=0\n"
        "[Schedule]\nOptionChecked=1\nMinuteInterval=10\nLastScan=6/14/99 8:50 AM\n");
    QCOMPARE(window_->stat1()->panelText(1), QString("Next Scan: 6/14/99 9:00:00 AM"));

    clock_.set(makeDateTime(1999, 6, 14, 9, 0, 20));
    controller_->schedule().Timer1Timer();
    QCOMPARE(settingValue("Schedule", "LastScan"), std::string("6/14/99 9:00 AM"));
    QVERIFY(!window_->Timer1()->isActive());
    waitForRuns(2);  // the timed scan, then the automatic clean
    QVERIFY(!QFile::exists(drivePath("old.tmp")));
    QCOMPARE(window_->mainPage()->foundFiles()->rowCount(), 0);
    QCOMPARE(window_->stat1()->panelText(2), QString("Space Cleaned: 4k"));
    QCOMPARE(window_->stat1()->panelText(1), QString("Next Scan: 6/14/99 9:10:00 AM"));
    QVERIFY(window_->Timer1()->isActive());
    QVERIFY(desktop_.errorTexts.isEmpty());
    const std::optional<JournalClean> recorded = lastRecordedClean();
    QVERIFY(recorded.has_value());
    QCOMPARE(recorded->origin, CleanOrigin::TimedWindow);
    QCOMPARE(recorded->files, std::uint64_t{1});
}

// A box waits for someone to close it, and a timed run waiting on one holds the schedule's timer
// off: what a timed run has to say (a skipped pattern, the leftovers of an interrupted clean that
// its clean removed) goes to the status bar, and the next timed scan comes on time.
void MainWindowWiringTest::aTimedRunSaysItsNoticesInTheStatusBarAndGoesOn() {
    const QString leftovers =
        "Removed 1 leftover file of an interrupted clean from " + base_.path();
    fake_.files->noticeInSessions(leftovers.toStdString());
    writeText(drivePath("old.tmp"), QByteArray(4096, 'o'));
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=1\nAutoErase=1\n"
        "[Scan]\nScanFor=,1,*.tmp,1,\nCheck1=0\nCheck2=0\nCheck3=0\n"
        "[Schedule]\nOptionChecked=1\nMinuteInterval=10\nLastScan=6/14/99 8:50 AM\n");
    clock_.set(makeDateTime(1999, 6, 14, 9, 0, 20));
    controller_->schedule().Timer1Timer();
    waitForRuns(2);  // the timed scan, then the automatic clean
    QVERIFY(!QFile::exists(drivePath("old.tmp")));
    QCOMPARE(window_->stat1()->panelText(2),
             "Space Cleaned: 4k - An empty pattern was skipped: it would take every file. - " +
                 leftovers);
    QVERIFY(desktop_.informationTexts.isEmpty());
    QVERIFY(desktop_.errorTexts.isEmpty());
    QCOMPARE(window_->stat1()->panelText(1), QString("Next Scan: 6/14/99 9:10:00 AM"));
    QVERIFY(window_->Timer1()->isActive());

    writeText(drivePath("newer.tmp"), QByteArray(10, 'n'));
    clock_.set(makeDateTime(1999, 6, 14, 9, 10, 0));
    controller_->schedule().Timer1Timer();
    waitForRuns(4);
    QCOMPARE(settingValue("Schedule", "LastScan"), std::string("6/14/99 9:10 AM"));
    QVERIFY(!QFile::exists(drivePath("newer.tmp")));
    QCOMPARE(window_->stat1()->panelText(1), QString("Next Scan: 6/14/99 9:20:00 AM"));
    QVERIFY(desktop_.informationTexts.isEmpty());
}

// A timed scan that could not search all it was asked to (here a folder behind another user's
// link) is said in the status bar, nothing it found is cleaned, and the schedule goes on.
void MainWindowWiringTest::aTimedScanThatFailedIsSaidAndNothingIsCleaned() {
    if (!test::canPlayOtherUsers())
        QSKIP("playing another local user needs root, as CI has it");
    writeText(drivePath("old.tmp"), QByteArray(4096, 'o'));
    const QString theirs = base_.filePath("theirs");
    QDir().mkpath(base_.filePath("their-target"));
    QVERIFY(QFile::link(base_.filePath("their-target"), theirs));
    QCOMPARE(
        ::lchown(QFile::encodeName(theirs).constData(), test::kIntruderUid, test::kIntruderUid), 0);
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=1\nAutoErase=1\n"
        "[Scan]\nScanFor=*.tmp,1,\nCheck1=0\nCheck2=1\nCheck3=0\n"
        "[Locations]\nTemporary Internet=" +
        QFile::encodeName(theirs) +
        "\n[Schedule]\nOptionChecked=1\nMinuteInterval=10\nLastScan=6/14/99 8:50 AM\n");
    clock_.set(makeDateTime(1999, 6, 14, 9, 0, 20));
    controller_->schedule().Timer1Timer();
    waitForRuns(1);  // the scan alone
    QVERIFY(QFile::exists(drivePath("old.tmp")));
    QCOMPARE(rowNames(), QStringList{"old.tmp"});
    QVERIFY2(window_->stat1()->panelText(2).startsWith("Timed scan failed: cannot use folder " +
                                                       theirs + ": "),
             qPrintable(window_->stat1()->panelText(2)));
    QVERIFY(desktop_.errorTexts.isEmpty());
    QVERIFY(!lastRecordedClean().has_value());
    QCOMPARE(window_->stat1()->panelText(1), QString("Next Scan: 6/14/99 9:10:00 AM"));
    QVERIFY(window_->Timer1()->isActive());
}

// A [Locations] folder that is not there is said at every scan until the file changes: in the
// status bar, by hand as when timed, and the timed run still cleans what it found.
void MainWindowWiringTest::aMissingLocationsFolderIsSaidInTheStatusBar() {
    writeText(drivePath("old.tmp"), QByteArray(4096, 'o'));
    const QString missing = base_.filePath("gone/tmp");
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=1\nAutoErase=1\n"
        "[Scan]\nScanFor=*.tmp,1,\nCheck1=1\nCheck2=0\nCheck3=0\n[Locations]\nTemp=" +
        QFile::encodeName(missing) +
        "/\n[Schedule]\nOptionChecked=1\nMinuteInterval=10\nLastScan=6/14/99 8:50 AM\n");
    const QString said = " - The Temp folder " + missing + " set in [Locations] does not exist.";
    window_->Button1()->click();
    waitForRuns(1);
    QCOMPARE(rowNames(), QStringList{"old.tmp"});
    QCOMPARE(window_->stat1()->panelText(2), "Total Files: 4k" + said);
    QVERIFY(desktop_.errorTexts.isEmpty());

    clock_.set(makeDateTime(1999, 6, 14, 9, 0, 20));
    controller_->schedule().Timer1Timer();
    waitForRuns(3);  // the timed scan, then the automatic clean
    QVERIFY(!QFile::exists(drivePath("old.tmp")));
    QCOMPARE(window_->stat1()->panelText(2), "Space Cleaned: 4k" + said);
    QVERIFY(desktop_.errorTexts.isEmpty());
    QVERIFY(window_->Timer1()->isActive());
}

void MainWindowWiringTest::tickBeforeTheMinuteDoesNothing() {
    start("[Main]\nFirstRun=0\n[Schedule]\nOptionChecked=1\nLastScan=6/14/99 8:30 AM\n");
    QCOMPARE(window_->stat1()->panelText(1), QString("Next Scan: 6/14/99 9:00:00 AM"));
    clock_.set(makeDateTime(1999, 6, 14, 8, 59, 59));
    controller_->schedule().Timer1Timer();
    QVERIFY(!controller_->runs().busy());
    QCOMPARE(settingValue("Schedule", "LastScan"), std::string("6/14/99 8:30 AM"));
    QVERIFY(window_->Timer1()->isActive());

    // With the schedule box unticked, a due time starts nothing either.
    window_->schedulePage()->cbSchedule()->setChecked(false);
    clock_.set(makeDateTime(1999, 6, 14, 9, 5, 0));
    controller_->schedule().Timer1Timer();
    QVERIFY(!controller_->runs().busy());
    QCOMPARE(runs_->count(), 0);
}

void MainWindowWiringTest::scanNowLeavesTheTimerOffUntilTheBoxIsTicked() {
    start("[Main]\nFirstRun=0\n[Schedule]\nOptionChecked=1\n");
    window_->show();
    window_->Button1()->click();
    waitForRuns(1);
    QCOMPARE(window_->stat1()->panelText(2), QString("Total Files: 0k"));
    QVERIFY(!window_->Timer1()->isActive());

    SchedulePage& schedule = *window_->schedulePage();
    window_->PageControl1()->setCurrentWidget(&schedule);
    QTest::mouseClick(schedule.cbSchedule(), Qt::LeftButton);  // off
    settle();
    QTest::mouseClick(schedule.cbSchedule(), Qt::LeftButton);  // on again
    settle();
    QVERIFY(window_->Timer1()->isActive());
    QVERIFY(window_->stat1()->panelText(1).startsWith("Next Scan: 6/14/99 9:"));

    // Ticked during a run, the timer starts once the run is over.
    window_->Button1()->click();
    QVERIFY(controller_->runs().busy());
    controller_->schedule().cbScheduleMouseUp();
    QVERIFY(!window_->Timer1()->isActive());
    waitForRuns(2);
    QVERIFY(window_->Timer1()->isActive());
}

void MainWindowWiringTest::unreadablePanelIsReportedOnce() {
    start("[Main]\nFirstRun=0\n[Schedule]\nAutoScan=0\n");
    window_->schedulePage()->cbSchedule()->setChecked(true);  // with the keyboard, say
    controller_->schedule().Timer1Timer();
    controller_->schedule().Timer1Timer();
    QCOMPARE(desktop_.errorTexts, QStringList{"'' is not a valid date and time."});
    QVERIFY(!controller_->runs().busy());

    // A schedule change shows a time and the ticks read it again.
    window_->schedulePage()->udMinutes()->press(-1);
    QVERIFY(window_->stat1()->panelText(1).startsWith("Next Scan: "));
    window_->stat1()->setPanelText(1, QStringLiteral("Next Scan: x"));
    controller_->schedule().Timer1Timer();
    QCOMPARE(desktop_.errorTexts.size(), 2);
}

void MainWindowWiringTest::foundFilesCommandsActOnTheFirstSelectedRow() {
    scanTwoTmpFiles();
    FoundFilesPage& page = *window_->mainPage();
    FoundFilesModel& model = *page.foundFiles();

    // The menu follows the mouse: a press below the rows selects nothing; a right press on a
    // row, with none selected, selects it and the menu sees that row.
    QCOMPARE(model.rowCount(), 2);
    const QPoint firstRow = page.lv1()->visualRect(model.index(0, 0)).center();
    const QPoint belowTheRows = page.lv1()->viewport()->rect().bottomLeft() + QPoint(5, -5);
    QTest::mousePress(page.lv1()->viewport(), Qt::RightButton, {}, belowTheRows);
    QVERIFY(!page.mnuViewFile()->isEnabled());
    QTest::mouseRelease(page.lv1()->viewport(), Qt::RightButton, {}, belowTheRows);
    QTest::mousePress(page.lv1()->viewport(), Qt::RightButton, {}, firstRow);
    QVERIFY(page.mnuViewFile()->isEnabled());
    QVERIFY(page.mnuProps()->isEnabled());
    QTest::mouseRelease(page.lv1()->viewport(), Qt::RightButton, {}, firstRow);
    page.lv1()->clearSelection();
    page.lv1()->selectionModel()->select(model.index(1, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    page.lv1()->selectionModel()->select(model.index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mousePress(page.lv1()->viewport(), Qt::RightButton, {}, firstRow);
    QVERIFY(page.mnuViewFile()->isEnabled());
    QVERIFY(page.mnuProps()->isEnabled());

    page.mnuViewFile()->trigger();
    page.mnuProps()->trigger();
    const QString upper = QString::fromStdString(model.file(0).path());
    QCOMPARE(files_.viewedFiles, QStringList{upper});
    QCOMPARE(files_.propertiesShown, QStringList{upper});

    // An emptied list leaves the items as they were, and they then do nothing.
    window_->Button2()->click();
    waitForRuns(2);
    page.mnuViewFile()->trigger();
    page.mnuProps()->trigger();
    QCOMPARE(files_.viewedFiles.size(), 1);
    QCOMPARE(files_.propertiesShown.size(), 1);
}

void MainWindowWiringTest::patternCommandsAddRemoveAndSave() {
    start("[Main]\nFirstRun=0\n");
    ScanForPage& scanFor = *window_->scanForPage();
    QSignalSpy saves(&controller_->settingsBinding(), &SettingsBinding::saved);

    scanFor.cmdAdd()->click();
    QCOMPARE(scanFor.lvScan()->count(), 0);
    QCOMPARE(saves.count(), 1);

    scanFor.edtNewScan()->setText(" *.bak");
    scanFor.cmdAdd()->click();
    scanFor.cmdAdd()->click();
    QCOMPARE(scanFor.lvScan()->count(), 2);
    QCOMPARE(scanFor.lvScan()->item(1)->text(), QString(" *.bak"));
    QCOMPARE(scanFor.edtNewScan()->text(), QString(" *.bak"));
    // Written as typed; the reader drops the blanks around the whole value.
    QCOMPARE(settingValue("Scan", "ScanFor"), std::string("*.bak,1, *.bak,1,"));

    scanFor.lvScan()->clearSelection();
    scanFor.cmdRemove()->click();
    QCOMPARE(scanFor.lvScan()->count(), 2);
    scanFor.lvScan()->item(0)->setSelected(true);
    scanFor.cmdRemove()->click();
    QCOMPARE(scanFor.lvScan()->count(), 1);
    QCOMPARE(saves.count(), 5);
    QCOMPARE(settingValue("Scan", "ScanFor"), std::string("*.bak,1,"));
    // The row that moved up was never chosen: a second press removes nothing.
    scanFor.cmdRemove()->click();
    QCOMPARE(scanFor.lvScan()->count(), 1);
    QCOMPARE(settingValue("Scan", "ScanFor"), std::string("*.bak,1,"));
}

void MainWindowWiringTest::folderPickerSetsTheFolderWithoutSaving() {
    start("[Main]\nFirstRun=0\n");
    QSignalSpy saves(&controller_->settingsBinding(), &SettingsBinding::saved);
    QLineEdit& folder = *window_->optionsPage()->edtFolder();
    const QString design = folder.text();

    files_.nextFolder = QString();
    window_->optionsPage()->cmdBrowse()->click();
    QCOMPARE(folder.text(), design);
    files_.nextFolder = base_.filePath("moved here");
    window_->optionsPage()->cmdBrowse()->click();
    QCOMPARE(folder.text(), base_.filePath("moved here"));
    QCOMPARE(files_.pickerTitles,
             QStringList({"Choose a folder below:", "Choose a folder below:"}));
    QCOMPARE(saves.count(), 0);
}

void MainWindowWiringTest::thresholdRangeCheck_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("problem");
    QTest::addColumn<QString>("information");
    QTest::addColumn<QString>("error");
    const QString message = "Please enter a value between 1 and 9999";
    QTest::newRow("empty") << "" << true << message << "";
    QTest::newRow("0") << "0" << true << message << "";
    QTest::newRow("10000") << "10000" << true << message << "";
    QTest::newRow("1") << "1" << false << ""
                       << "";
    QTest::newRow("9999") << "9999" << false << ""
                          << "";
    QTest::newRow("hex") << "$10" << false << ""
                         << "";
    QTest::newRow("not a number") << "12a" << false << ""
                                  << "'12a' is not a valid integer value.";
}

void MainWindowWiringTest::thresholdRangeCheck() {
    QFETCH(QString, text);
    QFETCH(bool, problem);
    QFETCH(QString, information);
    QFETCH(QString, error);
    start("[Main]\nFirstRun=0\n");
    bool reported = false;
    controller_->guarded([&] { reported = CheckRange(1, 9999, text, desktop_); });
    QCOMPARE(reported, problem);
    QCOMPARE(desktop_.informationTexts.join(""), information);
    QCOMPARE(desktop_.errorTexts.join(""), error);
}

void MainWindowWiringTest::refusedSaveIsShownInTheErrorBox() {
    start("[Main]\nFirstRun=0\n");
    window_->show();
    // A folder where the settings file should be: nothing can replace it.
    QFile::remove(settingsPath());
    QDir().mkpath(settingsPath());
    window_->btnExit()->click();
    QCOMPARE(desktop_.errorTexts.size(), 1);
    // The message, then where and why.
    QVERIFY2(desktop_.errorTexts.front().startsWith("Unable to write to KRVANE.INI.\n" +
                                                    settingsPath() + ": "),
             qPrintable(desktop_.errorTexts.front()));
    // The handler stopped before hiding; the program goes on.
    QVERIFY(window_->isVisible());
    window_->scanForPage()->cmdAdd()->click();
    QCOMPARE(desktop_.errorTexts.size(), 2);
}

void MainWindowWiringTest::helpKeyOpensOperation() {
    start("[Main]\nFirstRun=0\n");
    window_->showOnTop(true);
    QVERIFY(QTest::qWaitForWindowActive(window_.get(), test::kHangGuardMilliseconds));
    QSignalSpy topics(window_.get(), &MainWindow::helpTopicRequested);
    window_->PageControl1()->setCurrentIndex(3);
    window_->schedulePage()->cbSchedule()->setFocus();
    QVERIFY(test::waitUntil([this] { return window_->schedulePage()->cbSchedule()->hasFocus(); },
                            "the focus on the schedule box"));
    QTest::keyRelease(window_->schedulePage()->cbSchedule(), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(topics.count(), 1);
    QCOMPARE(topics.first().first().toString(), QString("Operation"));
}

void MainWindowWiringTest::bytesThatAreNotUtf8SurviveASaveAndMatch() {
    // Latin-1 bytes: an e acute (0xE9) in a pattern and a 0xFF before the day of the month.
    const QByteArray name = "caf\xE9.tmp";
    QDir().mkpath(drivePath(""));
    test::writeFileText(QFile::encodeName(drivePath("")).toStdString() + name.toStdString(), "x");
    const QByteArray settings =
        "[Main]\nFirstRun=0\n[Schedule]\nAutoScan=0\nMonthParameter=\xFF"
        "1\n"
        "[Settings]\nDrives=0,\n[Scan]\nScanFor=caf\xE9*,1,*.bak,0,\nCheck1=0\nCheck2=0\n"
        "Check3=0\n";
    start(settings);

    window_->btnExit()->click();
    const QByteArray saved = readText(settingsPath());
    QVERIFY2(saved.contains("\nScanFor=caf\xE9*,1,*.bak,0,\n"), saved.constData());
    QVERIFY2(saved.contains("\nMonthParameter=\xFF"
                            "1\n"),
             saved.constData());

    // The pattern's bytes reach the walk: the file named with them is found.
    window_->Button1()->click();
    waitForRuns(1);
    QCOMPARE(window_->mainPage()->foundFiles()->files().size(), std::size_t{1});
    QCOMPARE(QByteArray::fromStdString(window_->mainPage()->foundFiles()->file(0).name), name);

    // A pattern edited in place is saved as the new text.
    window_->scanForPage()->lvScan()->item(0)->setText("*.old");
    window_->btnExit()->click();
    QVERIFY(readText(settingsPath()).contains("\nScanFor=*.old,1,*.bak,0,\n"));
}

void MainWindowWiringTest::noScheduleKindMeansNoNextScanAndNoError_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("none") << QByteArray("0");
    QTest::newRow("beyond the kinds") << QByteArray("9");
}

void MainWindowWiringTest::noScheduleKindMeansNoNextScanAndNoError() {
    QFETCH(QByteArray, kind);
    start("[Main]\nFirstRun=0\n[Schedule]\nAutoScan=1\nOptionChecked=" + kind + "\n");
    QCOMPARE(window_->stat1()->panelText(1), QString());
    controller_->schedule().Timer1Timer();
    controller_->schedule().Timer1Timer();
    QCOMPARE(desktop_.errorTexts, QStringList());
    QCOMPARE(runs_->count(), 0);
}

void MainWindowWiringTest::timePickerShowsTheRegionalTimeAndAClickInItsTextStoresIt() {
    start(test::kExampleSettingsFile);
    window_->show();
    SchedulePage& schedule = *window_->schedulePage();
    window_->PageControl1()->setCurrentWidget(&schedule);
    // The picker shows the time as the panel and the settings file write it.
    QCOMPARE(schedule.dt1()->text(), QString("10:30 PM"));

    {
        const QSignalBlocker quiet(schedule.dt1());
        schedule.dt1()->setTime(QTime(7, 15));
    }
    QCOMPARE(settingValue("Schedule", "DayParameter"), std::string("10:30 PM"));
    auto* text = schedule.dt1()->findChild<QLineEdit*>();
    QVERIFY(text != nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(5, text->height() / 2));
    settle();
    QCOMPARE(settingValue("Schedule", "DayParameter"), std::string("7:15 AM"));
}

void MainWindowWiringTest::chosenFolderShowsItsEnd() {
    start("[Main]\nFirstRun=0\n");
    QLineEdit& folder = *window_->optionsPage()->edtFolder();
    files_.nextFolder = "/srv/" + QString(200, 'x') + "/end";
    window_->optionsPage()->cmdBrowse()->click();
    QCOMPARE(folder.text(), files_.nextFolder);
    QCOMPARE(folder.cursorPosition(), folder.text().size());
    QCOMPARE(folder.toolTip(), files_.nextFolder);
}

// A box that opens while the mouse is held on a control takes the release, whether it opens
// while the control holds the press or while the press is on its way to the control (the
// focus leaving a field opened it): the press ends, as if the button had been let go
// elsewhere.
void MainWindowWiringTest::aBoxOverAPressedControlEndsThePress() {
    start("[Main]\nFirstRun=0\n");
    window_->show();
    window_->PageControl1()->setCurrentIndex(3);
    SchedulePage& page = *window_->schedulePage();
    QSignalSpy saved(&controller_->settingsBinding(), &SettingsBinding::saved);
    // A modal box, dismissed as soon as it is up.
    const auto openBox = [] {
        QMessageBox box(QMessageBox::Information, "Korvane", "Please enter a value");
        QTimer::singleShot(0, &box, &QDialog::accept);
        box.exec();
    };

    // A box that opens before the press reaches the check box: the box is not drawn pressed,
    // is not ticked, and its mouse-up handler does not run.
    QCheckBox& onlyScan = *page.cbOnlyScan();
    struct BoxOnTheWay : QObject {
        QObject* control;
        std::function<void()> open;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == control && event->type() == QEvent::MouseButtonPress && open) {
                std::exchange(open, nullptr)();
            }
            return false;
        }
    } boxOnTheWay;
    boxOnTheWay.control = &onlyScan;
    boxOnTheWay.open = openBox;
    qApp->installEventFilter(&boxOnTheWay);
    QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {},
                      onlyScan.mapTo(window_.get(), onlyScan.rect().center()));
    qApp->removeEventFilter(&boxOnTheWay);
    QVERIFY(!boxOnTheWay.open);
    settle();
    QVERIFY(!onlyScan.isDown());
    QVERIFY(!onlyScan.isChecked());
    QCOMPARE(saved.count(), 0);

    // The time picker's arrow held while a box opens, with a settings file that cannot be
    // written: the handler's error is shown once, and the picker does not step on by itself.
    QFile::remove(settingsPath());
    QDir().mkpath(settingsPath());
    QTimeEdit& picker = *page.dt1();
    QStyleOptionSpinBox arrows;
    arrows.initFrom(&picker);
    arrows.frame = true;
    arrows.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QRect up =
        picker.style()->subControlRect(QStyle::CC_SpinBox, &arrows, QStyle::SC_SpinBoxUp, &picker);
    const QTime before = picker.time();
    QTest::mousePress(&picker, Qt::LeftButton, {}, up.center());
    QCOMPARE(desktop_.errorTexts.size(), 1);
    QVERIFY2(desktop_.errorTexts.front().startsWith("Unable to write to KRVANE.INI.\n"),
             qPrintable(desktop_.errorTexts.front()));
    openBox();
    const QTime stepped = picker.time();
    QVERIFY(stepped != before);
    // Longer than the picker waits before it repeats, and a few of its repeats: a wait for
    // nothing to happen, which a slow machine can only make pass.
    const int threshold =
        picker.style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, &picker);
    const int rate =
        picker.style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, &picker);
    QTest::qWait(threshold + 4 * rate);
    QCOMPARE(picker.time(), stepped);
    QCOMPARE(desktop_.errorTexts.size(), 1);
}

void MainWindowWiringTest::undoLastCleanIsRefusedWhileACleanRuns() {
    scanTwoTmpFiles();
    // A clean to the Trash, which an undo can take back.
    window_->optionsPage()->optRecBin()->setChecked(true);
    FoundFilesPage& page = *window_->mainPage();
    QAction* undo = page.mnuUndoClean();
    const auto openRowMenu = [&] {
        QTest::mousePress(page.lv1()->viewport(), Qt::RightButton, {}, QPoint(2, 2));
        QTest::mouseRelease(page.lv1()->viewport(), Qt::RightButton, {}, QPoint(2, 2));
    };
    fake_.files->holdPath(page.foundFiles()->file(1).path());
    window_->Button2()->click();
    QVERIFY(controller_->runs().busy());
    openRowMenu();
    QVERIFY(!undo->isEnabled());
    // The tray's item stays on: the command itself refuses.
    controller_->undoLastClean();
    QVERIFY(!controller_->runs().startUndo(0));
    fake_.files->release();
    waitForRuns(2);
    QCOMPARE(window_->stat1()->panelText(2), QString("Space Cleaned: 3k"));

    openRowMenu();
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QVERIFY(controller_->runs().busy());
    QVERIFY(!window_->Button1()->isEnabled());
    waitForRuns(3);
    const QString summary = window_->stat1()->panelText(2);
    QVERIFY2(!summary.isEmpty() && !summary.startsWith("Space Cleaned") &&
                 !summary.startsWith("Undoing"),
             qPrintable(summary));
    QVERIFY(window_->Button1()->isEnabled());
}

void MainWindowWiringTest::undoLastCleanPutsBackWhatAKilledCleanPutAway_data() {
    QTest::addColumn<DeleteOption>("mode");
    QTest::newRow("trash") << DeleteOption::Trash;
    QTest::newRow("move") << DeleteOption::MoveToFolder;
}

void MainWindowWiringTest::undoLastCleanPutsBackWhatAKilledCleanPutAway() {
    QFETCH(DeleteOption, mode);
    // The real file operations, with the home trash in the test's folder: the killed clean's
    // files are found where it put them by looking, as after a real kill.
    qputenv("XDG_DATA_HOME", QFile::encodeName(base_.filePath("data")));
    fake_.platform.files = std::make_unique<LinuxFileOperations>();
    fake_.files = nullptr;
    const std::string moved = base_.filePath("moved").toStdString();
    QStringList names = {"a.tmp", "b.tmp", "c.tmp"};
    std::vector<FoundFile> rows;
    for (const QString& name : names) {
        writeText(drivePath(name), QByteArray(100, 'x'));
        rows.push_back(test::foundRow(base_.filePath("c").toStdString(), name.toStdString()));
    }
    // A clean killed part way: its rows written, two files put away, no fate recorded, no end.
    {
        const std::unique_ptr<Journal> journal = test::openJournal(Journal::defaultPath());
        QVERIFY(journal != nullptr);
        const std::int64_t clean = journal->beginClean(1000, CleanOrigin::TimedWindow, mode, moved);
        journal->recordPlanned(clean, rows);
        const auto session = fake_.platform.files->startDisposal(mode, moved);
        QVERIFY(session->dispose(rows[0]).rowLeaves());
        QVERIFY(session->dispose(rows[1]).rowLeaves());
    }
    QVERIFY(!QFile::exists(drivePath("a.tmp")));
    start("[Main]\nFirstRun=0\n");

    // What the tray menu's "Undo Last Clean" calls.
    controller_->undoLastClean();
    waitForRuns(1);
    for (const QString& name : names)
        QVERIFY2(QFile::exists(drivePath(name)), qPrintable(name));
    QVERIFY2(desktop_.errorTexts.isEmpty(), qPrintable(desktop_.errorTexts.join('\n')));
    QVERIFY(window_->stat1()->panelText(2).contains("2 files put back"));
}

// korvane-cli config set while the window runs: the window's save writes back only what the
// window changed, and a change it hears of goes into its controls.
void MainWindowWiringTest::anotherProgramsChangeIsKeptAndTakenIn() {
    start("[Main]\nFirstRun=0\n[Scan]\nCheck1=1\nCheck2=1\nCheck3=1\n");
    ScanForPage& scanFor = *window_->scanForPage();
    const auto setElsewhere = [&](const char* key, const char* value) {
        SettingsAccess(settingsPath().toStdString()).writeText("Scan", key, value);
    };

    // The window saves before it has heard of the change, with one change of its own.
    setElsewhere("Check2", "0");
    scanFor.cbCookieFolder()->setChecked(false);
    window_->btnExit()->click();
    QCOMPARE(settingValue("Scan", "Check2"), std::string("0"));
    QCOMPARE(settingValue("Scan", "Check3"), std::string("0"));
    QVERIFY(!scanFor.cbCacheFolder()->isChecked());

    // A change it hears of goes into the controls; the window's own save is no such change.
    QSignalSpy taken(&controller_->settingsBinding(), &SettingsBinding::changesTakenIn);
    setElsewhere("Check1", "0");
    QVERIFY(test::waitForSignals(taken, 1, "the change taken in"));
    QVERIFY(!scanFor.cbTempFolder()->isChecked());
    QVERIFY(scanFor.lvScan()->count() == 0);
    QVERIFY(desktop_.errorTexts.isEmpty());
}

void MainWindowWiringTest::aCleansNoticesGoToTheStatusBar() {
    const std::string leftovers = "Removed 1 leftover file of an interrupted clean from /x";
    fake_.files->noticeInSessions(leftovers);
    scanTwoTmpFiles();
    window_->Button2()->click();
    waitForRuns(2);
    QCOMPARE(window_->stat1()->panelText(2),
             "Space Cleaned: 3k - " + QString::fromStdString(leftovers));
    QVERIFY(desktop_.informationTexts.isEmpty());
}

void MainWindowWiringTest::historyInAFreshHomeMakesNoJournal() {
    start("[Main]\nFirstRun=0\n");
    controller_->showHistory();
    QVERIFY(controller_->history() != nullptr);
    QCOMPARE(controller_->history()->lstCleans()->topLevelItemCount(), 0);
    QVERIFY(!QFile::exists(QString::fromStdString(Journal::defaultPath())));
    QVERIFY(desktop_.errorTexts.isEmpty());
}

void MainWindowWiringTest::historyListsTheJournalsCleansAndChartsTheirSpace() {
    start("[Main]\nFirstRun=0\n");
    // The window's clock says 14 June 1999: one clean that day, one the week before, and one
    // to the Trash undone, whose space came back.
    const auto localSeconds = [](int day, int hour) {
        return QDateTime(QDate(1999, 6, day), QTime(hour, 0)).toSecsSinceEpoch();
    };
    {
        const std::unique_ptr<Journal> journal = test::openJournal(Journal::defaultPath());
        QVERIFY(journal != nullptr);
        recordClean(*journal, localSeconds(9, 10), CleanOrigin::Cli, 3000);
        const std::int64_t undone = recordClean(*journal, localSeconds(13, 10),
                                                CleanOrigin::TimedTick, 9000, DeleteOption::Trash);
        journal->markUndone(undone, localSeconds(13, 11));
        recordClean(*journal, localSeconds(14, 8), CleanOrigin::TimedWindow, 5000);
    }
    controller_->showHistory();
    HistoryDialog* history = controller_->history();
    QVERIFY(history != nullptr);
    QVERIFY(history->isVisible());
    QTreeWidget& list = *history->lstCleans();
    QCOMPARE(list.topLevelItemCount(), 3);
    const auto cell = [&](int row, int column) { return list.topLevelItem(row)->text(column); };
    // Newest first: number, time, who, how, files, space, undone.
    QCOMPARE(cell(0, 0), QString("3"));
    QCOMPARE(cell(0, 2), originText(CleanOrigin::TimedWindow));
    QCOMPARE(cell(0, 3), modeText(DeleteOption::Delete));
    QCOMPARE(cell(0, 4), QString("1"));
    QCOMPARE(cell(0, 5), spaceText(5000));
    QVERIFY(cell(0, 6).isEmpty());
    QVERIFY(!cell(1, 6).isEmpty());
    QCOMPARE(cell(2, 2), originText(CleanOrigin::Cli));
    QCOMPARE(cell(2, 1), QLocale().toString(QDateTime::fromSecsSinceEpoch(localSeconds(9, 10)),
                                            QLocale::ShortFormat));

    // Per week by default; per month on choosing it. The last bar is the present period.
    const auto bars = [&] { return history->chart()->buckets(); };
    QCOMPARE(bars().size(), std::size_t{HistoryDialog::kChartPeriods});
    QCOMPARE(bars().back().bytes, std::uint64_t{5000});
    QCOMPARE(bars()[bars().size() - 2].bytes, std::uint64_t{3000});
    history->cbPeriod()->setCurrentIndex(2);
    QCOMPARE(bars().size(), std::size_t{HistoryDialog::kChartPeriods});
    QCOMPARE(bars().back().start, QDate(1999, 6, 1));
    QCOMPARE(bars().back().bytes, std::uint64_t{8000});
    QVERIFY(desktop_.errorTexts.isEmpty());
}

QTEST_MAIN(MainWindowWiringTest)
void MainWindowWiringTest::keepDialogEditsTheRulesAndSavesEachChange() {
    start("[Main]\nFirstRun=0\n");
    QCOMPARE(settingValue("Keep", "Paths"), std::string("<absent>"));
    window_->optionsPage()->cmdKeep()->click();
    KeepDialog* dialog = controller_->keep().dialog();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());

    const QString folder = base_.filePath("c/sub");
    files_.nextFolder = folder;
    dialog->cmdAddFolder()->click();
    // The first entry is saved with the other options, then the [Keep] section.
    const QByteArray keepSection = "\n[Keep]\nPaths=" + QFile::encodeName(folder) + ",\n";
    const QByteArray withFirstEntry = readText(settingsPath());
    QVERIFY2(withFirstEntry.endsWith(keepSection), withFirstEntry.constData());
    dialog->edtKeepPattern()->setText(QStringLiteral("*/node_modules/*"));
    dialog->cmdAddPattern()->click();
    dialog->edtKeepPattern()->setText(QStringLiteral("*/node_modules/*"));  // already there
    dialog->cmdAddPattern()->click();
    QCOMPARE(dialog->lstKeep()->count(), 2);
    QCOMPARE(settingValue("Keep", "Paths"), folder.toStdString() + ",*/node_modules/*,");

    dialog->lstKeep()->setCurrentRow(0);
    dialog->cmdRemoveKeep()->click();
    QCOMPARE(settingValue("Keep", "Paths"), std::string("*/node_modules/*,"));

    dialog->cbAgeUnit()->setCurrentIndex(2);
    dialog->spnMinimumAge()->setValue(7);
    QCOMPARE(settingValue("Keep", "MinimumAge"), std::string("7d"));
    dialog->spnMinimumAge()->setValue(0);
    QCOMPARE(settingValue("Keep", "MinimumAge"), std::string("<absent>"));

    // A second "Keep..." raises the same dialog, showing what was saved.
    window_->optionsPage()->cmdKeep()->click();
    QCOMPARE(controller_->keep().dialog(), dialog);
    QCOMPARE(dialog->lstKeep()->item(0)->text(), QStringLiteral("*/node_modules/*"));

    // With the last entry removed the file is what it was before the first: no empty [Keep].
    dialog->lstKeep()->setCurrentRow(0);
    dialog->cmdRemoveKeep()->click();
    QCOMPARE(readText(settingsPath()), withFirstEntry.chopped(keepSection.size()));
}

void MainWindowWiringTest::rowMenuKeepsAFileOrAFolderAndTakesItsRowsOff() {
    writeText(drivePath("a.keep"), QByteArray(2000, 'a'));
    writeText(drivePath("sub/b.keep"), QByteArray(600, 'b'));
    writeText(drivePath("sub/d.keep"), QByteArray(600, 'd'));
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=1\n"
        "[Scan]\nScanFor=*.keep,1,\nCheck1=0\nCheck2=0\nCheck3=0\n");
    window_->Button1()->click();
    waitForRuns(1);
    FoundFilesPage& page = *window_->mainPage();
    FoundFilesModel& model = *page.foundFiles();
    QCOMPARE(model.rowCount(), 3);
    const auto pressOn = [&](const QString& name) {
        const int row = static_cast<int>(rowNames().indexOf(name));
        QVERIFY(row >= 0);
        const QPoint at = page.lv1()->visualRect(model.index(row, 0)).center();
        page.lv1()->clearSelection();
        QTest::mousePress(page.lv1()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(page.lv1()->viewport(), Qt::RightButton, {}, at);
    };

    pressOn(QStringLiteral("a.keep"));
    QVERIFY(page.mnuKeepFile()->isEnabled());
    page.mnuKeepFile()->trigger();
    QCOMPARE(settingValue("Keep", "Paths"), drivePath("a.keep").toStdString() + ",");
    QCOMPARE(window_->stat1()->panelText(2),
             "Kept " + drivePath("a.keep") + "; remove it in Options, Keep... to list it again.");
    QStringList names = rowNames();
    names.sort();
    QCOMPARE(names, (QStringList{"b.keep", "d.keep"}));

    pressOn(QStringLiteral("b.keep"));
    page.mnuKeepFolder()->trigger();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(window_->stat1()->panelText(2),
             "Kept " + drivePath("sub") +
                 " and 2 files below it; remove it in Options, Keep... to list them again.");
    QCOMPARE(settingValue("Keep", "Paths"),
             drivePath("a.keep").toStdString() + "," + drivePath("sub").toStdString() + ",");

    // The next scan lists none of them.
    window_->Button1()->click();
    waitForRuns(2);
    QCOMPARE(model.rowCount(), 0);
}

// The rows take their letters from the volumes of each start; a tick stays with its volume,
// and an absent volume keeps its tick through the window's saves.
void MainWindowWiringTest::driveTicksFollowTheirVolumes() {
    const auto volumeOfRow = [&](int row) {
        return VolumeIdentity{"", "",
                              fake_.volumes->drives()[static_cast<std::size_t>(row)].mountPoint};
    };
    const VolumeIdentity away{"1b2c-33ff", "/dev/sdz1", "/media/u/AWAY/"};

    // Written when the third row was the second: the tick is on the third row's volume.
    start("[Main]\nFirstRun=0\n[Settings]\nDrives=1,\n[Volumes]\nDrives=1,\nTicked=" +
          QByteArray::fromStdString(volumeListText({volumeOfRow(2), away})) + "\n");
    const QListWidget& drives = *window_->optionsPage()->clbDrives();
    QCOMPARE(drives.item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(drives.item(2)->checkState(), Qt::Checked);

    // The user's ticks are saved as positions and volumes alike; the absent one stays.
    window_->optionsPage()->clbDrives()->item(0)->setCheckState(Qt::Checked);
    window_->optionsPage()->clbDrives()->item(2)->setCheckState(Qt::Unchecked);
    controller_->settingsBinding().save();
    QCOMPARE(settingValue("Settings", "Drives"), std::string("0,"));
    QCOMPARE(settingValue("Volumes", "Drives"), std::string("0,"));
    QCOMPARE(settingValue("Volumes", "Ticked"), volumeListText({volumeOfRow(0), away}));
}

// A file with positions only: they count as they are, and their volumes are recorded at once.
void MainWindowWiringTest::ticksByPositionAreRecordedWithTheirVolumes() {
    start("[Main]\nFirstRun=0\n[Settings]\nDrives=1,\n");
    QCOMPARE(window_->optionsPage()->clbDrives()->item(1)->checkState(), Qt::Checked);
    QCOMPARE(settingValue("Volumes", "Drives"), std::string("1,"));
    const std::string second = fake_.volumes->drives()[1].mountPoint;
    QCOMPARE(settingValue("Volumes", "Ticked"), volumeListText({{"", "", second}}));
}

// A minimum age set in Keep... after the scan holds for the list it made: Clean All leaves the
// file changed within it and takes its row off the list, as Keep This File would, with no word
// of a failure; the others go.
void MainWindowWiringTest::keepRulesSetAfterAScanHoldForCleanAll() {
    using namespace std::chrono_literals;
    writeText(drivePath("old.age"), QByteArray(2000, 'o'));
    writeText(drivePath("sub/young.age"), QByteArray(600, 'y'));
    changeLater(drivePath("sub/young.age"), 3h);
    start(
        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\nDeleteOption=2\n"
        "[Scan]\nScanFor=*.age,1,\nCheck1=0\nCheck2=0\nCheck3=0\n");
    window_->Button1()->click();
    waitForRuns(1);
    QCOMPARE(rowNames(), (QStringList{"old.age", "young.age"}));

    // Two hours after old.age changed, one before young.age did.
    clock_.set(localDateTimeOf(lastChangeOfFile(drivePath("old.age")) +
                               std::chrono::nanoseconds(2h).count()));
    window_->optionsPage()->cmdKeep()->click();
    KeepDialog* dialog = controller_->keep().dialog();
    QVERIFY(dialog != nullptr);
    dialog->cbAgeUnit()->setCurrentIndex(1);
    dialog->spnMinimumAge()->setValue(1);
    QCOMPARE(settingValue("Keep", "MinimumAge"), std::string("1h"));

    window_->Button2()->click();
    waitForRuns(2);
    QCOMPARE(window_->mainPage()->foundFiles()->rowCount(), 0);
    QVERIFY(QFile::exists(base_.filePath("Trash/old.age")));
    QVERIFY(QFile::exists(drivePath("sub/young.age")));
    QCOMPARE(window_->stat1()->panelText(2), QString("Space Cleaned: 2k"));
    QVERIFY(desktop_.errorTexts.isEmpty());
    const std::optional<JournalClean> clean = lastRecordedClean();
    QVERIFY(clean.has_value());
    QCOMPARE(clean->files, std::uint64_t{1});
    QCOMPARE(clean->stayed, std::uint64_t{0});
}

#include "MainWindowWiringTest.moc"
