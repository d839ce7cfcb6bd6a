// The recursive finder on fixture trees: its order, its stop, what it never reports or enters,
// and the descriptors it leaves open.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/FoundFile.h"
#include "platform/linux/TmpfilesRules.h"
#include "scan/FileFinder.h"
#include "scan/WalkRules.h"
#include "support/TempTree.h"
#include "support/WalkFixture.h"

namespace korvane {
namespace {

using test::TempTree;

// One reported file, kept as the folder text the finder passed, the name and the size; the
// defaulted comparison covers all three, so comparing two vectors of these checks the report order
// as well as the content.
struct Found {
    std::string directory;
    std::string name;
    std::uint64_t size = 0;
    bool operator==(const Found&) const = default;
};

// Runs the single-pattern finder with a callback that records every report and always returns
// true, so the walk is never cut short; the result is in report order.
std::vector<Found> find(const std::string& directory, const std::string& pattern) {
    std::vector<Found> found;
    FindFiles(directory, pattern, [&](const std::string& folder, const SearchRecord& record) {
        found.push_back({folder, std::string(record.name), record.size});
        return true;
    });
    return found;
}

// The folder texts end in a slash, so joining folder and name gives the full path, as in root +
// "sub1/x.tmp". The sort makes the comparison ignore walk order; std::string compares bytes as
// unsigned, so names with bytes from 0x80 up sort after plain ASCII ones.
std::vector<std::string> paths(const std::vector<Found>& found) {
    std::vector<std::string> result;
    for (const Found& f : found) {
        result.push_back(f.directory + f.name);
    }
    std::sort(result.begin(), result.end());
    return result;
}

/// The walk written plainly as two searches per folder: the matching regular files in listing
/// order, then the non-hidden subfolders in listing order.
void referenceWalk(const std::string& folder, const WildcardPattern& pattern,
                   std::vector<Found>& found) {
    // Lists one folder: it skips "." and "..", and it skips any entry that lstat cannot read.
    // Because lstat does not follow links, a link is never seen as a file or a folder. If the
    // folder cannot be opened, nothing is listed and the walk simply goes on.
    const auto list = [&](auto&& each) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                struct stat status;
                if (name != "." && name != ".." && ::lstat((folder + name).c_str(), &status) == 0) {
                    each(name, status);
                }
            }
            ::closedir(dir);
        }
    };
    // First pass: the regular files whose names match, in the order readdir gives them.
    list([&](const std::string& name, const struct stat& status) {
        if (S_ISREG(status.st_mode) && pattern.matches(name)) {
            found.push_back({folder, name, static_cast<std::uint64_t>(status.st_size)});
        }
    });
    // Second pass: each subfolder whose name does not start with a dot is walked in full before
    // the next one is listed, so the order is depth-first. A hidden file is still reported by the
    // first pass; only hidden folders are passed over. The name is never empty, so reading name[0]
    // is in range.
    list([&](const std::string& name, const struct stat& status) {
        if (S_ISDIR(status.st_mode) && name[0] != '.') {
            referenceWalk(folder + name + "/", pattern, found);
        }
    });
}

// The fixture supplies `tree` and `root`; root is the tree's folder text with a final slash, which
// the expected paths below are built on.
class FileFinderTest : public testing::Test, protected test::SmallWalkTree {};

// Two checks. The exact sequence must equal the reference walk. The sorted paths must equal the
// fixed list, which shows several things: "a.TMP" matches "*.tmp", a hidden file is reported, and
// names with backslashes, brackets, stars, newlines, tabs or bytes that are not UTF-8 are matched
// and entered literally, even when they are folders named like "*.tmp".
TEST_F(FileFinderTest, ReportsFilesInTheOrderOfTheTwoPhaseWalk) {
    std::vector<Found> expected;
    referenceWalk(root, WildcardPattern("*.tmp"), expected);
    const std::vector<Found> found = find(tree.root(), "*.tmp");
    EXPECT_EQ(found, expected);

    // Written in the byte order that paths() sorts into.
    const std::vector<std::string> want = {root + ".hidden.tmp",
                                           root + "a.TMP",
                                           root + "b.tmp",
                                           root + "nomatch/inner/v.tmp",
                                           root + "sub1/deeper/deepest/w.tmp",
                                           root + "sub1/deeper/y.tmp",
                                           root + "sub1/x.tmp",
                                           root + "sub2/z.tmp",
                                           root + "weird/back\\slash.tmp",
                                           root + "weird/bad\xFF.tmp",
                                           root + "weird/br[acket.tmp",
                                           root + "weird/dir back\\slash.tmp/in.tmp",
                                           root + "weird/dir bad\xFF.tmp/in.tmp",
                                           root + "weird/dir br[acket.tmp/in.tmp",
                                           root + "weird/dir new\nline.tmp/in.tmp",
                                           root + "weird/dir star*.tmp/in.tmp",
                                           root + "weird/dir tab\t.tmp/in.tmp",
                                           root + "weird/dir \xC3\xA9t\xC3\xA9.tmp/in.tmp",
                                           root + "weird/new\nline.tmp",
                                           root + "weird/star*.tmp",
                                           root + "weird/tab\t.tmp",
                                           root + "weird/\xC3\xA9t\xC3\xA9.tmp"};
    EXPECT_EQ(paths(found), want);
}

