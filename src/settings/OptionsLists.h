// The two list values of the settings file, Drives ("1,2,") and ScanFor ("*.tmp,1,*.bak,0,"):
// splitting them into entries and building them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/Options.h"

namespace korvane {

/// The text without the blanks and control characters around it.
std::string_view trimBlanks(std::string_view text);

/// The entries of a list value, each the text before its comma; a last entry without a final
/// comma (a hand-edited file) counts as an entry.
std::vector<std::string_view> listEntries(std::string_view value);

/// The drive positions of a Drives value; throws UserError for an entry that is not a whole
/// number.
std::vector<int> parseDriveList(std::string_view value);

/// The rows of a ScanFor value: a caption entry, then a flag entry that ticks the row when its
/// first character is "1".
std::vector<PatternOption> parsePatternList(std::string_view value);

/// The Drives value of the ticked positions, each followed by ",".
std::string driveIndexListText(const std::vector<int>& positions);

/// The ScanFor value of the rows, each "pattern,1," or "pattern,0,".
std::string patternListText(const std::vector<PatternOption>& patterns);

/// The entries of a [Keep] Paths value: each ends at a "," that no "\" stands before; "\"
/// takes the next character as it is. Empty entries are passed over.
std::vector<std::string> parseKeepList(std::string_view value);

/// The [Keep] Paths value of the entries: each with "\" before its commas and backslashes,
/// followed by ",".
std::string keepListText(const std::vector<std::string>& entries);

}  // namespace korvane
