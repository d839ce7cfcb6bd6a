// The read-ahead walk against the single-thread walk: every visitor call, in order, on fixture
// trees, for several numbers of readers; and a stop or an exception at every position, after
// which no descriptor stays open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "scan/FileFinder.h"
#include "scan/ParallelWalk.h"
#include "support/TempTree.h"
#include "support/WalkFixture.h"

namespace korvane {
namespace {

using test::TempTree;

/// Every call of a walk as a line of text; the walk stops (or throws) at call `stopAt`.
class TranscriptVisitor : public FinderVisitor {
public:
    // Chooses how the visitor ends the walk once it is past stopAt: by returning false, or by
    // throwing.
    enum class End { Stop, Throw };

    // The default of SIZE_MAX means the visitor never ends the walk.
    explicit TranscriptVisitor(std::size_t stopAt = SIZE_MAX, End end = End::Stop)
        : stopAt_(stopAt), end_(end) {}

    // Every record field goes into the line, so any difference between the two walks in sizes,
    // serials, identities or root length shows up. The call is recorded before goOn, so the call
    // that ends the walk is in the transcript too.
    bool fileFound(std::size_t patternIndex, const std::string& directory,
                   const SearchRecord& record) override {
        calls.push_back("file " + std::to_string(patternIndex) + " " + directory +
                        std::string(record.name) + " size " + std::to_string(record.size) +
                        " folder " + std::to_string(record.folderSerial) + " id " +
                        std::to_string(record.device) + ":" + std::to_string(record.inode) +
                        " root " + std::to_string(record.rootLength));
        return goOn();
    }
    // Folder entries are recorded and can end the walk just as file calls can.
    bool enteringFolder(const std::string& directory) override {
        calls.push_back("enter " + directory);
        return goOn();
    }

    std::vector<std::string> calls;

private:
    // calls.size() already counts the current call. With stopAt 0, the first call makes the size
    // 1, which is greater than 0, so the walk ends there. The transcript therefore holds stopAt +
    // 1 lines.
    bool goOn() {
        if (calls.size() <= stopAt_) {
            return true;
        }
        if (end_ == End::Throw) {
            throw std::runtime_error("visitor failed");
        }
        return false;
    }

