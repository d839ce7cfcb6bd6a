/*
 * Publishes a QMenu on the session bus through the com.canonical.dbusmenu interface, so that a
 * notification area can draw the menu itself. The exporter gives each action a fixed integer id,
 * builds layouts and property maps from the live QActions on request, and turns the host's events
 * back into triggers and a menuOpened signal. The adaptor does no work of its own and passes every
 * bus call to the exporter. exportDBusMenu registers the marshalled types once and then attaches a
 * new adaptor. Any change to a watched action raises the revision and announces the whole layout
 * as updated.
 */
#include "app/DBusMenuExporter.h"

#include <QAction>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMenu>
#include <QMetaObject>

namespace korvane {

/// The properties of one entry, as GetGroupProperties answers: (ia{sv}).
struct DBusMenuItem {
    int id = 0;
    QVariantMap properties;
};

/// One event of EventGroup: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

}  // namespace korvane

// These declarations let QVariant::fromValue wrap a child layout and let qdbus_cast read one back,
// which the recursive layout marshalling below needs.
Q_DECLARE_METATYPE(korvane::DBusMenuLayout)
Q_DECLARE_METATYPE(korvane::DBusMenuItem)
Q_DECLARE_METATYPE(korvane::DBusMenuEvent)

namespace korvane {

// Marshalled as (ia{sv}av), with each child wrapped in a variant that holds its own structure.
// Declaring the array's element type up front keeps the signature av even when there are no
// children.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayout& child : item.children) {
        argument << QDBusVariant(QVariant::fromValue(child));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// The children are cleared first, so a reused item keeps no children from an earlier read.
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.children.push_back(qdbus_cast<DBusMenuLayout>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace {

// The interface as the bus sees it; every call goes to the exporter.
class DBusMenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // The adaptor's parent is the exporter, so it is deleted with it. The exporter's layoutUpdated
    // is passed on as the bus signal LayoutUpdated.
    explicit DBusMenuAdaptor(DBusMenuExporter& exporter)
        : QDBusAbstractAdaptor(&exporter), exporter_(exporter) {
        connect(&exporter, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
    }

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    // The revision is returned with the layout, so the host can compare it with the one carried by
    // LayoutUpdated.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   korvane::DBusMenuLayout& layout) {
        layout = exporter_.layout(parentId, recursionDepth, propertyNames);
        return exporter_.revision();
    }

    // An id the exporter does not know gets an empty property map, not an error.
    QList<korvane::DBusMenuItem> GetGroupProperties(const QList<int>& ids,
                                                    const QStringList& propertyNames) {
        QList<DBusMenuItem> items;
        for (int id : ids) {
            items.append({id, exporter_.properties(id, propertyNames)});
        }
        return items;
    }

    QDBusVariant GetProperty(int id, const QString& name) {
        return QDBusVariant(exporter_.properties(id, {name}).value(name));
    }

    // The event's data and timestamp are not used.
    void Event(int id, const QString& eventId, const QDBusVariant&, uint) {
        exporter_.event(id, eventId);
    }

    // The answer lists only the ids the exporter rejected. Known ids are handled and left out.
    QList<int> EventGroup(const QList<korvane::DBusMenuEvent>& events) {
        QList<int> unknown;
        for (const DBusMenuEvent& event : events) {
            if (!exporter_.event(event.id, event.eventId)) {
                unknown.append(event.id);
            }
        }
        return unknown;
    }

    // Every id answers false. The only effect is the menuOpened signal for the root menu.
    bool AboutToShow(int id) {
        exporter_.aboutToShow(id);
        return false;
    }

    // Every id is accepted: both the answer and idErrors come back empty.
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        for (int id : ids) {
            exporter_.aboutToShow(id);
        }
        idErrors.clear();
        return {};
    }

signals:
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    DBusMenuExporter& exporter_;
};

}  // namespace

DBusMenuExporter::DBusMenuExporter(QMenu& menu, QObject* parent) : QObject(parent), menu_(menu) {
    watch(menu_);
}

// Walks the submenus recursively. Each action gets its id here and a connection that raises the
// revision on any change and reports parent 0, so the host reloads from the root.
void DBusMenuExporter::watch(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        idOf(action);
        connect(action, &QAction::changed, this, [this] {
            ++revision_;
            emit layoutUpdated(revision_, 0);
        });
        if (action->menu() != nullptr) {
            watch(*action->menu());
        }
    }
}

// Ids follow the order in which actions are first seen, as the map size plus one. The first action
// gets 1 and the third gets 3. The maps are never pruned, so an id stays tied to its action.
int DBusMenuExporter::idOf(QAction* action) {
    const auto found = ids_.constFind(action);
    if (found != ids_.constEnd()) {
        return *found;
    }
    const int id = static_cast<int>(ids_.size()) + 1;  // 0 is the menu itself
    ids_.insert(action, id);
    actions_.insert(id, action);
    return id;
}

