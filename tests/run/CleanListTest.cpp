// The clean of a list the window hands over, of the rows a real scan found, by each option
// over real files: what is counted, which rows go, which stay with their reasons.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stop_token>
#include <utility>

#include "platform/linux/LinuxFileOperations.h"
#include "posix/ChangeTime.h"
#include "run/CleanJob.h"
#include "run/ScanJob.h"
#include "support/FileText.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::entryExists;
using test::readFileText;

// Collects every batch into rows and ignores status text.
class CollectingSink : public ScanSink {
public:
    void status(const std::string&) override {}
    void rowsFound(std::vector<FoundFile>&& batch) override {
        rows.insert(rows.end(), batch.begin(), batch.end());
    }
    std::vector<FoundFile> rows;
};

constexpr DeleteOption kOptions[] = {DeleteOption::Delete, DeleteOption::MoveToFolder,
                                     DeleteOption::Trash};

class CleanListTest : public ::testing::Test {
protected:
    // The rows of a scan of the "found" folder for the patterns, in list order.
    std::vector<FoundFile> scan(const std::vector<std::string>& patterns = {"*.*"}) {
        CollectingSink sink;
        // Every scan lists the rows with DeleteOption::Delete; the option under test is chosen
        // later, by cleanList.
        ScanFolders({scratch.path("found")}, patterns, DeleteOption::Delete, sink);
        return sink.rows;
    }

    std::vector<std::string> names(const std::vector<FoundFile>& rows) const {
        std::vector<std::string> result;
        for (const FoundFile& row : rows) {
            result.push_back(row.name);
        }
        return result;
    }

    test::TempTree scratch;
    // XDG_DATA_HOME points into scratch, so the trash lands under scratch/data/Trash.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", scratch.path("data")};
    LinuxFileOperations files;
};

TEST_F(CleanListTest, CountsOnlyTheFilesDisposedOfAndTakesGoneRowsOff) {
    for (const DeleteOption option : kOptions) {
        SCOPED_TRACE(static_cast<int>(option));
        std::filesystem::remove_all(scratch.path("found"));
        scratch.fileWithText("found/a.tmp", std::string(3 * 1024, 'a'));
        scratch.fileWithText("found/b.tmp", std::string(100, 'b'));
        scratch.fileWithText("found/gone.tmp", std::string(5 * 1024, 'g'));
        scratch.fileWithText("found/sub/c.tmp", std::string(12 * 1024, 'c'));
        // a.tmp is found by both patterns: listed twice.
        std::vector<FoundFile> rows = scan({"*.tmp", "a.*"});
        ASSERT_EQ(rows.size(), 5u);
        std::filesystem::remove(scratch.path("found/gone.tmp"));
        std::vector<std::size_t> told;
        std::size_t gone = 0;

        const DisposalResult result =
            cleanList(cleanAllItems(rows), option, scratch.path("cleaned/here"), files, {},
                      [&](const DisposalItem& item, const DisposalOutcome* outcome) {
                          told.push_back(item.row);
                          // A Gone outcome comes from gone.tmp and from the second a.tmp row,
                          // whose file the first row already took, which gives 2.
                          gone += outcome->kind() == DisposalOutcome::Kind::Gone ? 1 : 0;
                      });

        // 15k is a.tmp's 3k plus c.tmp's 12k; the 100 bytes of b.tmp do not raise the total, and
        // the two Gone rows add nothing.
        EXPECT_EQ(result.statusText(), "Space Cleaned: 15k");
        EXPECT_EQ(result.removedRows.size(), 5u);
        EXPECT_EQ(gone, 2u);
        EXPECT_TRUE(result.failures.empty());
        EXPECT_EQ(told, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
        for (const char* name : {"a.tmp", "b.tmp", "sub/c.tmp"}) {
            EXPECT_FALSE(entryExists(scratch.path("found/") + std::string(name))) << name;
        }
        if (option == DeleteOption::MoveToFolder) {
            EXPECT_EQ(readFileText(scratch.path("cleaned/here/c.tmp")),
                      std::string(12 * 1024, 'c'));
            // The second a.tmp row makes no "a (2).tmp" copy in the move target.
            EXPECT_FALSE(entryExists(scratch.path("cleaned/here/a (2).tmp")));
        }
        EXPECT_EQ(entryExists(scratch.path("data/Trash/files/a.tmp")),
                  option == DeleteOption::Trash);
    }
}

TEST_F(CleanListTest, AFolderSwappedForALinkAfterTheScanLeavesBothSides) {
    for (const DeleteOption option : kOptions) {
        SCOPED_TRACE(static_cast<int>(option));
        std::filesystem::remove_all(scratch.path("found"));
        scratch.fileWithText("found/sub/key", "found");
        scratch.fileWithText("found/other.tmp", "other");
        scratch.fileWithText("outside/key", "private");
        std::vector<FoundFile> rows = scan();
        ASSERT_EQ(names(rows), (std::vector<std::string>{"other.tmp", "key"}));
        // After the scan, sub is renamed away and a link to outside takes its name, so the row for
        // key now leads through the link.
        std::filesystem::rename(scratch.path("found/sub"), scratch.path("found/old"));
        std::filesystem::create_directory_symlink(scratch.path("outside"),
                                                  scratch.path("found/sub"));

        const DisposalResult result =
            cleanList(cleanAllItems(rows), option, scratch.path("cleaned"), files);

        EXPECT_EQ(readFileText(scratch.path("outside/key")), "private");
        EXPECT_EQ(readFileText(scratch.path("found/old/key")), "found");
        // Only other.tmp's row 0 goes; the key row fails with kChangedSinceScan, both key files
        // remain, and the count stays 0k because other.tmp is 5 bytes.
        EXPECT_EQ(result.removedRows, (std::vector<std::size_t>{0}));
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].row, 1u);
        EXPECT_EQ(result.failures[0].reason, kChangedSinceScan);
        EXPECT_EQ(result.statusText(), "Space Cleaned: 0k");
    }
}

