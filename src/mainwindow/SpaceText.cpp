/*
 * Formats a byte count in the user's locale, in binary units, to two places.
 */
#include "mainwindow/SpaceText.h"

#include <QLocale>

namespace korvane {

QString spaceText(std::uint64_t bytes) {
    return QLocale().formattedDataSize(static_cast<qint64>(bytes), 2, QLocale::DataSizeIecFormat);
}

}  // namespace korvane
