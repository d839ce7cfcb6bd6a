// Between the main window's controls and the core's records: the options the controls hold,
// the stored options put into the controls, and the scan choices of what they show.
#pragma once

#include "run/ScanJob.h"
#include "settings/Options.h"
#include "settings/SettingsAccess.h"

class QTime;

namespace korvane {

class MainWindow;

/// The time picker's time as the options record keeps it: a fraction of a day.
double timeOfDayOf(const QTime& time);

/// The options as the controls show them now.
Options optionsFromWindow(const MainWindow& window);

/// Puts loaded options into the controls; a key that did not load leaves its control as it is.
/// Runs none of the window's handlers.
void applyLoadedOptions(MainWindow& window, const LoadedOptions& loaded);

/// Puts options in place of those the controls show (the pattern list and the drive ticks
/// replaced, not added to); runs none of the window's handlers.
void replaceLoadedOptions(MainWindow& window, const Options& options);

/// The scan choices of the options the controls show, with the drive list's captions and the
/// [Locations] values from the settings file.
ScanChoices scanChoicesFromWindow(const MainWindow& window, const SettingsAccess& settings,
                                  bool timed);

}  // namespace korvane
