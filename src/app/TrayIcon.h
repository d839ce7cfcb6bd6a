// The program's icon in the notification area and its menu. It owns both and tells the
// application what the user chose; it shows no window of its own. The icon goes into an X11
// system tray through Qt, or onto the session bus as a StatusNotifierItem of its own, which
// can register with a watcher whenever one appears.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

#include "app/TrayHost.h"

class QAction;
class QMenu;

namespace korvane {

class StatusNotifierItem;

class TrayIcon : public QObject {
    Q_OBJECT

public:
    /// The icon's tooltip.
    static constexpr char kToolTip[] = "Vantrel Korvane - Right Click for Options";
    /// Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    /// `clock` times the menu's opening against a choice in it; a steady clock when empty.
    explicit TrayIcon(QObject* parent = nullptr, Clock clock = {});
    ~TrayIcon() override;

    /// The tray menu: "&Open", "&Undo Last Clean", "H&istory...", the help and web submenus,
    /// "&Exit".
    QMenu* PopupMenu1() const { return menu_.get(); }
    QSystemTrayIcon* TrayIcon1() const { return icon_; }
    StatusNotifierItem* statusNotifierItem() const { return item_; }
    /// A menu item by its name (Open1, mnuUndoClean, mnuHistory, G1, N2, T1, M1, U1, N6, N7,
    /// mnuClose, Help1, ...).
    QAction* item(const QString& name) const;

    /// Whether "&Undo Last Clean" is offered: only while there is a clean to undo.
    void setUndoEnabled(bool enabled);
    /// Enables "&Open"; it is disabled until the tray's creation is done.
    void setOpenEnabled(bool enabled);
    bool openEnabled() const;
    /// Puts the icon into the notification area of that kind, or takes it out (None). Qt's
    /// tray icon goes into an X11 tray only where Qt did not pick the session bus for it.
    void dock(TrayArea area);
    /// Whether Qt's own tray icon goes into an X11 system tray: Qt decides once, on the first
    /// tray icon of the run, and takes the session bus when a StatusNotifierItem host was
    /// there then.
    bool x11Usable() const { return x11Usable_; }
    /// The notification area the icon sits in.
    TrayArea docked() const { return docked_; }

    /// A StatusNotifierItem host has just opened the menu (it said so, or, while the icon is
    /// such an item, a pop-up window appeared on the X11 screen): a choice within the
    /// double-click time from now is the second click of a double click on the icon, and is
    /// ignored.
    void menuOpened();

signals:
    /// "&Open".
    void openRequested();
    /// "&Undo Last Clean".
    void undoLastCleanRequested();
    /// The menu is about to show, or a host has just opened it: the states of its items are
    /// asked for now.
    void menuShowing();
    /// "H&istory...".
    void historyRequested();
    /// A double click on the icon in an X11 tray, or an activation of the StatusNotifierItem
    /// (a host's click on the icon).
    void doubleClicked();
    /// "&Getting Started" or "&How to use Korvane": the help topic to show.
    void helpTopicRequested(const QString& topic);
    /// One of the web items: the path of the page on the maker's web site.
    void webPageRequested(const QString& path);
    /// "&Exit".
    void exitRequested();

private:
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     std::function<void()> chosen);
    bool choiceCounts() const;

    Clock clock_;
    std::optional<qint64> menuOpenedAt_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
    StatusNotifierItem* item_ = nullptr;
    QAction* open1_ = nullptr;
    QAction* undo_ = nullptr;
    bool x11Usable_ = true;
    TrayArea docked_ = TrayArea::None;
};

}  // namespace korvane
