// The path glob's rules, as a table of glob, path and expected answer, and the progress kept
// at a folder giving the answers a whole path gives.
#include <gtest/gtest.h>

#include <string>

#include "scan/PathGlob.h"

namespace korvane {
namespace {

struct Case {
    std::string glob;
    std::string path;
    bool matches;
};

class PathGlobTest : public testing::TestWithParam<Case> {};

TEST_P(PathGlobTest, MatchesAsTheRulesSay) {
    const Case& c = GetParam();
    const PathGlob glob(c.glob);
    EXPECT_EQ(glob.matches(c.path), c.matches)
        << "glob \"" << c.glob << "\" path \"" << c.path << "\"";
    // Kept at each folder of the path, the progress gives the same answer for the rest.
    for (std::size_t slash = c.path.find('/'); slash != std::string::npos;
         slash = c.path.find('/', slash + 1)) {
        const PathGlob::Progress atFolder = glob.advance(glob.start(), c.path.substr(0, slash + 1));
        EXPECT_EQ(glob.complete(glob.advance(atFolder, c.path.substr(slash + 1))), c.matches)
            << "glob \"" << c.glob << "\" kept at \"" << c.path.substr(0, slash + 1) << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PathGlobTest,
    testing::Values(
        Case{"/tmp/a", "/tmp/a", true}, Case{"/tmp/a", "/tmp/a/b", false},
        Case{"/tmp/a", "/tmp/A", false}, Case{"/tmp/a", "/tmp", false},
        // "*" and "?" never take a "/"; "**" does.
        Case{"/tmp/systemd-private-*", "/tmp/systemd-private-abc-x", true},
        Case{"/tmp/systemd-private-*", "/tmp/systemd-private-abc/tmp", false},
        Case{"/tmp/*", "/tmp/", true}, Case{"/tmp/*/x", "/tmp/a/b/x", false},
        Case{"/tmp/?", "/tmp/a", true}, Case{"/tmp/a?b", "/tmp/a/b", false},
        Case{"/tmp/**-*", "/tmp/x/y-z", true}, Case{"**/lost+found", "/lost+found", true},
        Case{"**/lost+found", "/mnt/a/lost+found", true},
        Case{"**/lost+found", "/mnt/lost+found/x", false}, Case{"/a/**/b*c", "/a//bxc", true},
        Case{"/a*b*c", "/aXbYbZc", true}, Case{"/a*b*c", "/aXbYbZ", false},
        // Sets: ranges, negation, "]" first, never "/"; an unclosed "[" stands for itself.
        Case{"/tmp/.X[0-9]*-lock", "/tmp/.X12-lock", true},
        Case{"/tmp/.X[0-9]*-lock", "/tmp/.Xa-lock", false}, Case{"/[!a]", "/b", true},
        Case{"/[!a]", "/a", false}, Case{"/[^a]", "/a", false}, Case{"/[]a]", "/]", true},
        Case{"/x[/]y", "/x/y", false}, Case{"/[!a]", "//", false}, Case{"/a[b", "/a[b", true},
        Case{"/a[b", "/ab", false},
        // "\" takes the next character as it is.
        Case{"/a\\*", "/a*", true}, Case{"/a\\*", "/ab", false}, Case{"/[\\]]", "/]", true},
        // Too long a glob is cut and ends in "**": it matches more, never less.
        Case{"/" + std::string(200, 'a'), "/" + std::string(200, 'a'), true},
        Case{"/" + std::string(200, 'a'), "/" + std::string(130, 'a') + "/b", true}));

}  // namespace
}  // namespace korvane
