// The pieces of korvane-cli's JSON output. A JSON string holds Unicode text only, while a file
// name can hold any byte but NUL and '/': a text that is not valid UTF-8 is given in base64
// under a field of its own instead, so every byte reaches a script exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::cli {

/// Appends "key": and the bytes as a JSON string when they are valid UTF-8; otherwise
/// "key_base64": and the bytes in base64 (RFC 4648, with padding).
void appendJsonTextField(std::string& out, std::string_view key, std::string_view bytes);

/// Appends "key": and the number.
void appendJsonNumberField(std::string& out, std::string_view key, std::uint64_t number);

}  // namespace korvane::cli