TEST_F(CleanListTest, DisposesOfPathsLongerThanPathMaxInEveryMode) {
    const std::string component(200, 'd');
    for (const DeleteOption option : kOptions) {
        SCOPED_TRACE(static_cast<int>(option));
        test::removeTree(scratch.path("found"));
        std::filesystem::create_directories(scratch.path("found"));
        // Nested below PATH_MAX with names, then moved down by renames of its ancestors.
        std::string deep = scratch.path("found");
        // Six 200-byte levels sit below PATH_MAX, so the file can still be created by its path
        // name.
        for (int level = 0; level < 6; ++level) {
            deep += "/" + component;
        }
        scratch.fileWithText(deep.substr(scratch.root().size() + 1) + "/end.tmp",
                             std::string(2048, 'e'));
        // Each step renames found two levels down, using short paths near the top; after 8 steps
        // there are 22 levels of 201 bytes, about 4,400 bytes in all, above PATH_MAX as the assert
        // below checks.
        for (int step = 0; step < 8; ++step) {
            std::filesystem::rename(scratch.path("found"), scratch.path("moving"));
            std::filesystem::create_directories(scratch.path("found/" + component));
            std::filesystem::rename(scratch.path("moving"),
                                    scratch.path("found/" + component + "/" + component));
        }
        std::vector<FoundFile> rows = scan();
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_GT(rows[0].path().size(), static_cast<std::size_t>(PATH_MAX));

        const DisposalResult result =
            cleanList(cleanAllItems(rows), option, scratch.path("cleaned"), files);

        // The streamed reason is evaluated only when the assertion fails, which is exactly when
        // failures is not empty.
        ASSERT_TRUE(result.failures.empty()) << result.failures[0].reason;
        EXPECT_EQ(result.statusText(), "Space Cleaned: 2k");
        // A fresh scan finding nothing shows the file left the tree in every mode.
        EXPECT_TRUE(scan().empty());
        if (option == DeleteOption::MoveToFolder) {
            EXPECT_TRUE(entryExists(scratch.path("cleaned/end.tmp")));
        }
        if (option == DeleteOption::Trash) {
            EXPECT_TRUE(entryExists(scratch.path("data/Trash/files/end.tmp")));
            // The trash info file must hold a path ending in "/end.tmp" followed by a newline.
            EXPECT_NE(
                readFileText(scratch.path("data/Trash/info/end.tmp.trashinfo")).find("/end.tmp\n"),
                std::string::npos);
        }
    }
    test::removeTree(scratch.path("found"));
}

TEST_F(CleanListTest, AMoveOntoItselfIsNotCounted) {
    scratch.fileWithText("found/a.tmp", std::string(2048, 'a'));
    scratch.fileWithText("found/b.tmp", std::string(4096, 'b'));
    std::vector<FoundFile> rows = scan();

    const DisposalResult result =
        cleanList(cleanAllItems(rows), DeleteOption::MoveToFolder, scratch.path("found"), files);

    EXPECT_EQ(result.statusText(), "Space Cleaned: 0k");
    EXPECT_TRUE(result.removedRows.empty());
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[1].reason, kAlreadyInFolder);
    EXPECT_EQ(readFileText(scratch.path("found/a.tmp")), std::string(2048, 'a'));
}

