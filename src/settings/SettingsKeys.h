// Every key of the settings file with the default its readers give it, in one table, so a key's
// spelling, section and default have one home. A key that two readers read with different
// defaults (the window's load and the next-scan computation) has one entry per reader, named
// for the reader; both share the key's one name.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

/// A key's place in the file: its section and its name, spelt as a new file gets them.
struct SettingsKey {
    std::string_view section;
    std::string_view name;
};

/// A key read as a flag ("1" or "0").
struct FlagSetting {
    SettingsKey key;
    bool byDefault;
};

/// A key read by the whole-number rule.
struct NumberSetting {
    SettingsKey key;
    std::int32_t byDefault;
};

/// A key read as text, cut at 1023 characters.
struct TextSetting {
    SettingsKey key;
    std::string_view byDefault;
};

/// A list value (Drives, ScanFor, ...), read whole; a missing key is the empty list.
struct ListSetting {
    SettingsKey key;
};

namespace keys {

// [Main]
inline constexpr NumberSetting kFirstRun{{"Main", "FirstRun"}, 1};

// [Settings]
inline constexpr FlagSetting kAutoErase{{"Settings", "AutoErase"}, false};
inline constexpr ListSetting kDrives{{"Settings", "Drives"}};
inline constexpr NumberSetting kDeleteOption{{"Settings", "DeleteOption"}, 1};

// [Volumes]: which volume each ticked drive row meant, so a tick follows its volume when the
// rows' letters shift. Written beside [Settings] Drives by every save that knows the volumes.
/// The ticked volumes, present or not: each "uuid=U device=D mount=M" (uuid= only where the
/// filesystem has one; bytes below "!", "," and "\" as "\xHH"), followed by ",".
inline constexpr ListSetting kTickedVolumes{{"Volumes", "Ticked"}};
/// The [Settings] Drives value written with Ticked: when the two differ, Drives was changed
/// since (by hand, by korvane-cli config or by a program that does not know the record), and
/// its positions count.
inline constexpr ListSetting kTickedVolumesDrives{{"Volumes", "Drives"}};

// [Scan]
inline constexpr ListSetting kScanFor{{"Scan", "ScanFor"}};
inline constexpr FlagSetting kCheck1{{"Scan", "Check1"}, true};
inline constexpr FlagSetting kCheck2{{"Scan", "Check2"}, true};
inline constexpr FlagSetting kCheck3{{"Scan", "Check3"}, true};

// [Schedule]. The names without a suffix are the window's load (and any other reader with the
// same default); "AtNextScan" are the next-scan computation's, which keeps defaults of its own.
inline constexpr FlagSetting kAutoScan{{"Schedule", "AutoScan"}, true};
inline constexpr FlagSetting kCheckHDSpace{{"Schedule", "CheckHDSpace"}, false};
inline constexpr NumberSetting kSpaceToCheck{{"Schedule", "SpaceToCheck"}, 100};
inline constexpr NumberSetting kOptionChecked{{"Schedule", "OptionChecked"}, 1};
inline constexpr NumberSetting kOptionCheckedAtNextScan = kOptionChecked;

inline constexpr SettingsKey kMinuteIntervalKey{"Schedule", "MinuteInterval"};
inline constexpr TextSetting kMinuteInterval{kMinuteIntervalKey, "30"};
inline constexpr NumberSetting kMinuteIntervalAtNextScan{kMinuteIntervalKey, 30};

inline constexpr SettingsKey kHourIntervalKey{"Schedule", "HourInterval"};
inline constexpr TextSetting kHourInterval{kHourIntervalKey, "5"};
inline constexpr NumberSetting kHourIntervalAtNextScan{kHourIntervalKey, 3};

inline constexpr SettingsKey kDayIntervalKey{"Schedule", "DayInterval"};
inline constexpr TextSetting kDayInterval{kDayIntervalKey, "5"};
inline constexpr NumberSetting kDayIntervalAtNextScan{kDayIntervalKey, 1};

inline constexpr SettingsKey kWeekIntervalKey{"Schedule", "WeekInterval"};
inline constexpr TextSetting kWeekInterval{kWeekIntervalKey, "1"};
inline constexpr NumberSetting kWeekIntervalAtNextScan{kWeekIntervalKey, 1};

inline constexpr SettingsKey kMonthIntervalKey{"Schedule", "MonthInterval"};
inline constexpr TextSetting kMonthInterval{kMonthIntervalKey, "1"};
inline constexpr NumberSetting kMonthIntervalAtNextScan{kMonthIntervalKey, 1};

inline constexpr TextSetting kHourParameter{{"Schedule", "HourParameter"}, "30"};
inline constexpr TextSetting kHourParameterAtNextScan = kHourParameter;

/// The load's default is the present time as short time text, which the reader supplies.
inline constexpr SettingsKey kDayParameter{"Schedule", "DayParameter"};
inline constexpr TextSetting kDayParameterAtNextScan{kDayParameter, "12:00"};

inline constexpr NumberSetting kWeekParameter{{"Schedule", "WeekParameter"}, 0};
inline constexpr NumberSetting kWeekParameterAtNextScan = kWeekParameter;

inline constexpr TextSetting kMonthParameter{{"Schedule", "MonthParameter"}, "1"};
/// The next-scan computation reads the day of the month both as a number and as text.
inline constexpr NumberSetting kMonthParameterAtNextScan{kMonthParameter.key, 1};
inline constexpr TextSetting kMonthParameterTextAtNextScan = kMonthParameter;

/// The moment of the last timed scan. Its default is the present moment, which the reader
/// supplies; "Default" stands for a file where no scan was ever recorded.
inline constexpr SettingsKey kLastScan{"Schedule", "LastScan"};
inline constexpr TextSetting kLastScanOrNone{kLastScan, "Default"};

// [Locations]: written only by a user, by hand. "Default" stands for the built-in folder.
inline constexpr TextSetting kTempLocation{{"Locations", "Temp"}, "Default"};
inline constexpr TextSetting kCacheLocation{{"Locations", "Temporary Internet"}, "Default"};
inline constexpr TextSetting kCookiesLocation{{"Locations", "Cookies"}, "Default"};

// [Keep]: the keep rules. Written only once the user keeps something, so a file without the
// section keeps nothing, as before it existed.
/// The keep list: each entry with "\" before a comma or a backslash in it, and a "," after it.
inline constexpr ListSetting kKeepPaths{{"Keep", "Paths"}};
/// The minimum age as "<number><m|h|d>"; "0", empty or missing: none.
inline constexpr TextSetting kMinimumAge{{"Keep", "MinimumAge"}, "0"};

// [Journal]: the journal of cleans. Written only by a user (korvane-cli config or by hand).
/// How many days a clean stays in the journal; 0 keeps every clean.
inline constexpr NumberSetting kJournalKeepDays{{"Journal", "KeepDays"}, 90};
/// Whether the window program's timed clean ends with a desktop notification.
inline constexpr FlagSetting kNotifyAfterTimedClean{{"Journal", "NotifyAfterTimedClean"}, true};

/// Every key of the file, once each.
inline constexpr SettingsKey kEveryKey[] = {
    kFirstRun.key,
    kAutoErase.key,
    kDrives.key,
    kDeleteOption.key,
    kTickedVolumes.key,
    kTickedVolumesDrives.key,
    kScanFor.key,
    kCheck1.key,
    kCheck2.key,
    kCheck3.key,
    kAutoScan.key,
    kCheckHDSpace.key,
    kSpaceToCheck.key,
    kOptionChecked.key,
    kMinuteIntervalKey,
    kHourIntervalKey,
    kDayIntervalKey,
    kWeekIntervalKey,
    kMonthIntervalKey,
    kHourParameter.key,
    kDayParameter,
    kWeekParameter.key,
    kMonthParameter.key,
    kLastScan,
    kTempLocation.key,
    kCacheLocation.key,
    kCookiesLocation.key,
    kKeepPaths.key,
    kMinimumAge.key,
    kJournalKeepDays.key,
    kNotifyAfterTimedClean.key,
};

}  // namespace keys
}  // namespace korvane
