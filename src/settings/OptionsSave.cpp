// The save of the options record: the keys in the order and placement of single-key writes,
// gathered into one atomic replacement of the settings file.
#include <exception>

#include "settings/Options.h"
#include "settings/OptionsLists.h"
#include "settings/VolumeListText.h"
#include "settings/WholeNumber.h"

namespace korvane {
namespace {

// The lists are removed and written anew, so they stand last in their sections.
void writeDriveTicks(SettingsAccess& settings, const Options& options) {
    const std::string drives = driveIndexListText(options.tickedDrives);
    settings.remove(keys::kDrives);
    if (!drives.empty())
        settings.write(keys::kDrives, drives);
    settings.remove(keys::kTickedVolumesDrives);
    settings.remove(keys::kTickedVolumes);
    if (options.tickedVolumes && !options.tickedVolumes->empty()) {
        if (!drives.empty())
            settings.write(keys::kTickedVolumesDrives, drives);
        settings.write(keys::kTickedVolumes, volumeListText(*options.tickedVolumes));
    }
}

void writeOptions(SettingsAccess& settings, const Options& options, const TimeOfDayText& times) {
    settings.write(keys::kAutoErase, options.autoErase);
    writeDriveTicks(settings, options);
    if (options.deleteOption)
        settings.write(keys::kDeleteOption, deleteOptionNumber(*options.deleteOption));

    settings.remove(keys::kScanFor);
    if (const std::string patterns = patternListText(options.patterns); !patterns.empty())
        settings.write(keys::kScanFor, patterns);
    settings.write(keys::kCheck1, options.specialFolders[0]);
    settings.write(keys::kCheck2, options.specialFolders[1]);
    settings.write(keys::kCheck3, options.specialFolders[2]);

    settings.write(keys::kAutoScan, options.autoScan);
    settings.write(keys::kCheckHDSpace, options.checkHDSpace);
    settings.write(keys::kSpaceToCheck, readWholeNumber(trimBlanks(options.spaceToCheck)));
    if (options.optionChecked >= 1 && options.optionChecked <= 5)
        settings.write(keys::kOptionChecked, options.optionChecked);
    for (std::size_t i = 0; i < kIntervalKeyCount; ++i) {
        const auto key = static_cast<IntervalKey>(i);
        settings.write(intervalSetting(key), trimBlanks(options.interval(key)));
    }
    settings.write(keys::kDayParameter, times.format(options.dayParameter));
    settings.write(keys::kWeekParameter, options.weekParameter);
    settings.write(keys::kMonthParameter, trimBlanks(options.monthParameter));

    // Without keep rules the section is left out, as in a file from before it existed.
    settings.remove(keys::kKeepPaths);
    if (!options.keepPaths.empty())
        settings.write(keys::kKeepPaths, keepListText(options.keepPaths));
    if (options.minimumAge.off())
        settings.removeKey(keys::kMinimumAge.key.section, keys::kMinimumAge.key.name);
    else
        settings.write(keys::kMinimumAge, minimumAgeText(options.minimumAge));
}

}  // namespace

void SaveDriveTicks(SettingsAccess& settings, const Options& options) {
    settings.beginBatch();
    try {
        writeDriveTicks(settings, options);
    } catch (...) {
        settings.commitBatch();
        throw;
    }
    settings.commitBatch();
}

void SaveSettings(SettingsAccess& settings, const Options& options, const TimeOfDayText& times) {
    settings.beginBatch();
    try {
        writeOptions(settings, options, times);
    } catch (...) {
        // A save that stops at a key has written the keys before it, as single writes would.
        settings.commitBatch();
        throw;
    }
    settings.commitBatch();
}

}  // namespace korvane
