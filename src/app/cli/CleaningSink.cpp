/*
 * Sends the rows of korvane-cli clean to the printer for a dry run, or to a CleanJob whose per-row
 * callback counts the files and the gone ones and routes each outcome to the printer or the error
 * stream. Every method picks its mode by whether clean_ is set. finish() must follow the last
 * rowsFound() and drains the job before the total is printed.
 */
#include "app/cli/CleaningSink.h"

#include <utility>

#include "clean/Disposal.h"
#include "posix/TextEscape.h"

namespace korvane::cli {

CleaningSink::CleaningSink(RowPrinter& printer) : printer_(printer), err_(nullptr) {}

CleaningSink::CleaningSink(RowPrinter& printer, bool printDisposed, std::ostream& err,
                           DeleteOption option, std::string folder, FileOperations& files,
                           std::stop_token stop, CleanRecording recording)
    : printer_(printer), err_(&err) {
    clean_.emplace(
        option, std::move(folder), files,
        [this, printDisposed, &err](const FoundFile& row, const DisposalOutcome& outcome) {
            // These counts back everyFileGone(): three rows that are all Gone give 3 and 3, so it
            // is true.
            ++files_;
            if (outcome.kind() == DisposalOutcome::Kind::Gone) {
                ++goneFiles_;
            }
            // A disposed-of row is printed only when printDisposed is set; any other row goes to
            // err with its reason unless its outcome says the row leaves.
            if (outcome.disposedOf() && printDisposed) {
                printer_.print(row);
            } else if (!outcome.rowLeaves()) {
                err << escapeText(row.path()) << "\t" << outcome.reason() << "\n";
            }
        },
        std::move(stop), std::move(recording));
}

void CleaningSink::rowsFound(std::vector<FoundFile>&& rows) {
    if (clean_) {
        clean_->add(std::move(rows));
        return;
    }
    for (const FoundFile& row : rows) {
        printer_.print(row);
        // A dry run sums the sizes here for its "Total Files" line.
        listedKilobytes_ += row.kilobytes();
    }
}

bool CleaningSink::finish() {
    if (!clean_) {
        printer_.finish(totalFilesText(listedKilobytes_));
        return true;
    }
    clean_->finish();
    // The job's notices are written only after it has finished, so they come after every row's
    // output.
    for (const std::string& notice : clean_->notices()) {
        *err_ << "korvane-cli: " << escapeText(notice) << "\n";
    }
    printer_.finish(spaceCleanedText(clean_->kilobytesCleaned()));
    return clean_->everyFileDisposed();
}

}  // namespace korvane::cli
