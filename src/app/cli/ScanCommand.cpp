// korvane-cli scan: prints the rows of a scan as they are found, then the total; with --save
// it also writes them to a list of found files that `clean --from` disposes of later.
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/cli/CliCommands.h"
#include "app/cli/RowPrinter.h"
#include "app/cli/ScanRequest.h"
#include "clean/FoundFileList.h"
#include "posix/Locations.h"
#include "posix/SignalStop.h"
#include "settings/AtomicFile.h"
#include "settings/UserError.h"

namespace korvane::cli {
namespace {

/// Prints each row, and writes its list line where a list is saved. The list's folders are
/// absolute: a folder given relative to the current directory is made absolute from it (its
/// links left as they are), so that a clean run from another folder reaches the same files.
class PrintingSink : public ScanSink {
public:
    PrintingSink(RowPrinter& printer, FileReplacement* list) : printer_(printer), list_(list) {
        if (list_ != nullptr) {
            listBuffer_ = foundFileListHeader();
        }
    }
    PrintingSink(const PrintingSink&) = delete;
    PrintingSink& operator=(const PrintingSink&) = delete;

    void status(const std::string&) override {}
    void rowsFound(std::vector<FoundFile>&& rows) override {
        for (FoundFile& row : rows) {
            printer_.print(row);
            if (list_ != nullptr) {
                appendFoundFileLine(listBuffer_, absolute(std::move(row)));
                if (listBuffer_.size() >= kChunk) {
                    flushList();
                }
            }
            ++rows_;
        }
    }
    /// Ends the list with its row count and puts it in place; false when any of it could not
    /// be written (the reason is then in `error`).
    bool finishList(std::string& error) {
        listBuffer_ += foundFileListTrailer(rows_);
        flushList();
        if (!folderError_.empty()) {
            error = folderError_;
            return false;
        }
        if (!list_->commit()) {
            error = std::strerror(list_->error());
            return false;
        }
        return true;
    }

private:
    FoundFile absolute(FoundFile&& row) {
        if (row.directory->starts_with('/')) {
            return std::move(row);
        }
        if (!current_) {
            const std::string current = currentDirectory();
            current_ = current.empty() || current == "/" ? current : current + "/";
        }
        if (current_->empty()) {
            folderError_ = "the current folder is unknown, so a relative folder cannot be saved";
            return std::move(row);
        }
        if (row.directory != relativeFolder_) {
            relativeFolder_ = row.directory;
            absoluteFolder_ = std::make_shared<const std::string>(*current_ + *row.directory);
        }
        row.directory = absoluteFolder_;
        row.rootLength += static_cast<std::uint32_t>(current_->size());
        return std::move(row);
    }

    void flushList() {
        list_->write(listBuffer_);
        listBuffer_.clear();
    }

    static constexpr std::size_t kChunk = 64 * 1024;
    RowPrinter& printer_;
    FileReplacement* list_;
    std::string listBuffer_;
    std::size_t rows_ = 0;
    // The current directory ending in '/', once a relative folder needed it.
    std::optional<std::string> current_;
    std::shared_ptr<const std::string> relativeFolder_;
    std::shared_ptr<const std::string> absoluteFolder_;
    std::string folderError_;
};

}  // namespace

int runScan(const Context& context, const ScanCommandOptions& options) {
    // Before the scan starts its threads, so that they leave the signals to the watcher.
    const SignalStop signals;
    const std::string& listPath = options.saveList;
    std::optional<FileReplacement> list;
    if (!listPath.empty()) {
        list.emplace(listPath);
        if (list->error() != 0) {
            context.err << "korvane-cli: scan: cannot write " << listPath << ": "
                        << std::strerror(list->error()) << "\n";
            return kExitFailed;
        }
    }
    try {
        RowPrinter printer(context.out, options.format);
        PrintingSink sink(printer, list ? &*list : nullptr);
        ScanChoices choices;
        const ScanOutcome outcome =
            runScanRequest(context, options.scan, sink, signals.token(), &choices);
        if (const int signal = signals.signal(); signal != 0) {
            // A list of part of the scan would pass for the whole one: none is saved, and the
            // temporary file goes with the unfinished replacement.
            printer.finish(totalFilesText(outcome.totalKilobytes));
            context.err << "korvane-cli: " << strsignal(signal) << ": the scan stopped"
                        << (list ? "; no list was saved\n" : "\n");
            return kExitSignalBase + signal;
        }
        if (std::string error; list && !sink.finishList(error)) {
            context.err << "korvane-cli: scan: cannot write " << listPath << ": " << error << "\n";
            return kExitFailed;
        }
        // The kept count is told where it can say something: when the user has keep rules, or
        // the temporary folder's hour left files. Otherwise the output stays as it always was.
        const bool tellKept =
            hasKeepRules(choices) || outcome.kept.files > 0 || outcome.kept.folders > 0;
        printer.finish(totalFilesText(outcome.totalKilobytes),
                       tellKept ? std::optional<KeptCount>(outcome.kept) : std::nullopt);
    } catch (const UserError& error) {
        context.err << "korvane-cli: " << error.what() << "\n";
        return kExitFailed;
    }
    return context.out ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
