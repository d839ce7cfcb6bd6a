// The help window finds the help file beside the executable whatever the current folder, opens
// it at a topic, says so when the file is missing, and sends web links to the desktop services.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "app/HelpWindow.h"
#include "support/RecordingDesktopServices.h"

using korvane::HelpWindow;

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensTheFileBesideTheProgramAtTheTopic_data();
    void opensTheFileBesideTheProgramAtTheTopic();
    void webLinksGoToTheBrowser();
    void aMissingFileIsSaid();
    void theInstalledCopyIsFoundRelativeToTheProgram();

private:
    QTemporaryDir elsewhere_;
    QString savedDirectory_;
};

void HelpWindowTest::initTestCase() {
    // The help file is installed beside the program; here the test binary stands in for it.
    const QString beside = QCoreApplication::applicationDirPath() + "/krvane.html";
    QFile::remove(beside);
    QVERIFY(QFile::copy(KORVANE_SOURCE_DIR "/docs/help/krvane.html", beside));
    savedDirectory_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere_.path()));
}

void HelpWindowTest::cleanupTestCase() {
    QDir::setCurrent(savedDirectory_);
    QFile::remove(HelpWindow::helpFilePath());
}

void HelpWindowTest::opensTheFileBesideTheProgramAtTheTopic_data() {
    QTest::addColumn<QString>("topic");
    QTest::newRow("Getting_Started") << "Getting_Started";
    QTest::newRow("Operation") << "Operation";
}

void HelpWindowTest::opensTheFileBesideTheProgramAtTheTopic() {
    QFETCH(QString, topic);
    korvane::RecordingDesktopServices desktop;
    HelpWindow help(desktop);
    help.resize(400, 200);
    help.showTopic(topic);
    QVERIFY(help.isVisible());
    QCOMPARE(help.browser()->source(),
             QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/krvane.html"));
    QVERIFY(help.browser()->toPlainText().contains("Korvane"));

    // The topic's heading is at the top of the view.
    const QString title = topic == "Operation" ? "How to use Korvane" : "Getting Started";
    QTextBlock heading = help.browser()->document()->begin();
    while (heading.isValid() &&
           !(heading.blockFormat().headingLevel() > 0 && heading.text() == title)) {
        heading = heading.next();
    }
    QVERIFY(heading.isValid());
    QCoreApplication::processEvents();
    const int top = help.browser()->cursorRect(QTextCursor(heading)).top();
    QVERIFY2(top >= 0 && top < help.browser()->viewport()->height() / 2,
             qPrintable(QString("heading at %1").arg(top)));
    if (topic == "Operation") {
        QVERIFY(help.browser()->verticalScrollBar()->value() > 0);
    }
}

void HelpWindowTest::webLinksGoToTheBrowser() {
    korvane::RecordingDesktopServices desktop;
    HelpWindow help(desktop);
    help.showTopic("Getting_Started");
    const QUrl support("http://www.vantrel.example/support/");
    emit help.browser()->anchorClicked(support);
    QCOMPARE(desktop.openedUrls, QList<QUrl>{support});
    // A link inside the file stays in the window.
    emit help.browser()->anchorClicked(QUrl("#Operation"));
    QCOMPARE(desktop.openedUrls.size(), 1);
    QCOMPARE(help.browser()->source().adjusted(QUrl::RemoveFragment),
             QUrl::fromLocalFile(HelpWindow::helpFilePath()));
}

void HelpWindowTest::aMissingFileIsSaid() {
    QVERIFY(QFile::remove(HelpWindow::helpFilePath()));
    korvane::RecordingDesktopServices desktop;
    HelpWindow help(desktop);
    help.showTopic("Operation");
    QVERIFY(help.isVisible());
    QVERIFY(help.browser()->toPlainText().contains("could not be found"));
    QVERIFY(help.browser()->toPlainText().contains(HelpWindow::helpFilePath()));
}

void HelpWindowTest::theInstalledCopyIsFoundRelativeToTheProgram() {
    // An installation unpacked anywhere: <root>/usr/bin/korvane and
    // <root>/usr/share/korvane/krvane.html.
    QTemporaryDir root;
    const QString bin = root.filePath("usr/bin");
    const QString installed = root.filePath("usr/share/korvane/krvane.html");
    QVERIFY(QDir().mkpath(bin));
    QCOMPARE(HelpWindow::helpFilePath(bin), installed);  // said as missing there

    QVERIFY(QDir().mkpath(root.filePath("usr/share/korvane")));
    QVERIFY(QFile::copy(KORVANE_SOURCE_DIR "/docs/help/krvane.html", installed));
    QCOMPARE(HelpWindow::helpFilePath(bin), installed);

    // A copy beside the program (the build tree) comes first.
    QVERIFY(QFile::copy(installed, bin + "/krvane.html"));
    QCOMPARE(HelpWindow::helpFilePath(bin), bin + "/krvane.html");
}

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
