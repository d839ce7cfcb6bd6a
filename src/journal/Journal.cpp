#include "journal/Journal.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <utility>

#include "journal/Statement.h"
#include "posix/Locations.h"
#include "posix/MakeFolders.h"

namespace korvane {

namespace {

// The schema's steps, each taking the database from the version of its place in the list to
// the next; user_version says how many have run. A step is applied once, in a transaction with
// the new version, so a database is never left half way; what a later version changes is a new
// step at the end, never an edit of one that has run.
//
// Version 1. Names and paths are blobs: a file name may hold any byte but '/' and NUL.
// Sizes, devices and inodes are stored as their 64 bits in SQLite's signed integers. A folder
// is stored once and named by its number: a clean's files share a few folders, and a row of
// numbers is much cheaper to write than one that repeats two paths. The rows of a clean are
// removed with it by dropOlderThan; no foreign key is declared, whose check would cost every
// row a look-up. A file's fate is a row of its own in `fates`, written after its disposal (a
// file without one is open): appending rows costs far less than rewriting the file's, and a
// settling adds only fates still missing.
constexpr const char* kSchemaVersion1 = R"sql(
CREATE TABLE IF NOT EXISTS cleans(
    id INTEGER PRIMARY KEY,
    started_at INTEGER NOT NULL,
    ended_at INTEGER,
    origin TEXT NOT NULL,
    mode TEXT NOT NULL,
    move_folder BLOB,
    files INTEGER NOT NULL DEFAULT 0,
    bytes INTEGER NOT NULL DEFAULT 0,
    stayed INTEGER NOT NULL DEFAULT 0,
    undone_at INTEGER);
CREATE TABLE IF NOT EXISTS files(
    id INTEGER PRIMARY KEY,
    clean INTEGER NOT NULL,
    folder INTEGER NOT NULL,
    name BLOB NOT NULL,
    size INTEGER NOT NULL,
    device INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    change_time INTEGER NOT NULL,
    restored_at INTEGER);
CREATE TABLE IF NOT EXISTS fates(
    file INTEGER PRIMARY KEY,
    fate TEXT NOT NULL,
    size INTEGER NOT NULL,
    reason TEXT,
    place_folder INTEGER,
    place_name BLOB,
    place_device INTEGER,
    place_inode INTEGER);
CREATE TABLE IF NOT EXISTS folders(
    id INTEGER PRIMARY KEY,
    path BLOB NOT NULL UNIQUE);
CREATE INDEX IF NOT EXISTS files_of_clean ON files(clean);
CREATE INDEX IF NOT EXISTS cleans_by_start ON cleans(started_at);
)sql";

// Version 2: the identity of a file undo put back, as it was right after (restored_at says
// when), which later timed cleans compare with.
constexpr const char* kSchemaVersion2 = R"sql(
ALTER TABLE files ADD COLUMN restored_device INTEGER;
ALTER TABLE files ADD COLUMN restored_inode INTEGER;
ALTER TABLE files ADD COLUMN restored_change_time INTEGER;
)sql";

constexpr const char* kSchemaSteps[] = {kSchemaVersion1, kSchemaVersion2};
static_assert(std::size(kSchemaSteps) == kJournalSchemaVersion, "one schema step per version");

constexpr const char* kCleanColumns =
    "SELECT id, started_at, coalesce(ended_at, 0), origin, mode, coalesce(move_folder, ''), "
    "files, bytes, stayed, coalesce(undone_at, 0) FROM cleans ";

constexpr const char* kFileColumns =
    "SELECT f.id, f.clean, d.path, f.name, coalesce(t.size, f.size), f.device, f.inode, "
    "f.change_time, coalesce(t.fate, 'open'), coalesce(t.reason, ''), coalesce(p.path, ''), "
    "coalesce(t.place_name, ''), coalesce(t.place_device, 0), coalesce(t.place_inode, 0), "
    "coalesce(f.restored_at, 0) FROM files f JOIN folders d ON d.id = f.folder "
    "LEFT JOIN fates t ON t.file = f.id LEFT JOIN folders p ON p.id = t.place_folder ";