// The starting text with a slash (root) and without one (tree.root()) must give identical records.
// In both cases the folder text of a root-level file is root itself, with its slash. The size 2000
// is the one the fixture gave a.TMP.
TEST_F(FileFinderTest, GivesSizesAndTheSameTextsWithOrWithoutAFinalSlash) {
    const std::vector<Found> withSlash = find(root, "*.tmp");
    EXPECT_EQ(find(tree.root(), "*.tmp"), withSlash);
    const auto a = std::find_if(withSlash.begin(), withSlash.end(),
                                [](const Found& f) { return f.name == "a.TMP"; });
    ASSERT_NE(a, withSlash.end());
    EXPECT_EQ(a->size, 2000u);
    EXPECT_EQ(a->directory, root);
}

// The count of 23 is the 22 ".tmp" files listed above plus note.txt.
TEST_F(FileFinderTest, EmptyPatternReportsEveryFileAndEmptyFolderIsTheCurrentOne) {
    EXPECT_EQ(find(root, ""), find(root, "*.*"));
    EXPECT_EQ(paths(find(root, "")).size(), 23u);  // the *.tmp files and note.txt

    // When the starting folder is empty, the walk starts in the working directory. The old
    // directory is restored straight after the walk, before any expectation, so a failing
    // comparison cannot leave the process in sub1. The reference walk then shows that the reported
    // folder texts are the full root + "sub1/" paths, not relative ones.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(tree.path("sub1").c_str()), 0);
    const std::vector<Found> found = find("", "*.tmp");
    ASSERT_EQ(::chdir(previous), 0);
    std::vector<Found> expected;
    referenceWalk(root + "sub1/", WildcardPattern("*.tmp"), expected);
    EXPECT_EQ(found, expected);
}

// First, a full walk must leave the descriptor count unchanged. Then, for each position, the
// callback returns false at report number stopAt + 1. For example, with stopAt 0 the first report
// pushes seen to size 1, and 1 <= 0 is false. Exactly that prefix must be seen, and no descriptor
// may stay open.
TEST_F(FileFinderTest, StopEndsTheWalkAndClosesEveryDescriptor) {
    const int before = test::openDescriptorCount();
    const std::vector<Found> all = find(root, "*.tmp");
    EXPECT_EQ(test::openDescriptorCount(), before);

    for (std::size_t stopAt = 0; stopAt < all.size(); ++stopAt) {
        SCOPED_TRACE(stopAt);
        std::vector<Found> seen;
        FindFiles(root, "*.tmp", [&](const std::string& folder, const SearchRecord& record) {
            seen.push_back({folder, std::string(record.name), record.size});
            return seen.size() <= stopAt;
        });
        EXPECT_EQ(seen, std::vector<Found>(all.begin(), all.begin() + stopAt + 1));
        EXPECT_EQ(test::openDescriptorCount(), before);
    }
}

// The first report comes from root's own files, since they are listed before any subfolder is
// opened. Removing sub2 and sub1/deeper at that moment means the walk later reaches folders that
// are gone. Their files must not appear, while sub1/x.tmp is still reported exactly once, so a
// vanished folder does not end the walk.
TEST_F(FileFinderTest, FolderThatVanishesDuringTheWalkIsPassedOver) {
    std::vector<std::string> found;
    FindFiles(root, "*.tmp", [&](const std::string& folder, const SearchRecord& record) {
        if (found.empty()) {
            test::removeTree(tree.path("sub2"));
            test::removeTree(tree.path("sub1/deeper"));
        }
        found.push_back(folder + std::string(record.name));
        return true;
    });
    EXPECT_EQ(std::count(found.begin(), found.end(), root + "sub2/z.tmp"), 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), root + "sub1/deeper/y.tmp"), 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), root + "sub1/x.tmp"), 1);
}

// A link as the starting folder gives nothing, with or without a final slash, just as a path that
// does not exist does.
TEST_F(FileFinderTest, StartingFolderThatIsALinkOrMissingGivesNothing) {
    EXPECT_TRUE(find(tree.path("linkToDir"), "*.*").empty());
    EXPECT_TRUE(find(tree.path("linkToDir") + "/", "*.*").empty());
    EXPECT_TRUE(find(tree.path("missing"), "*.*").empty());
}

