#include "platform/desktop/DetachedStart.h"

#include <QProcess>

namespace korvane {

bool startOnItsOwn(const QStringList& command) {
    if (command.isEmpty())
        return false;
    QProcess process;
    process.setProgram(command.front());
    process.setArguments(command.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A detached start forks twice and makes the program the leader of a new session, so it
    // has no controlling terminal either.
    return process.startDetached();
}

}  // namespace korvane
