// The tray menu as a menu on the session bus (com.canonical.dbusmenu), for notification areas
// that draw an item's menu themselves. Hosts ask for the layout, show it, and send back which
// entry was clicked; the entry's action is then triggered as a click in the menu would.
#pragma once

#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <vector>

class QAction;
class QMenu;

namespace korvane {

/// One entry of the menu and the entries under it, as the protocol sends a layout.
struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    std::vector<DBusMenuLayout> children;
};

class DBusMenuExporter : public QObject {
    Q_OBJECT

public:
    /// The object path hosts are told the menu is at.
    static constexpr char kPath[] = "/MenuBar";

    /// `menu` must outlive the exporter; its entries are read whenever a host asks.
    explicit DBusMenuExporter(QMenu& menu, QObject* parent = nullptr);

    /// The layout under the entry `id` (0: the whole menu), `depth` levels down (-1: all),
    /// with only the named properties (none named: all of them).
    DBusMenuLayout layout(int id, int depth, const QStringList& propertyNames);
    /// The properties of the entry `id`; empty for an entry that does not exist.
    QVariantMap properties(int id, const QStringList& propertyNames);
    /// A host's event on an entry: "clicked" triggers its action, "opened" on the menu itself
    /// says the host has opened the menu. Returns false when there is no such entry.
    bool event(int id, const QString& eventId);
    /// The host is about to show the entry's submenu (0: the menu itself).
    void aboutToShow(int id);
    /// Grows by one whenever an entry changes, as the protocol's layout revision.
    uint revision() const { return revision_; }

    /// The entry id of an action, given once and kept for the run.
    int idOf(QAction* action);

signals:
    /// The host opened the menu.
    void menuOpened();
    /// The layout changed (an entry was enabled, renamed, ...); hosts ask for it again.
    void layoutUpdated(uint revision, int parentId);

private:
    void watch(QMenu& menu);
    QVariantMap propertiesOf(QAction* action, const QStringList& propertyNames) const;
    DBusMenuLayout layoutOf(QAction* action, int id, QMenu* submenu, int depth,
                            const QStringList& propertyNames);

    QMenu& menu_;
    QHash<QAction*, int> ids_;
    QHash<int, QAction*> actions_;
    uint revision_ = 1;
};

/// Puts the exporter on the session bus's interface com.canonical.dbusmenu; it owns the
/// adaptor it creates. Register `exporter` at DBusMenuExporter::kPath afterwards.
void exportDBusMenu(DBusMenuExporter& exporter);

/// A menu caption with its access key in the protocol's form: "&Open" becomes "_Open".
QString dbusMenuLabel(const QString& caption);

}  // namespace korvane
