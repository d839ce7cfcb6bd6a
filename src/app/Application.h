// The resident program: creates, in this order, the watcher of the session's end, the tray
// icon (docked at once where a notification area is there) and the main window; opens the main
// window, the help and the web pages from the tray; and ends the program on "&Exit", at the end
// of the session or on a termination signal, saving the settings first.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QTimer;

namespace korvane {

class DesktopServices;
class HelpWindow;
class MainWindow;
class MainWindowController;
class MainWindowWiring;
class SessionEnd;
class TrayHost;
class TrayIcon;
struct Platform;

struct ApplicationOptions {
    /// The notification area the icon goes into; the desktop's when null. Not owned.
    TrayHost* trayHost = nullptr;
    /// The program the autostart entry starts; empty: this program's executable.
    QString program;
    /// How long a later start without a notification area waits for one before it shows the
    /// window in the icon's stead, in milliseconds.
    int trayWaitMs = 5000;
};

class Application : public QObject {
    Q_OBJECT

public:
    /// `platform` and `desktop` must outlive the application.
    Application(const Platform& platform, DesktopServices& desktop,
                ApplicationOptions options = {});
    ~Application() override;

    /// Creates the icon and docks it, then the windows, and handles the first start (which
    /// also adds the program to the session's autostart entries); without a notification area
    /// the main window is shown instead, on a later start after a bounded wait for one. A
    /// window shown in the icon's stead is hidden again once a notification area appears. When the
    /// program was ended meanwhile (a termination signal while a start-up message was open),
    /// ended() is true and there is no event loop to run.
    void start();
    /// Whether the program has ended: saved, hidden and asked the event loop to end.
    bool ended() const { return ended_; }
    /// Whether a scan's walk has been asked to stop but is still running, held up by the
    /// system; the process then ends without waiting for it.
    bool runStillGoing() const;

    /// "&Exit": saves the settings and ends the program. A failed save is reported and the
    /// program goes on running, with nothing lost.
    void exitProgram();
    /// The end of the session: saves the settings (a failure goes to the log only) and ends
    /// the program at once, asking nothing.
    void endSession(const QString& reason);
    /// Shows the main window for another start of the program.
    void showFromAnotherStart();

    TrayIcon* tray() const { return tray_; }
    MainWindow* window() const { return window_; }
    /// The window's commands and settings; null before start().
    MainWindowController* controller() const;
    HelpWindow* help() const { return help_; }
    SessionEnd* sessionEnd() const { return sessionEnd_; }
    /// True while the icon sits in a notification area.
    bool docked() const { return docked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addToAutostart();
    void checkTray();
    void standIn();
    void showMainWindow(bool activate);
    void saveQuietly(const QString& reason);
    void finish();
    static void saveAtProcessExit();

    const Platform& platform_;
    DesktopServices& desktop_;
    ApplicationOptions options_;
    SessionEnd* sessionEnd_ = nullptr;
    TrayIcon* tray_ = nullptr;
    MainWindow* window_ = nullptr;
    MainWindowWiring* wiring_ = nullptr;
    HelpWindow* help_ = nullptr;
    TrayHost* trayHost_ = nullptr;
    QTimer* trayWait_ = nullptr;
    bool docked_ = false;
    // The window is shown only because there is no notification area.
    bool standingIn_ = false;
    bool ended_ = false;
};

}  // namespace korvane
