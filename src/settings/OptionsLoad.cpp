// The load of the options record, in the order the main window's creation reads the keys. A key
// that does not read back is reported and passed over, so one bad key never hides the others.
#include <utility>

#include "settings/Options.h"
#include "settings/OptionsLists.h"
#include "settings/UserError.h"
#include "settings/VolumeListText.h"
#include "settings/WholeNumber.h"

namespace korvane {
namespace {

// Indexed by IntervalKey.
constexpr const TextSetting* kIntervalSettings[kIntervalKeyCount] = {
    &keys::kMinuteInterval, &keys::kHourInterval,  &keys::kDayInterval,
    &keys::kWeekInterval,   &keys::kMonthInterval, &keys::kHourParameter,
};

// The [Volumes] record counts only beside the Drives value it was written with.
std::optional<std::vector<VolumeIdentity>> readTickedVolumes(const SettingsAccess& settings,
                                                             const std::vector<int>& drives) {
    const std::string ticked = settings.read(keys::kTickedVolumes);
    // A missing or blank record means the positions alone count, and this is not reported as an
    // error.
    if (trimBlanks(ticked).empty())
        return std::nullopt;
    // A Drives copy that is unreadable or differs from the loaded positions means the record was
    // written beside another Drives value, so it is dropped quietly rather than added to errors.
    try {
        if (parseDriveList(settings.read(keys::kTickedVolumesDrives)) != drives)
            return std::nullopt;
    } catch (const UserError&) {
        return std::nullopt;
    }
    return parseVolumeList(ticked);
}

}  // namespace

const TextSetting& intervalSetting(IntervalKey key) {
    return *kIntervalSettings[static_cast<std::size_t>(key)];
}

LoadedOptions LoadSettings(const SettingsAccess& settings, const TimeOfDayText& times) {
    // Every member starts at its design value and every loaded flag at true; only a key that fails
    // clears its flag.
    LoadedOptions loaded;
    Options& options = loaded.options;

    options.autoErase = settings.read(keys::kAutoErase);
    try {
        options.tickedDrives = parseDriveList(settings.read(keys::kDrives));
        // Skipped when the Drives value throws, so tickedDrives stays empty and tickedVolumes
        // stays nothing, with one message for the key.
        options.tickedVolumes = readTickedVolumes(settings, options.tickedDrives);
    } catch (const UserError& error) {
        loaded.drivesLoaded = false;
        loaded.errors.emplace_back(error.what());
    }
    options.deleteOption = deleteOptionFromNumber(settings.read(keys::kDeleteOption));

    options.patterns = parsePatternList(settings.read(keys::kScanFor));
    options.specialFolders = {settings.read(keys::kCheck1), settings.read(keys::kCheck2),
                              settings.read(keys::kCheck3)};

    options.autoScan = settings.read(keys::kAutoScan);
    options.checkHDSpace = settings.read(keys::kCheckHDSpace);
    // Replaces the design text even for a missing key, since the number falls back to the key's
    // own default before it becomes digits.
    options.spaceToCheck = std::to_string(settings.read(keys::kSpaceToCheck));
    options.optionChecked = settings.read(keys::kOptionChecked);

    for (std::size_t i = 0; i < kIntervalKeyCount; ++i) {
        const auto key = static_cast<IntervalKey>(i);
        // The text is stored as read, blanks included; only a trimmed copy is checked, and the
        // number itself is dropped. On failure the design text stays.
        std::string text = settings.read(intervalSetting(key));
        try {
            readWholeNumber(trimBlanks(text));
            options.interval(key) = std::move(text);
        } catch (const UserError& error) {
            loaded.intervalsLoaded[i] = false;
            loaded.errors.emplace_back(error.what());
        }
    }

    try {
        // A missing key reads as the present time, so only a stored text that is not a time fails.
        options.dayParameter = times.read(settings.read(keys::kDayParameter, times.presentText()));
    } catch (const UserError& error) {
        loaded.dayParameterLoaded = false;
        loaded.errors.emplace_back(error.what());
    }

    options.weekParameter = settings.read(keys::kWeekParameter);
    options.monthParameter = settings.read(keys::kMonthParameter);

    options.keepPaths = parseKeepList(settings.read(keys::kKeepPaths));
    const std::string age = settings.read(keys::kMinimumAge);
    // A missing or blank MinimumAge keeps the design age with no error. parseMinimumAge reports a
    // bad text by returning nothing rather than throwing, so its message is built here.
    if (const std::string_view trimmed = trimBlanks(age); !trimmed.empty()) {
        if (const std::optional<MinimumAge> read = parseMinimumAge(trimmed)) {
            options.minimumAge = *read;
        } else {
            loaded.minimumAgeLoaded = false;
            loaded.errors.push_back("'" + std::string(trimmed) + "' is not a valid minimum age");
        }
    }
    return loaded;
}

}  // namespace korvane
