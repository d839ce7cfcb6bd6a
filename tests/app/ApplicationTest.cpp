// The resident program: a first start shows the window and the help and records it, a later
// start shows nothing but the icon; the icon docks before any window exists; without a
// notification area the window stands in for the icon until one appears, and the program
// hears of it without looking again and again; "&Exit", a termination signal (also while a
// start-up message is open, and while a walk is held up) and a quit request save and end; the
// tray's items reach the window, the help, the web, the history and the undo. The first start
// also adds the program to the session's autostart entries.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>

#include "app/Application.h"
#include "app/Autostart.h"
#include "app/HelpWindow.h"
#include "app/TrayHost.h"
#include "app/TrayIcon.h"
#include "journal/Journal.h"
#include "mainwindow/HistoryDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/RoundedButton.h"
#include "mainwindow/SettingsBinding.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/WindowRuns.h"
#include "settings/SettingsAccess.h"
#include "support/EventWait.h"
#include "support/FakePlatform.h"
#include "support/FileText.h"
#include "support/RecordingDesktopServices.h"
#include "support/ScopedEnvironment.h"
#include "support/TestJournal.h"

using namespace korvane;

namespace {

// A notification area the test brings and takes away, telling the program as the desktop does.
class SwitchedTrayHost : public TrayHost {
public:
    TrayArea area() const override { return available_ ? TrayArea::X11 : TrayArea::None; }
    void set(bool available) {
        available_ = available;
        emit changed();
    }
    void setQuietly(bool available) { available_ = available; }

private:
    bool available_ = true;
};

// The error box, and what happens while it is open.
class DesktopWithOpenBoxes : public RecordingDesktopServices {
public:
    void showError(const QString& text) override {
        RecordingDesktopServices::showError(text);
        if (whileOpen)
            whileOpen();
    }
    std::function<void()> whileOpen;
};

// Drives whose root a walk asks for and never gets until the test says so, as a dead network
// share holds up a walk: the stop request is not heard meanwhile.
class HeldVolumes : public Volumes {
public:
    explicit HeldVolumes(std::unique_ptr<Volumes> drives) : drives_(std::move(drives)) {}

    std::vector<Drive> drives() const override { return drives_->drives(); }
    std::string driveRoot(int driveNumber) const override {
        entered = true;
        std::unique_lock lock(mutex_);
        releasedChanged_.wait(lock, [this] { return released_; });
        return drives_->driveRoot(driveNumber);
    }
    std::optional<std::uint64_t> freeBytes(int driveNumber) const override {
        return drives_->freeBytes(driveNumber);
    }
    int driveNumberOf(const std::string& path) const override {
        return drives_->driveNumberOf(path);
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        releasedChanged_.notify_all();
    }

    mutable std::atomic<bool> entered{false};

private:
    std::unique_ptr<Volumes> drives_;
    mutable std::mutex mutex_;
    mutable std::condition_variable releasedChanged_;
    bool released_ = false;
};

// Runs the events of a modal box until the condition holds; a box closes when the loop ends.
void runBoxUntil(const std::function<bool()>& done) {
    test::waitUntil(done, "the end the box waits for");
}

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstStartShowsTheWindowAndTheHelp_data();
    void firstStartShowsTheWindowAndTheHelp();
    void iconDocksBeforeTheWindowIsCreated();
    void withoutATrayTheWindowStandsInUntilOneAppears();
    void aTrayWithinTheWaitShowsNoWindow();
    void aFirstStartsWindowStaysWhenATrayAppears();
    void exitSavesAndEnds();
    void exitWithAnUnwritableSettingsFileSaysWhyOnceAndEnds();
    void terminationSignalsSaveAndEnd_data();
    void terminationSignalsSaveAndEnd();
    void terminationWhileAStartUpMessageIsOpenSavesAndEnds();
    void aWalkHeldUpDoesNotHoldUpTheEnd();
    void aQuitRequestSavesAndEnds();
    void trayItemsReachTheWindowAndTheWeb();

private:
    std::unique_ptr<Application> startApplication(int trayWaitMs = 0);
    std::string settingsFile() const { return fake_.folders->settingsFile(); }
    QString autostartEntry() const {
        return QString::fromStdString(fake_.folders->autostartDirectory() + "/" +
                                      autostartFileName());
    }

    QTemporaryDir base_;
    FakePlatform fake_;
    DesktopWithOpenBoxes desktop_;
    SwitchedTrayHost trayHost_;
    Application* starting_ = nullptr;
};

