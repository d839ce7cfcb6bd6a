// The binding between the settings file and the main window's controls: the first start's
// record, the load of every option into the controls and the save of every option from them.
// The window itself never reads or writes the settings file.
#pragma once

#include <QObject>
#include <QStringList>
#include <exception>
#include <string>

#include "schedule/RegionalTimeOfDay.h"
#include "settings/SettingsAccess.h"

namespace korvane {

class MainWindow;
class SettingsAccess;
struct LoadedOptions;

class SettingsBinding : public QObject {
    Q_OBJECT

public:
    /// The window and the time-of-day texts must outlive the binding; the window's platform
    /// names the settings file.
    SettingsBinding(MainWindow& window, const RegionalTimeOfDay& times, QObject* parent = nullptr);

    /// A fresh access object for the settings file.
    SettingsAccess access() const;
    /// What `read` finds in the settings file; when the file cannot be used, what it finds in
    /// no file at all, every key at its default: a setting that only tunes a run (how long the
    /// journal keeps cleans, the notice after a timed clean) never stops it.
    template <typename Read>
    auto readOrDefaults(const Read& read) const {
        try {
            return read(access());
        } catch (const std::exception&) {
            // No file has an empty name: every read gives the key's default.
            return read(SettingsAccess(std::string()));
        }
    }

    /// The first start, when [Main] FirstRun is 1 (or absent): shows the window, asks for the
    /// help topic "Getting_Started" and writes FirstRun = 0. Returns the error that stopped it,
    /// or an empty text.
    QString handleFirstStart();
    /// Loads every option into the controls; a key that does not read back keeps its control's
    /// design value. Returns the messages of such keys. Ticks held by position only are
    /// recorded with their volumes at once.
    QStringList load(SettingsAccess& settings);
    /// Writes every option from the controls; throws UserError as the settings file does.
    void save();

signals:
    /// save() has written the options.
    void saved();
    /// The first start was handled: the window and the help were shown and recorded.
    void firstStarted();

private:
    /// Writes which volumes the loaded ticks stand for when the file holds ticks by position
    /// only.
    void recordTickedVolumes(SettingsAccess& settings, const LoadedOptions& loaded);

    MainWindow& window_;
    const RegionalTimeOfDay& times_;
};

}  // namespace korvane
