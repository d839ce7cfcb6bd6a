// View File's editor over a desktop of the test's own (temporary data and configuration folders,
// a default for plain text that needs a terminal): the terminal emulator that runs it, the
// graphical editors when there is none, and a real start that leaves the test's terminal alone.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/desktop/SystemFileServices.h"
#include "platform/desktop/TextEditorCommands.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInProgram.h"

using namespace korvane;

namespace {

// The space, apostrophe, double quotes and `$(x)` in this path show whether each command passes it
// as one argument unchanged, or, for a URL field code, percent-encoded.
const QString kViewedFile = "/tmp/a b/it's \"odd\" $(x).txt";

// Missing parent folders are made first, so an entry can be written anywhere in the fresh
// temporary tree.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

// `init` and `cleanup` run around every test function, building and then removing a desktop made
// of temporary folders and environment settings.
class TextEditorCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aTerminalProgramRunsInTheTerminalEmulator_data();
    void aTerminalProgramRunsInTheTerminalEmulator();
    void withoutATerminalTheGraphicalEditorsFollow();
    void viewFileStartsTheTerminalApartFromThisProgram();

private:
    // This resolves inside the current temporary folder, which exists only between `init` and
    // `cleanup`.
    QString path(const QString& relative) const { return dir_->filePath(relative); }

    std::unique_ptr<QTemporaryDir> dir_;
    // These overrides are kept in the order they were set, so `cleanup` can drop them last first.
    std::vector<std::unique_ptr<test::ScopedEnvironment>> environment_;
};

