// The journal of cleans as a clean writes it: a row per file with where it went, totals counted
// from the rows, a stopped clean's untouched rows left out, names kept as bytes, old cleans
// dropped, and a journal that is damaged or cannot be had never stopping a clean.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stop_token>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "platform/linux/LinuxFileOperations.h"
#include "run/CleanJob.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "support/TestJournal.h"

namespace korvane {
namespace {

using test::entryExists;
using test::foundRow;

// Each test gets a fresh scratch tree and runs the real Linux file operations. The journal is kept
// at a fixed place inside that tree, so every `openJournal` in a test reads the same database that
// the clean wrote.
class JournalTest : public ::testing::Test {
protected:
    std::string journalPath() const { return scratch.path("state/korvane/journal.sqlite"); }
    // The origin defaults to the command line. The 90 is the number of days the old-cleans test
    // brackets with 91 and 89.
    CleanRecording recording(CleanOrigin origin = CleanOrigin::Cli) const {
        return {journalPath(), origin, 90};
    }
    // EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT macros only work in functions
    // returning void. A failed open is recorded and the null pointer is still handed back.
    std::unique_ptr<Journal> openJournal() {
        auto journal = test::openJournal(journalPath());
        EXPECT_NE(journal, nullptr);
        return journal;
    }
    // Builds the scan-time row for a path under the scratch "found" folder, so the name may
    // include subfolders such as "sub/b.tmp".
    FoundFile row(const std::string& name) { return foundRow(scratch.path("found"), name); }
    // Cleans the rows by `option` through the real disposal.
    DisposalResult clean(const std::vector<FoundFile>& rows, DeleteOption option) {
        // Each item's number is the list's size just before it is pushed, so rows are numbered 0,
        // 1, 2 in the order given.
        std::vector<DisposalItem> items;
        for (const FoundFile& found : rows) {
            items.push_back({items.size(), found});
        }
        // The empty stop token and empty progress callback let the list run to its end. The
        // "moved" folder only matters for MoveToFolder.
        return cleanList(std::move(items), option, scratch.path("moved"), files, {}, {},
                         recording());
    }

    // Declared before `dataHome` on purpose: members are built in declaration order, and
    // `dataHome`'s initializer already calls `scratch.path`.
    test::TempTree scratch;
    // The Trash case expects its files under "data/Trash", so the trash location follows this
    // variable.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", scratch.path("data")};
    LinuxFileOperations files;
};

TEST_F(JournalTest, EachModeRecordsEveryFileWithWhereItWent) {
    struct Case {
        DeleteOption option;
        FileFate fate;
        std::string placeFolder;  // below the scratch folder; empty: none
    };
    const Case cases[] = {
        {DeleteOption::Delete, FileFate::Deleted, ""},
        {DeleteOption::Trash, FileFate::InTrash, "data/Trash"},
        {DeleteOption::MoveToFolder, FileFate::Moved, "moved"},
    };
    // The three cases share one scratch tree and one journal. The files are rewritten on each
    // pass, and each pass adds one clean, which is why three cleans are expected at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(deleteOptionWord(c.option));
        scratch.file("found/a.tmp", 3000);
        scratch.file("found/sub/b.tmp", 100);
        scratch.file("found/gone.tmp", 1);
        const FoundFile gone = row("gone.tmp");
        // The row was taken while the file existed, so disposal meets a row whose file is missing
        // and must record it as Gone.
        unlink(gone.path().c_str());  // removed by someone else after the scan
        const DisposalResult result = clean({row("a.tmp"), row("sub/b.tmp"), gone}, c.option);
        ASSERT_NE(result.journalId, 0);

        auto journal = openJournal();
        const std::optional<JournalClean> entry = journal->clean(result.journalId);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->mode, c.option);
        EXPECT_EQ(entry->origin, CleanOrigin::Cli);
        // Only the two handled files count: 3000 + 100 = 3100 bytes. The gone file's 1 byte is
        // left out.
        EXPECT_EQ(entry->files, 2u);
        EXPECT_EQ(entry->bytes, 3100u);
        EXPECT_NE(entry->endedAt, 0);
        const std::vector<JournalFile> rows = journal->files(result.journalId);
        // Rows come back in the order they were given, and the gone file keeps a row of its own.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].path(), scratch.path("found/a.tmp"));
        EXPECT_EQ(rows[1].path(), scratch.path("found/sub/b.tmp"));
        EXPECT_EQ(rows[2].fate, FileFate::Gone);
        for (const JournalFile& row : {rows[0], rows[1]}) {
            EXPECT_EQ(row.fate, c.fate);
            if (c.placeFolder.empty()) {
                EXPECT_TRUE(row.placeName.empty());
                continue;
            }
            EXPECT_EQ(row.placeFolder, scratch.path(c.placeFolder));
            // A trashed file sits in the trash folder's "files" subfolder. A moved file lies
            // directly in the chosen folder.
            const std::string placed = c.fate == FileFate::InTrash
                                           ? row.placeFolder + "/files/" + row.placeName
                                           : row.placeFolder + "/" + row.placeName;
            // lstat looks at the placed entry itself. Matching its inode and device shows the
            // journal points at that very entry, not merely one with the same name.
            struct stat status {};
            ASSERT_EQ(lstat(placed.c_str(), &status), 0) << placed;
            EXPECT_EQ(status.st_ino, row.placeInode);
            EXPECT_EQ(status.st_dev, row.placeDevice);
        }
        EXPECT_EQ(journal->integrityCheck(), "ok");
    }
    EXPECT_EQ(openJournal()->cleans().size(), 3u);
}

