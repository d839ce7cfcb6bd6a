// A stand-in for a desktop's StatusNotifierItem host, for the end-to-end runs: it owns
// org.kde.StatusNotifierWatcher on the session bus and says a host is there. It prints "ready"
// once it owns the name and "registered <service>" for each item. Commands come one a line on
// its standard input: "ping" asks every item for its title and prints "pong <title>" once
// answered (an item's program answers from its event loop, so its start-up is over by then);
// "activate" activates every item as a click on the icon in such a tray does.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>

namespace {

constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";

class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

public slots:
    void RegisterStatusNotifierItem(const QString& serviceOrPath) {
        // An item names its bus service, or only its object path on the caller's connection.
        const bool isPath = serviceOrPath.startsWith(QLatin1Char('/'));
        const QString service = isPath ? message().service() : serviceOrPath;
        const QString path = isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
        items_.append(service + path);
        emit StatusNotifierItemRegistered(service + path);
        std::printf("registered %s\n", qPrintable(service));
        std::fflush(stdout);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierHostRegistered();

public:
    void command(const QString& line) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (const QString& item : items_) {
            const qsizetype slash = item.indexOf(QLatin1Char('/'));
            const QString service = item.left(slash);
            const QString path = item.mid(slash);
            if (line == QLatin1String("ping")) {
                QDBusMessage get = QDBusMessage::createMethodCall(
                    service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("Get"));
                get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Title");
                const QDBusMessage reply = bus.call(get);
                const QVariant title = reply.arguments().value(0);
                std::printf("pong %s\n",
                            qPrintable(title.value<QDBusVariant>().variant().toString()));
            } else if (line == QLatin1String("activate")) {
                QDBusMessage activate = QDBusMessage::createMethodCall(
                    service, path, QStringLiteral("org.kde.StatusNotifierItem"),
                    QStringLiteral("Activate"));
                activate << 0 << 0;
                bus.call(activate);
                std::printf("activated %s\n", qPrintable(service));
            }
            std::fflush(stdout);
        }
    }

private:
    QStringList items_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllContents) ||
        !bus.registerService(QLatin1String(kWatcherService))) {
        std::fprintf(stderr, "cannot own %s on the session bus\n", kWatcherService);
        return 1;
    }
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &watcher, [&] {
        char buffer[256];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            watcher.command(QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "StatusNotifierWatcherStandIn.moc"
