// The rows of korvane-cli clean as they come from the scan or the saved list: printed for a dry
// run, or handed to the clean job, which disposes of them in list order.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

#include "app/cli/RowPrinter.h"
#include "run/CleanJob.h"
#include "run/ScanJob.h"

namespace korvane::cli {

class CleaningSink : public ScanSink {
public:
    /// A dry run: every row printed, then the total.
    explicit CleaningSink(RowPrinter& printer);
    /// A clean by `option` (`folder` for a move): the rows of the files disposed of are
    /// printed when `printDisposed`, the files that stay go to `err` with the reason.
    /// After a stop request the file at hand is finished and no further one is disposed of.
    /// The clean is recorded as `recording` says.
    CleaningSink(RowPrinter& printer, bool printDisposed, std::ostream& err, DeleteOption option,
                 std::string folder, FileOperations& files, std::stop_token stop = {},
                 CleanRecording recording = {});

    void status(const std::string&) override {}
    void rowsFound(std::vector<FoundFile>&& rows) override;
    /// A clean takes each size from its identity check; a dry run prints them.
    bool wantsSizes() const override { return !clean_; }

    /// After the last row: disposes of the rows still waiting and ends the output with the
    /// total ("Total Files: ..." or "Space Cleaned: ..."). Returns whether every found file
    /// was disposed of.
    bool finish();
    /// After finish(): whether a clean had files and every one was already gone, which says
    /// more of where the rows came from than of the files (a list saved long ago, or elsewhere).
    bool everyFileGone() const { return files_ > 0 && goneFiles_ == files_; }

private:
    RowPrinter& printer_;
    std::ostream* err_;              // none for a dry run
    std::optional<CleanJob> clean_;  // none for a dry run
    std::uint64_t listedKilobytes_ = 0;
    std::size_t files_ = 0;      // the files a clean was told about
    std::size_t goneFiles_ = 0;  // those of them that were gone
};

}  // namespace korvane::cli
