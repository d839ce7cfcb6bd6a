// The journal of cleans: one entry per clean (when, from where, how, its totals) and one row per
// file it handled (where the file was, what it was, and where it went), kept in an SQLite
// database so history, undo and the chart read what really happened. A file's row is written
// before the file is disposed of and its fate after, each in a batch's transaction (WAL), so a
// clean killed at any moment leaves a row for every file it touched; a fate left open is
// settled later by looking where the file is (run/JournalUpkeep). The journal never stops a
// clean: whatever fails in it is told and the clean goes on without it. The database carries
// its schema's version: an older one is brought up to date in place, a newer one is left as it
// is and refused.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/DeleteOption.h"
#include "model/DisposalOutcome.h"
#include "model/FoundFile.h"

struct sqlite3;

namespace korvane {

/// Who asked for a clean.
enum class CleanOrigin { Window, Cli, TimedWindow, TimedTick };

/// The word the journal, history and JSON use: "window", "cli", "timed", "tick".
const char* cleanOriginWord(CleanOrigin origin);
/// The word the journal, history and JSON use for a mode: "delete", "trash", "move".
const char* deleteOptionWord(DeleteOption option);

/// What became of a file, as the journal keeps it.
enum class FileFate {
    Open,     ///< written before its disposal, with no fate yet (the clean was killed)
    Deleted,  ///< deleted for good
    InTrash,  ///< in a trash: `placeFolder` is the trash (holding files/ and info/), `placeName`
              ///< its name in files/
    Moved,    ///< in the folder for moved files: `placeFolder` and `placeName`
    Stayed,   ///< left where it was, with the reason
    Gone,     ///< no longer there when the clean came (nothing disposed of)
};

/// The word a fate is stored and printed as: "open", "deleted", "trash", "moved", "stayed",
/// "gone".
const char* fileFateWord(FileFate fate);

/// What a clean disposed of and left.
struct CleanTotals {
    std::uint64_t files = 0;   ///< files disposed of
    std::uint64_t bytes = 0;   ///< their bytes
    std::uint64_t stayed = 0;  ///< files left where they were

    /// Counts one file's fate.
    void add(FileFate fate, std::uint64_t sizeBytes);
};

/// Whether a file of this fate was disposed of, and so counts in a clean's files and bytes.
bool isDisposedFate(FileFate fate);

/// One clean as the journal lists it.
struct JournalClean {
    std::int64_t id = 0;
    std::int64_t startedAt = 0;  ///< seconds since 1970
    std::int64_t endedAt = 0;    ///< 0 while running, or when the clean was killed
    CleanOrigin origin = CleanOrigin::Cli;
    DeleteOption mode = DeleteOption::Delete;
    std::string moveFolder;     ///< the folder for moved files of a move, else empty
    std::uint64_t files = 0;    ///< files disposed of
    std::uint64_t bytes = 0;    ///< their bytes
    std::uint64_t stayed = 0;   ///< files left where they were
    std::int64_t undoneAt = 0;  ///< when an undo brought back all it could, else 0
};

/// One file of a clean as the journal keeps it.
struct JournalFile {
    std::int64_t id = 0;
    std::int64_t clean = 0;
    std::string folder;  ///< the file's folder, ending in '/', as bytes
    std::string name;    ///< the file's name, as bytes
    std::uint64_t sizeBytes = 0;
    std::uint64_t device = 0;  ///< the file's identity when the clean came
    std::uint64_t inode = 0;
    std::uint64_t changeTime = 0;
    FileFate fate = FileFate::Open;
    std::string reason;       ///< why it stayed
    std::string placeFolder;  ///< see FileFate
    std::string placeName;
    std::uint64_t placeDevice = 0;  ///< the identity of the file where it was put (a move to
    std::uint64_t placeInode = 0;   ///< another filesystem makes a copy)
    std::int64_t restoredAt = 0;    ///< when an undo put it back, else 0

    std::string path() const { return folder + name; }
};

/// A file's identity: the entry a path names, and its status change time, which any change of
/// the file (its content, its name, its mode) moves on.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t changeTime = 0;  ///< nanoseconds since 1970

    bool operator==(const FileIdentity&) const = default;
};

/// A file's fate once its disposal is over, for Journal::recordFates.
struct FileFateRecord {
    std::int64_t file = 0;
    FileFate fate = FileFate::Open;
    std::uint64_t sizeBytes = 0;
    std::string reason;
    std::string placeFolder;
    std::string placeName;
    std::uint64_t placeDevice = 0;
    std::uint64_t placeInode = 0;
};

/// The fate a disposal's outcome stands for in a clean by `mode`.
FileFateRecord fateOf(std::int64_t file, DeleteOption mode, const DisposalOutcome& outcome,
                      std::uint64_t sizeBytes);

