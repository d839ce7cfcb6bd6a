// korvane-cli scan: prints the rows of a scan as they are found, then the total; with --save
// it also writes them to a list of found files that `clean --from` disposes of later.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "app/cli/CliCommands.h"
#include "app/cli/RowPrinter.h"
#include "app/cli/ScanCommandLine.h"
#include "clean/FoundFileList.h"
#include "settings/UserError.h"

namespace korvane::cli {
namespace {

/// Prints each row, and writes its list line where a list is saved.
class PrintingSink : public ScanSink {
public:
    PrintingSink(RowPrinter& printer, std::FILE* list) : printer_(printer), list_(list) {
        if (list_ != nullptr) {
            listBuffer_ = foundFileListHeader();
        }
    }
    ~PrintingSink() override { flushList(); }
    PrintingSink(const PrintingSink&) = delete;
    PrintingSink& operator=(const PrintingSink&) = delete;

    void status(const std::string&) override {}
    void rowsFound(std::vector<FoundFile>&& rows) override {
        for (const FoundFile& row : rows) {
            printer_.print(row);
            if (list_ != nullptr) {
                appendFoundFileLine(listBuffer_, row);
                if (listBuffer_.size() >= kChunk) {
                    flushList();
                }
            }
            ++rows_;
        }
    }
    /// Ends the list with its row count; false when any of it could not be written.
    bool finishList() {
        listBuffer_ += foundFileListTrailer(rows_);
        flushList();
        return listWritten_;
    }

private:
    void flushList() {
        if (list_ != nullptr && !listBuffer_.empty()) {
            listWritten_ = listWritten_ && std::fwrite(listBuffer_.data(), 1, listBuffer_.size(),
                                                       list_) == listBuffer_.size();
            listBuffer_.clear();
        }
    }

    static constexpr std::size_t kChunk = 64 * 1024;
    RowPrinter& printer_;
    std::FILE* list_;
    std::string listBuffer_;
    std::size_t rows_ = 0;
    bool listWritten_ = true;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int runScan(const Context& context, const ScanCommandOptions& options) {
    const std::string& listPath = options.saveList;
    std::unique_ptr<std::FILE, FileCloser> list;
    if (!listPath.empty()) {
        list.reset(std::fopen(listPath.c_str(), "wbe"));
        if (!list) {
            context.err << "korvane-cli: scan: cannot write " << listPath << ": "
                        << std::strerror(errno) << "\n";
            return kExitFailed;
        }
    }
    try {
        RowPrinter printer(context.out, options.format);
        PrintingSink sink(printer, list.get());
        const ScanOutcome outcome = runScanRequest(context, options.scan, sink);
        if (list) {
            const bool written = sink.finishList();
            if (!written || std::fclose(list.release()) != 0) {
                context.err << "korvane-cli: scan: cannot write " << listPath << ": "
                            << std::strerror(errno) << "\n";
                return kExitFailed;
            }
        }
        printer.finish(totalFilesText(outcome.totalKilobytes));
    } catch (const UserError& error) {
        context.err << "korvane-cli: " << error.what() << "\n";
        return kExitFailed;
    }
    return context.out ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
