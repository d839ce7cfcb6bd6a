#include "platform/desktop/TextEditorCommands.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include "platform/desktop/DesktopExec.h"

namespace korvane {
namespace {

constexpr int kQueryTimeoutMs = 3000;
const QString kPlainText = QStringLiteral("text/plain");

// The desktop entry id of the desktop's default application for plain text; empty when none.
QString defaultEntryId() {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), kPlainText});
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

QString readEntry(const QString& filePath) {
    QFile entry(filePath);
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(entry.readAll());
}

bool registeredForPlainText(const QString& entryText) {
    const QStringList types =
        desktopEntryValue(entryText, QStringLiteral("MimeType")).split(QLatin1Char(';'));
    return types.contains(kPlainText) &&
           desktopEntryValue(entryText, QStringLiteral("Hidden")) != QLatin1String("true");
}

// The entries registered for plain text that need no terminal, the user's folder first; an
// entry of the user's hides the system's of the same name.
QList<QString> graphicalEntries(const QString& skippedId) {
    QList<QString> texts;
    QSet<QString> seen{skippedId};
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QStringList names =
            QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            if (seen.contains(name))
                continue;
            seen.insert(name);
            const QString text = readEntry(QDir(folder).filePath(name));
            if (registeredForPlainText(text) && !desktopEntryNeedsTerminal(text))
                texts.append(text);
        }
    }
    return texts;
}

}  // namespace

QList<QStringList> textEditorCommands(const QString& path, const ProgramFinder& findProgram) {
    QList<QStringList> commands;
    const QString defaultId = defaultEntryId();
    if (!defaultId.isEmpty()) {
        const QString text =
            readEntry(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, defaultId));
        auto command = execCommandForFile(desktopEntryValue(text, QStringLiteral("Exec")), path);
        if (command && desktopEntryNeedsTerminal(text))
            command = inTerminalEmulator(*command, findProgram);
        if (command)
            commands.append(*command);
    }
    for (const QString& text : graphicalEntries(defaultId)) {
        if (auto command =
                execCommandForFile(desktopEntryValue(text, QStringLiteral("Exec")), path))
            commands.append(*command);
    }
    commands.append({QStringLiteral("xdg-open"), path});
    return commands;
}

}  // namespace korvane
