// Texts of the settings file in the window's controls. The file keeps any bytes; a control shows
// them as Unicode (bytes that are not UTF-8 as U+FFFD) and keeps the bytes beside, so a text the
// user did not change goes back to the file, and into a scan, byte for byte.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <string>

namespace korvane {

/// The item data role of a list row that keeps its caption's bytes.
inline constexpr int kSettingsBytesRole = Qt::UserRole + 1;
/// The property of an edit field that keeps its text's bytes.
inline constexpr char kSettingsBytesProperty[] = "settingsBytes";

/// What a control keeps beside the text it shows for these bytes.
inline QVariant keptSettingsBytes(const std::string& bytes) {
    return QByteArray::fromStdString(bytes);
}

/// The bytes for the text a control shows: the kept ones while the text is still theirs,
/// otherwise the text in UTF-8.
inline std::string settingsBytes(const QString& shown, const QVariant& kept) {
    if (kept.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = kept.toByteArray();
        if (QString::fromUtf8(bytes) == shown)
            return bytes.toStdString();
    }
    return shown.toStdString();
}

}  // namespace korvane
