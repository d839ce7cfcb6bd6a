// The user's journal as every front end opens it: reading makes none and settles what a killed
// clean left open, a damaged journal is set aside, and a journal of a newer schema is refused by
// history and undo and left exactly as it was, while a clean beside it goes on unrecorded.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "platform/linux/LinuxFileOperations.h"
#include "run/CleanJob.h"
#include "run/UndoJob.h"
#include "run/UserJournal.h"
#include "support/FileText.h"
#include "support/FoundRow.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "support/TestJournal.h"

namespace korvane {
namespace {

bool mentions(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts) {
        if (text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class UserJournalTest : public testing::Test {
protected:
    UserJournalTest() { chmod(tree.folder("state").c_str(), 0700); }

    // Stamps the journal with a schema version this program does not know.
    void stampNewerVersion() {
        ASSERT_NE(test::openJournal(path), nullptr);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string stamp =
            "PRAGMA user_version = " + std::to_string(kJournalSchemaVersion + 1);
        EXPECT_EQ(sqlite3_exec(db, stamp.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    test::TempTree tree;
    test::ScopedEnvironment home{"HOME", tree.path("home")};
    test::ScopedEnvironment data{"XDG_DATA_HOME", tree.path("home/data")};
    const std::string path = tree.path("state") + "/journal.sqlite";
    LinuxFileOperations files;
};

TEST_F(UserJournalTest, ReadingMakesNoJournalAndSetsADamagedOneAside) {
    JournalReading reading = readJournal(path, files, OpenFates::Settle);
    EXPECT_EQ(reading.journal, nullptr);
    EXPECT_TRUE(reading.problems.empty());
    EXPECT_FALSE(test::entryExists(path));

    test::writeFileText(path, std::string(8192, 'x'));
    reading = readJournal(path, files, OpenFates::Settle);
    EXPECT_EQ(reading.journal, nullptr);
    EXPECT_TRUE(mentions(reading.problems, "set aside")) << reading.problems.front();
    // Nothing new is begun for reading.
    EXPECT_FALSE(test::entryExists(path));
}

TEST_F(UserJournalTest, ANewerJournalIsRefusedByHistoryAndUndoAndLeftAsItWas) {
    stampNewerVersion();
    // The journal and its log, byte for byte.
    const auto contents = [&] {
        return test::readFileText(path) + "|" +
               (test::entryExists(path + "-wal") ? test::readFileText(path + "-wal") : "");
    };
    const std::string before = contents();
    const std::string newer = "schema " + std::to_string(kJournalSchemaVersion + 1);
    const std::string ours = "schema " + std::to_string(kJournalSchemaVersion);

    const JournalReading reading = readJournal(path, files, OpenFates::Settle);
    EXPECT_EQ(reading.journal, nullptr);
    EXPECT_TRUE(mentions(reading.problems, newer) && mentions(reading.problems, ours))
        << reading.problems.front();

    const UndoReport undo = undoClean(path, 0, files);
    EXPECT_EQ(undo.clean, 0);
    EXPECT_TRUE(mentions(undo.problems, newer));

    // A clean beside it goes on, unrecorded, and says so.
    tree.file("found/a.tmp", 10);
    const DisposalResult result =
        cleanList({{0, test::foundRow(tree.path("found"), "a.tmp")}}, DeleteOption::Delete,
                  tree.path("moved"), files, {}, {}, {path, CleanOrigin::Cli, 90});
    EXPECT_FALSE(test::entryExists(tree.path("found/a.tmp")));
    EXPECT_EQ(result.journalId, 0);
    EXPECT_TRUE(mentions(result.notices, "not recorded"));

    EXPECT_EQ(contents(), before);
}

// A journal as the first version of its schema left it, with a clean whose file went to the
// Trash and was put back.
constexpr const char* kVersionOneJournal = R"sql(
CREATE TABLE cleans(id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, ended_at INTEGER,
    origin TEXT NOT NULL, mode TEXT NOT NULL, move_folder BLOB,
    files INTEGER NOT NULL DEFAULT 0, bytes INTEGER NOT NULL DEFAULT 0,
    stayed INTEGER NOT NULL DEFAULT 0, undone_at INTEGER);
CREATE TABLE files(id INTEGER PRIMARY KEY, clean INTEGER NOT NULL, folder INTEGER NOT NULL,
    name BLOB NOT NULL, size INTEGER NOT NULL, device INTEGER NOT NULL, inode INTEGER NOT NULL,
    change_time INTEGER NOT NULL, restored_at INTEGER);
CREATE TABLE fates(file INTEGER PRIMARY KEY, fate TEXT NOT NULL, size INTEGER NOT NULL,
    reason TEXT, place_folder INTEGER, place_name BLOB, place_device INTEGER,
    place_inode INTEGER);
CREATE TABLE folders(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);
CREATE INDEX files_of_clean ON files(clean);
CREATE INDEX cleans_by_start ON cleans(started_at);
INSERT INTO cleans VALUES (1, 1797160000, 1797160001, 'cli', 'trash', NULL, 1, 10, 0, 1797160100);
INSERT INTO folders VALUES (1, '/home/ann/'), (2, '/home/ann/.local/share/Trash');
INSERT INTO files VALUES (1, 1, 1, 'a.tmp', 10, 2049, 77, 5, 1797160100);
INSERT INTO fates VALUES (1, 'trash', 10, NULL, 2, 'a.tmp', 2049, 77);
PRAGMA user_version = 1;
)sql";

TEST_F(UserJournalTest, AJournalOfTheFirstVersionIsBroughtUpToDateInPlace) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kVersionOneJournal, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const JournalReading reading = readJournal(path, files, OpenFates::Settle);
    ASSERT_NE(reading.journal, nullptr);
    EXPECT_TRUE(reading.problems.empty()) << reading.problems.front();
    ASSERT_EQ(reading.journal->cleans().size(), 1u);
    EXPECT_EQ(reading.journal->files(1).at(0).path(), "/home/ann/a.tmp");
    // Put back before the journal knew the identity it came back with: none is claimed.
    EXPECT_TRUE(reading.journal->filesPutBack().empty());
    EXPECT_EQ(reading.journal->integrityCheck(), "ok");
}

}  // namespace
}  // namespace korvane
