// The scan choices read from the settings file.
#include "scan/ScanSettings.h"

#include "settings/DeleteOptionSetting.h"
#include "settings/OptionsLists.h"

namespace korvane {

std::array<std::string, 3> readLocations(const SettingsAccess& settings) {
    const std::string fallback(kDefaultLocation);
    return {settings.readText("Locations", "Temp", fallback),
            settings.readText("Locations", "Temporary Internet", fallback),
            settings.readText("Locations", "Cookies", fallback)};
}

ScanChoices readScanChoices(const SettingsAccess& settings, const Volumes& volumes, bool timed) {
    ScanChoices choices;
    // Every drive gets a row, unticked, in the order drives() gives; the Drives value then ticks
    // rows by their position in that order.
    for (const Drive& drive : volumes.drives()) {
        choices.drives.push_back({drive.caption, false});
    }
    for (const int position : parseDriveList(settings.readListText("Settings", "Drives", ""))) {
        // A position outside the rows is ignored rather than failing: with two drives, positions 0
        // and 3 tick only the first row.
        if (position >= 0 && static_cast<std::size_t>(position) < choices.drives.size()) {
            choices.drives[static_cast<std::size_t>(position)].ticked = true;
        }
    }
    for (const PatternOption& row :
         parsePatternList(settings.readListText("Scan", "ScanFor", ""))) {
        choices.patterns.push_back({row.pattern, row.ticked});
    }
    // Each special-folder box counts as ticked when its key is absent.
    choices.specialFolders = {settings.readFlag("Scan", "Check1", true),
                              settings.readFlag("Scan", "Check2", true),
                              settings.readFlag("Scan", "Check3", true)};
    choices.locations = readLocations(settings);
    choices.timed = timed;
    // An untimed run never has the low-space condition, whatever CheckHDSpace says.
    choices.onlyScanLowSpace = timed && settings.readFlag("Schedule", "CheckHDSpace", false);
    // The threshold is kept as text, 100 when the key is absent.
    choices.thresholdText = std::to_string(settings.readInteger("Schedule", "SpaceToCheck", 100));
    choices.disposal = readDeleteOption(settings);
    return choices;
}

}  // namespace korvane
