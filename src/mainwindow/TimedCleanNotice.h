// The notice after the window's timed clean: a desktop notification through the
// org.freedesktop.Notifications service of the session bus saying how many files went and how
// much space they freed, with an "Undo" action where the server shows actions. Invoking it
// undoes that clean. No server, or none that answers, means no notice and no error: the clean
// has been told in the status bar already. Every call is asynchronous, so a slow server never
// holds up the window.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>

#include "clean/Disposal.h"

namespace korvane {

class TimedCleanNotice : public QObject {
    Q_OBJECT

public:
    /// The action key of the undo.
    static constexpr char kUndoAction[] = "undo";
    /// Undoes the clean of that journal id.
    using Undo = std::function<void(std::int64_t journalId)>;

    /// Notifies on `bus`; `enabled` is asked at each clean ([Journal] NotifyAfterTimedClean).
    TimedCleanNotice(QDBusConnection bus, std::function<bool()> enabled, Undo undo,
                     QObject* parent = nullptr);

    /// A timed clean has ended: tells of it when it disposed of files and notices are on.
    void tell(const DisposalResult& result);

    /// The notification's title and text for a clean.
    static QString summaryText(std::uint64_t files);
    static QString bodyText(std::uint64_t files, std::uint64_t kilobytes);

private slots:
    void actionInvoked(uint id, const QString& key);
    void notificationClosed(uint id, uint reason);

private:
    void notify(const DisposalResult& result, bool offerUndo);

    QDBusConnection bus_;
    std::function<bool()> enabled_;
    Undo undo_;
    /// The notifications on screen that offer an undo, and the clean each undoes.
    std::map<uint, std::int64_t> undoable_;
};

}  // namespace korvane