// A null action stands for the root menu. A separator reports only its type and visibility. An
// empty names list returns everything. Otherwise only the names the entry has are kept: {"label",
// "icon-name"} gives just the label.
QVariantMap DBusMenuExporter::propertiesOf(QAction* action, const QStringList& names) const {
    QVariantMap all;
    if (action == nullptr) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (action->isSeparator()) {
        all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        all.insert(QStringLiteral("visible"), action->isVisible());
    } else {
        all.insert(QStringLiteral("label"), dbusMenuLabel(action->text()));
        all.insert(QStringLiteral("enabled"), action->isEnabled());
        all.insert(QStringLiteral("visible"), action->isVisible());
        if (action->menu() != nullptr) {
            all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        }
    }
    if (names.isEmpty()) {
        return all;
    }
    QVariantMap chosen;
    for (const QString& name : names) {
        if (all.contains(name)) {
            chosen.insert(name, all.value(name));
        }
    }
    return chosen;
}

// The recursion stops only when depth reaches exactly 0. A depth of 1 gives the children without
// their own children. A depth of -1 goes -2, -3 and so on, never reaching 0, so the whole tree
// comes back. Children met here for the first time get their ids now.
DBusMenuLayout DBusMenuExporter::layoutOf(QAction* action, int id, QMenu* submenu, int depth,
                                          const QStringList& names) {
    DBusMenuLayout item;
    item.id = id;
    item.properties = propertiesOf(action, names);
    if (submenu == nullptr || depth == 0) {
        return item;
    }
    for (QAction* child : submenu->actions()) {
        item.children.push_back(layoutOf(child, idOf(child), child->menu(), depth - 1, names));
    }
    return item;
}

// An unknown id yields an item with that id and nothing else.
DBusMenuLayout DBusMenuExporter::layout(int id, int depth, const QStringList& names) {
    if (id == 0) {
        return layoutOf(nullptr, 0, &menu_, depth, names);
    }
    QAction* action = actions_.value(id);
    if (action == nullptr) {
        return {id, {}, {}};
    }
    return layoutOf(action, id, action->menu(), depth, names);
}

QVariantMap DBusMenuExporter::properties(int id, const QStringList& names) {
    if (id == 0) {
        return propertiesOf(nullptr, names);
    }
    QAction* action = actions_.value(id);
    return action != nullptr ? propertiesOf(action, names) : QVariantMap{};
}

// Returns false only for an id with no action. For the root menu, only "opened" has an effect. A
// click on an entry that holds a submenu is accepted and ignored.
bool DBusMenuExporter::event(int id, const QString& eventId) {
    if (id == 0) {
        if (eventId == QLatin1String("opened")) {
            emit menuOpened();
        }
        return true;
    }
    QAction* action = actions_.value(id);
    if (action == nullptr) {
        return false;
    }
    if (eventId == QLatin1String("clicked") && action->menu() == nullptr) {
        // After the host's call has been answered, as a click in a menu triggers on release.
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    }
    return true;
}

// Between this and an "opened" event, the same opening of the root menu can emit menuOpened twice.
void DBusMenuExporter::aboutToShow(int id) {
    if (id == 0) {
        emit menuOpened();
    }
}

// The static local runs the type registration once per process, before the first adaptor exists.
// Each call then attaches another adaptor to the exporter.
void exportDBusMenu(DBusMenuExporter& exporter) {
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<QList<DBusMenuItem>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    (void)registered;
    new DBusMenuAdaptor(exporter);
}

// Turns a Qt caption into a dbusmenu label. A single ampersand becomes the underscore that marks
// the access key, "&&" becomes a literal ampersand, and a literal underscore is doubled. Example:
// "Save && &Exit_now" becomes "Save & _Exit__now".
QString dbusMenuLabel(const QString& caption) {
    QString label;
    label.reserve(caption.size());
    for (qsizetype index = 0; index < caption.size(); ++index) {
        const QChar character = caption.at(index);
        if (character == QLatin1Char('&')) {
            // "&&" is a literal ampersand; a single one marks the access key.
            if (index + 1 < caption.size() && caption.at(index + 1) == QLatin1Char('&')) {
                label += QLatin1Char('&');
                ++index;
            } else {
                label += QLatin1Char('_');
            }
        } else if (character == QLatin1Char('_')) {
            label += QStringLiteral("__");
        } else {
            label += character;
        }
    }
    return label;
}

}  // namespace korvane

#include "DBusMenuExporter.moc"
