// The binding between the settings file and the main window's controls: the first start's
// record, the load of every option into the controls and the save of every option from them.
// The window itself never reads or writes the settings file. Another program may change the
// file while the window runs (korvane-cli config set, an editor): the binding watches the
// file's folder (the file is replaced by rename), takes such a change into the controls, and
// a save writes back only the options the window changed, so neither undoes the other.
#pragma once

#include <QObject>
#include <QStringList>
#include <exception>
#include <optional>
#include <string>

#include "schedule/RegionalTimeOfDay.h"
#include "settings/Options.h"
#include "settings/SettingsAccess.h"

class QFileSystemWatcher;

namespace korvane {

class MainWindow;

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
    /// Writes the options from the controls that the window changed since the file was last
    /// loaded or saved, and every other option as the file holds it now; throws UserError as
    /// the settings file does.
    void save();
    /// Takes a change another program made to the settings file into the controls, keeping
    /// what the user changed in the window and has not saved yet. Nothing while the file cannot
    /// be read (it is being replaced, or was removed: the next save writes it again).
    void takeInChanges();

signals:
    /// save() has written the options.
    void saved();
    /// takeInChanges() has put another program's change into the controls.
    void changesTakenIn();
    /// The first start was handled: the window and the help were shown and recorded.
    void firstStarted();

private:
    /// Writes which volumes the loaded ticks stand for when the file holds ticks by position
    /// only.
    void recordTickedVolumes(SettingsAccess& settings, const LoadedOptions& loaded);

    /// The options as the file holds them now, read back; none when it cannot be read.
    /// Options that do not read back count as `fallback`'s.
    std::optional<Options> fileOptions(const SettingsAccess& settings,
                                       const Options& fallback) const;
    /// Watches the settings file's folder for other programs' changes.
    void watchFile();

    MainWindow& window_;
    const RegionalTimeOfDay& times_;
    /// The options as the file held them when last loaded, saved or taken in: what tells the
    /// window's changes from another program's.
    std::optional<Options> known_;
    QFileSystemWatcher* watcher_ = nullptr;
    bool takeInQueued_ = false;
};

}  // namespace korvane
