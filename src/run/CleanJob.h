// The clean job: the one place a found file is disposed of, counted and told, whichever front
// end asks. The window hands it a list (cleanList); korvane-cli clean and the timed run feed it
// the rows of a scan in list order while the scan goes on (add), and it disposes of them in that
// order with one session. Deletion disposes of a folder's rows once rows of another folder come
// (the walk has read that folder whole by then, so no entry goes from a folder being read), and
// memory does not grow with the rows. A move or the Trash puts files where the walk may still
// look (a folder for moved files inside the tree, a trash below a walked folder), and the walk
// would find them again: their rows are kept compactly and disposed of at the end. The walk
// need not read the rows' sizes (ScanSink::wantsSizes): the disposal reads each when it checks
// the file's identity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "clean/Disposal.h"
#include "model/RowStore.h"
#include "platform/FileOperations.h"

namespace korvane {

class CleanJob {
public:
    /// Told what became of each file, in list order.
    using OutcomeSink = std::function<void(const FoundFile& row, const DisposalOutcome& outcome)>;

    /// A clean by `option`; `folder` is the target of MoveToFolder. After a stop request no
    /// further file is disposed of: the one at hand is finished, the rows waiting stay untold.
    CleanJob(DeleteOption option, std::string folder, FileOperations& files, OutcomeSink told = {},
             std::stop_token stop = {});

    /// The next rows of a running scan's list.
    void add(std::vector<FoundFile>&& rows);

    /// After the last row: disposes of the rows still waiting and ends the session, which
    /// closes the folders it opened.
    void finish();

    /// Disposes of one file now and counts it: the single step every clean goes through. A
    /// row whose size the walk left unread gets the size the disposal read (0 for a file that
    /// was gone or not checked) before it is counted and told.
    DisposalOutcome dispose(FoundFile& row);

    /// The sum of the disposed rows' kilobytes.
    std::uint64_t kilobytesCleaned() const { return kilobytes_; }
    /// Whether no file stayed.
    bool everyFileDisposed() const { return everyFileDisposed_; }
    /// After finish(): what the clean did besides disposing of files that the user must hear
    /// of (the leftovers of interrupted cleans it removed), each a sentence.
    const std::vector<std::string>& notices() const { return notices_; }

private:
    void disposeOfKept();

    const DeleteOption option_;
    const std::string folder_;
    FileOperations& files_;
    const OutcomeSink told_;
    const std::stop_token stop_;
    std::unique_ptr<DisposalSession> session_;
    // The rows waiting, kept compactly: for deletion those of the last folder, which the walk
    // may still be reading (its folder text is `lastFolder_`); for a move or the Trash all.
    RowStore kept_;
    std::shared_ptr<const std::string> lastFolder_;
    std::uint64_t kilobytes_ = 0;
    bool everyFileDisposed_ = true;
    std::vector<std::string> notices_;
};

/// Told after each file of a list, on the thread that runs the clean.
using DisposalSink = std::function<void(const DisposalItem& item, const DisposalOutcome& outcome)>;

/// "Clean All" and "Clean Selected": disposes of each item's file in order by the option (the
/// folder is used by MoveToFolder only), telling the sink after each file. A stop request is
/// honoured between files; the files handled before it stand.
DisposalResult cleanList(std::vector<DisposalItem> items, DeleteOption option,
                         const std::string& folder, FileOperations& files,
                         std::stop_token stop = {}, const DisposalSink& sink = {});

}  // namespace korvane
