// The options record against real settings files: the example file loaded and saved again, the
// defaults of a first start, the list values, keys that do not read back, and the save's order,
// placement and failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "schedule/Clock.h"
#include "schedule/DateTime.h"
#include "schedule/RegionalTimeOfDay.h"
#include "settings/Options.h"
#include "settings/OptionsLists.h"
#include "settings/UserError.h"
#include "support/FileText.h"
#include "support/SettingsExamples.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::unitedStates;

namespace fs = std::filesystem;

// Each test gets its own temporary tree, and the settings file exists only once a test writes it.
// load and save each build a fresh SettingsAccess on that path.
class OptionsTest : public ::testing::Test {
protected:
    void writeFile(const std::string& text) const { test::writeFileText(file_, text); }
    std::string fileText() const { return test::readFileText(file_); }
    LoadedOptions load() const { return LoadSettings(SettingsAccess(file_), times_); }
    void save(const Options& options) const {
        SettingsAccess settings(file_);
        SaveSettings(settings, options, times_);
    }

    test::TempTree tree_;
    // file_ is declared after tree_, so the tree exists when its path is asked for.
    const std::string file_ = tree_.path("krvane.ini");
    RegionalSettings regional_ = unitedStates();
    FixedClock clock_{makeDateTime(1999, 6, 14, 9, 41, 27)};
    // times_ is declared after regional_ and clock_, so both are constructed before it receives
    // them. It pairs United States regional settings with a clock fixed at 9:41:27 on 14 June
    // 1999.
    RegionalTimeOfDay times_{regional_, clock_};
};

// dayParameter is a fraction of a day held as a double, so it is compared within 1e-9. keepPaths,
// minimumAge and tickedVolumes are not compared here.
void expectSameOptions(const Options& actual, const Options& expected) {
    EXPECT_EQ(actual.autoErase, expected.autoErase);
    EXPECT_EQ(actual.tickedDrives, expected.tickedDrives);
    EXPECT_EQ(actual.deleteOption, expected.deleteOption);
    ASSERT_EQ(actual.patterns.size(), expected.patterns.size());
    for (std::size_t i = 0; i < actual.patterns.size(); ++i) {
        EXPECT_EQ(actual.patterns[i].pattern, expected.patterns[i].pattern);
        EXPECT_EQ(actual.patterns[i].ticked, expected.patterns[i].ticked);
    }
    EXPECT_EQ(actual.specialFolders, expected.specialFolders);
    EXPECT_EQ(actual.autoScan, expected.autoScan);
    EXPECT_EQ(actual.checkHDSpace, expected.checkHDSpace);
    EXPECT_EQ(actual.spaceToCheck, expected.spaceToCheck);
    EXPECT_EQ(actual.optionChecked, expected.optionChecked);
    EXPECT_EQ(actual.intervals, expected.intervals);
    EXPECT_NEAR(actual.dayParameter, expected.dayParameter, 1e-9);
    EXPECT_EQ(actual.weekParameter, expected.weekParameter);
    EXPECT_EQ(actual.monthParameter, expected.monthParameter);
}

