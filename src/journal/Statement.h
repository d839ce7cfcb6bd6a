// SQLite's statements and transactions owned by objects: a statement is finalised and an
// unfinished transaction rolled back however the scope is left, and every failure throws
// JournalError with SQLite's message.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "journal/Journal.h"

namespace korvane {

/// Whether SQLite's status says the database is damaged (not merely busy, full or locked).
inline bool isDamage(int status) {
    const int primary = status & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

[[noreturn]] inline void throwJournalError(sqlite3* db, int status) {
    throw JournalError(std::string("the journal: ") + sqlite3_errmsg(db), isDamage(status));
}

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (const int status = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr);
            status != SQLITE_OK) {
            throwJournalError(db, status);
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement_, index, value));
    }
    // The 64 bits as SQLite's signed integer, read back by unsignedInteger.
    void bindUnsigned(int index, std::uint64_t value) {
        bind(index, static_cast<std::int64_t>(value));
    }
    void bindText(int index, const std::string& text) {
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
    }
    void bindBlob(int index, const std::string& bytes) {
        check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT));
    }
    void bindNull(int index) { check(sqlite3_bind_null(statement_, index)); }

    /// Steps once: whether a row came.
    bool step() {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) {
            return true;
        }
        if (status != SQLITE_DONE) {
            sqlite3_reset(statement_);
            throwJournalError(db_, status);
        }
        return false;
    }
    /// Runs a statement that returns no rows and makes it ready for the next bindings.
    void run() {
        step();
        reset();
    }
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::uint64_t unsignedInteger(int column) {
        return static_cast<std::uint64_t>(integer(column));
    }
    /// A text or blob column's bytes.
    std::string text(int column) {
        const void* bytes = sqlite3_column_blob(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        return bytes == nullptr
                   ? std::string()
                   : std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
    }

private:
    void check(int status) {
        if (status != SQLITE_OK) {
            throwJournalError(db_, status);
        }
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

/// A write transaction, taken at once (BEGIN IMMEDIATE) so two cleans writing at the same time
/// wait for each other at its start instead of failing in its middle.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!committed_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() {
        exec("COMMIT");
        committed_ = true;
    }

private:
    void exec(const char* sql) {
        if (const int status = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
            status != SQLITE_OK) {
            throwJournalError(db_, status);
        }
    }

    sqlite3* db_;
    bool committed_ = false;
};

}  // namespace korvane
