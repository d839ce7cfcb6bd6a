#include "platform/desktop/ErrorBoxText.h"

#include <QStringList>

namespace korvane {

QString errorBoxText(const QString& message) {
    // Several messages in one box are one per line, each with its full stop.
    QStringList lines = message.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (!line.isEmpty() && line.back() > QLatin1Char('.'))
            line += QLatin1Char('.');
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace korvane
