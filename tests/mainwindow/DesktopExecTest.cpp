// The text editor's command line from its desktop entry: the found file's path stays one
// argument whatever its characters, and field codes are put in or dropped.
#include <QTest>

#include "platform/desktop/DesktopExec.h"

using namespace korvane;

// `commandForFile_data` supplies one row per Exec line, and QtTest runs `commandForFile` once for
// each row.
class DesktopExecTest : public QObject {
    Q_OBJECT

private slots:
    void commandForFile_data();
    void commandForFile();
    void execIsTakenFromTheMainGroup();
};

void DesktopExecTest::commandForFile_data() {
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("command");  // empty: no command
    // The path holds a space, single and double quotes, `$(x)` and a semicolon. Each must reach
    // the editor inside one argument, untouched by any shell.
    const QString path = "/tmp/a b/it's \"odd\" $(x);.tmp";
    QTest::addRow("file code") << "gedit %F" << QStringList{"gedit", path};
    QTest::addRow("no file code: appended") << "mousepad" << QStringList{"mousepad", path};
    // With %U the path becomes a file URL. The space and double quotes are percent-encoded, while
    // the quote, `$`, parentheses and semicolon stay as they are.
    QTest::addRow("url code") << "kate --stdin-no %U"
                              << QStringList{"kate", "--stdin-no",
                                             "file:///tmp/a%20b/it's%20%22odd%22%20$(x);.tmp"};
    // The quoted program path becomes one argument without its quotes. %i and %c are dropped, and
    // %f becomes the path.
    QTest::addRow("quoted program and other codes dropped")
        << "\"/opt/My Editor/edit\" --new %i %c %f"
        << QStringList{"/opt/My Editor/edit", "--new", path};
    // Inside quotes, \" stands for a quote character. %% stands for a single per cent sign.
    QTest::addRow("escaped quote and per cent")
        << "sh-free \"say \\\"hi\\\"\" 100%% %f"
        << QStringList{"sh-free", "say \"hi\"", "100%", path};
    QTest::addRow("empty") << "" << QStringList{};
    QTest::addRow("unclosed quote") << "\"edit %f" << QStringList{};
}

void DesktopExecTest::commandForFile() {
    QFETCH(QString, exec);
    QFETCH(QStringList, command);
    const auto result = execCommandForFile(exec, "/tmp/a b/it's \"odd\" $(x);.tmp");
    // `value_or` turns "no command" into an empty list, matching the empty expected lists of the
    // last two rows.
    QCOMPARE(result.value_or(QStringList{}), command);
}

void DesktopExecTest::execIsTakenFromTheMainGroup() {
    // The action group comes first with its own Exec. Only the value under [Desktop Entry] may be
    // taken, and the "Executable" key must not match "Exec".
    const QString entry =
        "[Desktop Action new-window]\nExec=other --window\n"
        "[Desktop Entry]\nName=Editor\nExecutable=no\nExec = editor %f\n";
    // Spaces around the equals sign are dropped from the value. A group without the key gives a
    // null string.
    QCOMPARE(desktopEntryValue(entry, "Exec"), QString("editor %f"));
    QCOMPARE(desktopEntryValue("[Desktop Entry]\nName=Nothing\n", "Exec"), QString());
}

QTEST_MAIN(DesktopExecTest)
#include "DesktopExecTest.moc"