template <typename Enum, std::size_t N>
Enum fromWord(const std::string& word, const std::pair<Enum, const char*> (&table)[N],
              Enum otherwise) {
    for (const auto& [value, text] : table) {
        if (word == text) {
            return value;
        }
    }
    return otherwise;
}

constexpr std::pair<CleanOrigin, const char*> kOrigins[] = {
    {CleanOrigin::Window, "window"},
    {CleanOrigin::Cli, "cli"},
    {CleanOrigin::TimedWindow, "timed"},
    {CleanOrigin::TimedTick, "tick"},
};
constexpr std::pair<DeleteOption, const char*> kModes[] = {
    {DeleteOption::Delete, "delete"},
    {DeleteOption::Trash, "trash"},
    {DeleteOption::MoveToFolder, "move"},
};
constexpr std::pair<FileFate, const char*> kFates[] = {
    {FileFate::Open, "open"},   {FileFate::Deleted, "deleted"}, {FileFate::InTrash, "trash"},
    {FileFate::Moved, "moved"}, {FileFate::Stayed, "stayed"},   {FileFate::Gone, "gone"},
};

// The totals of a clean, counted from its files' fates: the fates isDisposedFate counts.
std::string countTotalsSql() {
    std::string disposed;
    for (const auto& [fate, word] : kFates) {
        if (isDisposedFate(fate)) {
            disposed += std::string(disposed.empty() ? "" : ", ") + "'" + word + "'";
        }
    }
    return R"sql(
UPDATE cleans SET
    files = (SELECT count(*) FROM files f JOIN fates t ON t.file = f.id
             WHERE f.clean = ?1 AND t.fate IN ()sql" +
           disposed + R"sql()),
    bytes = (SELECT coalesce(sum(t.size), 0) FROM files f JOIN fates t ON t.file = f.id
             WHERE f.clean = ?1 AND t.fate IN ()sql" +
           disposed + R"sql()),
    stayed = (SELECT count(*) FROM files f JOIN fates t ON t.file = f.id
              WHERE f.clean = ?1 AND t.fate = ')sql" +
           fileFateWord(FileFate::Stayed) + R"sql(')
WHERE id = ?1
)sql";
}

JournalClean readClean(Statement& row) {
    JournalClean clean;
    clean.id = row.integer(0);
    clean.startedAt = row.integer(1);
    clean.endedAt = row.integer(2);
    clean.origin = fromWord(row.text(3), kOrigins, CleanOrigin::Cli);
    clean.mode = fromWord(row.text(4), kModes, DeleteOption::Delete);
    clean.moveFolder = row.text(5);
    clean.files = row.unsignedInteger(6);
    clean.bytes = row.unsignedInteger(7);
    clean.stayed = row.unsignedInteger(8);
    clean.undoneAt = row.integer(9);
    return clean;
}

JournalFile readFile(Statement& row) {
    JournalFile file;
    file.id = row.integer(0);
    file.clean = row.integer(1);
    file.folder = row.text(2);
    file.name = row.text(3);
    file.sizeBytes = row.unsignedInteger(4);
    file.device = row.unsignedInteger(5);
    file.inode = row.unsignedInteger(6);
    file.changeTime = row.unsignedInteger(7);
    file.fate = fromWord(row.text(8), kFates, FileFate::Open);
    file.reason = row.text(9);
    file.placeFolder = row.text(10);
    file.placeName = row.text(11);
    file.placeDevice = row.unsignedInteger(12);
    file.placeInode = row.unsignedInteger(13);
    file.restoredAt = row.integer(14);
    return file;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Whether the folder is the user's own and closed to others: whoever may write there could put
// another journal in place, and the journal says where undo puts files.
std::string whyUntrusted(const std::string& folder) {
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "it is not a private folder of yours (owner, or mode)";
    }
    return {};
}

}  // namespace

std::string setJournalAside(const std::string& path) {
    const std::string aside = path + ".damaged-" + std::to_string(std::time(nullptr));
    std::rename(path.c_str(), aside.c_str());
    std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    std::rename((path + "-shm").c_str(), (aside + "-shm").c_str());
    return aside;
}

namespace {

// The schema's version as the database states it.
int schemaVersion(sqlite3* db, int& status) {
    sqlite3_stmt* query = nullptr;
    int version = 0;
    status = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &query, nullptr);
    if (status == SQLITE_OK) {
        status = sqlite3_step(query);
        if (status == SQLITE_ROW) {
            version = sqlite3_column_int(query, 0);
            status = SQLITE_OK;
        }
    }
    sqlite3_finalize(query);
    return version;
}

// Runs the schema's steps from the database's version on, each in a transaction with its new
// version. The version is read again inside the transaction: another program opening the
// journal at the same moment may have run the step meanwhile.
int bringSchemaUpToDate(sqlite3* db) {
    int status = SQLITE_OK;
    while (status == SQLITE_OK) {
        const int version = schemaVersion(db, status);
        if (status != SQLITE_OK || version >= kJournalSchemaVersion) {
            break;
        }
        status = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (status != SQLITE_OK) {
            break;
        }
        if (schemaVersion(db, status) == version && status == SQLITE_OK) {
            status = sqlite3_exec(db, kSchemaSteps[version], nullptr, nullptr, nullptr);
            if (status == SQLITE_OK) {
                const std::string stamp = "PRAGMA user_version = " + std::to_string(version + 1);
                status = sqlite3_exec(db, stamp.c_str(), nullptr, nullptr, nullptr);
            }
        }
        status =
            status == SQLITE_OK ? sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) : status;
        if (status != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    return status;
}

// What opening the database came to.
struct DatabaseOpening {
    sqlite3* db = nullptr;
    int status = SQLITE_OK;
    std::string why;       // SQLite's complaint when status is not SQLITE_OK
    int newerVersion = 0;  // the version of a journal of a newer schema, left untouched
};

// Opens and prepares the database, made when missing if `make`.
DatabaseOpening openDatabase(const std::string& path, bool make) {
    DatabaseOpening opening;
    sqlite3*& db = opening.db;
    int& status = opening.status;
    status = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | (make ? SQLITE_OPEN_CREATE : 0) |
                                 SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (status == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10'000);
        // The last connection to close would copy the whole log into the database, and a clean
        // would wait for it at its end; the log is copied in as it grows instead, by the commit
        // that finds it past 1000 pages, so it stays a few megabytes at most.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_extended_result_codes(db, 1);
        // The version is read before anything is set: a journal of a newer schema is left
        // exactly as it is, its log mode included.
        const int version = schemaVersion(db, status);
        if (status == SQLITE_OK && version > kJournalSchemaVersion) {
            opening.newerVersion = version;
            sqlite3_close_v2(db);
            db = nullptr;
            return opening;
        }
    }
    if (status == SQLITE_OK) {
        // WAL with NORMAL synchronisation: a commit survives the program's death (not the
        // machine's), for a fraction of a full sync's cost.
        status = sqlite3_exec(db,
                              "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                              "PRAGMA cache_size = -512;",
                              nullptr, nullptr, nullptr);
    }
    if (status == SQLITE_OK) {
        status = bringSchemaUpToDate(db);
    }
    if (status == SQLITE_OK) {
        // Reads a page of each table, so a file that is no database, or a damaged one, says so
        // here rather than in the middle of a clean.
        status = sqlite3_exec(db, "SELECT count(*) FROM (SELECT 1 FROM cleans LIMIT 1);", nullptr,
                              nullptr, nullptr);
    }
    if (status != SQLITE_OK) {
        opening.why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(status);
        sqlite3_close_v2(db);
        db = nullptr;
    }
    return opening;
}

// The numbers of folders within one transaction, each made when missing; the last one is
// kept, as a batch's rows mostly share their folder.
class FolderNumbers {
public:
    explicit FolderNumbers(sqlite3* db)
        : add_(db, "INSERT INTO folders(path) VALUES (?1) ON CONFLICT(path) DO NOTHING"),
          find_(db, "SELECT id FROM folders WHERE path = ?1") {}

    std::int64_t of(const std::string& path) {
        if (number_ != 0 && path == path_) {
            return number_;
        }
        add_.bindBlob(1, path);
        add_.run();
        find_.bindBlob(1, path);
        find_.step();
        number_ = find_.integer(0);
        find_.reset();
        path_ = path;
        return number_;
    }

private:
    Statement add_;
    Statement find_;
    std::string path_;
    std::int64_t number_ = 0;
};

// Inserts many rows with one statement of many VALUES rows (32 at a time): a clean's batch is
// hundreds of rows, and each statement's own steps cost about as much as a row.
class RowsAtOnce {
public:
    static constexpr std::size_t kRows = 32;

    RowsAtOnce(sqlite3* db, std::string head, int columns, std::string tail)
        : db_(db), head_(std::move(head)), columns_(columns), tail_(std::move(tail)) {}

    /// Inserts `count` rows; `bindRow(statement, first parameter, index)` binds row `index`.
    template <typename BindRow>
    void write(std::size_t count, BindRow bindRow) {
        std::unique_ptr<Statement> full;
        for (std::size_t start = 0; start < count; start += kRows) {
            const std::size_t rows = std::min(kRows, count - start);
            std::unique_ptr<Statement> partial;
            if (rows == kRows && !full) {
                full = std::make_unique<Statement>(db_, sql(rows));
            } else if (rows != kRows) {
                partial = std::make_unique<Statement>(db_, sql(rows));
            }
            Statement& statement = rows == kRows ? *full : *partial;
            for (std::size_t row = 0; row < rows; ++row) {
                bindRow(statement, static_cast<int>(row) * columns_ + 1, start + row);
            }
            statement.run();
        }
    }

private:
    std::string sql(std::size_t rows) const {
        std::string values = "(?";
        for (int column = 1; column < columns_; ++column) {
            values += ",?";
        }
        values += ")";
        std::string text = head_;
        for (std::size_t row = 0; row < rows; ++row) {
            text += (row == 0 ? "" : ",") + values;
        }
        return text + tail_;
    }

    sqlite3* db_;
    std::string head_;
    int columns_;
    std::string tail_;
};

}  // namespace

const char* cleanOriginWord(CleanOrigin origin) {
    for (const auto& [value, text] : kOrigins) {
        if (value == origin) {
            return text;
        }
    }
    return "cli";
}

const char* deleteOptionWord(DeleteOption option) {
    for (const auto& [value, text] : kModes) {
        if (value == option) {
            return text;
        }
    }
    return "delete";
}

const char* fileFateWord(FileFate fate) {
    for (const auto& [value, text] : kFates) {
        if (value == fate) {
            return text;
        }
    }
    return "open";
}

bool isDisposedFate(FileFate fate) {
    return fate == FileFate::Deleted || fate == FileFate::InTrash || fate == FileFate::Moved;
}

void CleanTotals::add(FileFate fate, std::uint64_t sizeBytes) {
    if (isDisposedFate(fate)) {
        ++files;
        bytes += sizeBytes;
    } else if (fate == FileFate::Stayed) {
        ++stayed;
    }
}

FileFateRecord fateOf(std::int64_t file, DeleteOption mode, const DisposalOutcome& outcome,
                      std::uint64_t sizeBytes) {
    FileFateRecord record;
    record.file = file;
    record.sizeBytes = sizeBytes;
    switch (outcome.kind()) {
        case DisposalOutcome::Kind::Gone:
            record.fate = FileFate::Gone;
            return record;
        case DisposalOutcome::Kind::Stays:
            record.fate = FileFate::Stayed;
            record.reason = outcome.reason();
            return record;
        case DisposalOutcome::Kind::Disposed:
            break;
    }
    switch (mode) {
        case DeleteOption::Delete:
            record.fate = FileFate::Deleted;
            return record;
        case DeleteOption::Trash:
            record.fate = FileFate::InTrash;
            break;
        case DeleteOption::MoveToFolder:
            record.fate = FileFate::Moved;
            break;
    }
    const DisposalOutcome::Place& place = outcome.place();
    record.placeFolder = place.folder;
    record.placeName = place.name;
    record.placeDevice = place.device;
    record.placeInode = place.inode;
    return record;
}

std::string Journal::defaultPath() {
    // A relative XDG_STATE_HOME is ignored, as the base directory rules ask.
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string home = homeFolder();
    const std::string base = state != nullptr && state[0] == '/'
                                 ? std::string(state)
                                 : (home == "/" ? "" : home) + "/.local/state";
    return base + "/korvane/journal.sqlite";
}

JournalOpening Journal::open(const std::string& path, JournalCreation creation) {
    JournalOpening opening;
    const bool make = creation == JournalCreation::MakeWhenMissing;
    const std::string folder = folderOf(path);
    if (!make) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 && errno == ENOENT) {
            return opening;  // no journal yet, and none is made for asking
        }
    } else if (const int error = makeFolders(folder, 0700); error != 0) {
        opening.failure =
            "the journal's folder " + folder + " cannot be made: " + std::strerror(error);
        return opening;
    }
    if (const std::string why = whyUntrusted(folder); !why.empty()) {
        opening.failure = "the journal's folder " + folder + " cannot be used: " + why;
        return opening;
    }
    DatabaseOpening database = openDatabase(path, make);
    if (isDamage(database.status)) {
        opening.setAside = "the journal " + path + " was damaged (" + database.why +
                           "); it is set aside as " + setJournalAside(path);
        if (!make) {
            return opening;
        }
        database = openDatabase(path, make);
    }
    if (database.newerVersion != 0) {
        opening.failure = "the journal " + path + " was written by a newer Korvane (schema " +
                          std::to_string(database.newerVersion) + "; this one reads schema " +
                          std::to_string(kJournalSchemaVersion) + ") and is left as it is";
    } else if (database.status != SQLITE_OK) {
        opening.failure = "the journal " + path + " cannot be opened: " + database.why;
    } else {
        opening.journal.reset(new Journal(database.db));
    }
    return opening;
}

