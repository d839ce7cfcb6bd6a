// Whether a notification area is there to hold the program's icon, and news of one coming or
// going. The program asks the display server and the session bus to tell it, so it sleeps while
// nothing changes; tests hand over a tray host they switch themselves.
#pragma once

#include <QObject>

namespace korvane {

class TrayHost : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Whether a notification area is there now.
    virtual bool available() const = 0;
    /// Whether the notification area is a StatusNotifierItem host, which reports a click on
    /// the icon as an activation rather than as a double click.
    virtual bool statusNotifier() const { return false; }

signals:
    /// A notification area may have come or gone: ask available() again.
    void changed();
};

/// The desktop's notification areas: an X11 system tray, whose manager selection the X server
/// reports as it changes hands, and a StatusNotifierItem host on the session bus.
class SystemTrayHost : public TrayHost {
    Q_OBJECT

public:
    explicit SystemTrayHost(QObject* parent = nullptr);
    ~SystemTrayHost() override;

    bool available() const override;
    bool statusNotifier() const override;

private:
    class X11Selection;
    X11Selection* x11_ = nullptr;
};

}  // namespace korvane
