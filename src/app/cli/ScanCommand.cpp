// korvane-cli scan: prints the rows of a scan as they are found, then the total; with --save
// it also writes them to a list of found files that `clean --from` disposes of later.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "app/cli/CliCommands.h"
#include "app/cli/ScanCommandLine.h"
#include "clean/FoundFileList.h"
#include "settings/UserError.h"

namespace korvane::cli {
namespace {

/// Writes each row's line, in large chunks, and its list line where a list is saved.
class PrintingSink : public ScanSink {
public:
    PrintingSink(std::ostream& out, std::FILE* list) : out_(out), list_(list) {
        buffer_.reserve(kChunk + 4096);
        if (list_ != nullptr) {
            listBuffer_ = foundFileListHeader();
        }
    }
    ~PrintingSink() override { flush(); }
    PrintingSink(const PrintingSink&) = delete;
    PrintingSink& operator=(const PrintingSink&) = delete;

    void status(const std::string&) override {}
    void rowsFound(std::vector<FoundFile>&& rows) override {
        for (const FoundFile& row : rows) {
            appendRowLine(buffer_, row);
            if (list_ != nullptr) {
                appendFoundFileLine(listBuffer_, row);
            }
            ++rows_;
            if (buffer_.size() >= kChunk || listBuffer_.size() >= kChunk) {
                flush();
            }
        }
    }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        if (list_ != nullptr && !listBuffer_.empty()) {
            listWritten_ = listWritten_ && std::fwrite(listBuffer_.data(), 1, listBuffer_.size(),
                                                       list_) == listBuffer_.size();
            listBuffer_.clear();
        }
    }
    /// Ends the list with its row count; false when any of it could not be written.
    bool finishList() {
        listBuffer_ += foundFileListTrailer(rows_);
        flush();
        return listWritten_;
    }

private:
    static constexpr std::size_t kChunk = 64 * 1024;
    std::ostream& out_;
    std::FILE* list_;
    std::string buffer_;
    std::string listBuffer_;
    std::size_t rows_ = 0;
    bool listWritten_ = true;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int runScan(const Context& context, const Arguments& arguments) {
    ScanRequest request;
    std::string listPath;
    try {
        request = parseScanOptions(arguments, [&](const Arguments& all, std::size_t index) {
            if (all[index] != "--save") {
                return std::size_t{0};
            }
            if (index + 1 >= all.size() || all[index + 1].empty()) {
                throw UsageError("--save needs a file");
            }
            listPath = all[index + 1];
            return std::size_t{2};
        });
    } catch (const UsageError& error) {
        context.err << "korvane-cli: scan: " << error.what() << "\n"
                    << "Usage: korvane-cli [--settings FILE] scan [--save LIST] [--timed] "
                       "[--pattern P]... [DIR]...\n";
        return kExitUsage;
    }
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
        PrintingSink sink(context.out, list.get());
        const ScanOutcome outcome = runScanRequest(context, request, sink);
        if (list) {
            const bool written = sink.finishList();
            if (!written || std::fclose(list.release()) != 0) {
                context.err << "korvane-cli: scan: cannot write " << listPath << ": "
                            << std::strerror(errno) << "\n";
                return kExitFailed;
            }
        }
        sink.flush();
        context.out << totalFilesText(outcome.totalKilobytes) << "\n";
        context.out.flush();
    } catch (const UserError& error) {
        context.err << "korvane-cli: " << error.what() << "\n";
        return kExitFailed;
    }
    return context.out ? kExitOk : kExitFailed;
}

}  // namespace korvane::cli
