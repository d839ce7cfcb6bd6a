// The autostart entry: its Exec line for any program path, written once into a folder made
// for it, and never over a file the user has there.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/Autostart.h"

using namespace korvane;

// Qt Test runs each private slot as one test; a slot ending in _data fills the rows that its
// namesake reads through QFETCH.
class AutostartTest : public QObject {
    Q_OBJECT

private slots:
    void execLineQuotesThePath_data();
    void execLineQuotesThePath();
    void writesTheEntryIntoAFolderItMakes();
    void neverReplacesAFileThatIsThere();
    void aFolderThatCannotBeMadeIsAnError();
};

void AutostartTest::execLineQuotesThePath_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("tryExec");

    QTest::newRow("plain") << "/usr/bin/korvane"
                           << "Exec=/usr/bin/korvane"
                           << "TryExec=/usr/bin/korvane";
    // A blank makes Exec quote the path, while TryExec, a plain string value, keeps it bare.
    QTest::newRow("blank") << "/opt/my apps/korvane"
                           << "Exec=\"/opt/my apps/korvane\""
                           << "TryExec=/opt/my apps/korvane";
    // Unescaped, the expected Exec is "/home/a\\"b/\\$x/korvane": inside quotes the quote and
    // dollar each get a backslash, and string escaping then doubles that backslash; TryExec has
    // only string escaping, which leaves both alone.
    QTest::newRow("quote and dollar") << "/home/a\"b/$x/korvane"
                                      << "Exec=\"/home/a\\\\\"b/\\\\$x/korvane\""
                                      << "TryExec=/home/a\"b/$x/korvane";
    // The one backslash in the path becomes four in Exec, two from quoting and doubled by string
    // escaping, and two in TryExec.
    QTest::newRow("backslash") << "/a\\b/korvane"
                               << "Exec=\"/a\\\\\\\\b/korvane\""
                               << "TryExec=/a\\\\b/korvane";
    // Exec doubles a percent sign because a lone one would start a field code; TryExec has no
    // field codes and keeps one.
    QTest::newRow("percent") << "/a%b/korvane"
                             << "Exec=/a%%b/korvane"
                             << "TryExec=/a%b/korvane";
}

void AutostartTest::execLineQuotesThePath() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QFETCH(QString, tryExec);
    const QString text = QString::fromStdString(autostartEntryText(program.toStdString()));
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    // Splitting into lines makes each check match a whole line, and a failure prints the whole
    // text.
    QVERIFY2(text.split('\n').contains(exec), qPrintable(text));
    QVERIFY2(text.split('\n').contains(tryExec), qPrintable(text));
    QVERIFY(text.contains("\nType=Application\n"));
    QVERIFY(text.contains("\nIcon=" KORVANE_APP_ID "\n"));
    QVERIFY(!text.contains("Hidden"));
}

void AutostartTest::writesTheEntryIntoAFolderItMakes() {
    QTemporaryDir base;
    // Neither config nor autostart exists under base yet, so the call must make both levels.
    const QString folder = base.filePath("config/autostart");
    QCOMPARE(writeAutostartEntry(folder.toStdString(), "/usr/bin/korvane"),
             AutostartWrite::Written);
    QFile entry(folder + "/" KORVANE_APP_ID ".desktop");
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QCOMPARE(entry.readAll().toStdString(), autostartEntryText("/usr/bin/korvane"));
    // QDir::Hidden counts dot-files too, so a temporary file left by the write would raise the
    // count above one.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftovers
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so the folder must
    // be exactly owner-only.
    QCOMPARE(status.st_mode & 07777, 0700u);
}

void AutostartTest::neverReplacesAFileThatIsThere() {
    QTemporaryDir folder;
    const QString path = folder.filePath(KORVANE_APP_ID ".desktop");
    const QByteArray turnedOff = "[Desktop Entry]\nType=Application\nExec=korvane\nHidden=true\n";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(turnedOff);
    file.close();

    QCOMPARE(writeAutostartEntry(folder.path().toStdString(), "/usr/bin/korvane"),
             AutostartWrite::AlreadyThere);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), turnedOff);
}

void AutostartTest::aFolderThatCannotBeMadeIsAnError() {
    QTemporaryDir base;
    // A plain file stands where a folder is needed, so making plain/autostart must fail with
    // std::runtime_error.
    QFile plain(base.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        writeAutostartEntry(base.filePath("plain/autostart").toStdString(), "/usr/bin/korvane"));
}

QTEST_GUILESS_MAIN(AutostartTest)
#include "AutostartTest.moc"
