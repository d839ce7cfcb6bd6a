// Tells when a pop-up window (a menu) appears anywhere on the X11 screen. A notification area
// that draws an item's menu itself from the exported menu tells the item over the bus when it
// first opens the menu, but keeps the menu and says nothing when it opens it again; the X
// server still reports the menu's window as it is mapped. The watch has its own connection to
// the display, so the event mask it sets on the root window is its own.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace korvane {

class PopupWatch : public QObject {
    Q_OBJECT

public:
    /// Connects to the display in DISPLAY; without one (Wayland, offscreen) it never reports.
    explicit PopupWatch(QObject* parent = nullptr);
    ~PopupWatch() override;

signals:
    /// A pop-up window (override-redirect: a menu, a tooltip) was just mapped.
    void popupShown();

private:
    void readEvents();

    struct Connection;
    Connection* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace korvane
