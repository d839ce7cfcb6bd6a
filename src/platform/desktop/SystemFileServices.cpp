#include "platform/desktop/SystemFileServices.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "platform/desktop/DetachedStart.h"
#include "platform/desktop/FilePropertiesDialog.h"
#include "platform/desktop/TextEditorCommands.h"

namespace korvane {
namespace {

constexpr int kHelperTimeoutMs = 3000;

}  // namespace

QString SystemFileServices::chooseFolder(QWidget* parent, const QString& title,
                                         const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

void SystemFileServices::viewFile(const QString& path) {
    const auto findProgram = [](const QString& name) {
        return QStandardPaths::findExecutable(name);
    };
    for (const QStringList& command : textEditorCommands(path, findProgram)) {
        if (startOnItsOwn(command))
            return;
    }
}

void SystemFileServices::showProperties(const QString& path, QWidget* parent) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"),
                               QStringLiteral("/org/freedesktop/FileManager1"),
                               QStringLiteral("org.freedesktop.FileManager1"),
                               QDBusConnection::sessionBus());
    if (fileManager.isValid()) {
        fileManager.setTimeout(kHelperTimeoutMs);
        const QDBusMessage reply = fileManager.call(
            QStringLiteral("ShowItemProperties"),
            QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}, QString());
        if (reply.type() == QDBusMessage::ReplyMessage)
            return;
    }
    auto* dialog = new FilePropertiesDialog(info, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace korvane
