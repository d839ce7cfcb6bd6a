#include "mainwindow/SettingsBinding.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowOptions.h"
#include "platform/Platform.h"
#include "settings/AtomicFile.h"
#include "settings/OptionsMerge.h"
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
    known_ = optionsFromWindow(window_);
    watchFile();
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
    const Options mine = optionsFromWindow(window_);
    Options options = mine;
    if (known_) {
        if (const std::optional<Options> theirs = fileOptions(settings, *known_))
            options = mergeOptions(*known_, mine, *theirs);
    }
    SaveSettings(settings, options, times_);
    known_ = options;
    if (options != mine)
        replaceLoadedOptions(window_, options);
    emit saved();
}

void SettingsBinding::takeInChanges() {
    takeInQueued_ = false;
    if (!known_)
        return;
    const SettingsAccess settings = access();
    const std::optional<Options> theirs = fileOptions(settings, *known_);
    if (!theirs || *theirs == *known_)
        return;  // unreadable for now, or the window's own write
    const Options mine = optionsFromWindow(window_);
    const Options merged = mergeOptions(*known_, mine, *theirs);
    known_ = *theirs;
    if (merged != mine) {
        replaceLoadedOptions(window_, merged);
        emit changesTakenIn();
    }
}

std::optional<Options> SettingsBinding::fileOptions(const SettingsAccess& settings,
                                                    const Options& fallback) const {
    // A file that is missing or cannot be read would read as every key's default.
    if (readFileContents(settings.filePath()).status != FileContents::Status::Read)
        return std::nullopt;
    const LoadedOptions loaded = LoadSettings(settings, times_);
    Options options = loaded.options;
    if (!loaded.drivesLoaded) {
        options.tickedDrives = fallback.tickedDrives;
        options.tickedVolumes = fallback.tickedVolumes;
    }
    for (std::size_t i = 0; i < kIntervalKeyCount; ++i) {
        if (!loaded.intervalsLoaded[i])
            options.intervals[i] = fallback.intervals[i];
    }
    if (!loaded.dayParameterLoaded)
        options.dayParameter = fallback.dayParameter;
    if (!loaded.minimumAgeLoaded)
        options.minimumAge = fallback.minimumAge;
    return options;
}

void SettingsBinding::watchFile() {
    if (watcher_ != nullptr)
        return;
    const QFileInfo file(QString::fromStdString(access().filePath()));
    watcher_ = new QFileSystemWatcher(this);
    // The file is replaced by rename, which the folder sees; a watch on the file alone would end
    // with the first replacement.
    watcher_->addPath(file.absolutePath());
    const auto queue = [this] {
        // A replacement is several events: the change is taken in once they have come.
        if (!std::exchange(takeInQueued_, true))
            QTimer::singleShot(0, this, &SettingsBinding::takeInChanges);
    };
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, queue);
}

}  // namespace korvane
