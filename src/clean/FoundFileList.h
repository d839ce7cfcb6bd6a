// The saved list of found files: what `korvane-cli scan --save` writes and `clean --from`
// disposes of. A text file that says what it is on its first line, one line per row with
// everything a later clean needs, and a last line with the number of rows, so that a list that
// is not ours, damaged or cut short is refused whole:
//
//   korvane found files 2
//   DEVICE<TAB>INODE<TAB>SIZE<TAB>CHANGE TIME<TAB>STARTING FOLDER<TAB>FOLDERS BELOW IT<TAB>NAME
//   ...
//   end 2
//
// DEVICE, INODE, SIZE and CHANGE TIME (nanoseconds since 1970, 0 when the scan did not read
// it) are decimal, the numbers together ahead of the texts; the three texts keep every byte,
// with a backslash, a TAB, a newline and every other control byte written as \\, \t, \n and
// \xHH. The reader refuses what no scan writes and what could steer a clean elsewhere: a NUL
// byte in a text (the kernel would end the path there), and an empty, "." or ".." component in
// the folders below the starting folder or as the name. Lists of version 1 had no change time
// and are refused: they must be saved again.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/FoundFile.h"

namespace korvane {

/// The list's first line, without its newline.
inline constexpr std::string_view kFoundFileListMagic = "korvane found files 2";

/// The first line of a list.
std::string foundFileListHeader();
/// Appends the line of one row.
void appendFoundFileLine(std::string& out, const FoundFile& row);
/// The last line of a list of `rows` rows.
std::string foundFileListTrailer(std::size_t rows);

/// A whole list.
std::string writeFoundFileList(const std::vector<FoundFile>& rows);

/// The rows of a list, or why it is refused.
struct FoundFileListReading {
    std::vector<FoundFile> rows;
    std::string error;  ///< empty when the list was read whole
};
FoundFileListReading readFoundFileList(std::string_view text);

/// Reads a list from the stream line by line, handing each row over as it is read; returns why
/// the list is refused (the rows handed over before then do not count), empty when it was read
/// whole. A stream that fails to read reads as a list cut short.
std::string readFoundFileList(std::istream& in, const std::function<void(FoundFile&&)>& row);

}  // namespace korvane
