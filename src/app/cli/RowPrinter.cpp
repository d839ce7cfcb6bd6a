// The output of found-file rows by korvane-cli scan and clean.
#include "app/cli/RowPrinter.h"

#include <ostream>

#include "app/cli/JsonText.h"
#include "posix/TextEscape.h"

namespace korvane::cli {
namespace {

// Rows collect in the buffer until it holds this much, then go to the stream in one write.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

RowPrinter::RowPrinter(std::ostream& out, RowFormat format, RowFlush flush)
    : out_(out), format_(format), flush_(flush) {
    // The extra room lets the row that crosses kChunk usually fit without a reallocation.
    buffer_.reserve(kChunk + 4096);
}

RowPrinter::~RowPrinter() {
    // Writes whatever is still held, without flushing the stream itself.
    flush();
}

void RowPrinter::print(const FoundFile& row) {
    switch (format_) {
        case RowFormat::Text:
            // This compares pointers, since rows of one folder share one string. Because
            // escapedFolderOf_ keeps that string alive, a later folder cannot reuse its address
            // and match by mistake.
            if (row.directory != escapedFolderOf_) {
                // Rows of one folder share its text: it is escaped once for all of them.
                escapedFolderOf_ = row.directory;
                escapedFolder_.clear();
                appendEscaped(escapedFolder_, *row.directory);
            }
            buffer_ += escapedFolder_;
            buffer_.push_back('\t');
            appendEscaped(buffer_, row.name);
            buffer_.push_back('\t');
            buffer_ += row.sizeText();
            buffer_.push_back('\n');
            break;
        case RowFormat::Json:
            buffer_.push_back('{');
            appendJsonTextField(buffer_, "folder", *row.directory);
            buffer_.push_back(',');
            appendJsonTextField(buffer_, "name", row.name);
            buffer_.push_back(',');
            appendJsonNumberField(buffer_, "size", row.sizeBytes);
            buffer_ += "}\n";
            break;
        case RowFormat::Nul:
            // The NUL form writes folder and name back to back, unescaped, exactly as the row
            // holds them.
            buffer_ += *row.directory;
            buffer_ += row.name;
            buffer_.push_back('\0');
            break;
    }
    // The count and total are kept in every form, though only the JSON total line prints them.
    ++files_;
    bytes_ += row.sizeBytes;
    if (flush_ == RowFlush::EachRow) {
        flush();
        // The stream is flushed too, so each row leaves the process as soon as it is printed.
        out_.flush();
    } else if (buffer_.size() >= kChunk) {
        flush();
    }
}

void RowPrinter::finish(const std::string& textLine, const std::optional<KeptCount>& kept) {
    switch (format_) {
        case RowFormat::Text:
            buffer_ += textLine;
            buffer_.push_back('\n');
            if (kept) {
                buffer_ += "Kept: " + std::to_string(kept->files) + " files, " +
                           std::to_string(kept->folders) + " folders\n";
            }
            break;
        case RowFormat::Json:
            buffer_.push_back('{');
            appendJsonNumberField(buffer_, "files", files_);
            buffer_.push_back(',');
            appendJsonNumberField(buffer_, "total", bytes_);
            if (kept) {
                buffer_.push_back(',');
                appendJsonNumberField(buffer_, "kept", kept->files);
                buffer_.push_back(',');
                appendJsonNumberField(buffer_, "kept_folders", kept->folders);
            }
            buffer_ += "}\n";
            break;
        case RowFormat::Nul:
            break;
    }
    // The Nul form adds nothing here, but what its rows left in the buffer is still written out.
    flush();
    out_.flush();
}

void RowPrinter::flush() {
    // A failed write is left in the stream's state for the caller to check.
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

}  // namespace korvane::cli
