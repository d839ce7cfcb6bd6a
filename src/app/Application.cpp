#include "app/Application.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/Autostart.h"
#include "app/HelpWindow.h"
#include "app/MainWindowWiring.h"
#include "app/SessionEnd.h"
#include "app/TrayHost.h"
#include "app/TrayIcon.h"
#include "app/WebSite.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SettingsBinding.h"
#include "platform/Folders.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopServices.h"
#include "settings/UserError.h"

namespace korvane {
namespace {

// The running application, for the last-chance save when the process exits from inside Qt
// (the display connection breaking makes Qt call exit()).
Application* runningApplication = nullptr;

}  // namespace

Application::Application(const Platform& platform, DesktopServices& desktop,
                         ApplicationOptions options)
    : platform_(platform), desktop_(desktop), options_(std::move(options)) {
    trayHost_ = options_.trayHost ? options_.trayHost : new SystemTrayHost(this);
    if (options_.program.isEmpty()) {
        options_.program = QCoreApplication::applicationFilePath();
    }
}

Application::~Application() {
    if (runningApplication == this) {
        runningApplication = nullptr;
    }
    qApp->removeEventFilter(this);
    delete help_;
    delete window_;
}

void Application::start() {
    sessionEnd_ = new SessionEnd(this);
    connect(sessionEnd_, &SessionEnd::ending, this, &Application::endSession);

    tray_ = new TrayIcon(this);
    connect(tray_, &TrayIcon::openRequested, this, [this] {
        if (window_ != nullptr) {
            showMainWindow(false);
        }
    });
    connect(tray_, &TrayIcon::doubleClicked, this, [this] {
        if (window_ == nullptr) {
            return;
        }
        if (tray_->openEnabled()) {
            showMainWindow(false);
        }
        window_->activateWindow();
    });
    connect(tray_, &TrayIcon::exitRequested, this, &Application::exitProgram);
    connect(tray_, &TrayIcon::undoLastCleanRequested, this, [this] {
        if (wiring_ != nullptr)
            wiring_->controller().undoLastClean();
    });
    connect(tray_, &TrayIcon::historyRequested, this, [this] {
        if (wiring_ != nullptr)
            wiring_->controller().showHistory();
    });
    connect(tray_, &TrayIcon::webPageRequested, this,
            [this](const QString& path) { desktop_.openUrl(webPageUrl(path)); });
    // The icon is in the notification area before any window exists, so a message shown
    // while the window is created already has the program's icon beside it, and its menu
    // can open the window.
    connect(trayHost_, &TrayHost::changed, this, &Application::checkTray);
    checkTray();
    tray_->setOpenEnabled(true);

    window_ = new MainWindow(platform_, desktop_);
    // Owned by the window: loads, saves and runs everything the window's controls ask for.
    wiring_ = new MainWindowWiring(*window_);
    help_ = new HelpWindow(desktop_);
    connect(tray_, &TrayIcon::helpTopicRequested, help_, &HelpWindow::showTopic);
    connect(window_, &MainWindow::helpTopicRequested, help_, &HelpWindow::showTopic);
    connect(window_, &MainWindow::exitRequested, this, &Application::exitProgram);
    connect(&wiring_->controller().settingsBinding(), &SettingsBinding::firstStarted, this,
            &Application::addToAutostart);
    // "Undo Last Clean" is offered while there is a clean to undo: asked when the menu opens
    // (korvane-cli may have cleaned meanwhile) and after each of the window's runs.
    const auto offerUndo = [this] {
        tray_->setUndoEnabled(wiring_->controller().canUndoLastClean());
    };
    connect(tray_, &TrayIcon::menuShowing, this, offerUndo);
    connect(&wiring_->controller(), &MainWindowController::runFinished, this, offerUndo);
    offerUndo();

    qApp->installEventFilter(this);
    runningApplication = this;
    static const bool registered = std::atexit(&Application::saveAtProcessExit) == 0;
    (void)registered;

    wiring_->controller().formCreate();
    if (ended_) {
        // Ended while a start-up message was open: it has saved and asked the loop to end.
        return;
    }

    window_->setCloseEndsProgram(!docked_);
    if (!docked_ && window_->isHidden()) {
        // A later start at log-in often comes before the panel has its tray: wait a while for
        // one before the window stands in for the icon.
        trayWait_ = new QTimer(this);
        trayWait_->setObjectName(QStringLiteral("trayWait"));
        trayWait_->setSingleShot(true);
        connect(trayWait_, &QTimer::timeout, this, [this] {
            if (!docked_ && !ended_ && window_->isHidden()) {
                standIn();
            }
        });
        trayWait_->start(options_.trayWaitMs);
    }
}

void Application::addToAutostart() {
    const std::string folder = platform_.folders->autostartDirectory();
    try {
        if (writeAutostartEntry(folder, options_.program.toStdString()) ==
            AutostartWrite::Written) {
            std::fprintf(stderr, "korvane: will start at log-in (%s/%s)\n", folder.c_str(),
                         autostartFileName().c_str());
        }
    } catch (const std::exception& error) {
        // The program runs all the same; only the start at log-in is missing.
        std::fprintf(stderr, "korvane: %s\n", error.what());
    }
}

void Application::checkTray() {
    const TrayArea area = trayHost_->area();
    // A StatusNotifierItem registers again: the watcher may have been replaced.
    if (area != tray_->docked() || area == TrayArea::StatusNotifier) {
        tray_->dock(area);
    }
    const bool docked = tray_->docked() != TrayArea::None;
    if (docked == docked_) {
        return;
    }
    docked_ = docked;
    if (window_ == nullptr || ended_) {
        return;
    }
    window_->setCloseEndsProgram(!docked);
    if (docked) {
        if (trayWait_ != nullptr) {
            trayWait_->stop();
        }
        if (standingIn_) {
            // As a start with the tray there would have been: the icon only.
            standingIn_ = false;
            window_->hide();
        }
    } else if (window_->isHidden()) {
        standIn();
    }
}

void Application::standIn() {
    // With nowhere to put the icon, the window is the only way to reach the program.
    showMainWindow(true);
    standingIn_ = true;
}

MainWindowController* Application::controller() const {
    return wiring_ != nullptr ? &wiring_->controller() : nullptr;
}

bool Application::runStillGoing() const {
    return wiring_ != nullptr && wiring_->controller().walkStillGoing();
}

void Application::showMainWindow(bool activate) {
    // Asked for: the window stays when a tray arrives.
    standingIn_ = false;
    window_->showOnTop(activate);
}

void Application::showFromAnotherStart() {
    if (tray_ && tray_->openEnabled()) {
        showMainWindow(true);
    }
}

void Application::exitProgram() {
    if (ended_) {
        return;
    }
    QCoreApplication::processEvents();
    // A settings file that cannot be written is said once, and the program still ends: a
    // program that stays because of it could only be ended by force.
    try {
        wiring_->controller().saveSettings();
    } catch (const std::exception& error) {
        desktop_.showError(QString::fromStdString(messageWithDetail(error)));
    }
    if (!ended_) {
        finish();
    }
}

void Application::endSession(const QString& reason) {
    if (ended_) {
        return;
    }
    saveQuietly(reason);
    finish();
}

void Application::saveQuietly(const QString& reason) {
    if (wiring_ == nullptr) {
        return;
    }
    try {
        wiring_->controller().saveSettings();
    } catch (const std::exception& error) {
        // No box: nobody may be there to answer it, and the session must not wait.
        std::fprintf(stderr, "korvane: %s: the settings were not saved: %s\n", qPrintable(reason),
                     error.what());
    }
}

void Application::finish() {
    ended_ = true;
    if (wiring_ != nullptr) {
        // Asks a running scan or clean to stop, without waiting: a walk held up by the system
        // (a dead network share) must not hold up the end of the program.
        wiring_->controller().shutdown();
    }
    if (window_ != nullptr) {
        window_->hide();
    }
    if (help_ != nullptr) {
        help_->hide();
    }
    tray_->dock(TrayArea::None);
    if (trayWait_ != nullptr) {
        trayWait_->stop();
    }
    QCoreApplication::exit(0);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // A request to quit from outside (the session manager's "die") ends the program here,
    // since the main window refuses to close.
    if (event->type() == QEvent::Quit && watched == qApp) {
        endSession(QStringLiteral("quit"));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void Application::saveAtProcessExit() {
    if (runningApplication && !runningApplication->ended_) {
        runningApplication->ended_ = true;
        runningApplication->saveQuietly(QStringLiteral("exit"));
    }
}

}  // namespace korvane
