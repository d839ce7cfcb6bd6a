/*
 * Writes the saved list and reads it back. The writer builds a header line, one escaped line per
 * row and a trailer holding the row count. Both readers feed lines into one shared loop,
 * readLines. That loop checks the first line, parses each row with readRow and accepts the list
 * only when a trailer with a matching count is its very last line. The string reader drops every
 * row when it refuses the list, while the stream reader has already handed rows over by then.
 * Consecutive rows of one folder share a single folder string.
 */
#include "clean/FoundFileList.h"

#include <charconv>
#include <istream>
#include <memory>

#include "posix/HexDigit.h"

namespace korvane {
namespace {

// Rows begin with a decimal device number, so a line that starts with this text can only be the
// trailer.
constexpr std::string_view kTrailerStart = "end ";
// The first line of the lists that had no change time.
constexpr std::string_view kFirstVersionMagic = "korvane found files 1";

// Backslash, TAB and newline get short escapes, and other control bytes and DEL become upper-case
// \xHH. Bytes from 0x80 up pass through unchanged. Example: byte 0x1B gives high nibble 1 and low
// nibble B, written as "\x1B".
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

// The inverse of appendEscaped. A trailing lone backslash, an unknown escape letter, or \x without
// two hex digits gives nullopt, and readRow then refuses the row.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            out += text[at];
            continue;
        }
        if (++at == text.size()) {
            return std::nullopt;
        }
        switch (text[at]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'x': {
                // `at` is on the 'x', so both digits need at + 2 < size. Example: "\x4" has size
                // 3, at 1, and at + 2 = 3, so it is refused.
                if (at + 2 >= text.size()) {
                    return std::nullopt;
                }
                const int high = hexDigitValue(text[at + 1]);
                const int low = hexDigitValue(text[at + 2]);
                if (high < 0 || low < 0) {
                    return std::nullopt;
                }
                // Example: "\x7F" gives 7 × 16 + 15 = 127.
                out += static_cast<char>(high * 16 + low);
                at += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The fields of a line split at TAB.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        // A line without a TAB gives one field, and a trailing TAB gives a final empty field:
        // "a\t" yields {"a", ""}.
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(tab + 1);
    }
}

// Whether the folders below the starting folder (each ending in '/') have a component that is
// empty, "." or "..": no walk writes one, and ".." would climb out of the starting folder.
bool hasOddComponent(std::string_view folders) {
    // Callers pass text that is empty or ends in '/', so each pass takes one component up to its
    // slash. Example: "a//" gives "a" and then "" and is refused; "a/../" reaches "..". An empty
    // text, a file right in the starting folder, passes.
    while (!folders.empty()) {
        const std::size_t slash = folders.find('/');
        const std::string_view component = folders.substr(0, slash);
        if (component.empty() || component == "." || component == "..") {
            return true;
        }
        folders.remove_prefix(slash == std::string_view::npos ? folders.size() : slash + 1);
    }
    return false;
}

// Why the row's line is refused; empty when it was read into `row`.
std::string readRow(std::string_view line, FoundFile& row,
                    std::shared_ptr<const std::string>& lastDirectory) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    // The count is checked first, so a NUL or bad escape is only looked for in a well-shaped line.
    if (fields.size() != 7) {
        return "a row does not have seven fields";
    }
    if (!readNumber(fields[0], row.device) || !readNumber(fields[1], row.inode) ||
        !readNumber(fields[2], row.sizeBytes) || !readNumber(fields[3], row.changeTime)) {
        return "a row's device, inode, size or change time is not a number";
    }
    const std::optional<std::string> root = unescape(fields[4]);
    const std::optional<std::string> below = unescape(fields[5]);
    std::optional<std::string> name = unescape(fields[6]);
    if (!root || !below || !name) {
        return "a row holds a broken escape";
    }
    const auto holdsNul = [](const std::string& text) {
        return text.find('\0') != std::string::npos;
    };
    if (holdsNul(*root) || holdsNul(*below) || holdsNul(*name)) {
        return "a row holds a NUL byte";
    }
    // The root must be non-empty and end in '/', and the part below it must be empty or end in
    // '/', so root + below is always a folder path ending in '/'.
    if (root->empty() || root->back() != '/' || (!below->empty() && below->back() != '/')) {
        return "a row's folder does not end in '/'";
    }
    if (name->empty() || name->find('/') != std::string::npos) {
        return "a row's name is empty or holds '/'";
    }
    if (hasOddComponent(*below) || *name == "." || *name == "..") {
        return "a row's folders or name hold an empty, '.' or '..' component";
    }
    std::string directory = *root + *below;
    // Rows of one folder share one folder text, as a scan's rows do.
    if (!lastDirectory || *lastDirectory != directory) {
        lastDirectory = std::make_shared<const std::string>(std::move(directory));
    }
    row.directory = lastDirectory;
    // rootLength marks where the starting folder ends inside `directory`, so appendFoundFileLine
    // can split it again.
    row.rootLength = static_cast<std::uint32_t>(root->size());
    row.name = std::move(*name);
    return {};
}

}  // namespace

