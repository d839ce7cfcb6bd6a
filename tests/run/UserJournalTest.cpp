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

TEST_F(UserJournalTest, AnOlderJournalIsBroughtUpToDateAndKeepsItsCleans) {
    {
        const std::unique_ptr<Journal> journal = test::openJournal(path);
        ASSERT_NE(journal, nullptr);
        journal->beginClean(std::time(nullptr), CleanOrigin::Cli, DeleteOption::Delete, {});
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const JournalReading reading = readJournal(path, files, OpenFates::Settle);
    ASSERT_NE(reading.journal, nullptr);
    EXPECT_EQ(reading.journal->cleans().size(), 1u);
    EXPECT_EQ(reading.journal->integrityCheck(), "ok");
}

}  // namespace
}  // namespace korvane