void ApplicationTest::init() {
    fake_ = makeFakePlatform(base_.filePath("platform").toStdString());
    std::remove(settingsFile().c_str());
    QFile::remove(autostartEntry());
    desktop_.openedUrls.clear();
    desktop_.errorTexts.clear();
    desktop_.informationTexts.clear();
    desktop_.whileOpen = nullptr;
    trayHost_.setQuietly(true);
}

void ApplicationTest::cleanup() {
    std::remove(settingsFile().c_str());
}

std::unique_ptr<Application> ApplicationTest::startApplication(int trayWaitMs) {
    ApplicationOptions options;
    options.trayHost = &trayHost_;
    options.trayWaitMs = trayWaitMs;
    auto application = std::make_unique<Application>(fake_.platform, desktop_, options);
    starting_ = application.get();
    application->start();
    starting_ = nullptr;
    return application;
}

void ApplicationTest::firstStartShowsTheWindowAndTheHelp_data() {
    QTest::addColumn<QString>("stored");  // the [Main] section's FirstRun line, if any
    QTest::addColumn<bool>("first");

    QTest::newRow("no file") << "" << true;
    QTest::newRow("FirstRun=1") << "FirstRun=1" << true;
    QTest::newRow("FirstRun=0") << "FirstRun=0" << false;
    QTest::newRow("FirstRun=2") << "FirstRun=2" << false;
    QTest::newRow("FirstRun=yes") << "FirstRun=yes" << true;  // not a number: the default 1
}

void ApplicationTest::firstStartShowsTheWindowAndTheHelp() {
    QFETCH(QString, stored);
    QFETCH(bool, first);
    if (!stored.isEmpty()) {
        test::writeFileText(settingsFile(), "[Main]\n" + stored.toStdString() + "\n");
    }

    auto application = startApplication();

    QCOMPARE(application->window()->isVisible(), first);
    QCOMPARE(application->help()->isVisible(), first);
    QVERIFY(application->docked());
    QVERIFY(application->tray()->openEnabled());
    const int expectedFirstRun = first ? 0 : QStringView(stored).mid(9).toInt();
    QCOMPARE(SettingsAccess(settingsFile()).readInteger("Main", "FirstRun", 99),
             stored.isEmpty() || first ? 0 : expectedFirstRun);
    // Only the first start adds the program to the session's autostart entries.
    QCOMPARE(QFile::exists(autostartEntry()), first);
}

void ApplicationTest::iconDocksBeforeTheWindowIsCreated() {
    // A folder where the settings file should be: the first start's record fails with a box.
    QDir().mkpath(QString::fromStdString(settingsFile()));
    bool iconShownWithTheBox = false;
    // The icon's menu can open the window while the box is open.
    desktop_.whileOpen = [&] {
        iconShownWithTheBox =
            starting_->tray()->TrayIcon1()->isVisible() && starting_->tray()->openEnabled();
    };
    auto application = startApplication();
    QVERIFY(!desktop_.errorTexts.isEmpty());
    QVERIFY(iconShownWithTheBox);
    QDir().rmdir(QString::fromStdString(settingsFile()));
}

void ApplicationTest::withoutATrayTheWindowStandsInUntilOneAppears() {
    test::writeFileText(settingsFile(), "[Main]\nFirstRun=0\n");
    trayHost_.setQuietly(false);
    auto application = startApplication();
    MainWindow* window = application->window();
    QVERIFY(!application->docked());
    QVERIFY(application->tray()->openEnabled());
    QVERIFY(window->closeEndsProgram());
    // A later start waits for a tray first; after the wait the window stands in.
    QVERIFY(window->isHidden());
    QVERIFY(test::waitUntil([&] { return window->isVisible(); }, "the window after the wait"));

    // Nothing looks for the tray again and again: the only running timer is the schedule's.
    QList<QTimer*> timers = application->findChildren<QTimer*>();
    timers += window->findChildren<QTimer*>();
    for (const QTimer* timer : timers) {
        QVERIFY2(!timer->isActive() || timer == window->Timer1(), qPrintable(timer->objectName()));
    }

    // The tray arriving hides the stand-in, as a start with the tray there shows no window.
    trayHost_.set(true);
    QVERIFY(application->docked());
    QVERIFY(window->isHidden());
    QVERIFY(!window->closeEndsProgram());

    // A window the user opened stays, whatever the tray does.
    application->tray()->item("Open1")->trigger();
    trayHost_.set(false);
    trayHost_.set(true);
    QVERIFY(window->isVisible());
    window->close();
    QVERIFY(window->isHidden());

    // The tray going away brings the hidden window back, so the program stays reachable.
    trayHost_.set(false);
    QVERIFY(!application->docked());
    QVERIFY(window->isVisible());
    QSignalSpy saved(&application->controller()->settingsBinding(), &SettingsBinding::saved);
    window->close();
    QCOMPARE(saved.count(), 1);  // the close button now saves and ends
    QVERIFY(window->isHidden());
}

