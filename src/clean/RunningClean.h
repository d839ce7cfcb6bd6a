// A clean fed the rows of a scan in list order while the scan goes on, disposing of them in
// that order with one session. Deletion disposes of a folder's rows once rows of another folder
// come (the walk has read that folder whole by then, so no entry goes from a folder being
// read), and memory does not grow with the rows. A move or the Trash puts files where the walk
// may still look (a folder for moved files inside the tree, a trash below a walked folder), and
// the walk would find them again: their rows are kept compactly and disposed of at the end.
// The walk need not read the rows' sizes (ScanSink::wantsSizes): the disposal reads each when
// it checks the file's identity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/RowStore.h"
#include "platform/FileOperations.h"

namespace korvane {

class RunningClean {
public:
    /// Told what became of each file, in list order.
    using OutcomeSink = std::function<void(const FoundFile& row, const DisposalOutcome& outcome)>;

    /// A clean by `option`; `folder` is the target of MoveToFolder.
    RunningClean(DeleteOption option, std::string folder, FileOperations& files, OutcomeSink told);

    /// The next rows of the list.
    void add(std::vector<FoundFile>&& rows);

    /// After the last row: disposes of the rows still waiting and ends the session, which
    /// closes the folders it opened.
    void finish();

    /// The sum of the disposed rows' kilobytes.
    std::uint64_t kilobytesCleaned() const { return kilobytes_; }
    /// Whether no file stayed.
    bool everyFileDisposed() const { return everyFileDisposed_; }

private:
    /// Rows whose size the walk left unread get the size the disposal read (0 for a file that
    /// was gone or not checked) before they are counted and told.
    void dispose(std::vector<FoundFile> rows);
    void disposeOfKept();

    const DeleteOption option_;
    const std::string folder_;
    FileOperations& files_;
    const OutcomeSink told_;
    std::unique_ptr<DisposalSession> session_;
    // The rows waiting, kept compactly: for deletion those of the last folder, which the walk
    // may still be reading (its folder text is `lastFolder_`); for a move or the Trash all.
    RowStore kept_;
    std::shared_ptr<const std::string> lastFolder_;
    std::uint64_t kilobytes_ = 0;
    bool everyFileDisposed_ = true;
};

}  // namespace korvane