// The `XDG_*` variables point every data and configuration lookup at the temporary folders. The
// desktop names are first recorded through `set`, then removed with `unsetenv`, so they are absent
// rather than empty while the test runs.
void TextEditorCommandsTest::init() {
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        QSKIP("xdg-mime (xdg-utils) is not installed: the desktop has no default to ask");
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const auto set = [this](const char* name, const QString& value) {
        environment_.push_back(
            std::make_unique<test::ScopedEnvironment>(name, value.toStdString()));
    };
    set("XDG_DATA_HOME", path("data"));
    set("XDG_DATA_DIRS", path("system"));
    set("XDG_CONFIG_HOME", path("config"));
    set("XDG_CONFIG_DIRS", path("no-config"));
    // xdg-mime asks a desktop it recognises in its own way; this desktop is none of them.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID"}) {
        set(name, QString());
        ::unsetenv(name);
    }
    // Vim is the default for plain text and declares `Terminal=true`, so it has to run inside a
    // terminal emulator.
    writeFile(path("config/mimeapps.list"), "[Default Applications]\ntext/plain=vim.desktop\n");
    writeFile(path("data/applications/vim.desktop"),
              "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\nTerminal=true\n"
              "MimeType=text/plain;text/x-c;\n");
    // The quoted program name becomes the single argument "gui editor", and `%f` becomes the
    // viewed path. That gives the first graphical command expected below.
    writeFile(path("data/applications/gui-editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=\"gui editor\" --new %f\n"
              "Terminal=false\nMimeType=text/x-c;text/plain;\n");
    // The pager also needs a terminal, so it is absent from the list of graphical editors.
    writeFile(path("data/applications/pager.desktop"),
              "[Desktop Entry]\nType=Application\nName=Pager\nExec=less\nTerminal=true\n"
              "MimeType=text/plain;\n");
    // Marked `Hidden=true`, so it never appears.
    writeFile(path("data/applications/removed.desktop"),
              "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nHidden=true\n"
              "MimeType=text/plain;\n");
    // It handles only `image/png`, so it does not appear for plain text.
    writeFile(path("data/applications/viewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\n"
              "MimeType=image/png;\n");
    // The user's entry hides the system's of the same name.
    writeFile(path("system/applications/gui-editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Old\nExec=old-editor %f\n"
              "MimeType=text/plain;\n");
    // `%U` makes this entry receive the file as a URL rather than a path.
    writeFile(path("system/applications/notes.desktop"),
              "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes %U\n"
              "MimeType=text/plain;\n");
}

void TextEditorCommandsTest::cleanup() {
    // Put back in the reverse order of setting.
    while (!environment_.empty())
        environment_.pop_back();
    // The temporary tree is deleted only after the environment has been put back.
    dir_.reset();
}

void TextEditorCommandsTest::aTerminalProgramRunsInTheTerminalEmulator_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("command");
    const QStringList vim{"vim", kViewedFile};
    // `xdg-terminal-exec` wins although it is listed last, so the choice follows the code's own
    // preference rather than the order of `installed`. It takes the command with no option in
    // front.
    QTest::addRow("the declared terminal first")
        << QStringList{"xterm", "x-terminal-emulator", "xdg-terminal-exec"}
        << QStringList{"/bin/xdg-terminal-exec"} + vim;
    // Without `xdg-terminal-exec`, `x-terminal-emulator` is preferred over `xterm` and `konsole`,
    // and it is given `-e`.
    QTest::addRow("then the system's terminal")
        << QStringList{"xterm", "konsole", "x-terminal-emulator"}
        << QStringList{"/bin/x-terminal-emulator", "-e"} + vim;
    QTest::addRow("gnome-terminal")
        << QStringList{"gnome-terminal", "xterm"} << QStringList{"/bin/gnome-terminal", "--"} + vim;
    QTest::addRow("xfce4-terminal")
        << QStringList{"xfce4-terminal"} << QStringList{"/bin/xfce4-terminal", "-x"} + vim;
    QTest::addRow("kitty") << QStringList{"kitty"} << QStringList{"/bin/kitty"} + vim;
    // `lxterminal` is skipped, and the choice falls to `xterm` with `-e`.
    QTest::addRow("a terminal taking one text for a shell is not used")
        << QStringList{"lxterminal", "xterm"} << QStringList{"/bin/xterm", "-e"} + vim;
}

void TextEditorCommandsTest::aTerminalProgramRunsInTheTerminalEmulator() {
    QFETCH(QStringList, installed);
    QFETCH(QStringList, command);
    // This stands in for a `PATH` search: a listed name resolves to "/bin/" plus the name, and any
    // other name gives an empty string.
    const auto find = [&](const QString& name) {
        return installed.contains(name) ? "/bin/" + name : QString();
    };
    const QList<QStringList> commands = textEditorCommands(kViewedFile, find);
    QVERIFY(!commands.isEmpty());
    // Only the first command is checked; the ones after it are not.
    QCOMPARE(commands.front(), command);
}

// With no terminal found, Vim cannot run. The list then holds the graphical editors and ends with
// `xdg-open` on the plain path.
void TextEditorCommandsTest::withoutATerminalTheGraphicalEditorsFollow() {
    const QList<QStringList> commands =
        textEditorCommands(kViewedFile, [](const QString&) { return QString(); });
    // In the URL the spaces and double quotes become `%20` and `%22`, while the apostrophe and
    // `$(x)` stay as they are.
    const QList<QStringList> expected{
        {"gui editor", "--new", kViewedFile},
        {"notes", "file:///tmp/a%20b/it's%20%22odd%22%20$(x).txt"},
        {"xdg-open", kViewedFile},
    };
    QCOMPARE(commands, expected);
}

// Started from this test, the terminal must have none of the test's streams, nor its session.
void TextEditorCommandsTest::viewFileStartsTheTerminalApartFromThisProgram() {
    const test::StandInProgram terminal(path("bin"), "xdg-terminal-exec");
    const test::ScopedEnvironment searchPath(
        "PATH", (path("bin") + ":" + qEnvironmentVariable("PATH")).toStdString());

    SystemFileServices().viewFile(kViewedFile);

    QVERIFY(terminal.waitUntilStarted());
    QStringList lines = terminal.record();
    // The six lines are two arguments (`vim` and the path), one line for each of the three
    // standard streams, and the session id last.
    QCOMPARE(lines.size(), 6);
    const QString session = lines.takeLast();
    QCOMPARE(lines, (QStringList{"vim", kViewedFile, "/dev/null", "/dev/null", "/dev/null"}));
    // `getsid(0)` gives this test's own session, which the started terminal must not share.
    QVERIFY2(session.toLongLong() != ::getsid(0), "the terminal shares this program's session");
}

QTEST_MAIN(TextEditorCommandsTest)
#include "TextEditorCommandsTest.moc"
