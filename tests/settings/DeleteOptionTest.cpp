// The disposal option a run without the window takes from the settings file's number.
#include <gtest/gtest.h>

#include <string>

#include "settings/DeleteOptionSetting.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Each row writes one [Settings] file and expects readDeleteOption to map its number. Empty or
// non-numeric text gives Delete, and 1, 2 and 3 give Delete, Trash and MoveToFolder. "$3" also
// gives MoveToFolder, so the "$" form is read as a number. Any other number, such as 0, 4 or -1,
// gives Trash.
TEST(DeleteOptionTest, ReadsTheOptionTheWindowWouldSelect) {
    struct Case {
        const char* settings;
        DeleteOption option;
    };
    const Case cases[] = {
        {"", DeleteOption::Delete},
        {"DeleteOption=1\n", DeleteOption::Delete},
        {"DeleteOption=2\n", DeleteOption::Trash},
        {"DeleteOption=3\n", DeleteOption::MoveToFolder},
        {"DeleteOption=$3\n", DeleteOption::MoveToFolder},
        {"DeleteOption=0\n", DeleteOption::Trash},
        {"DeleteOption=4\n", DeleteOption::Trash},
        {"DeleteOption=-1\n", DeleteOption::Trash},
        {"DeleteOption=yes\n", DeleteOption::Delete},
    };
    test::TempTree tree;
    for (const Case& c : cases) {
        const std::string file =
            tree.fileWithText("krvane.ini", std::string("[Settings]\n") + c.settings);
        // The row's settings text goes into the failure message, so a mismatch shows which row
        // failed.
        EXPECT_EQ(readDeleteOption(SettingsAccess(file)), c.option) << c.settings;
    }
}

}  // namespace
}  // namespace korvane
