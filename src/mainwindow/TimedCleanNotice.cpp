/*
 * Tells the desktop's notification server over D-Bus how much a timed clean freed, and optionally
 * offers to undo it. tell() first asks the server for its capabilities; only when that answer
 * comes does notify() send the notification, with an Undo action if the server lists "actions" and
 * the clean has a nonzero journal id. The id the server returns for such a notification is mapped
 * to the clean's journal id in undoable_. The ActionInvoked and NotificationClosed signals then
 * consume or drop that entry, so each recorded clean reaches undo_ at most once.
 */
#include "mainwindow/TimedCleanNotice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QLocale>
#include <QVariantMap>
#include <utility>

#include "mainwindow/SpaceText.h"

namespace korvane {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A notification server that does not answer within this time is taken as none.
constexpr int kCallTimeoutMs = 5000;

}  // namespace

TimedCleanNotice::TimedCleanNotice(QDBusConnection bus, std::function<bool()> enabled, Undo undo,
                                   QObject* parent)
    : QObject(parent), bus_(std::move(bus)), enabled_(std::move(enabled)), undo_(std::move(undo)) {
    // Without a connected bus no signal is subscribed, and tell() also returns early, so nothing
    // is sent or undone.
    if (!bus_.isConnected())
        return;
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(actionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
}

QString TimedCleanNotice::summaryText(std::uint64_t files) {
    return files == 1 ? tr("Korvane cleaned 1 file") : tr("Korvane cleaned %1 files").arg(files);
}

QString TimedCleanNotice::bodyText(std::uint64_t files, std::uint64_t kilobytes) {
    // The totals are in kilobytes: 1536 kilobytes become 1572864 bytes, shown as "1.50 MiB".
    const QString space = spaceText(kilobytes * 1024);
    return files == 1 ? tr("The timed scan's clean freed %1.").arg(space)
                      : tr("The timed scan's clean of %1 files freed %2.").arg(files).arg(space);
}

void TimedCleanNotice::tell(const DisposalResult& result) {
    // A null enabled_ counts as enabled; only a callback that returns false silences the notice.
    if (result.filesCleaned == 0 || !bus_.isConnected() || (enabled_ && !enabled_()))
        return;
    // An undo is offered only where the server can show it, and only for a recorded clean.
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                            QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, result](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QStringList> capabilities = *call;
                // A failed or timed-out capabilities call sends no notification at all.
                if (capabilities.isError())
                    return;
                notify(result, result.journalId != 0 &&
                                   capabilities.value().contains(QStringLiteral("actions")));
            });
}

void TimedCleanNotice::notify(const DisposalResult& result, bool offerUndo) {
    QStringList actions;
    // Notification actions are key and label pairs; the key comes back in ActionInvoked.
    if (offerUndo)
        actions << QLatin1String(kUndoAction) << tr("Undo");
    QVariantMap hints;
    const QString desktopEntry = QGuiApplication::desktopFileName();
    if (!desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Notify's arguments in order: application name, replaces id 0 for a new notification, the
    // icon, summary, body, actions, hints, and expiry -1 for the server's default.
    message << QGuiApplication::applicationDisplayName() << 0u << desktopEntry
            << summaryText(result.filesCleaned)
            << bodyText(result.filesCleaned, result.kilobytesCleaned) << actions << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kCallTimeoutMs), this);
    const std::int64_t journalId = result.journalId;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, offerUndo, journalId](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<uint> id = *call;
                // Only an undoable notification with a valid reply id is remembered.
                if (offerUndo && !id.isError())
                    undoable_[id.value()] = journalId;
            });
}

void TimedCleanNotice::actionInvoked(uint id, const QString& key) {
    const auto found = undoable_.find(id);
    // Other programs' notifications share the signal: only ours count.
    if (found == undoable_.end() || key != QLatin1String(kUndoAction))
        return;
    const std::int64_t journalId = found->second;
    // Erased before the undo runs, so a repeated invocation cannot undo the same clean twice.
    undoable_.erase(found);
    if (undo_)
        undo_(journalId);
}

void TimedCleanNotice::notificationClosed(uint id, uint) {
    // A closed notification can no longer be acted on; the close reason is ignored.
    undoable_.erase(id);
}

}  // namespace korvane
