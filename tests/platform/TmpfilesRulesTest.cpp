// Reading what the tmpfiles configuration tells the system's cleaner to leave: the lines that
// count and how they become globs, and a file masking the files of its name in later folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/TmpfilesRules.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

struct LineCase {
    std::string line;
    std::optional<ExcludedPath> expected;
};

class TmpfilesLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(TmpfilesLineTest, TakesOnlyTheXLines) {
    const LineCase& c = GetParam();
    EXPECT_EQ(tmpfilesExclusion(c.line), c.expected) << "line \"" << c.line << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TmpfilesLineTest,
    testing::Values(
        LineCase{"x /tmp/keep", ExcludedPath{"/tmp/keep", true}},
        LineCase{"X /tmp/keep", ExcludedPath{"/tmp/keep", false}},
        LineCase{"  x!\t/tmp/boot-only  -  -  -  -", ExcludedPath{"/tmp/boot-only", true}},
        LineCase{"X-= /tmp/a", ExcludedPath{"/tmp/a", false}},
        LineCase{"x \"/tmp/with blank\"", ExcludedPath{"/tmp/with blank", true}},
        // Every specifier may stand for any text, "/" included; "%%" is a "%".
        LineCase{"x /tmp/systemd-private-%b-*", ExcludedPath{"/tmp/systemd-private-**-*", true}},
        LineCase{"X %T/.%u-cache", ExcludedPath{"**/.**-cache", false}},
        LineCase{"x /tmp/100%%", ExcludedPath{"/tmp/100%", true}},
        LineCase{"x /tmp//a/", ExcludedPath{"/tmp/a", true}},
        LineCase{"x /tmp/.X[0-9]*-lock", ExcludedPath{"/tmp/.X[0-9]*-lock", true}},
        // Comments, blank lines, other types, and paths that are not absolute.
        LineCase{"# x /tmp/keep", std::nullopt}, LineCase{"", std::nullopt},
        LineCase{"   ", std::nullopt}, LineCase{"d /tmp/keep 1777 root root -", std::nullopt},
        LineCase{"D! /tmp/.X11-unix", std::nullopt}, LineCase{"q /var/tmp", std::nullopt},
        LineCase{"xz /tmp/keep", std::nullopt}, LineCase{"x", std::nullopt},
        LineCase{"x tmp/keep", std::nullopt}));

std::vector<std::string> globs(const std::vector<ExcludedPath>& exclusions) {
    std::vector<std::string> result;
    for (const ExcludedPath& exclusion : exclusions) {
        result.push_back(exclusion.glob);
    }
    std::sort(result.begin(), result.end());
    return result;
}

TEST(TmpfilesRulesTest, AFileMasksTheFilesOfItsNameInLaterFolders) {
    test::TempTree tree;
    tree.fileWithText("etc/local.conf", "x /etc-local\n");
    tree.fileWithText("etc/vendor.conf", "# emptied by the administrator\n");
    tree.fileWithText("etc/not-a-conf.txt", "x /ignored\n");
    tree.fileWithText("run/vendor.conf", "x /run-vendor\n");
    tree.fileWithText("run/runtime.conf", "x /run-runtime\n");
    tree.fileWithText("usr/vendor.conf", "x /usr-vendor\n");
    tree.fileWithText("usr/runtime.conf", "x /usr-runtime\n");
    tree.fileWithText("usr/system.conf", "x /usr-system\nX /usr-system/tmp\nd /made 0755\n");
    const std::vector<std::string> folders{tree.path("etc"), tree.path("run"), tree.path("missing"),
                                           tree.path("usr")};

    EXPECT_EQ(
        globs(readTmpfilesExclusions(folders)),
        (std::vector<std::string>{"/etc-local", "/run-runtime", "/usr-system", "/usr-system/tmp"}));
    // The system's own files come after: lost+found and X11's lock files and socket folders.
    const std::vector<ExcludedPath> kept = keptInTemporaryFolders(folders);
    EXPECT_EQ(kept.size(), 4u + 7u);
    EXPECT_EQ(kept[4], (ExcludedPath{"**/lost+found", true}));
}

}  // namespace
}  // namespace korvane