// The example file loads with no errors and gives the values below. Saving those options unchanged
// must reproduce the file exactly, so the save keeps key order, placement and every line it does
// not own. 22.5 / 24 is 22:30 as a fraction of a day.
TEST_F(OptionsTest, ExampleFileLoadsAndSavesBackByteForByte) {
    writeFile(test::kExampleSettingsFile);
    const LoadedOptions loaded = load();
    EXPECT_TRUE(loaded.errors.empty());
    const Options& options = loaded.options;
    EXPECT_TRUE(options.autoErase);
    EXPECT_EQ(options.tickedDrives, (std::vector<int>{1, 2}));
    EXPECT_EQ(options.deleteOption, DeleteOption::Trash);
    ASSERT_EQ(options.patterns.size(), 2u);
    EXPECT_EQ(options.patterns[0].pattern, "*.tmp");
    EXPECT_TRUE(options.patterns[0].ticked);
    EXPECT_EQ(options.patterns[1].pattern, "*.bak");
    EXPECT_FALSE(options.patterns[1].ticked);
    EXPECT_EQ(options.specialFolders, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(options.optionChecked, 3);
    EXPECT_EQ(options.interval(IntervalKey::DayInterval), "2");
    EXPECT_NEAR(options.dayParameter, 22.5 / 24, 1e-9);

    save(options);
    EXPECT_EQ(fileText(), test::kExampleSettingsFile);
}

// With no file, load gives defaults and creates nothing. dayParameter comes from the clock's time
// as short time text, so 9:41:27 becomes 9:41, which is (9 + 41/60) / 24 ≈ 0.40347.
TEST_F(OptionsTest, MissingFileGivesTheLoadDefaults) {
    const LoadedOptions loaded = load();
    EXPECT_TRUE(loaded.errors.empty());
    const Options& options = loaded.options;
    EXPECT_FALSE(options.autoErase);
    EXPECT_TRUE(options.tickedDrives.empty());
    EXPECT_EQ(options.deleteOption, DeleteOption::Delete);
    EXPECT_TRUE(options.patterns.empty());
    EXPECT_EQ(options.specialFolders, (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(options.autoScan);
    EXPECT_FALSE(options.checkHDSpace);
    EXPECT_EQ(options.spaceToCheck, "100");
    EXPECT_EQ(options.optionChecked, 1);
    EXPECT_EQ(options.intervals,
              (std::array<std::string, kIntervalKeyCount>{"30", "5", "5", "1", "1", "30"}));
    // The present time as short time text, so without its seconds.
    EXPECT_NEAR(options.dayParameter, (9 + 41 / 60.0) / 24, 1e-9);
    EXPECT_EQ(options.weekParameter, 0);
    EXPECT_EQ(options.monthParameter, "1");
    EXPECT_FALSE(fs::exists(file_));
}

// Drive entries end in commas, but a last entry without one still counts. A leading blank is
// tolerated, and "$10" reads as 16, so "$" marks hexadecimal. A non-numeric entry, or an empty one
// as in ",,", throws UserError.
TEST(OptionsListsTest, DriveListsReadEveryEntry) {
    struct Case {
        std::string value;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {"", {}},
        {"1,2,", {1, 2}},
        {"12,", {12}},
        {"1,2", {1, 2}},  // no final comma: the last entry still counts
        {" 3,$10,", {3, 16}},
    };
    for (const Case& c : cases) {
        // The trace shows at most the last 20 characters of each value.
        SCOPED_TRACE(c.value.substr(c.value.size() > 20 ? c.value.size() - 20 : 0));
        EXPECT_EQ(parseDriveList(c.value), c.positions);
    }
    EXPECT_THROW(parseDriveList("1,x,"), UserError);
    EXPECT_THROW(parseDriveList(",,"), UserError);
}

// Entries pair up as caption then flag. Flags "1" and "10" tick, while "0", an empty flag, a
// non-numeric flag or a missing flag do not. A comma inside a pattern shifts the pairing: "a,b,1,"
// gives "a" with flag "b" and then "1" with no flag.
TEST(OptionsListsTest, PatternListsPairCaptionsWithFlags) {
    struct Case {
        std::string value;
        std::vector<std::pair<std::string, bool>> rows;
    };
    const Case cases[] = {
        {"", {}},
        {"P,1,Q,0,", {{"P", true}, {"Q", false}}},
        {"P,10,", {{"P", true}}},
        {"a,b,1,", {{"a", false}, {"1", false}}},  // a comma in a pattern splits it
        {"P,1,Q", {{"P", true}, {"Q", false}}},    // no final comma
        {"P,1,Q,1", {{"P", true}, {"Q", true}}},
        {"P,,Q,1,", {{"P", false}, {"Q", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 20));
        std::vector<std::pair<std::string, bool>> rows;
        for (const PatternOption& row : parsePatternList(c.value))
            rows.emplace_back(row.pattern, row.ticked);
        EXPECT_EQ(rows, c.rows);
    }
}

// 200 patterns and 300 drives make the saved ScanFor value longer than the 1023 bytes
// IniDocument::value cuts to. Even so, the load must bring back every entry in order.
TEST_F(OptionsTest, LongListsAreKeptWhole) {
    Options options;
    for (int i = 0; i < 200; ++i)
        options.patterns.push_back({"*.extension" + std::to_string(i), i % 3 == 0});
    for (int i = 0; i < 300; ++i)
        options.tickedDrives.push_back(i);
    save(options);
    EXPECT_GT(SettingsAccess(file_).readListText("Scan", "ScanFor", "").size(), 1023u);

    const Options loaded = load().options;
    EXPECT_EQ(loaded.tickedDrives, options.tickedDrives);
    const std::vector<PatternOption>& rows = loaded.patterns;
    ASSERT_EQ(rows.size(), 200u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].pattern, options.patterns[i].pattern);
        EXPECT_EQ(rows[i].ticked, options.patterns[i].ticked);
    }
}

// Each bad key gives one error, in file order. Drives "0,x,3," fails as a whole, and an empty
// MinuteInterval counts as bad. HourInterval " 7 " loads trimmed. WeekInterval is absent yet
// counts as loaded. Keys after a failure still load, including DeleteOption 3 and WeekParameter 5.
TEST_F(OptionsTest, BadKeysAreReportedOnceAndTheOthersStillLoad) {
    writeFile(
        "[Settings]\nDrives=0,x,3,\nDeleteOption=3\n"
        "[Schedule]\nMinuteInterval=\nHourInterval= 7 \nDayInterval=two\n"
        "DayParameter=tea time\nWeekParameter=5\nMonthParameter=12\n");
    const LoadedOptions loaded = load();
    EXPECT_EQ(loaded.errors,
              (std::vector<std::string>{
                  "'x' is not a valid integer value", "'' is not a valid integer value",
                  "'two' is not a valid integer value", "'tea time' is not a valid time"}));
    EXPECT_FALSE(loaded.drivesLoaded);
    EXPECT_FALSE(loaded.intervalLoaded(IntervalKey::MinuteInterval));
    EXPECT_TRUE(loaded.intervalLoaded(IntervalKey::HourInterval));
    EXPECT_FALSE(loaded.intervalLoaded(IntervalKey::DayInterval));
    EXPECT_TRUE(loaded.intervalLoaded(IntervalKey::WeekInterval));
    EXPECT_FALSE(loaded.dayParameterLoaded);

    // Keys that did not load keep the design values; every later key loaded.
    const Options& options = loaded.options;
    // A default-constructed Options holds the design values. These can differ from a first start's
    // defaults, such as the clock-based dayParameter.
    const Options design;
    EXPECT_TRUE(options.tickedDrives.empty());
    EXPECT_EQ(options.interval(IntervalKey::MinuteInterval),
              design.interval(IntervalKey::MinuteInterval));
    EXPECT_EQ(options.interval(IntervalKey::HourInterval), "7");
    EXPECT_EQ(options.interval(IntervalKey::DayInterval),
              design.interval(IntervalKey::DayInterval));
    EXPECT_EQ(options.dayParameter, design.dayParameter);
    EXPECT_EQ(options.deleteOption, DeleteOption::MoveToFolder);
    EXPECT_EQ(options.weekParameter, 5);
    EXPECT_EQ(options.monthParameter, "12");
}

TEST_F(OptionsTest, EachScheduleKindSavesLoadsAndSavesTheSame) {
    // Each kind starts from a removed file. deleteOptionFromNumber(1 + kind % 3) cycles 2, 3, 1,
    // 2, 3 for kinds 1 to 5, so every option is saved at least once. 6:05 AM is the day parameter.
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        fs::remove(file_);
        Options options;
        options.autoErase = kind % 2 == 0;
        options.tickedDrives = {0, 4};
        options.deleteOption = deleteOptionFromNumber(1 + kind % 3);
        options.patterns = {{"*.tmp", true}, {"~*", false}};
        options.specialFolders = {kind != 1, kind != 2, kind != 3};
        options.autoScan = kind != 4;
        options.checkHDSpace = kind == 5;
        options.spaceToCheck = std::to_string(10 * kind);
        options.optionChecked = kind;
        options.intervals = {"45", "12", "9", "3", "2", "15"};
        options.dayParameter = (6 + 5 / 60.0) / 24;
        options.weekParameter = kind;
        options.monthParameter = "31";
        save(options);

        const LoadedOptions loaded = load();
        EXPECT_TRUE(loaded.errors.empty());
        expectSameOptions(loaded.options, options);
        // Saved again at once: the lists move to the end of their sections, the values stay.
        save(loaded.options);
        expectSameOptions(load().options, options);
    }
}

// Interval texts are written trimmed: " 5" becomes "5", and an empty HourInterval is written
// empty. A deleteOption of nullopt, and an optionChecked of 6 (matching none of kinds 1 to 5),
// leave the stored 3 and 4 in place. The design dayParameter is written as "12:00 AM". Empty drive
// and pattern lists remove their keys.
TEST_F(OptionsTest, SaveWritesTrimmedTextsAndKeepsKeysWithNoSelection) {
    writeFile("[Settings]\nDrives=0,\nDeleteOption=3\n[Schedule]\nOptionChecked=4\n");
    Options options;
    options.deleteOption = std::nullopt;
    options.optionChecked = 6;
    options.weekParameter = 0;
    options.intervals = {" 5", "", " 5", " 1", " 1", "30"};
    save(options);
    SettingsAccess settings(file_);
    EXPECT_EQ(settings.readText("Settings", "DeleteOption", ""), "3");
    EXPECT_EQ(settings.readText("Schedule", "OptionChecked", ""), "4");
    EXPECT_EQ(settings.readText("Schedule", "WeekParameter", ""), "0");
    EXPECT_EQ(settings.readText("Schedule", "MinuteInterval", "?"), "5");
    EXPECT_EQ(settings.readText("Schedule", "HourInterval", "?"), "");
    EXPECT_EQ(settings.readText("Schedule", "DayParameter", ""), "12:00 AM");
    EXPECT_EQ(settings.readText("Settings", "Drives", "absent"), "absent");
    EXPECT_EQ(settings.readText("Scan", "ScanFor", "absent"), "absent");
}

// SpaceToCheck " 1x0" is reported trimmed as "1x0". Keys saved before it (AutoErase, Check3,
// CheckHDSpace) are written. SpaceToCheck and the later keys, OptionChecked and MinuteInterval,
// keep their old file values.
TEST_F(OptionsTest, BadThresholdStopsTheSaveAfterTheKeysBeforeIt) {
    writeFile("[Schedule]\nOptionChecked=2\nMinuteInterval=17\n");
    Options options;
    options.checkHDSpace = true;
    options.spaceToCheck = " 1x0";
    options.optionChecked = 5;
    try {
        save(options);
        // This is reached only if save returns without throwing.
        FAIL() << "the save went through";
    } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), "'1x0' is not a valid integer value");
    }
    SettingsAccess settings(file_);
    EXPECT_EQ(settings.readText("Settings", "AutoErase", ""), "1");
    EXPECT_EQ(settings.readText("Scan", "Check3", ""), "1");
    EXPECT_EQ(settings.readText("Schedule", "CheckHDSpace", ""), "1");
    EXPECT_EQ(settings.readText("Schedule", "SpaceToCheck", "absent"), "absent");
    EXPECT_EQ(settings.readText("Schedule", "OptionChecked", ""), "2");
    EXPECT_EQ(settings.readText("Schedule", "MinuteInterval", ""), "17");
}

