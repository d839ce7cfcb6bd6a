// The output of found-file rows by korvane-cli scan and clean, in one of three forms: lines for
// people, JSON objects and NUL-terminated paths for scripts.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "model/FoundFile.h"
#include "scan/FileFinder.h"

namespace korvane::cli {

enum class RowFormat {
    Text,  ///< FOLDER TAB NAME TAB SIZE "k", escaped, one line per row; the total line last
    Json,  ///< {"folder":..,"name":..,"size":BYTES} per line; {"files":N,"total":BYTES} last
    Nul,   ///< each row's path followed by a NUL byte, exactly as it is; no total
};

/// When the rows printed are written out.
enum class RowFlush {
    InChunks,  ///< in large chunks: a scan's rows, many per second
    EachRow,   ///< each as it is printed: a clean's record of what it did, which a clean that
               ///< is killed must leave whole up to its last file
};

/// Prints rows in one form.
class RowPrinter {
public:
    RowPrinter(std::ostream& out, RowFormat format, RowFlush flush = RowFlush::InChunks);
    ~RowPrinter();
    RowPrinter(const RowPrinter&) = delete;
    RowPrinter& operator=(const RowPrinter&) = delete;

    void print(const FoundFile& row);
    /// Ends the output: the text line given (Text), the count and byte total of the rows
    /// printed (Json) or nothing (Nul); then writes everything out. With `kept`, the text form
    /// adds the line "Kept: N files, M folders" and the JSON total "kept" and "kept_folders".
    void finish(const std::string& textLine, const std::optional<KeptCount>& kept = {});
    /// Writes out what is held.
    void flush();

private:
    std::ostream& out_;
    RowFormat format_;
    RowFlush flush_;
    std::string buffer_;
    /// The folder text last escaped; holding it keeps its address from being reused.
    std::shared_ptr<const std::string> escapedFolderOf_;
    std::string escapedFolder_;
    std::uint64_t files_ = 0;
    std::uint64_t bytes_ = 0;
};

}  // namespace korvane::cli
