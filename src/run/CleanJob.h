// The clean job: the one place a found file is disposed of, counted and told, whichever front
// end asks. The window hands it a list (cleanList) and korvane-cli tick the rows of a timed scan
// that has ended (dispose); korvane-cli clean feeds it the rows of a scan in list order while
// the scan goes on (add), and it disposes of them in that order with one session. Deletion
// disposes of a folder's rows once rows of another folder come (the walk has read that folder
// whole by then, so no entry goes from a folder being read), and memory does not grow with the
// rows. A move or the Trash puts files where the walk may still look (a folder for moved files
// inside the tree, a trash below a walked folder), and the walk would find them again: their
// rows are held compactly and disposed of at the end. The walk need not read the rows' sizes
// (ScanSink::wantsSizes): the disposal reads each when it checks the file's identity. Every
// batch of files is recorded in the journal of cleans before it is disposed of, and what became
// of each file after (CleanRecorder).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "clean/Disposal.h"
#include "model/RowStore.h"
#include "platform/FileOperations.h"
#include "run/CleanRecorder.h"
#include "run/KeepRules.h"
#include "run/PutBackFiles.h"

namespace korvane {

class CleanJob {
public:
    /// Told what became of each file, in list order.
    using OutcomeSink = std::function<void(const FoundFile& row, const DisposalOutcome& outcome)>;

    /// A clean by `option`; `folder` is the target of MoveToFolder. After a stop request no
    /// further file is disposed of: the one at hand is finished, the rows waiting stay untold.
    /// The clean is recorded as `recording` says; a timed clean (its origin) leaves the files an
    /// undo put back (PutBackFiles) untold, neither disposed of nor failed, and says so.
    CleanJob(DeleteOption option, std::string folder, FileOperations& files, OutcomeSink told = {},
             std::stop_token stop = {}, CleanRecording recording = {});

    /// The next rows of a running scan's list.
    void add(std::vector<FoundFile>&& rows);

    /// After the last row: disposes of the rows still waiting and ends the session, which
    /// closes the folders it opened.
    void finish();

    /// Disposes of the rows' files now, in order, and counts them: the single step every
    /// clean goes through. The journal records the rows first and each file's fate after. A
    /// row whose size the walk left unread gets the size the disposal read (0 for a file that
    /// was gone or not checked) before it is counted and told. After a stop request the rest
    /// stay untold, as do the files a timed clean leaves; `each` is told the index and outcome
    /// of every row disposed of.
    void dispose(std::span<FoundFile> rows,
                 const std::function<void(std::size_t, const DisposalOutcome&)>& each = {});

    /// The sum of the disposed rows' kilobytes.
    std::uint64_t kilobytesCleaned() const { return kilobytes_; }
    /// How many files were disposed of.
    std::uint64_t filesCleaned() const { return filesCleaned_; }
    /// Whether no file stayed.
    bool everyFileDisposed() const { return everyFileDisposed_; }
    /// After finish(): what the clean did besides disposing of files that the user must hear
    /// of (the leftovers of interrupted cleans it removed), each a sentence.
    const std::vector<std::string>& notices() const { return notices_; }
    /// The clean's id in the journal, or 0 when it was not recorded.
    std::int64_t journalId() const { return recorder_.cleanId(); }

private:
    void disposeOfWaiting();
    /// dispose() of every row.
    void disposeAll(std::span<FoundFile> rows,
                    const std::function<void(std::size_t, const DisposalOutcome&)>& each);
    /// dispose() of the rows that are not files an undo put back; those are counted.
    void disposeLeavingPutBack(
        std::span<FoundFile> rows,
        const std::function<void(std::size_t, const DisposalOutcome&)>& each);
    DisposalOutcome disposeOne(FoundFile& row);

    const DeleteOption option_;
    const std::string folder_;
    FileOperations& files_;
    const OutcomeSink told_;
    const std::stop_token stop_;
    std::unique_ptr<DisposalSession> session_;
    CleanRecorder recorder_;
    // A timed clean's: the files an undo put back, which it leaves, and how many it left.
    PutBackFiles putBack_;
    std::uint64_t leftPutBack_ = 0;
    // The rows waiting, held compactly: for deletion those of the last folder, which the walk
    // may still be reading (its folder text is `lastFolder_`); for a move or the Trash all.
    RowStore waiting_;
    std::shared_ptr<const std::string> lastFolder_;
    std::uint64_t kilobytes_ = 0;
    std::uint64_t filesCleaned_ = 0;
    bool everyFileDisposed_ = true;
    std::vector<std::string> notices_;
};

/// Told after each row of a list, on the thread that runs the clean: what became of its file,
/// or null when the keep rules kept the file (its row leaves the list; nothing is disposed of,
/// counted or recorded, and it is no failure).
using DisposalSink = std::function<void(const DisposalItem& item, const DisposalOutcome* outcome)>;

/// "Clean All" and "Clean Selected": disposes of each item's file in order by the option (the
/// folder is used by MoveToFolder only), telling the sink after each row. The keep rules `keep`,
/// worked out when the clean starts, hold for every row whenever the list was made: a row whose
/// file they keep leaves the list in its turn. A stop request is honoured between rows; the rows
/// handled before it stand.
DisposalResult cleanList(std::vector<DisposalItem> items, DeleteOption option,
                         const std::string& folder, FileOperations& files,
                         std::stop_token stop = {}, const DisposalSink& sink = {},
                         CleanRecording recording = {}, const KeepChoices& keep = {});

}  // namespace korvane