TEST_F(JournalTest, AFileThatStaysIsRecordedWithItsReasonAndNotCounted) {
    scratch.file("found/a.tmp", 10);
    scratch.file("found/b.tmp", 10);
    FoundFile changed = foundRow(scratch.path("found"), "a.tmp");
    scratch.file("found/a.tmp", 20);  // rewritten since the scan: another size
    // A Delete clean needs no folder for moved files, so an empty one is passed.
    const DisposalResult result = cleanList({{0, changed}, {1, row("b.tmp")}}, DeleteOption::Delete,
                                            {}, files, {}, {}, recording());

    auto journal = openJournal();
    const std::vector<JournalFile> rows = journal->files(result.journalId);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fate, FileFate::Stayed);
    EXPECT_EQ(rows[0].reason, kChangedSinceScan);
    // The stayed file is left out of the files count but counted in `stayed`. Only b.tmp counts as
    // cleaned.
    EXPECT_EQ(journal->clean(result.journalId)->files, 1u);
    EXPECT_EQ(journal->clean(result.journalId)->stayed, 1u);
}

TEST_F(JournalTest, ACleanThatDisposedOfNothingLeavesNoEntry) {
    scratch.file("found/a.tmp", 10);
    FoundFile changed = foundRow(scratch.path("found"), "a.tmp");
    scratch.file("found/a.tmp", 20);
    // The only item stays, so nothing is disposed of.
    const DisposalResult result =
        cleanList({{0, changed}}, DeleteOption::Delete, {}, files, {}, {}, recording());

    EXPECT_EQ(result.journalId, 0);
    // Opening the journal here creates it if needed. It holding no cleans and passing its check
    // shows the stayed-only clean left nothing behind.
    EXPECT_TRUE(openJournal()->cleans().empty());
    EXPECT_EQ(openJournal()->integrityCheck(), "ok");
}

TEST_F(JournalTest, NamesAndFoldersOfAnyBytesComeBackAsTheyWere) {
    const std::string name = "caf\xe9\x01\xff.tmp";  // not UTF-8
    scratch.file("found/dir\xfe/" + name, 1);
    const DisposalResult result = clean({row("dir\xfe/" + name)}, DeleteOption::Delete);

    const std::vector<JournalFile> rows = openJournal()->files(result.journalId);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, name);
    // The folder is stored with its trailing slash, and its non-UTF-8 byte comes back unchanged,
    // just like the name's.
    EXPECT_EQ(rows[0].folder, scratch.path("found/dir\xfe") + "/");
    EXPECT_EQ(rows[0].fate, FileFate::Deleted);
}