TEST_F(CleanListTest, CleanSelectedHandlesTheSelectedRowsAndKeepsTheOthersInOrder) {
    for (const char* name : {"1.tmp", "2.tmp", "3.tmp", "4.tmp", "5.tmp"}) {
        scratch.fileWithText(std::string("found/") + name, std::string(1024, 'x'));
    }
    std::vector<FoundFile> rows = scan();
    // Rows are sorted by name so that the selection mask lines up with 1.tmp through 5.tmp; it
    // picks 2.tmp and 3.tmp, 1024 bytes each, for 2k in total.
    std::sort(rows.begin(), rows.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });

    const DisposalResult result =
        cleanList(cleanSelectedItems(rows, {false, true, true, false, false}), DeleteOption::Delete,
                  "", files);

    EXPECT_EQ(result.statusText(), "Space Cleaned: 2k");
    EXPECT_EQ(result.removedRows, (std::vector<std::size_t>{1, 2}));
    for (const char* name : {"1.tmp", "4.tmp", "5.tmp"}) {
        EXPECT_TRUE(entryExists(scratch.path("found/") + std::string(name))) << name;
    }
    // No selection, or an empty list: nothing happens and nothing is counted.
    EXPECT_TRUE(cleanSelectedItems(rows, {}).empty());
    const DisposalResult none = cleanList({}, DeleteOption::Delete, "", files);
    EXPECT_EQ(none.statusText(), "Space Cleaned: 0k");
    EXPECT_TRUE(none.removedRows.empty());
}

// The keep rules of the clean's start hold for a list made before them: a kept row leaves the
// list in its turn among the others, its file untouched and nothing counted or failed.
TEST_F(CleanListTest, RowsTheKeepRulesKeepNowLeaveTheListInTurn) {
    using namespace std::chrono_literals;
    for (const char* name : {"1.tmp", "2.tmp", "3.tmp", "4.tmp"}) {
        scratch.fileWithText(std::string("found/") + name, std::string(1024, 'x'));
    }
    // 3.tmp changed three hours after the others; no test can make a file that changed earlier.
    const std::string later = scratch.path("found/3.tmp");
    struct stat status {};
    ASSERT_EQ(::stat(later.c_str(), &status), 0);
    const std::int64_t changed = lastChangeOf(status);
    // The change time of 3.tmp is moved three hours later, in nanoseconds, then split into seconds
    // and remainder for the timespec.
    const std::int64_t moved = changed + std::chrono::nanoseconds(3h).count();
    // The first entry, UTIME_OMIT, leaves the access time as it was.
    const timespec times[2] = {{0, UTIME_OMIT}, {moved / 1'000'000'000, moved % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, later.c_str(), times, 0), 0);
    std::vector<FoundFile> rows = scan();
    std::sort(rows.begin(), rows.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    // Two hours after the others changed, with an age of one hour; and 1.tmp on the keep list.
    const KeepChoices keep{
        {scratch.path("found/1.tmp")},
        {1, MinimumAge::Unit::Hours},
        std::chrono::system_clock::time_point(std::chrono::nanoseconds(changed) + 2h)};
    std::vector<std::pair<std::size_t, bool>> told;

    const DisposalResult result = cleanList(
        cleanAllItems(rows), DeleteOption::Delete, "", files, {},
        [&](const DisposalItem& item, const DisposalOutcome* outcome) {
            // Kept rows arrive with a null outcome, in their turn between the others.
            told.emplace_back(item.row, outcome != nullptr);
        },
        {}, keep);

    EXPECT_EQ(told, (std::vector<std::pair<std::size_t, bool>>{
                        {0, false}, {1, true}, {2, false}, {3, true}}));
    // Kept rows still leave the list but are neither counted nor failed, so filesCleaned is 2.
    EXPECT_EQ(result.removedRows, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.filesCleaned, 2u);
    EXPECT_TRUE(entryExists(scratch.path("found/1.tmp")));
    EXPECT_FALSE(entryExists(scratch.path("found/2.tmp")));
    EXPECT_TRUE(entryExists(later));
    EXPECT_FALSE(entryExists(scratch.path("found/4.tmp")));
}

TEST_F(CleanListTest, AStopRequestEndsTheRunBetweenFiles) {
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"}) {
        scratch.fileWithText(std::string("found/") + name, std::string(1024, 'x'));
    }
    std::vector<FoundFile> rows = scan();
    std::stop_source stop;

    const DisposalResult result =
        cleanList(cleanAllItems(rows), DeleteOption::Delete, "", files, stop.get_token(),
                  [&](const DisposalItem&, const DisposalOutcome*) { stop.request_stop(); });

    EXPECT_EQ(result.removedRows, (std::vector<std::size_t>{0}));
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.kilobytesCleaned, 1u);
    EXPECT_EQ(scan().size(), 2u);
}

}  // namespace
}  // namespace korvane