// A pattern holding a line break is refused with UserError. After that, the example file's two
// patterns are gone, while AutoScan and OptionChecked still read as the file's values, so the save
// stopped at the pattern key.
TEST_F(OptionsTest, RefusedWriteStopsTheSaveAtThatKey) {
    writeFile(test::kExampleSettingsFile);
    Options options;
    options.patterns = {{"*.tmp\nAutoScan=0", true}};
    EXPECT_THROW(save(options), UserError);
    // The keys before the refused one are written; the rest keep their values.
    const LoadedOptions loaded = load();
    EXPECT_TRUE(loaded.options.patterns.empty());
    EXPECT_TRUE(loaded.options.autoScan);
    EXPECT_EQ(loaded.options.optionChecked, 3);
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// Keep paths go to [Keep] as comma-terminated entries, with each ',' or '\' in an entry escaped by
// a backslash. The byte \xe9 is kept as it is. A minimum age of 12 hours is written "12h".
// Clearing both removes their keys from the file.
TEST_F(OptionsTest, KeepRulesSaveLoadBackAndLeaveTheFileWhenCleared) {
    writeFile(test::kExampleSettingsFile);
    Options options = load().options;
    // A comma or a backslash in an entry is escaped; other bytes, UTF-8 or not, stay.
    options.keepPaths = {"/data/a,b", "/x\\y", "*.log", "~/caf\xe9"};
    options.minimumAge = {12, MinimumAge::Unit::Hours};
    save(options);
    EXPECT_NE(fileText().find("[Keep]\nPaths=/data/a\\,b,/x\\\\y,*.log,~/caf\xe9,\n"
                              "MinimumAge=12h\n"),
              std::string::npos)
        << fileText();
    const LoadedOptions loaded = load();
    EXPECT_TRUE(loaded.errors.empty());
    EXPECT_EQ(loaded.options.keepPaths, options.keepPaths);
    EXPECT_EQ(loaded.options.minimumAge, options.minimumAge);

    options.keepPaths.clear();
    options.minimumAge = {};
    save(options);
    EXPECT_EQ(fileText().find("Paths="), std::string::npos);
    EXPECT_EQ(fileText().find("MinimumAge="), std::string::npos);
}

TEST_F(OptionsTest, AMinimumAgeThatIsNoAgeIsReported) {
    // These are refused as minimum ages: a count with no unit, an unknown unit, a negative count,
    // a fraction, and a count as large as 999999999 days. Each gives one error, leaves
    // minimumAgeLoaded false and leaves the age off.
    for (const char* text : {"12", "12w", "-5m", "1.5h", "999999999d"}) {
        SCOPED_TRACE(text);
        writeFile(std::string("[Keep]\nMinimumAge=") + text + "\n");
        const LoadedOptions loaded = load();
        EXPECT_FALSE(loaded.minimumAgeLoaded);
        EXPECT_EQ(loaded.errors, (std::vector<std::string>{"'" + std::string(text) +
                                                           "' is not a valid minimum age"}));
        EXPECT_TRUE(loaded.options.minimumAge.off());
    }
    // "0", an empty value and " 90m " with blanks around it all load.
    for (const char* text : {"0", "", " 90m "}) {
        writeFile(std::string("[Keep]\nMinimumAge=") + text + "\n");
        EXPECT_TRUE(load().minimumAgeLoaded) << text;
    }
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// Ticked volumes are saved under [Volumes] with a copy of the Drives value. Each identity is
// written as uuid=, device= and mount= fields, and an empty uuid is left out. On load the record
// counts only while [Settings] Drives still equals the copy, so changing or removing it gives
// nullopt. With no ticked drives neither Drives key is written, and the record still loads. With
// tickedVolumes reset, no Ticked key is written.
TEST_F(OptionsTest, TheTickedVolumesCountOnlyBesideTheDrivesValueTheyWereSavedWith) {
    Options options;
    options.tickedDrives = {0, 2};
    options.tickedVolumes = std::vector<VolumeIdentity>{{"1b2c", "/dev/sdb1", "/media/me/B/"},
                                                        {"", "/dev/sdc1", "/mnt/gone/"}};
    save(options);
    EXPECT_NE(fileText().find("[Settings]\nAutoErase=1\nDrives=0,2,\n"), std::string::npos)
        << fileText();
    EXPECT_NE(fileText().find("[Volumes]\nDrives=0,2,\nTicked=uuid=1b2c device=/dev/sdb1 "
                              "mount=/media/me/B/,device=/dev/sdc1 mount=/mnt/gone/,\n"),
              std::string::npos)
        << fileText();
    EXPECT_EQ(load().options.tickedVolumes, options.tickedVolumes);

    // Drives changed by something that does not know the record: its positions count.
    SettingsAccess(file_).writeText("Settings", "Drives", "1,");
    EXPECT_EQ(load().options.tickedVolumes, std::nullopt);
    SettingsAccess(file_).removeKey("Settings", "Drives");
    EXPECT_EQ(load().options.tickedVolumes, std::nullopt);

    // Every ticked volume absent: no positions, and the record still counts.
    options.tickedDrives = {};
    save(options);
    EXPECT_EQ(fileText().find("Drives="), std::string::npos) << fileText();
    EXPECT_EQ(load().options.tickedVolumes, options.tickedVolumes);

    // Nothing ticked, or nothing known of the volumes: no record at all.
    options.tickedDrives = {1};
    options.tickedVolumes.reset();
    save(options);
    EXPECT_EQ(fileText().find("Ticked="), std::string::npos) << fileText();
    EXPECT_EQ(load().options.tickedVolumes, std::nullopt);
}

}  // namespace
}  // namespace korvane