void ApplicationTest::aTrayWithinTheWaitShowsNoWindow() {
    test::writeFileText(settingsFile(), "[Main]\nFirstRun=0\n");
    trayHost_.setQuietly(false);
    auto application = startApplication(3600 * 1000);
    const auto* wait = application->findChild<QTimer*>("trayWait");
    QVERIFY(wait != nullptr && wait->isActive());

    trayHost_.set(true);
    QVERIFY(application->docked());
    QVERIFY(!wait->isActive());
    QVERIFY(application->window()->isHidden());
    QVERIFY(!application->window()->closeEndsProgram());
}

void ApplicationTest::aFirstStartsWindowStaysWhenATrayAppears() {
    trayHost_.setQuietly(false);
    auto application = startApplication(3600 * 1000);
    QVERIFY(application->window()->isVisible());
    QVERIFY(application->findChild<QTimer*>("trayWait") == nullptr);
    trayHost_.set(true);
    QVERIFY(application->window()->isVisible());
    QVERIFY(!application->window()->closeEndsProgram());
}

void ApplicationTest::exitSavesAndEnds() {
    test::writeFileText(settingsFile(), "[Main]\nFirstRun=0\n");
    auto application = startApplication();
    application->tray()->item("Open1")->trigger();
    QVERIFY(application->window()->isVisible());
    application->window()->Timer1()->start();
    QSignalSpy saved(&application->controller()->settingsBinding(), &SettingsBinding::saved);

    application->tray()->item("mnuClose")->trigger();

    QCOMPARE(saved.count(), 1);
    QVERIFY(application->window()->isHidden());
    QVERIFY(!application->window()->Timer1()->isActive());
    QVERIFY(!application->tray()->TrayIcon1()->isVisible());
    application->tray()->item("mnuClose")->trigger();
    QCOMPARE(saved.count(), 1);  // ended once
}

void ApplicationTest::exitWithAnUnwritableSettingsFileSaysWhyOnceAndEnds() {
    test::writeFileText(settingsFile(), "[Main]\nFirstRun=0\n");
    auto application = startApplication();
    QVERIFY(desktop_.errorTexts.isEmpty());
    // A folder where the settings file should be: nothing can replace it.
    QFile::remove(QString::fromStdString(settingsFile()));
    QDir().mkpath(QString::fromStdString(settingsFile()));

    application->tray()->item("mnuClose")->trigger();

    QCOMPARE(desktop_.errorTexts.size(), 1);
    const QStringList lines = desktop_.errorTexts.front().split('\n');
    QCOMPARE(lines.front(), QString("Unable to write to KRVANE.INI."));
    QVERIFY2(lines.size() == 2 && lines[1].startsWith(QString::fromStdString(settingsFile())),
             qPrintable(desktop_.errorTexts.front()));
    QVERIFY(!application->tray()->TrayIcon1()->isVisible());
    QVERIFY(application->window()->isHidden());
}

void ApplicationTest::terminationSignalsSaveAndEnd_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void ApplicationTest::terminationSignalsSaveAndEnd() {
    QFETCH(int, signalNumber);
    test::writeFileText(settingsFile(), "[Main]\nFirstRun=0\n");
    auto application = startApplication();
    QSignalSpy saved(&application->controller()->settingsBinding(), &SettingsBinding::saved);
    std::raise(signalNumber);
    QVERIFY(test::waitForSignals(saved, 1, "the save on the signal"));
    QCOMPARE(saved.count(), 1);
    QVERIFY(!application->tray()->TrayIcon1()->isVisible());
}

void ApplicationTest::terminationWhileAStartUpMessageIsOpenSavesAndEnds() {
    // A key that does not read back: the load's message box is open when the signal comes.
    test::writeFileText(settingsFile(), "[Main]\nFirstRun=0\n[Schedule]\nMinuteInterval=x\n");
    desktop_.whileOpen = [this] {
        std::raise(SIGTERM);
        runBoxUntil([this] { return starting_->ended(); });
    };
    auto application = startApplication();
    QCOMPARE(desktop_.errorTexts, QStringList{"'x' is not a valid integer value."});
    QVERIFY(application->ended());
    QVERIFY(application->window()->isHidden());
    QVERIFY(!application->tray()->TrayIcon1()->isVisible());
    QVERIFY(!application->window()->Timer1()->isActive());
    // Saved as the controls show the loaded settings: the bad key's design value.
    QCOMPARE(SettingsAccess(settingsFile()).readText("Schedule", "MinuteInterval", ""), "30");
}