/// Whether Journal::open may make the journal when there is none.
enum class JournalCreation {
    MakeWhenMissing,  ///< a clean: the folder (0700) and the database are made when missing
    ExistingOnly,     ///< history and undo: no journal is made for asking
};

class Journal;

/// What opening the journal came to. The texts are clauses without an end, so that each caller
/// says what follows for it ("this clean is not recorded", "no history can be shown").
struct JournalOpening {
    /// The open journal, or none.
    std::unique_ptr<Journal> journal;
    /// Why there is no journal; empty when it opened, or when there is none yet and none was
    /// to be made.
    std::string failure;
    /// A damaged journal found on the way: what was wrong and where it was set aside. With
    /// MakeWhenMissing a new journal was begun in its place.
    std::string setAside;

    /// Whether there is simply no journal yet (ExistingOnly).
    bool missing() const { return journal == nullptr && failure.empty(); }
};

/// The version of the journal's schema this program writes and reads.
inline constexpr int kJournalSchemaVersion = 2;

/// The journal's database: open it, write cleans into it, read them back. One object is one
/// connection, used from one thread at a time; several may be open at once (a clean in the
/// window and one of korvane-cli), each waiting briefly for the other's transactions.
class Journal {
public:
    /// The journal of the user: $XDG_STATE_HOME/korvane/journal.sqlite, by default
    /// ~/.local/state/korvane/journal.sqlite.
    static std::string defaultPath();

    /// Opens the journal at `path`; its folder must be the user's own and closed to others. A
    /// journal of an older schema is brought up to date; one of a newer schema (written by a
    /// newer program) is left untouched and refused, the failure naming both versions. A
    /// damaged or unreadable database is set aside as "journal.sqlite.damaged-SECONDS" (and,
    /// with MakeWhenMissing, a new one begun). The user's journal is opened only through
    /// run/UserJournal, which settles and words what this tells.
    static JournalOpening open(const std::string& path, JournalCreation creation);

    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Writing a clean. Each call is one transaction; a failure throws JournalError.

    /// A new entry for a clean that starts now; its id.
    std::int64_t beginClean(std::int64_t startedAt, CleanOrigin origin, DeleteOption mode,
                            const std::string& moveFolder);
    /// Rows for files about to be disposed of, in order, with no fate yet; their ids.
    std::vector<std::int64_t> recordPlanned(std::int64_t clean, std::span<const FoundFile> files);
    /// The fates of files disposed of.
    void recordFates(std::span<const FileFateRecord> fates);
    /// Drops rows planned but never disposed of (the clean was stopped before them).
    void forget(std::span<const std::int64_t> files);
    /// The clean is over: its end, and the totals it counted as it went.
    void endClean(std::int64_t clean, std::int64_t endedAt, const CleanTotals& totals);

    // Reading.

    /// Every clean, newest first.
    std::vector<JournalClean> cleans();
    std::optional<JournalClean> clean(std::int64_t id);
    /// The newest clean, if any.
    std::optional<JournalClean> lastClean();
    /// The files of a clean, in the order they were handled.
    std::vector<JournalFile> files(std::int64_t clean);
    /// The files whose fate was left open by a killed clean.
    std::vector<JournalFile> openFiles();

    // Undo and upkeep.

    /// Settles open fates, and the totals of their cleans.
    void settle(std::span<const FileFateRecord> fates);
    /// The file is back where it was, with the identity it has there now.
    void markRestored(std::int64_t file, std::int64_t at, const FileIdentity& back);
    /// The identities of the files undo put back, as they were then: a timed clean leaves such
    /// a file until it changes (the user said "I want these").
    std::vector<FileIdentity> filesPutBack();
    /// Every file of the clean that could come back came back.
    void markUndone(std::int64_t clean, std::int64_t at);
    /// Drops the cleans that started before `startedBefore` with their files.
    void dropOlderThan(std::int64_t startedBefore);
    /// Drops one clean with its files.
    void dropClean(std::int64_t clean);

    /// "ok" when SQLite finds the database whole, else its complaints.
    std::string integrityCheck();

private:
    explicit Journal(sqlite3* db);
    void writeFates(std::span<const FileFateRecord> fates, bool onlyOpen);
    /// Drops the cleans `which` (a condition on `cleans` with ?1 bound to `value`) with their
    /// files and the folders no row names any more.
    void dropCleans(const char* which, std::int64_t value);

    sqlite3* db_;
};

/// A failure of the journal's database; the message says what failed.
class JournalError : public std::runtime_error {
public:
    JournalError(const std::string& what, bool damaged)
        : std::runtime_error(what), damaged_(damaged) {}
    /// Whether the database is damaged (not merely busy or full), so it should be set aside.
    bool damaged() const { return damaged_; }

private:
    bool damaged_;
};

/// Moves a damaged journal and its companions aside; the name it got.
std::string setJournalAside(const std::string& path);

}  // namespace korvane