TEST_F(JournalTest, AStoppedCleanKeepsTheRowsOfTheFilesItHandledOnly) {
    scratch.file("found/a.tmp", 1);
    scratch.file("found/b.tmp", 1);
    std::stop_source stop;
    std::vector<DisposalItem> items{{0, foundRow(scratch.path("found"), "a.tmp")},
                                    {1, foundRow(scratch.path("found"), "b.tmp")}};
    // The progress callback asks to stop after the first item is handled, so the loop must end
    // before it reaches b.tmp.
    const DisposalResult result = cleanList(
        std::move(items), DeleteOption::Delete, {}, files, stop.get_token(),
        [&](const DisposalItem&, const DisposalOutcome*) { stop.request_stop(); }, recording());

    // b.tmp still existing proves the second item was never touched. Its planned row must
    // therefore not remain.
    EXPECT_TRUE(entryExists(scratch.path("found/b.tmp")));
    const std::vector<JournalFile> rows = openJournal()->files(result.journalId);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "a.tmp");
    EXPECT_EQ(rows[0].fate, FileFate::Deleted);
}

TEST_F(JournalTest, ACleanWithNothingToDoLeavesNoEntry) {
    const DisposalResult result = clean({}, DeleteOption::Delete);
    EXPECT_EQ(result.journalId, 0);
    // With nothing to clean, not even the journal file is created.
    EXPECT_FALSE(entryExists(journalPath()));
}

TEST_F(JournalTest, CleansOlderThanTheKeptDaysAreDroppedWhenACleanBegins) {
    {
        auto journal = openJournal();
        const std::int64_t old = journal->beginClean(std::time(nullptr) - 91 * 86400,
                                                     CleanOrigin::Window, DeleteOption::Trash, {});
        journal->recordPlanned(old, std::vector<FoundFile>{foundRow(scratch.root(), "x")});
        journal->beginClean(std::time(nullptr) - 89 * 86400, CleanOrigin::Window,
                            DeleteOption::Trash, {});
    }
    scratch.file("found/a.tmp", 1);
    clean({row("a.tmp")}, DeleteOption::Delete);

    auto journal = openJournal();
    // The 91-day clean is dropped together with its row, while the integrity check still passes.
    // What remains is the 89-day clean and the new one.
    EXPECT_EQ(journal->cleans().size(), 2u);
    EXPECT_EQ(journal->integrityCheck(), "ok");
}

TEST_F(JournalTest, ADamagedJournalIsSetAsideAndTheCleanGoesOnRecordedInANewOne) {
    scratch.file("found/a.tmp", 1);
    scratch.folder("state/korvane");
    // The folder gets owner-only permissions, so the only problem is the file: 8192 bytes of 'x',
    // which is no journal.
    chmod(scratch.path("state/korvane").c_str(), 0700);
    std::ofstream(journalPath()) << std::string(8192, 'x');

    const DisposalResult result = clean({row("a.tmp")}, DeleteOption::Delete);

    // The file is deleted despite the damaged journal, and exactly one notice tells that the old
    // journal was set aside.
    EXPECT_FALSE(entryExists(scratch.path("found/a.tmp")));
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_NE(result.notices[0].find("set aside"), std::string::npos) << result.notices[0];
    EXPECT_EQ(openJournal()->files(result.journalId).size(), 1u);
}

TEST_F(JournalTest, AJournalThatCannotBeHadIsToldAndTheCleanGoesOn) {
    // The journal's folder open to others: whoever writes there could plant a journal.
    scratch.folder("state/korvane");
    // A folder writable by everyone is refused, so no journal is opened in it.
    chmod(scratch.path("state/korvane").c_str(), 0777);
    scratch.file("found/a.tmp", 1);

    const DisposalResult result = clean({row("a.tmp")}, DeleteOption::Delete);

    EXPECT_FALSE(entryExists(scratch.path("found/a.tmp")));
    // The file is still removed and listed in `removedRows`. The single one-byte file leaves
    // `kilobytesCleaned` at 0, and `journalId` stays 0 because nothing was recorded.
    EXPECT_EQ(result.kilobytesCleaned, 0u);
    EXPECT_EQ(result.removedRows.size(), 1u);
    EXPECT_EQ(result.journalId, 0);
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_NE(result.notices[0].find("not recorded"), std::string::npos) << result.notices[0];
    // Nothing is created in the refused folder.
    EXPECT_FALSE(entryExists(journalPath()));
}

}  // namespace
}  // namespace korvane
