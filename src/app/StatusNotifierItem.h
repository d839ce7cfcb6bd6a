// The program's icon as a StatusNotifierItem on the session bus, for notification areas that
// take items from org.kde.StatusNotifierWatcher (KDE Plasma, Xfce's plugin, Wayland panels).
// It registers whenever asked, so a watcher that appears after the program started gets the
// icon too. Its properties tell hosts that a click activates the item (the program opens its
// window) and that the menu is the item's context menu.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

class QMenu;

namespace korvane {

class DBusMenuExporter;

/// Whether a StatusNotifierItem host is registered with the session bus's watcher: the same
/// question Qt's own tray icon asks when it picks its way into the notification area.
bool statusNotifierHostRegistered();

class StatusNotifierItem : public QObject {
    Q_OBJECT

public:
    /// `menu` is the item's context menu and must outlive the item.
    StatusNotifierItem(QMenu& menu, const QIcon& icon, const QString& toolTip,
                       QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    /// Puts the item on the session bus and registers it with the watcher; once on the bus,
    /// only registers again (a watcher that came back). False without a session bus.
    bool show();
    /// Takes the item off the bus; the watcher drops it.
    void hide();
    bool shown() const { return shown_; }
    /// The item's own name on the bus.
    QString serviceName() const { return serviceName_; }

    const QIcon& icon() const { return icon_; }
    const QString& toolTip() const { return toolTip_; }
    DBusMenuExporter& menuExporter() const { return *exporter_; }

    /// What the host asked for. A click on the icon: Activate.
    void activate() { emit activated(); }
    /// The context menu, where the host draws no menu of its own, at a point on the screen.
    void showContextMenu(const QPoint& at);

signals:
    /// The host activated the item: a click on the icon.
    void activated();
    /// The host opened the item's menu, or asked for the context menu.
    void menuOpened();

private:
    QMenu& menu_;
    QIcon icon_;
    QString toolTip_;
    DBusMenuExporter* exporter_;
    QString serviceName_;
    bool shown_ = false;
};

}  // namespace korvane