void ApplicationTest::aWalkHeldUpDoesNotHoldUpTheEnd() {
    const QString drive = base_.filePath("drive-c");
    QDir().mkpath(drive);
    fake_.volumes->addDrive('c', drive.toStdString(), 1u << 30, "c: [tree]");
    auto held = std::make_unique<HeldVolumes>(std::move(fake_.platform.volumes));
    HeldVolumes& volumes = *held;
    fake_.platform.volumes = std::move(held);
    test::writeFileText(settingsFile(),
                        "[Main]\nFirstRun=0\n[Settings]\nDrives=0,\n[Scan]\nScanFor=*.tmp,1,\n");
    auto application = startApplication();
    application->window()->Button1()->click();
    QVERIFY(test::waitUntil([&] { return volumes.entered.load(); }, "the walk at the drive"));

    std::raise(SIGTERM);
    QVERIFY(test::waitUntil([&] { return application->ended(); }, "the program's end"));
    // Ended and saved while the walk is still held: the program's end does not wait for it.
    QVERIFY(application->runStillGoing());
    QCOMPARE(SettingsAccess(settingsFile()).readText("Scan", "ScanFor", ""), "*.tmp,1,");

    volumes.release();
    QVERIFY(test::waitUntil([&] { return !application->runStillGoing(); }, "the run's end"));
}

void ApplicationTest::aQuitRequestSavesAndEnds() {
    test::writeFileText(settingsFile(), "[Main]\nFirstRun=0\n");
    auto application = startApplication();
    QSignalSpy saved(&application->controller()->settingsBinding(), &SettingsBinding::saved);
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    QCOMPARE(saved.count(), 1);
}

void ApplicationTest::trayItemsReachTheWindowAndTheWeb() {
    // A journal of the test's own.
    const test::ScopedEnvironment state("XDG_STATE_HOME", base_.filePath("state").toStdString());
    test::writeFileText(settingsFile(), "[Main]\nFirstRun=0\n");
    auto application = startApplication();
    TrayIcon* tray = application->tray();
    QVERIFY(application->window()->isHidden());

    emit tray->doubleClicked();
    QVERIFY(application->window()->isVisible());
    application->window()->hide();
    application->showFromAnotherStart();
    QVERIFY(application->window()->isVisible());

    tray->item("N2")->trigger();
    QVERIFY(application->help()->isVisible());

    for (const char* item : {"M1", "U1", "N6", "N7", "T1"}) {
        tray->item(item)->trigger();
    }
    const QList<QUrl> expected{
        QUrl("http://www.vantrel.example/"), QUrl("http://www.vantrel.example/upgrade/"),
        QUrl("http://www.vantrel.example/products/"), QUrl("http://www.vantrel.example/support/"),
        QUrl("http://www.vantrel.example/support/")};
    QCOMPARE(desktop_.openedUrls, expected);

    // The journal's items: the history, and the undo of the newest clean, run as the window's
    // runs are.
    tray->item("mnuHistory")->trigger();
    QVERIFY(application->controller()->history() != nullptr);
    QVERIFY(application->controller()->history()->isVisible());
    // With no clean in the journal there is nothing to undo; a clean to the Trash offers it
    // when the menu next opens.
    QAction* undo = tray->item("mnuUndoClean");
    emit tray->PopupMenu1()->aboutToShow();
    QVERIFY(!undo->isEnabled());
    {
        const std::unique_ptr<Journal> journal = test::openJournal(Journal::defaultPath());
        QVERIFY(journal != nullptr);
        journal->beginClean(1000, CleanOrigin::Cli, DeleteOption::Trash, {});
    }
    emit tray->PopupMenu1()->aboutToShow();
    QVERIFY(undo->isEnabled());
    QSignalSpy runs(application->controller(), &MainWindowController::runFinished);
    undo->trigger();
    QVERIFY(application->controller()->runs().busy());
    QVERIFY(test::waitForSignals(runs, 1, "the end of the undo"));
    QVERIFY(!application->window()->stat1()->panelText(2).isEmpty());
}

QTEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