// Skipped under effective uid 0, because permission bits do not stop it. Mode 0 makes the folder
// unreadable. The mode is put back right after the walk, before the expectations, so the tree can
// still be removed whatever the outcome. The walk must skip the locked folder and still reach
// sub2.
TEST_F(FileFinderTest, UnreadableFolderIsPassedOver) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    tree.file("locked/secret.tmp");
    tree.setMode("locked", 0);
    const std::vector<std::string> found = paths(find(root, "*.tmp"));
    tree.setMode("locked", 0755);
    EXPECT_EQ(std::count(found.begin(), found.end(), root + "locked/secret.tmp"), 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), root + "sub2/z.tmp"), 1);
}

// Thirty levels of 200-character names make the deepest folder text longer than PATH_MAX; the
// ASSERT confirms it before the walk runs. The finder must still reach end.tmp (size 7), report
// the full folder text, and close every descriptor it opened.
TEST(FileFinderDepthTest, WalksPathsLongerThanPathMax) {
    TempTree tree;
    const std::string deepest = tree.deepChain("deep", std::string(200, 'd'), 30, "end.tmp", 7);
    ASSERT_GT(deepest.size(), static_cast<std::size_t>(PATH_MAX));
    const int before = test::openDescriptorCount();
    const std::vector<Found> found = find(tree.root(), "*.tmp");
    EXPECT_EQ(test::openDescriptorCount(), before);
    EXPECT_EQ(found, (std::vector<Found>{{deepest, "end.tmp", 7}}));
}

// The chain under "a", of kMaxFolderDepth - 1 folders, is still walked. The chain under "b" is one
// folder deeper, and its file must never be reported.
TEST(FileFinderDepthTest, StopsDescendingBelowTheDepthCap) {
    TempTree tree;
    const std::string atCap = tree.deepChain("a", "d", kMaxFolderDepth - 1, "in.tmp", 0);
    tree.deepChain("b", "d", kMaxFolderDepth, "out.tmp", 0);
    const std::vector<Found> found = find(tree.root(), "*.tmp");
    EXPECT_EQ(found, (std::vector<Found>{{atCap, "in.tmp", 0}}));
}

TEST(FileFinderMountTest, NeverEntersAnotherFilesystem) {
    TempTree tree;
    tree.file("here.tmp");
    if (tree.mountSmallVolume("mnt").empty()) {
        GTEST_SKIP() << "mounting a memory filesystem is not allowed here";
    }
    tree.file("mnt/there.tmp");
    const std::vector<Found> found = find(tree.root(), "*.tmp");
    EXPECT_EQ(paths(found), std::vector<std::string>{tree.path("here.tmp")});
}

/// Records every pattern's callbacks of one shared walk.
class RecordingVisitor : public FinderVisitor {
public:
    // One list per pattern, filled by pattern index in call order.
    explicit RecordingVisitor(std::size_t patterns) : found(patterns) {}
    bool fileFound(std::size_t index, const std::string& directory,
                   const SearchRecord& record) override {
        found[index].push_back({directory, std::string(record.name), record.size});
        return true;
    }
    std::vector<std::vector<Found>> found;
};

// A true result means the walk ran to its end. Each pattern's list, order included, must equal a
// separate single-pattern walk; "*.none" must stay empty in both.
TEST_F(FileFinderTest, OneWalkForSeveralPatternsEqualsOneWalkPerPattern) {
    const std::vector<std::string> texts = {"*.tmp", "*.txt", "?.tmp", "*", "*.none"};
    std::vector<WildcardPattern> patterns;
    for (const std::string& text : texts) {
        patterns.emplace_back(text);
    }
    RecordingVisitor visitor(patterns.size());
    EXPECT_TRUE(findFilesForPatterns(root, patterns, visitor));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(visitor.found[i], find(root, texts[i]));
    }
}

