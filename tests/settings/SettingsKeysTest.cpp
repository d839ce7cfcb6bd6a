// The table of settings keys against the settings file a user's choices leave behind: every key
// it names is found there as spelt, and its readers and writers keep each key's form.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "settings/SettingsAccess.h"
#include "settings/SettingsKeys.h"
#include "support/FileText.h"
#include "support/SettingsExamples.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using KeyPlace = std::pair<std::string, std::string>;

// The section and name of every key line of the file, spelt as written.
std::set<KeyPlace> keyLines(const std::string& text) {
    std::set<KeyPlace> keys;
    std::istringstream lines(text);
    std::string line, section;
    while (std::getline(lines, line)) {
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (const auto equals = line.find('='); equals != std::string::npos)
            keys.emplace(section, line.substr(0, equals));
    }
    return keys;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

TEST(SettingsKeysTest, TheTableHoldsEveryKeyOfTheFileSpeltAsTheFileHasIt) {
    std::set<KeyPlace> table;
    for (const SettingsKey& key : keys::kEveryKey) {
        // [Locations] and [Journal] only a user writes, [Keep] is written only once the user
        // keeps something and [Volumes] only by a program that knows the ticked volumes, so
        // the example file holds none of them.
        if (key.section != "Locations" && key.section != "Keep" && key.section != "Journal" &&
            key.section != "Volumes")
            table.emplace(key.section, key.name);
    }
    EXPECT_EQ(table, keyLines(test::kExampleSettingsFile));
}

TEST(SettingsKeysTest, TheTableNamesNoKeyTwice) {
    // The file ignores letter case, so two entries differing only in case are one key.
    std::set<KeyPlace> seen;
    for (const SettingsKey& key : keys::kEveryKey)
        EXPECT_TRUE(seen.emplace(lowered(key.section), lowered(key.name)).second)
            << key.section << " " << key.name;
}

class SettingsKeysFileTest : public ::testing::Test {
protected:
    test::TempTree tree_;
    std::string file_ = tree_.path("KRVANE.INI");
};

TEST_F(SettingsKeysFileTest, EachReaderFindsItsKeyInTheFile) {
    test::writeFileText(file_, test::kExampleSettingsFile);
    const SettingsAccess settings(file_);
    // Values that differ from every default, so a key that is not found shows.
    EXPECT_TRUE(settings.read(keys::kAutoErase));
    EXPECT_EQ(settings.read(keys::kDrives), "1,2,");
    EXPECT_EQ(settings.read(keys::kDeleteOption), 2);
    EXPECT_EQ(settings.read(keys::kScanFor), "*.tmp,1,*.bak,0,");
    EXPECT_FALSE(settings.read(keys::kCheck3));
    EXPECT_EQ(settings.read(keys::kFirstRun), 0);
    EXPECT_EQ(settings.read(keys::kOptionChecked), 3);
    EXPECT_EQ(settings.read(keys::kOptionCheckedAtNextScan), 3);
    EXPECT_EQ(settings.read(keys::kDayInterval), "2");
    EXPECT_EQ(settings.read(keys::kDayIntervalAtNextScan), 2);
    EXPECT_EQ(settings.read(keys::kHourIntervalAtNextScan), 5);
    EXPECT_EQ(settings.read(keys::kDayParameter, "none"), "10:30 PM");
    EXPECT_EQ(settings.read(keys::kDayParameterAtNextScan), "10:30 PM");
    EXPECT_EQ(settings.read(keys::kLastScanOrNone), "6/16/99 10:30 PM");
    EXPECT_EQ(settings.read(keys::kLastScan, "none"), "6/16/99 10:30 PM");
}

TEST_F(SettingsKeysFileTest, EachWriterStoresItsForm) {
    SettingsAccess settings(file_);
    settings.write(keys::kCheck1, false);
    settings.write(keys::kSpaceToCheck, -250);
    settings.write(keys::kMonthParameter, " 31");
    settings.write(keys::kDrives, "0,");
    settings.write(keys::kLastScan, "6/16/99 10:30 PM");
    EXPECT_EQ(test::readFileText(file_),
              "[Scan]\nCheck1=0\n\n"
              "[Schedule]\nSpaceToCheck=-250\nMonthParameter= 31\nLastScan=6/16/99 10:30 PM\n\n"
              "[Settings]\nDrives=0,\n");

    settings.remove(keys::kDrives);
    EXPECT_EQ(settings.read(keys::kDrives), "");
    EXPECT_FALSE(settings.read(keys::kCheck1));
    EXPECT_EQ(settings.read(keys::kSpaceToCheck), -250);
    EXPECT_EQ(settings.read(keys::kMonthParameterAtNextScan), 31);
}

}  // namespace
}  // namespace korvane
