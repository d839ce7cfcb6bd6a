// The notice after a timed clean, told to a stand-in notification server on a session bus of
// the test's own: the count and the space, an "Undo" action only where the server shows
// actions, the undo of that clean when the action of our notification is invoked (and of no
// other), and nothing at all after a clean that cleaned nothing or with the notice turned off.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <memory>
#include <vector>

#include "mainwindow/TimedCleanNotice.h"
#include "support/EventWait.h"

using namespace korvane;

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// What a notification server is asked, answered as a server would.
class NotificationServerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString summary;
        QString body;
        QStringList actions;
    };

    QStringList capabilities;
    QList<Notice> notices;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        notices.append({summary, body, actions});
        return 40 + static_cast<uint>(notices.size());
    }
};

DisposalResult cleaned(std::uint64_t files, std::uint64_t kilobytes, std::int64_t journalId) {
    DisposalResult result;
    result.filesCleaned = files;
    result.kilobytesCleaned = kilobytes;
    result.journalId = journalId;
    return result;
}

}  // namespace

class TimedCleanNoticeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void noticeSaysWhatWentAndUndoesItsClean_data();
    void noticeSaysWhatWentAndUndoesItsClean();
    void nothingIsSentWithoutFilesOrWithTheNoticeOff_data();
    void nothingIsSentWithoutFilesOrWithTheNoticeOff();

private:
    void invoke(uint id, const QString& key);
    void roundTrip();

    QTemporaryDir base_;
    QProcess bus_;
    QString address_;
    std::unique_ptr<NotificationServerStandIn> server_;
    std::unique_ptr<QDBusConnection> serverBus_;
    std::unique_ptr<QDBusConnection> noticeBus_;
    std::vector<std::int64_t> undone_;
    bool enabled_ = true;
    std::unique_ptr<TimedCleanNotice> notice_;
    int connections_ = 0;
};

void TimedCleanNoticeTest::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("dbus-daemon is not installed");
    QVERIFY(base_.isValid());
    // A bus of the test's own, listening in the test's folder.
    QFile config(base_.filePath("bus.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                "<auth>EXTERNAL</auth><policy context=\"default\">"
                                "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                "</busconfig>")
                     .arg(base_.path())
                     .toUtf8());
    config.close();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), base_.path());
    environment.insert(QStringLiteral("TMPDIR"), base_.path());
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    bus_.setProcessEnvironment(environment);
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    QVERIFY(bus_.waitForStarted());
    QVERIFY(test::waitUntil([&] { return bus_.canReadLine(); }, "the bus's address"));
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());
}

void TimedCleanNoticeTest::init() {
    ++connections_;
    server_ = std::make_unique<NotificationServerStandIn>();
    serverBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address_, QStringLiteral("server%1").arg(connections_)));
    QVERIFY(serverBus_->isConnected());
    QVERIFY(serverBus_->registerObject(kPath, server_.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(serverBus_->registerService(kInterface));
    noticeBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address_, QStringLiteral("notice%1").arg(connections_)));
    QVERIFY(noticeBus_->isConnected());
    undone_.clear();
    enabled_ = true;
    notice_ = std::make_unique<TimedCleanNotice>(
        *noticeBus_, [this] { return enabled_; },
        [this](std::int64_t journalId) { undone_.push_back(journalId); });
}

void TimedCleanNoticeTest::cleanup() {
    notice_.reset();
    if (serverBus_ != nullptr) {
        serverBus_->unregisterService(kInterface);
        QDBusConnection::disconnectFromBus(serverBus_->name());
        QDBusConnection::disconnectFromBus(noticeBus_->name());
    }
    noticeBus_.reset();
    serverBus_.reset();
    server_.reset();
}

void TimedCleanNoticeTest::cleanupTestCase() {
    if (bus_.state() != QProcess::NotRunning) {
        bus_.kill();
        bus_.waitForFinished();
    }
}

void TimedCleanNoticeTest::invoke(uint id, const QString& key) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    signal << id << key;
    QVERIFY(serverBus_->send(signal));
}

void TimedCleanNoticeTest::roundTrip() {
    // The server's messages reach the notice's connection in the order they were sent: once
    // the answer to this call is in, every signal sent before it has been handled.
    QDBusPendingCallWatcher answer(noticeBus_->asyncCall(QDBusMessage::createMethodCall(
        kInterface, kPath, kInterface, QStringLiteral("GetCapabilities"))));
    QVERIFY(test::waitUntil([&] { return answer.isFinished(); }, "the server's answer"));
    QCoreApplication::processEvents();
}

void TimedCleanNoticeTest::noticeSaysWhatWentAndUndoesItsClean_data() {
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("server with actions")
        << QStringList{"body", "actions"} << QStringList{"undo", "Undo"};
    QTest::newRow("server without actions") << QStringList{"body"} << QStringList{};
}

void TimedCleanNoticeTest::noticeSaysWhatWentAndUndoesItsClean() {
    QFETCH(QStringList, capabilities);
    QFETCH(QStringList, actions);
    server_->capabilities = capabilities;
    notice_->tell(cleaned(12, 3 * 1024, 7));
    QVERIFY(test::waitUntil([&] { return !server_->notices.isEmpty(); }, "the notice"));
    const NotificationServerStandIn::Notice& sent = server_->notices.front();
    QVERIFY2(sent.summary.contains("12"), qPrintable(sent.summary));
    QVERIFY2(sent.body.contains("3.00 MiB"), qPrintable(sent.body));
    QCOMPARE(sent.actions, actions);

    // Another program's notification, and another action of ours, undo nothing.
    const uint ours = 41;
    invoke(ours + 1, QStringLiteral("undo"));
    invoke(ours, QStringLiteral("default"));
    roundTrip();
    QCOMPARE(undone_, std::vector<std::int64_t>{});
    invoke(ours, QStringLiteral("undo"));
    roundTrip();
    if (actions.isEmpty()) {
        QCOMPARE(undone_, std::vector<std::int64_t>{});
        return;
    }
    QCOMPARE(undone_, std::vector<std::int64_t>{7});
    // Once used, the action is gone: a second invocation undoes nothing more.
    invoke(ours, QStringLiteral("undo"));
    roundTrip();
    QCOMPARE(undone_, std::vector<std::int64_t>{7});
}

void TimedCleanNoticeTest::nothingIsSentWithoutFilesOrWithTheNoticeOff_data() {
    QTest::addColumn<std::uint64_t>("files");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing cleaned") << std::uint64_t{0} << true;
    QTest::newRow("notice turned off") << std::uint64_t{5} << false;
}

void TimedCleanNoticeTest::nothingIsSentWithoutFilesOrWithTheNoticeOff() {
    QFETCH(std::uint64_t, files);
    QFETCH(bool, enabled);
    server_->capabilities = QStringList{"actions"};
    enabled_ = enabled;
    notice_->tell(cleaned(files, files * 4, 3));
    // The calls go out in order: when the next clean's notice arrives first and alone, the one
    // before sent nothing.
    enabled_ = true;
    notice_->tell(cleaned(2, 8, 4));
    QVERIFY(test::waitUntil([&] { return !server_->notices.isEmpty(); }, "the next notice"));
    QCOMPARE(server_->notices.size(), 1);
    QVERIFY2(server_->notices.front().summary.contains("2 files"),
             qPrintable(server_->notices.front().summary));
}

QTEST_MAIN(TimedCleanNoticeTest)
#include "TimedCleanNoticeTest.moc"
