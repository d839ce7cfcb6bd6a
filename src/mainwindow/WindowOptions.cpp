/*
 * Moves options between the main window's three pages and the core's Options records.
 * optionsFromWindow reads every control into a record. applyLoadedOptions writes a loaded record
 * into the controls, skipping the interval fields, the drive ticks and the time of day when their
 * keys did not load. Text fields and pattern rows carry, besides their text, the settings bytes
 * they were loaded from, and both go into settingsBytes when the record is built again.
 * replaceLoadedOptions clears the additive parts first, since applying only adds patterns and sets
 * drive ticks.
 */
#include "mainwindow/WindowOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <cmath>

#include "mainwindow/MainWindow.h"
#include "mainwindow/OptionsPage.h"
#include "mainwindow/ScanForPage.h"
#include "mainwindow/SchedulePage.h"
#include "mainwindow/SettingsBytes.h"
#include "mainwindow/UpDown.h"
#include "run/DriveTicks.h"
#include "run/ScanChoices.h"
#include "settings/OptionsLists.h"
#include "settings/WholeNumber.h"

namespace korvane {
namespace {

// Kept as a double so that a time converts to a fraction of a day without integer division.
constexpr double kMillisecondsPerDayF = 86'400'000.0;

struct IntervalControls {
    QLineEdit* field;
    UpDown* spinner;
};

// Each interval key has its own text field and its own spinner. The switch keeps the two of a key
// together.
IntervalControls intervalControls(const SchedulePage& page, IntervalKey key) {
    switch (key) {
        case IntervalKey::MinuteInterval:
            return {page.meMins(), page.udMinutes()};
        case IntervalKey::HourInterval:
            return {page.meHours(), page.udHours()};
        case IntervalKey::DayInterval:
            return {page.meDays(), page.udDays()};
        case IntervalKey::WeekInterval:
            return {page.meWeeks(), page.udWeeks()};
        case IntervalKey::MonthInterval:
            return {page.meMonths(), page.udMonths()};
        case IntervalKey::HourParameter:
            return {page.meMinsAfter(), page.udMinsAfter()};
    }
    // Reached only for a value outside the listed cases; it falls back to the minutes controls.
    return {page.meMins(), page.udMinutes()};
}

std::string fieldBytes(const QLineEdit* field) {
    return settingsBytes(field->text(), field->property(kSettingsBytesProperty));
}

void setFieldBytes(QLineEdit* field, const std::string& bytes) {
    field->setText(QString::fromStdString(bytes));
    field->setProperty(kSettingsBytesProperty, keptSettingsBytes(bytes));
}

std::string rowBytes(const QListWidgetItem* row) {
    return settingsBytes(row->text(), row->data(kSettingsBytesRole));
}

QTime timeFromFraction(double fraction) {
    // Half a day, 0.5, rounds to 43,200,000 ms, which is 12:00.
    const auto milliseconds = static_cast<int>(std::llround(fraction * kMillisecondsPerDayF));
    // A fraction that rounds up to a whole day, 86,400,000 ms, wraps to 00:00 here, since that
    // many milliseconds is not a time of day.
    return QTime::fromMSecsSinceStartOfDay(milliseconds % static_cast<int>(kMillisecondsPerDayF));
}

}  // namespace

double timeOfDayOf(const QTime& time) {
    // 18:00 is 64,800,000 ms out of 86,400,000, which gives 0.75.
    return time.msecsSinceStartOfDay() / kMillisecondsPerDayF;
}

Options optionsFromWindow(const MainWindow& window) {
    const OptionsPage& options = *window.optionsPage();
    const ScanForPage& scanFor = *window.scanForPage();
    const SchedulePage& schedule = *window.schedulePage();
    Options result;

    result.autoErase = schedule.chkClean()->isChecked();
    std::vector<int> tickedRows;
    for (int row = 0; row < options.clbDrives()->count(); ++row) {
        if (options.clbDrives()->item(row)->checkState() == Qt::Checked)
            tickedRows.push_back(row);
    }
    // Ticked volumes that are no longer in the list are passed along as well, so their ticks are
    // kept in the record.
    recordDriveTicks(result, options.drives(), tickedRows, options.absentTickedVolumes());
    result.deleteOption = options.disposal();
    for (int row = 0; row < scanFor.lvScan()->count(); ++row) {
        const QListWidgetItem* item = scanFor.lvScan()->item(row);
        // Each row keeps its list order, its settings bytes and whether it is ticked.
        result.patterns.push_back({rowBytes(item), item->checkState() == Qt::Checked});
    }
    // The order is temp, cache, cookie. applyLoadedOptions reads the three back by the same
    // indices.
    result.specialFolders = {scanFor.cbTempFolder()->isChecked(),
                             scanFor.cbCacheFolder()->isChecked(),
                             scanFor.cbCookieFolder()->isChecked()};
    result.autoScan = schedule.cbSchedule()->isChecked();
    result.checkHDSpace = schedule.cbOnlyScan()->isChecked();
    // Unlike the interval fields, the space field's text is stored as it is, with no kept bytes.
    result.spaceToCheck = schedule.meMegs()->text().toStdString();
    result.optionChecked = schedule.kind();
    // The loop counts through the enum by index, so each key from 0 up to kIntervalKeyCount - 1 is
    // read once.
    for (std::size_t i = 0; i < kIntervalKeyCount; ++i) {
        const auto key = static_cast<IntervalKey>(i);
        result.interval(key) = fieldBytes(intervalControls(schedule, key).field);
    }
    result.dayParameter = timeOfDayOf(schedule.dt1()->time());
    result.weekParameter = schedule.weekday();
    result.monthParameter = fieldBytes(schedule.meDayOfTheMonth());
    result.keepPaths = options.keepEntries();
    result.minimumAge = options.minimumAge();
    return result;
}

void applyLoadedOptions(MainWindow& window, const LoadedOptions& loaded) {
    OptionsPage& optionsPage = *window.optionsPage();
    ScanForPage& scanFor = *window.scanForPage();
    SchedulePage& schedule = *window.schedulePage();
    const Options& options = loaded.options;
    // Putting a value into a control is not the user's change: no handler may run.
    const QSignalBlocker blockTime(schedule.dt1());

    schedule.chkClean()->setChecked(options.autoErase);
    // Drive ticks are only ever set here, never cleared, which is why replaceLoadedOptions unticks
    // every row first.
    if (loaded.drivesLoaded) {
        const PlacedDriveTicks ticks = placeDriveTicks(options, optionsPage.drives());
        for (const int position : ticks.rows) {
            // A stored position past the end of the list gives no item and is skipped.
            if (QListWidgetItem* row = optionsPage.clbDrives()->item(position))
                row->setCheckState(Qt::Checked);
        }
        optionsPage.setAbsentTickedVolumes(ticks.absent);
    }
    // With no stored disposal, the selection the page has now stays as it is.
    if (options.deleteOption)
        optionsPage.selectDisposal(*options.deleteOption);
    optionsPage.setKeepRules(options.keepPaths, options.minimumAge);
    // Patterns are appended to the list, each row keeping the bytes it was loaded from.
    for (const PatternOption& pattern : options.patterns) {
        scanFor.addPattern(QString::fromStdString(pattern.pattern), pattern.ticked)
            ->setData(kSettingsBytesRole, keptSettingsBytes(pattern.pattern));
    }
    scanFor.cbTempFolder()->setChecked(options.specialFolders[0]);
    scanFor.cbCacheFolder()->setChecked(options.specialFolders[1]);
    scanFor.cbCookieFolder()->setChecked(options.specialFolders[2]);
    schedule.cbSchedule()->setChecked(options.autoScan);
    schedule.cbOnlyScan()->setChecked(options.checkHDSpace);
    // If the stored space is not a whole number, the spinner keeps its position.
    if (const auto megabytes = parseWholeNumber(options.spaceToCheck))
        schedule.UpDown2()->setPosition(*megabytes);
    schedule.selectKind(options.optionChecked);
    for (std::size_t i = 0; i < kIntervalKeyCount; ++i) {
        const auto key = static_cast<IntervalKey>(i);
        if (!loaded.intervalLoaded(key))
            continue;
        const IntervalControls controls = intervalControls(schedule, key);
        const std::string& text = options.interval(key);
        // Only the trimmed text is parsed. A value that does not parse leaves the spinner alone,
        // yet its text still goes into the field.
        if (const auto position = parseWholeNumber(trimBlanks(text)))
            controls.spinner->setPosition(*position);
        // This runs after setPosition, so the field ends up holding the stored text and its bytes,
        // whatever setPosition may have written.
        setFieldBytes(controls.field, text);
    }
    if (loaded.dayParameterLoaded)
        schedule.dt1()->setTime(timeFromFraction(options.dayParameter));
    // The weekday and the day of the month are applied whether or not their keys loaded.
    schedule.showWeekday(options.weekParameter);
    setFieldBytes(schedule.meDayOfTheMonth(), options.monthParameter);
}

void replaceLoadedOptions(MainWindow& window, const Options& options) {
    // Both clears are needed because applyLoadedOptions only adds pattern rows and only sets drive
    // ticks.
    window.scanForPage()->lvScan()->clear();
    QListWidget& drives = *window.optionsPage()->clbDrives();
    for (int row = 0; row < drives.count(); ++row)
        drives.item(row)->setCheckState(Qt::Unchecked);
    // Only the options are filled in here; the other members of LoadedOptions keep their defaults.
    LoadedOptions loaded;
    loaded.options = options;
    applyLoadedOptions(window, loaded);
}

ScanChoices scanChoicesFromWindow(const MainWindow& window, const SettingsAccess& settings,
                                  bool timed) {
    const QListWidget& drives = *window.optionsPage()->clbDrives();
    std::vector<std::string> captions;
    for (int row = 0; row < drives.count(); ++row)
        captions.push_back(drives.item(row)->text().toStdString());
    // The choices are built from a fresh read of the controls, with the captions in list order.
    return scanChoicesFromOptions(optionsFromWindow(window), captions, readLocations(settings),
                                  timed);
}

}  // namespace korvane