// With readSizes off, each record must still carry the device and inode that lstat reports for the
// file. Whether the size comes back as kSizeUnread depends on listingGivesInodes for the root
// folder; where it is false, the real sizes appear anyway. The order and names must match the
// sized walk for 0 readers and for 2 readers.
TEST_F(FileFinderTest, WithoutSizesTheIdentityIsTheListedFilesAndAnOwnerStillReadsThem) {
    struct IdentityVisitor : FinderVisitor {
        bool fileFound(std::size_t, const std::string& directory,
                       const SearchRecord& record) override {
            struct stat status;
            EXPECT_EQ(::lstat((directory + std::string(record.name)).c_str(), &status), 0);
            found.push_back({directory, std::string(record.name), record.size});
            EXPECT_EQ(record.device, static_cast<std::uint64_t>(status.st_dev));
            EXPECT_EQ(record.inode, static_cast<std::uint64_t>(status.st_ino));
            return true;
        }
        std::vector<Found> found;
    };
    const std::vector<Found> withSizes = find(root, "*.tmp");
    // Where the filesystem's listings cannot be trusted for the identity, sizes are read anyway.
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool unreadHere = listingGivesInodes(rootFd);
    ::close(rootFd);
    for (const unsigned readers : {0u, 2u}) {
        SCOPED_TRACE("readers " + std::to_string(readers));
        FinderOptions options;
        options.readers = readers;
        options.readSizes = false;
        IdentityVisitor unread;
        EXPECT_TRUE(findFilesForPatterns(root, {WildcardPattern("*.tmp")}, unread, options));
        ASSERT_EQ(unread.found.size(), withSizes.size());
        for (std::size_t i = 0; i < withSizes.size(); ++i) {
            EXPECT_EQ(unread.found[i].directory + unread.found[i].name,
                      withSizes[i].directory + withSizes[i].name);
            EXPECT_EQ(unread.found[i].size, unreadHere ? kSizeUnread : withSizes[i].size);
        }

        // Once an owner is set, the records must equal the sized walk even with readSizes still
        // off, so the sizes are read.
        options.owner = static_cast<std::uint32_t>(::geteuid());
        IdentityVisitor owned;
        EXPECT_TRUE(findFilesForPatterns(root, {WildcardPattern("*.tmp")}, owned, options));
        EXPECT_EQ(owned.found, withSizes);
    }
}

// A temporary folder as root sees it: only the plain junk is listed, whichever walk reads it,
// and a walk that starts inside a path left whole lists nothing.
TEST(FileFinderExclusionTest, LeavesWhatTheSystemKeepsInATemporaryFolder) {
    // The config is in tmpfiles.d line form, using "x", "x!" and "X" with paths below the tree.
    // The expected outcome also leaves out lost+found and .X0-lock, which no config line names. It
    // keeps walked/only-this-is-kept while walked/junk.tmp and walked/sub are still listed.
    TempTree temp;
    const std::string root = temp.root() + "/";
    temp.file("junk.tmp");
    temp.file("lost+found/#1234");
    temp.file("systemd-private-abc-cups.service/tmp/job.tmp");
    temp.file("systemd-private-abc-cups.service/x.tmp");
    temp.file(".X0-lock");
    temp.file(".X11-unix/X0");
    temp.file("service-kept/data.tmp");
    temp.file("walked/junk.tmp");
    temp.file("walked/only-this-is-kept");
    temp.file("walked/sub/junk.tmp");
    TempTree config;
    config.fileWithText("tmpfiles.d/test.conf", "x " + root +
                                                    "systemd-private-%b-*\n"
                                                    "x! " +
                                                    root +
                                                    "service-kept\n"
                                                    "X " +
                                                    root +
                                                    "walked\n"
                                                    "X " +
                                                    root + "walked/only-*-kept\n");
    // Builds the exclusion list from the given config folders.
    const std::vector<ExcludedPath> kept = keptInTemporaryFolders({config.path("tmpfiles.d")});

    std::size_t withoutExclusions = 0;
    // A plain walk with no exclusions lists 9 of the 10 files, because the hidden folder .X11-unix
    // is not entered.
    FindFiles(root, "*", [&](const std::string&, const SearchRecord&) {
        ++withoutExclusions;
        return true;
    });
    EXPECT_EQ(withoutExclusions, 9u);  // all but what lies in .X11-unix

    // Both the single-thread walk (0 readers) and the read-ahead walk (2 readers) must give the
    // same three files.
    for (const unsigned readers : {0u, 2u}) {
        SCOPED_TRACE("readers " + std::to_string(readers));
        FinderOptions options;
        options.readers = readers;
        options.excluded = kept;
        struct Collector : FinderVisitor {
            bool fileFound(std::size_t, const std::string& directory,
                           const SearchRecord& record) override {
                found.push_back(directory + std::string(record.name));
                return true;
            }
            std::vector<std::string> found;
        };
        Collector collector;
        EXPECT_TRUE(findFilesForPatterns(root, {WildcardPattern("*")}, collector, options));
        std::sort(collector.found.begin(), collector.found.end());
        EXPECT_EQ(collector.found,
                  (std::vector<std::string>{root + "junk.tmp", root + "walked/junk.tmp",
                                            root + "walked/sub/junk.tmp"}));

        // Starting inside an excluded path must still return true but list nothing.
        Collector inside;
        EXPECT_TRUE(findFilesForPatterns(root + "systemd-private-abc-cups.service/tmp",
                                         {WildcardPattern("*")}, inside, options));
        EXPECT_TRUE(inside.found.empty());
    }
}

}  // namespace
}  // namespace korvane