    const std::size_t stopAt_;
    const End end_;
};

// Reader counts compared against the single-thread walk, which uses 0 readers.
const std::vector<unsigned> kReaderCounts = {1, 2, 8};

std::vector<WildcardPattern> compile(const std::vector<std::string>& texts) {
    std::vector<WildcardPattern> patterns;
    for (const std::string& text : texts) {
        patterns.emplace_back(text);
    }
    return patterns;
}

// The options are taken by value, so setting readers leaves the caller's copy untouched.
std::vector<std::string> transcript(const std::string& root,
                                    const std::vector<WildcardPattern>& patterns,
                                    FinderOptions options, unsigned readers) {
    options.readers = readers;
    TranscriptVisitor visitor;
    findFilesForPatterns(root, patterns, visitor, options);
    return visitor.calls;
}

/// Checks that every reader count gives the single-thread walk's calls; returns them.
std::vector<std::string> expectSameWalk(const std::string& root,
                                        const std::vector<std::string>& patternTexts,
                                        const FinderOptions& options = {}) {
    // The single-thread transcript is the reference. Every reader count must reproduce it line for
    // line, order included.
    const std::vector<WildcardPattern> patterns = compile(patternTexts);
    const std::vector<std::string> single = transcript(root, patterns, options, 0);
    for (const unsigned readers : kReaderCounts) {
        SCOPED_TRACE("readers " + std::to_string(readers));
        EXPECT_EQ(transcript(root, patterns, options, readers), single);
    }
    return single;
}

/// Far more folders than the read-ahead holds, in wide and deep shapes, and folders whose
/// entries take more than one read-ahead read.
void makeLargeFixture(TempTree& tree) {
    // Wide part: 40 top folders, each with f.tmp sized by its index, and 4 middle folders under
    // each, each holding g.log and leaf/h.tmp. That is 360 files in 360 folders.
    for (int top = 0; top < 40; ++top) {
        const std::string folder = "wide/t" + std::to_string(top);
        tree.file(folder + "/f.tmp", static_cast<std::uint64_t>(top));
        for (int middle = 0; middle < 4; ++middle) {
            const std::string inner = folder + "/m" + std::to_string(middle);
            tree.file(inner + "/g.log", 1);
            tree.file(inner + "/leaf/h.tmp", 2);
        }
    }
    // Deep part: 80 nested levels, each with d.tmp sized by its level.
    std::string deep = "deep";
    for (int level = 0; level < 80; ++level) {
        deep += "/" + std::to_string(level);
        tree.file(deep + "/d.tmp", static_cast<std::uint64_t>(level));
    }
    // Names of 120-odd characters make these two listings large. Among the 600 files, indexes
    // divisible by 3 get ".log" (200 files) and the rest ".tmp" (400). The 600 folders are empty
    // except one, which gets inside.tmp.
    const std::string longName(120, 'n');
    for (int index = 0; index < 600; ++index) {
        tree.file("many-files/" + longName + std::to_string(index) + (index % 3 ? ".tmp" : ".log"));
        tree.folder("many-folders/" + longName + std::to_string(index));
    }
    tree.file("many-folders/" + longName + "7/inside.tmp", 5);
}

/// A mount made by the test, undone before the tree that holds it is removed.
class Mount {
public:
    // Success is recorded once, at construction. The destructor detaches the mount lazily, so the
    // unmount goes through even if the mount is busy.
    Mount(const char* source, const std::string& target, const char* type, unsigned long flags,
          const char* data)
        : target_(target), mounted_(::mount(source, target.c_str(), type, flags, data) == 0) {}
    ~Mount() {
        if (mounted_) {
            ::umount2(target_.c_str(), MNT_DETACH);
        }
    }
    // Not copyable, so only one object ever unmounts a given mount.
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool mounted() const { return mounted_; }

private:
    const std::string target_;
    const bool mounted_;
};

class ParallelWalkTest : public testing::Test, protected test::SmallWalkTree {};

// The pattern set includes "*" and "*.*", so the comparison covers well over 40 calls. The second
// call also checks a start below root.
TEST_F(ParallelWalkTest, GivesTheSingleThreadWalksCallsOnTheSmallFixture) {
    const std::vector<std::string> calls =
        expectSameWalk(root, {"*.tmp", "*.txt", "?.tmp", "*", "*.none", "*.*"});
    EXPECT_GT(calls.size(), 40u);
    expectSameWalk(tree.path("sub1"), {"*.tmp"});
}

// Over 2000 calls, across far more folders than the read-ahead holds.
TEST_F(ParallelWalkTest, GivesTheSingleThreadWalksCallsOnTheLargeFixture) {
    makeLargeFixture(tree);
    const std::vector<std::string> calls = expectSameWalk(root, {"*.tmp", "*.log"});
    EXPECT_GT(calls.size(), 2000u);
}

// Below the depth cap nothing may be reported by any walk, while top.tmp sits near the top of the
// same chain and is reported. The long chain also goes past PATH_MAX.
TEST_F(ParallelWalkTest, GivesTheSingleThreadWalksCallsBelowTheDepthCapAndPathMax) {
    tree.deepChain("cap", "d", kMaxFolderDepth + 3, "below.tmp", 0);
    tree.deepChain("long", std::string(200, 'l'), 30, "end.tmp", 7);
    tree.file("cap/d/d/top.tmp");
    const std::vector<std::string> calls = expectSameWalk(root, {"*.tmp"});
    EXPECT_EQ(calls.end(), std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
                  return call.find("below.tmp") != std::string::npos;
              }));
}

