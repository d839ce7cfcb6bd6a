/*
 * Publishes a tray icon on the session bus as an item of the StatusNotifierItem interface, with
 * its menu exported beside it through DBusMenuExporter. The adaptor answers the bus's property
 * reads and method calls and forwards clicks to the item. show() registers the item object, the
 * menu object and a service name, then asks the watcher to add the item; hide() takes all three
 * off the bus. Icon images and the tooltip are marshalled through the two structures and their
 * streaming operators.
 */
#include "app/StatusNotifierItem.h"

#include <unistd.h>

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QtEndian>

#include "app/DBusMenuExporter.h"

namespace korvane {

/// One size of the icon: its width, height and ARGB32 pixels in network byte order.
struct DBusImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

/// The tooltip: an icon name, icon images, a title and a text.
struct DBusToolTip {
    QString iconName;
    QList<DBusImage> images;
    QString title;
    QString text;
};

}  // namespace korvane

// Lets the structures be held in a QVariant and named in Q_PROPERTY; qDBusRegisterMetaType in the
// constructor then ties them to the streaming operators below.
Q_DECLARE_METATYPE(korvane::DBusImage)
Q_DECLARE_METATYPE(korvane::DBusToolTip)

namespace korvane {

// Marshals the image as the D-Bus structure (iiay): two ints, then the pixels as a byte array.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusImage& image) {
    argument.beginStructure();
    argument << image.width << image.height << image.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusImage& image) {
    argument.beginStructure();
    argument >> image.width >> image.height >> image.pixels;
    argument.endStructure();
    return argument;
}

// Marshals the tooltip as (sa(iiay)ss); the image list is written through the DBusImage operator,
// one element at a time.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.images << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.images >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

namespace {

constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kItemPath[] = "/StatusNotifierItem";

// Makes one image for each listed size the icon can render, and leaves out any size that gives a
// null image. Each entry carries the image's own size, which can be smaller than the size asked
// for.
QList<DBusImage> imagesOf(const QIcon& icon) {
    QList<DBusImage> images;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            continue;
        }
        DBusImage converted{image.width(), image.height(), {}};
        converted.pixels.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(converted.pixels.data());
        for (int row = 0; row < image.height(); ++row) {
            const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(row));
            // Swapping to big-endian puts alpha first in memory: 0xFF102030, stored on a
            // little-endian machine as 30 20 10 FF, is written out as FF 10 20 30.
            for (int column = 0; column < image.width(); ++column) {
                *out++ = qToBigEndian(in[column]);
            }
        }
        images.append(converted);
    }
    return images;
}

// The interface as the bus sees it.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(QList<korvane::DBusImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(QList<korvane::DBusImage> OverlayIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(QList<korvane::DBusImage> AttentionIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(korvane::DBusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    // The images are rendered once here, so every IconPixmap read returns this same list.
    explicit StatusNotifierItemAdaptor(StatusNotifierItem& item)
        : QDBusAbstractAdaptor(&item), item_(item), images_(imagesOf(item.icon())) {}

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("korvane"); }
    QString title() const { return QGuiApplication::applicationDisplayName(); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString emptyText() const { return {}; }
    QList<DBusImage> iconPixmap() const { return images_; }
    QList<DBusImage> noImages() const { return {}; }
    // Only the title slot carries the item's tooltip text; the icon name, the images and the body
    // stay empty.
    DBusToolTip toolTip() const { return {{}, {}, item_.toolTip(), {}}; }
    // A click on the icon activates the item (the program opens its window); the menu is
    // the item's context menu, for the right button.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(QLatin1String(DBusMenuExporter::kPath)); }

public slots:
    void Activate(int, int) { item_.activate(); }
    void SecondaryActivate(int, int) {}
    // The host passes the point at which to open the menu, and the item pops its own menu up
    // there.
    void ContextMenu(int x, int y) { item_.showContextMenu(QPoint(x, y)); }
    void Scroll(int, const QString&) {}

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    StatusNotifierItem& item_;
    QList<DBusImage> images_;
};

}  // namespace

// The watcher's name is checked on the bus first, so a missing watcher gives false without a
// failing call; otherwise the watcher's IsStatusNotifierHostRegistered property is the answer.
bool statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QLatin1String(kWatcherService);
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(service).value()) {
        return false;
    }
    QDBusInterface watcher(service, QLatin1String(kWatcherPath), service, bus);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

// The service name carries the process id, so two running programs never ask for the same name.
StatusNotifierItem::StatusNotifierItem(QMenu& menu, const QIcon& icon, const QString& toolTip,
                                       QObject* parent)
    : QObject(parent),
      menu_(menu),
      icon_(icon),
      toolTip_(toolTip),
      exporter_(new DBusMenuExporter(menu, this)),
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(::getpid())) {
    // The meta types are registered on the first construction only, before any of the adaptor's
    // properties can be read over the bus.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusImage>();
        qDBusRegisterMetaType<QList<DBusImage>>();
        qDBusRegisterMetaType<DBusToolTip>();
        return true;
    }();
    (void)registered;
    new StatusNotifierItemAdaptor(*this);
    exportDBusMenu(*exporter_);
    connect(exporter_, &DBusMenuExporter::menuOpened, this, &StatusNotifierItem::menuOpened);
}

StatusNotifierItem::~StatusNotifierItem() {
    hide();
}

bool StatusNotifierItem::show() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    // Registration happens once while the item is hidden. If any of the three steps fails, hide()
    // undoes the others. A repeated show() skips this part and only asks the watcher again.
    if (!shown_) {
        if (!bus.registerObject(QLatin1String(kItemPath), this) ||
            !bus.registerObject(QLatin1String(DBusMenuExporter::kPath), exporter_) ||
            !bus.registerService(serviceName_)) {
            hide();
            return false;
        }
        shown_ = true;
    }
    // Asynchronous: a watcher that is slow to answer must not hold up the program.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QLatin1String(kWatcherService), QLatin1String(kWatcherPath), QLatin1String(kWatcherService),
        QStringLiteral("RegisterStatusNotifierItem"));
    request << serviceName_;
    bus.asyncCall(request);
    return true;
}

void StatusNotifierItem::hide() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Releasing the name is what tells the watcher the item has gone.
    bus.unregisterService(serviceName_);
    bus.unregisterObject(QLatin1String(kItemPath));
    bus.unregisterObject(QLatin1String(DBusMenuExporter::kPath));
    shown_ = false;
}

void StatusNotifierItem::showContextMenu(const QPoint& at) {
    // Emitted before popup(), which returns at once, so listeners learn of a menu opened here just
    // as they do from the exporter's menuOpened.
    emit menuOpened();
    menu_.popup(at);
}

}  // namespace korvane

#include "StatusNotifierItem.moc"
