#include "mainwindow/SettingsBinding.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowOptions.h"
#include "platform/Platform.h"
#include "settings/SettingsAccess.h"
#include "settings/SettingsKeys.h"
#include "settings/UserError.h"

namespace korvane {

SettingsBinding::SettingsBinding(MainWindow& window, const RegionalTimeOfDay& times,
                                 QObject* parent)
    : QObject(parent), window_(window), times_(times) {}

SettingsAccess SettingsBinding::access() const {
    return SettingsAccess(window_.platform().folders->settingsFile());
}

QString SettingsBinding::handleFirstStart() {
    try {
        SettingsAccess settings = access();
        if (settings.read(keys::kFirstRun) == 1) {
            window_.showOnTop(true);
            window_.openHelpTopic(QStringLiteral("Getting_Started"));
            settings.write(keys::kFirstRun, 0);
            emit firstStarted();
        }
    } catch (const UserError& error) {
        return QString::fromStdString(messageWithDetail(error));
    }
    return {};
}

QStringList SettingsBinding::load(SettingsAccess& settings) {
    const LoadedOptions loaded = LoadSettings(settings, times_);
    applyLoadedOptions(window_, loaded);
    recordTickedVolumes(settings, loaded);
    QStringList messages;
    for (const std::string& message : loaded.errors)
        messages.append(QString::fromStdString(message));
    return messages;
}

void SettingsBinding::recordTickedVolumes(SettingsAccess& settings, const LoadedOptions& loaded) {
    // A file from before the record of ticked volumes, or with Drives changed since, holds ticks
    // by position only. They were placed by position just now; recording their volumes at once
    // keeps them on those volumes even when the rows shift before the next save.
    if (!loaded.drivesLoaded || loaded.options.tickedVolumes || loaded.options.tickedDrives.empty())
        return;
    try {
        SaveDriveTicks(settings, optionsFromWindow(window_));
    } catch (const UserError&) {
        // The next save says that the file cannot be written.
    }
}

void SettingsBinding::save() {
    SettingsAccess settings = access();
    SaveSettings(settings, optionsFromWindow(window_), times_);
    emit saved();
}

}  // namespace korvane