std::string foundFileListHeader() {
    return std::string(kFoundFileListMagic) + "\n";
}

void appendFoundFileLine(std::string& out, const FoundFile& row) {
    const std::string_view directory(*row.directory);
    // Clamping keeps substr within the folder text: a rootLength past its end writes the whole
    // folder as the root and an empty part below.
    const std::size_t rootLength = std::min<std::size_t>(row.rootLength, directory.size());
    // The field order matches what readRow reads: four numbers, then root, folders below and name.
    out += std::to_string(row.device);
    out += '\t';
    out += std::to_string(row.inode);
    out += '\t';
    out += std::to_string(row.sizeBytes);
    out += '\t';
    out += std::to_string(row.changeTime);
    out += '\t';
    appendEscaped(out, directory.substr(0, rootLength));
    out += '\t';
    appendEscaped(out, directory.substr(rootLength));
    out += '\t';
    appendEscaped(out, row.name);
    out += '\n';
}

std::string foundFileListTrailer(std::size_t rows) {
    return std::string(kTrailerStart) + std::to_string(rows) + "\n";
}

std::string writeFoundFileList(const std::vector<FoundFile>& rows) {
    std::string text = foundFileListHeader();
    for (const FoundFile& row : rows) {
        appendFoundFileLine(text, row);
    }
    return text + foundFileListTrailer(rows.size());
}

namespace {

// The next line of a list without its newline, and whether a newline ended it; false once
// nothing is left.
using NextLine = std::function<bool(std::string_view& line, bool& ended)>;

// Reads a list line by line, handing over each row as it is read; returns why the list is
// refused, or nothing.
std::string readLines(const NextLine& next, const std::function<void(FoundFile&&)>& take) {
    std::string_view line;
    bool ended = false;
    // The header must match exactly and end in a newline. When `next` finds nothing, `line` stays
    // empty and the list reads as not a list of found files.
    if (!next(line, ended) || line != kFoundFileListMagic || !ended) {
        if (line == kFirstVersionMagic) {
            return "it was written by an older version of korvane-cli and must be saved again "
                   "(scan --save)";
        }
        if (line.starts_with("korvane found files ")) {
            return "it is a list of another version";
        }
        return "it is not a list of found files";
    }
    std::shared_ptr<const std::string> lastDirectory;
    std::size_t lineNumber = 1;
    std::size_t rows = 0;
    while (next(line, ended)) {
        // Every line, the trailer included, must end in a newline; a last line without one is
        // taken as a cut.
        if (!ended) {
            return "it is cut short";
        }
        ++lineNumber;
        if (line.starts_with(kTrailerStart)) {
            std::size_t count = 0;
            const bool counted = readNumber(line.substr(kTrailerStart.size()), count);
            // Anything after the trailer, even an empty line, counts as damage.
            if (!counted || next(line, ended)) {
                return "its last line is damaged";
            }
            if (count != rows) {
                return "it holds " + std::to_string(rows) + " rows where its last line says " +
                       std::to_string(count);
            }
            return {};
        }
        FoundFile row;
        if (std::string why = readRow(line, row, lastDirectory); !why.empty()) {
            return "line " + std::to_string(lineNumber) + ": " + why;
        }
        take(std::move(row));
        ++rows;
    }
    // The lines ran out without any trailer.
    return "it is cut short";
}

}  // namespace

FoundFileListReading readFoundFileList(std::string_view text) {
    FoundFileListReading reading;
    const NextLine next = [&text](std::string_view& line, bool& ended) {
        if (text.empty()) {
            return false;
        }
        const std::size_t newline = text.find('\n');
        // Only a final piece with no newline after it has `ended` false. "a\n" yields "a" and then
        // nothing more.
        ended = newline != std::string_view::npos;
        line = text.substr(0, newline);
        text.remove_prefix(ended ? newline + 1 : text.size());
        return true;
    };
    reading.error =
        readLines(next, [&](FoundFile&& row) { reading.rows.push_back(std::move(row)); });
    if (!reading.error.empty()) {
        // A refused list hands back no rows at all, never a part of them.
        reading.rows.clear();
    }
    return reading;
}

std::string readFoundFileList(std::istream& in, const std::function<void(FoundFile&&)>& row) {
    std::string buffer;
    const NextLine next = [&](std::string_view& line, bool& ended) {
        if (!std::getline(in, buffer)) {
            return false;
        }
        // getline sets eof only when the end came before a newline, so a final line without a
        // newline reads as not ended. A read failure stops the loop, which reads as cut short.
        ended = !in.eof();
        line = buffer;
        return true;
    };
    return readLines(next, row);
}

}  // namespace korvane
