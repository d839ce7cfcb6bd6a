// Whether a notification area is there to hold the program's icon, and news of one coming or
// going. The program asks the display server and the session bus to tell it, so it sleeps while
// nothing changes; tests hand over a tray host they switch themselves.
#pragma once

#include <QObject>

namespace korvane {

/// The kind of notification area there is: none, an X11 system tray, or a StatusNotifierItem
/// host on the session bus (preferred where both are there).
enum class TrayArea { None, X11, StatusNotifier };

class TrayHost : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// The notification area there is now.
    virtual TrayArea area() const = 0;

signals:
    /// A notification area may have come or gone: ask area() again.
    void changed();
};

/// The desktop's notification areas: an X11 system tray, whose manager selection the X server
/// reports as it changes hands, and a StatusNotifierItem host on the session bus.
class SystemTrayHost : public TrayHost {
    Q_OBJECT

public:
    explicit SystemTrayHost(QObject* parent = nullptr);
    ~SystemTrayHost() override;

    TrayArea area() const override;

private:
    class X11Selection;
    X11Selection* x11_ = nullptr;
};

}  // namespace korvane
