// The escaping of text from outside in a line of output (file names, other processes' names):
// such text can hold any byte but NUL, and a line must stay one line that a terminal shows as it
// is.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

/// Appends the text with control characters, backslashes and bytes that are not valid UTF-8
/// escaped: \t \n \r \\ and \xHH.
void appendEscaped(std::string& out, std::string_view text);

/// The text escaped as appendEscaped does.
std::string escapeText(std::string_view text);

}  // namespace korvane
