// Web links open through the desktop's opener, started apart from this program: the address is
// one argument, and the opener gets neither the test's standard streams nor its session.
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>

#include "platform/desktop/SystemDesktopServices.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInProgram.h"

using namespace korvane;

class SystemDesktopServicesTest : public QObject {
    Q_OBJECT

private slots:
    void aLinkOpensApartFromThisProgram();
};

void SystemDesktopServicesTest::aLinkOpensApartFromThisProgram() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const test::StandInProgram opener(dir.filePath("bin"), "xdg-open");
    const test::ScopedEnvironment searchPath(
        "PATH", (dir.filePath("bin") + ":" + qEnvironmentVariable("PATH")).toStdString());

    SystemDesktopServices().openUrl(QUrl("https://example.org/a page?q=1&r=$(x)"));

    QVERIFY(opener.waitUntilStarted());
    QStringList lines = opener.record();
    QCOMPARE(lines.size(), 5);
    const QString session = lines.takeLast();
    QCOMPARE(lines, (QStringList{"https://example.org/a%20page?q=1&r=$(x)", "/dev/null",
                                 "/dev/null", "/dev/null"}));
    QVERIFY2(session.toLongLong() != ::getsid(0), "the opener shares this program's session");
}

QTEST_MAIN(SystemDesktopServicesTest)
#include "SystemDesktopServicesTest.moc"
