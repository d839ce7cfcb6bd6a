// The keep list's entries against paths: each case walks a small tree with the entry kept and
// asks the compiled list about the path directly, and both must say the same.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scan/FileFinder.h"
#include "scan/KeepList.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

struct Case {
    std::string entry;  ///< "{root}" stands for the tree, "~" for {root}/home
    std::string file;   ///< below the tree
    bool kept;
    std::string link{};  ///< when set, "lnk" in the tree leads to this folder of it
};

std::string withRoot(std::string text, const std::string& root) {
    if (const std::size_t at = text.find("{root}"); at != std::string::npos)
        text.replace(at, 6, root);
    return text;
}

/// Lists every file of the walk, so what is missing is what the entries kept.
class Listing : public FinderVisitor {
public:
    bool fileFound(std::size_t, const std::string& directory, const SearchRecord& record) override {
        paths.insert(directory + std::string(record.name));
        return true;
    }
    std::set<std::string> paths;
};

/// The files a walk of `root` lists under the keep rules `kept`, with what they kept counted.
std::set<std::string> walkKeeping(const std::string& root, const std::vector<ExcludedPath>& kept,
                                  KeptCount& count) {
    Listing listing;
    FinderOptions options;
    options.excluded = kept;
    options.kept = &count;
    findFilesForPatterns(root, {WildcardPattern("*.*")}, listing, options);
    return listing.paths;
}

class KeepListTest : public testing::TestWithParam<Case> {};

TEST_P(KeepListTest, AWalkAndAPathAskedAloneAgree) {
    const Case& c = GetParam();
    test::TempTree tree;
    const std::string path = tree.file(c.file);
    tree.file("other/listed.txt");
    if (!c.link.empty())
        tree.link("lnk", tree.folder(c.link));
    const std::vector<ExcludedPath> kept =
        keepListPaths({withRoot(c.entry, tree.root())}, tree.path("home"));

    EXPECT_EQ(KeptPaths(kept).keeps(path), c.kept) << c.entry << " " << path;
    KeptCount count;
    const std::set<std::string> listed = walkKeeping(tree.root(), kept, count);
    EXPECT_EQ(listed.count(path), c.kept ? 0u : 1u) << c.entry << " " << path;
    EXPECT_EQ(listed.count(tree.path("other/listed.txt")), 1u);
    EXPECT_EQ(count.files + count.folders > 0, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, KeepListTest,
    testing::Values(
        // A folder keeps everything below it, and only what is below it.
        Case{"{root}/keep", "keep/a.tmp", true}, Case{"{root}/keep", "keep/sub/b.tmp", true},
        Case{"{root}/keep", "keeper/c.tmp", false}, Case{"{root}/keep//", "keep/a.tmp", true},
        // A file by its path.
        Case{"{root}/f/one.log", "f/one.log", true}, Case{"{root}/f/one.log", "f/one.log.1", false},
        // "*" takes any text, "/" included; "?" one character of a name.
        Case{"*.log", "x/y/z.log", true}, Case{"*.log", "x/z.logs", false},
        Case{"*/node_modules/*", "p/node_modules/q/r.js", true},
        Case{"*/node_modules/*", "p/node_modulesx/r.js", false},
        Case{"{root}/q/a?c.txt", "q/abc.txt", true}, Case{"{root}/q/a?c.txt", "q/a/c.txt", false},
        // "~" is the home folder; a relative entry matches at a name's start.
        Case{"~/cache/*", "home/cache/x.bin", true}, Case{"~/cache/*", "cache/x.bin", false},
        Case{"~", "home/a.txt", true}, Case{"build", "a/build/o.o", true},
        Case{"build", "a/rebuild/o.o", false},
        // Other characters stand for themselves, bytes that are not UTF-8 too.
        Case{"{root}/b/[x].txt", "b/[x].txt", true}, Case{"{root}/b/[x].txt", "b/x.txt", false},
        Case{"*/caf\xe9*", "n/caf\xe9.txt", true}, Case{"*/caf\xe9*", "n/cafe.txt", false},
        // A link's path keeps the folder it leads to, which a walk names by its real path.
        Case{"{root}/lnk", "real/x.tmp", true, "real"},
        Case{"{root}/lnk/*", "real/sub/x.tmp", true, "real"}));

TEST(KeepListEntriesTest, AKeptFolderIsNotEnteredAndAWalkInsideOneListsNothing) {
    test::TempTree tree;
    tree.file("big/a.tmp");
    tree.file("big/sub/b.tmp");
    tree.file("big/node_modules/m/c.tmp");
    tree.file("small/d.tmp");
    const std::vector<ExcludedPath> kept =
        keepListPaths({tree.path("big/sub"), "*/node_modules/*"}, "/nonexistent");
    KeptCount count;
    EXPECT_EQ(walkKeeping(tree.root(), kept, count),
              (std::set<std::string>{tree.path("big/a.tmp"), tree.path("small/d.tmp")}));
    // Neither folder was read: its files were never seen, so none is counted.
    EXPECT_EQ(count.folders, 2u);
    EXPECT_EQ(count.files, 0u);

    KeptCount insideCount;
    EXPECT_TRUE(walkKeeping(tree.path("big/sub/"), kept, insideCount).empty());
    EXPECT_EQ(insideCount.folders, 1u);
}

}  // namespace
}  // namespace korvane