Journal::Journal(sqlite3* db) : db_(db) {}

Journal::~Journal() {
    sqlite3_close_v2(db_);
}

std::int64_t Journal::beginClean(std::int64_t startedAt, CleanOrigin origin, DeleteOption mode,
                                 const std::string& moveFolder) {
    Statement insert(db_,
                     "INSERT INTO cleans(started_at, origin, mode, move_folder) "
                     "VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, startedAt);
    insert.bindText(2, cleanOriginWord(origin));
    insert.bindText(3, deleteOptionWord(mode));
    if (mode == DeleteOption::MoveToFolder) {
        insert.bindBlob(4, moveFolder);
    }
    insert.run();
    return sqlite3_last_insert_rowid(db_);
}

std::vector<std::int64_t> Journal::recordPlanned(std::int64_t clean,
                                                 std::span<const FoundFile> files) {
    Transaction transaction(db_);
    FolderNumbers folders(db_);
    // The rows take the numbers after the last one, the transaction being the only writer;
    // never a number a fate still names (a settling may have written one for a row a stopped
    // clean dropped at the same time).
    Statement last(db_,
                   "SELECT max(coalesce((SELECT max(id) FROM files), 0), "
                   "coalesce((SELECT max(file) FROM fates), 0))");
    last.step();
    const std::int64_t first = last.integer(0) + 1;
    std::vector<std::int64_t> ids;
    ids.reserve(files.size());
    RowsAtOnce insert(db_,
                      "INSERT INTO files(id, clean, folder, name, size, device, inode, "
                      "change_time) VALUES ",
                      8, "");
    insert.write(files.size(), [&](Statement& statement, int at, std::size_t index) {
        const FoundFile& file = files[index];
        const auto id = first + static_cast<std::int64_t>(index);
        statement.bind(at, id);
        statement.bind(at + 1, clean);
        statement.bind(at + 2, folders.of(*file.directory));
        statement.bindBlob(at + 3, file.name);
        statement.bindUnsigned(at + 4, file.sizeBytes == kSizeUnread ? 0 : file.sizeBytes);
        statement.bindUnsigned(at + 5, file.device);
        statement.bindUnsigned(at + 6, file.inode);
        statement.bindUnsigned(at + 7, file.changeTime);
        ids.push_back(id);
    });
    transaction.commit();
    return ids;
}

void Journal::recordFates(std::span<const FileFateRecord> fates) {
    writeFates(fates, false);
}

void Journal::writeFates(std::span<const FileFateRecord> fates, bool onlyOpen) {
    Transaction transaction(db_);
    FolderNumbers folders(db_);
    // A settling adds only fates still missing; a clean's own fate replaces any guess.
    RowsAtOnce insert(db_,
                      std::string(onlyOpen ? "INSERT OR IGNORE" : "INSERT OR REPLACE") +
                          " INTO fates(file, fate, size, reason, place_folder, place_name, "
                          "place_device, place_inode) VALUES ",
                      8, "");
    insert.write(fates.size(), [&](Statement& statement, int at, std::size_t index) {
        const FileFateRecord& fate = fates[index];
        statement.bind(at, fate.file);
        statement.bindText(at + 1, fileFateWord(fate.fate));
        statement.bindUnsigned(at + 2, fate.sizeBytes);
        if (!fate.reason.empty()) {
            statement.bindText(at + 3, fate.reason);
        }
        if (!fate.placeName.empty()) {
            statement.bind(at + 4, folders.of(fate.placeFolder));
            statement.bindBlob(at + 5, fate.placeName);
            statement.bindUnsigned(at + 6, fate.placeDevice);
            statement.bindUnsigned(at + 7, fate.placeInode);
        }
    });
    transaction.commit();
}

void Journal::forget(std::span<const std::int64_t> files) {
    Transaction transaction(db_);
    Statement drop(db_, "DELETE FROM files WHERE id = ?1");
    Statement dropFate(db_, "DELETE FROM fates WHERE file = ?1");
    for (const std::int64_t file : files) {
        drop.bind(1, file);
        drop.run();
        dropFate.bind(1, file);
        dropFate.run();
    }
    transaction.commit();
}

void Journal::endClean(std::int64_t clean, std::int64_t endedAt, const CleanTotals& totals) {
    Statement end(db_,
                  "UPDATE cleans SET ended_at = ?2, files = ?3, bytes = ?4, stayed = ?5 "
                  "WHERE id = ?1");
    end.bind(1, clean);
    end.bind(2, endedAt);
    end.bindUnsigned(3, totals.files);
    end.bindUnsigned(4, totals.bytes);
    end.bindUnsigned(5, totals.stayed);
    end.run();
}

std::vector<JournalClean> Journal::cleans() {
    Statement query(db_, std::string(kCleanColumns) + "ORDER BY id DESC");
    std::vector<JournalClean> cleans;
    while (query.step()) {
        cleans.push_back(readClean(query));
    }
    return cleans;
}

std::optional<JournalClean> Journal::clean(std::int64_t id) {
    Statement query(db_, std::string(kCleanColumns) + "WHERE id = ?1");
    query.bind(1, id);
    if (!query.step()) {
        return std::nullopt;
    }
    return readClean(query);
}

std::optional<JournalClean> Journal::lastClean() {
    Statement query(db_, std::string(kCleanColumns) + "ORDER BY id DESC LIMIT 1");
    if (!query.step()) {
        return std::nullopt;
    }
    return readClean(query);
}

std::vector<JournalFile> Journal::files(std::int64_t clean) {
    Statement query(db_, std::string(kFileColumns) + "WHERE f.clean = ?1 ORDER BY f.id");
    query.bind(1, clean);
    std::vector<JournalFile> files;
    while (query.step()) {
        files.push_back(readFile(query));
    }
    return files;
}

std::vector<JournalFile> Journal::openFiles() {
    // Only a clean without an end (running, or killed) has open fates.
    Statement query(db_, std::string(kFileColumns) +
                             "WHERE f.clean IN (SELECT id FROM cleans WHERE ended_at IS NULL) "
                             "AND t.file IS NULL ORDER BY f.id");
    std::vector<JournalFile> files;
    while (query.step()) {
        files.push_back(readFile(query));
    }
    return files;
}

void Journal::settle(std::span<const FileFateRecord> fates) {
    if (fates.empty()) {
        return;
    }
    // Only fates still open: a clean running meanwhile may have written the file's real fate,
    // which stands.
    writeFates(fates, true);
    Transaction transaction(db_);
    Statement totals(db_, countTotalsSql());
    Statement cleanOf(db_, "SELECT DISTINCT clean FROM files WHERE id = ?1");
    std::int64_t last = -1;
    for (const FileFateRecord& fate : fates) {
        cleanOf.bind(1, fate.file);
        if (cleanOf.step() && cleanOf.integer(0) != last) {
            last = cleanOf.integer(0);
            totals.bind(1, last);
            totals.run();
        }
        cleanOf.reset();
    }
    transaction.commit();
}

void Journal::markRestored(std::int64_t file, std::int64_t at, const FileIdentity& back) {
    Statement update(db_,
                     "UPDATE files SET restored_at = ?2, restored_device = ?3, "
                     "restored_inode = ?4, restored_change_time = ?5 WHERE id = ?1");
    update.bind(1, file);
    update.bind(2, at);
    update.bindUnsigned(3, back.device);
    update.bindUnsigned(4, back.inode);
    update.bindUnsigned(5, back.changeTime);
    update.run();
}

std::vector<FileIdentity> Journal::filesPutBack() {
    Statement query(db_,
                    "SELECT restored_device, restored_inode, restored_change_time FROM files "
                    "WHERE restored_at IS NOT NULL AND restored_inode IS NOT NULL");
    std::vector<FileIdentity> files;
    while (query.step()) {
        files.push_back(
            {query.unsignedInteger(0), query.unsignedInteger(1), query.unsignedInteger(2)});
    }
    return files;
}

void Journal::markUndone(std::int64_t clean, std::int64_t at) {
    Statement update(db_, "UPDATE cleans SET undone_at = ?2 WHERE id = ?1");
    update.bind(1, clean);
    update.bind(2, at);
    update.run();
}

void Journal::dropOlderThan(std::int64_t startedBefore) {
    dropCleans("started_at < ?1", startedBefore);
}

void Journal::dropClean(std::int64_t clean) {
    dropCleans("id = ?1", clean);
}

void Journal::dropCleans(const char* which, std::int64_t value) {
    const std::string cleans = std::string("SELECT id FROM cleans WHERE ") + which;
    Transaction transaction(db_);
    Statement fates(db_, "DELETE FROM fates WHERE file IN (SELECT id FROM files WHERE clean IN (" +
                             cleans + "))");
    fates.bind(1, value);
    fates.run();
    Statement files(db_, "DELETE FROM files WHERE clean IN (" + cleans + ")");
    files.bind(1, value);
    files.run();
    Statement drop(db_, std::string("DELETE FROM cleans WHERE ") + which);
    drop.bind(1, value);
    drop.run();
    if (sqlite3_changes(db_) > 0) {
        // Folders no row names any more: a transaction that adds rows names their folders in
        // itself, so none of its folders can go meanwhile.
        Statement folders(db_,
                          "DELETE FROM folders WHERE id NOT IN (SELECT folder FROM files) "
                          "AND id NOT IN (SELECT place_folder FROM fates "
                          "WHERE place_folder IS NOT NULL)");
        folders.run();
    }
    transaction.commit();
}

std::string Journal::integrityCheck() {
    Statement check(db_, "PRAGMA integrity_check");
    std::string result;
    while (check.step()) {
        result += (result.empty() ? "" : "\n") + check.text(0);
    }
    return result;
}

}  // namespace korvane