// Root is needed to chown to uid 4321 and to mount. The tmpfs is another filesystem and must not
// be entered. Locals are destroyed in reverse order, so the bind mount is undone before the tmpfs,
// and both are gone before the fixture's tree is removed.
TEST_F(ParallelWalkTest, GivesTheSingleThreadWalksCallsWithAnOwnerAndMounts) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files away and to mount";
    }
    tree.file("theirs/inside.tmp");
    tree.file("mine/theirs.tmp");
    ASSERT_EQ(::chown(tree.path("theirs").c_str(), 4321, 4321), 0);
    ASSERT_EQ(::chown(tree.path("mine/theirs.tmp").c_str(), 4321, 4321), 0);
    const Mount volume("korvane-test", tree.folder("volume"), "tmpfs", 0, "size=1m");
    if (!volume.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    ::close(::open(tree.path("volume/there.tmp").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    // The starting folder again below itself: same filesystem, so only the ancestor check
    // keeps the walk out.
    const Mount loop(tree.root().c_str(), tree.folder("sub1/deeper/ancestor"), nullptr, MS_BIND,
                     nullptr);
    // Only EXPECT, so the walks still run and are compared if the bind mount fails.
    EXPECT_TRUE(loop.mounted());

    // No walk may report anything on the tmpfs or below the bind mount. With owner 0, both the
    // folder "theirs" and the file mine/theirs.tmp belong to uid 4321, so neither may appear, and
    // the transcript gets shorter.
    const std::vector<std::string> all = expectSameWalk(root, {"*.tmp"});
    FinderOptions mine;
    mine.owner = 0;
    const std::vector<std::string> own = expectSameWalk(root, {"*.tmp"}, mine);
    for (const std::string& call : all) {
        EXPECT_EQ(call.find("there.tmp"), std::string::npos) << call;
        EXPECT_EQ(call.find("ancestor/"), std::string::npos) << call;
    }
    EXPECT_LT(own.size(), all.size());
    for (const std::string& call : own) {
        EXPECT_EQ(call.find("theirs"), std::string::npos) << call;
    }
}

// The full single-thread transcript gives the expected prefixes. The descriptor count is measured
// after it, as the baseline.
TEST_F(ParallelWalkTest, StopOrExceptionAtEveryPositionLeavesNoDescriptorOpen) {
    makeLargeFixture(tree);
    const std::vector<WildcardPattern> patterns = compile({"*.tmp", "*.log"});
    const std::vector<std::string> all = transcript(root, patterns, {}, 0);
    const int before = test::openDescriptorCount();
    // Every position of the small part of the tree, then a spread over the rest.
    std::vector<std::size_t> positions;
    // Every position below 200, then every 37th one: 0..199, then 200, 237, 274, and so on.
    for (std::size_t at = 0; at < all.size(); at += at < 200 ? 1 : 37) {
        positions.push_back(at);
    }
    // The single-thread walk too: a visitor's exception must not leak its descriptors either.
    for (const unsigned readers : {0u, 1u, 2u, 8u}) {
        // For each position, stopping must make the result false and leave exactly the prefix up
        // to stopAt. Throwing must carry the runtime_error out of findFilesForPatterns. Either
        // way, every descriptor must be closed afterwards, for 0 readers as well.
        for (const std::size_t stopAt : positions) {
            SCOPED_TRACE("readers " + std::to_string(readers) + ", stop at " +
                         std::to_string(stopAt));
            FinderOptions options;
            options.readers = readers;
            TranscriptVisitor stopping(stopAt);
            EXPECT_FALSE(findFilesForPatterns(root, patterns, stopping, options));
            EXPECT_EQ(stopping.calls,
                      std::vector<std::string>(all.begin(), all.begin() + stopAt + 1));
            EXPECT_EQ(test::openDescriptorCount(), before);

            TranscriptVisitor throwing(stopAt, TranscriptVisitor::End::Throw);
            EXPECT_THROW(findFilesForPatterns(root, patterns, throwing, options),
                         std::runtime_error);
            EXPECT_EQ(test::openDescriptorCount(), before);
        }
    }
}

}  // namespace
}  // namespace korvane
