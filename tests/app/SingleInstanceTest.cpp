// One program per user and settings file: the first start listens, a second asks it to show
// its window, another settings file runs beside it, and a killed program's lock and socket are
// taken over.
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/SingleInstance.h"
#include "support/EventWait.h"

using korvane::SingleInstance;
using Start = korvane::SingleInstance::Start;

// Every test shares runtime_ as the folder for locks and sockets but uses its own settings path,
// so instances from different tests never meet.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartAsksTheFirstToShowItself();
    void anotherSettingsFileRunsBeside();
    void aKilledProgramsLockAndSocketAreTakenOver();
    void theFirstCanStartAgainAfterItEnded();

private:
    QTemporaryDir runtime_;
};

void SingleInstanceTest::aSecondStartAsksTheFirstToShowItself() {
    SingleInstance first("/home/u/.config/korvane/KRVANE.INI", runtime_.path());
    QCOMPARE(first.start(), Start::First);
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // The .. names the same file as first's path, and the test expects both to count as one
    // settings file.
    SingleInstance second("/home/u/.config/korvane/../korvane/KRVANE.INI", runtime_.path());
    QCOMPARE(second.start(), Start::Second);
    // The request reaches first through the event loop, so the test waits for it instead of
    // counting at once.
    QVERIFY(korvane::test::waitForSignals(shown, 1, "the request to show the first"));
    QCOMPARE(shown.count(), 1);
}

void SingleInstanceTest::anotherSettingsFileRunsBeside() {
    SingleInstance first("/a/KRVANE.INI", runtime_.path());
    SingleInstance other("/b/KRVANE.INI", runtime_.path());
    QCOMPARE(first.start(), Start::First);
    QCOMPARE(other.start(), Start::First);
    QVERIFY(first.socketPath() != other.socketPath());
}

void SingleInstanceTest::aKilledProgramsLockAndSocketAreTakenOver() {
    SingleInstance program("/c/KRVANE.INI", runtime_.path());
    // A process that has ended left its lock, and a socket file nobody listens on.
    QProcess gone;
    // true exits at once, so its id then names a process that has ended.
    gone.start("true");
    QVERIFY(gone.waitForStarted(korvane::test::kHangGuardMilliseconds));
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished(korvane::test::kHangGuardMilliseconds));
    QByteArray lockText;
    {
        // A real QLockFile writes the text in its own format; the lock is released when the block
        // ends, but lockText keeps the contents.
        QLockFile model(program.lockPath());
        QVERIFY(model.tryLock(0));
        QFile written(program.lockPath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        lockText = written.readAll();
    }
    // The text before the first newline is the process id; swapping in the dead one makes the file
    // look like a lock left by a killed program.
    lockText.replace(0, lockText.indexOf('\n'), QByteArray::number(deadPid));
    QFile lock(program.lockPath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(lockText);
    lock.close();
    // An empty ordinary file at the socket path stands for a socket nobody listens on.
    QFile socket(program.socketPath());
    QVERIFY(socket.open(QIODevice::WriteOnly));
    socket.close();

    // start must treat the lock as stale and take over the socket path to come back First.
    QCOMPARE(program.start(), Start::First);
    SingleInstance second("/c/KRVANE.INI", runtime_.path());
    QSignalSpy shown(&program, &SingleInstance::showRequested);
    QCOMPARE(second.start(), Start::Second);
    QVERIFY(korvane::test::waitForSignals(shown, 1, "the request to show the first"));
    QCOMPARE(shown.count(), 1);
}

void SingleInstanceTest::theFirstCanStartAgainAfterItEnded() {
    {
        // The test expects destroying first at the end of the block to free its lock and socket,
        // so again starts First.
        SingleInstance first("/d/KRVANE.INI", runtime_.path());
        QCOMPARE(first.start(), Start::First);
    }
    SingleInstance again("/d/KRVANE.INI", runtime_.path());
    QCOMPARE(again.start(), Start::First);
}

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
