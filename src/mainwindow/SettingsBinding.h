// The binding between the settings file and the main window's controls: the first start's
// record, the load of every option into the controls and the save of every option from them.
// The window itself never reads or writes the settings file.
#pragma once

#include <QObject>
#include <QStringList>

#include "schedule/RegionalTimeOfDay.h"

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
