// The pieces of korvane-cli's JSON output.
#include "app/cli/JsonText.h"

#include "posix/Utf8.h"

namespace korvane::cli {
namespace {

// The text counts as valid only when every unit that utf8::decode yields lies below
// kInvalidByteBase. An empty text is valid. A single failing unit sends the whole text to base64.
bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const utf8::Unit unit = utf8::decode(text, at);
        if (unit.value >= utf8::kInvalidByteBase) {
            return false;
        }
        // Advancing by the unit's length steps over all bytes of a multi-byte character at once.
        at += unit.length;
    }
    return true;
}

// The key is written unescaped, so callers must pass keys that need no JSON escaping.
void appendKey(std::string& out, std::string_view key) {
    out.push_back('"');
    out.append(key);
    out += "\":";
}

// Valid UTF-8 as a JSON string: the quote, the backslash and the control characters escaped,
// every other character as it is.
void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[byte >> 4]);
                    out.push_back(kHex[byte & 0x0F]);
                } else {
                    // Bytes at and above 0x80 pass unchanged, so multi-byte UTF-8 characters reach
                    // the output whole.
                    out.push_back(character);
                }
        }
    }
    out.push_back('"');
}

void appendBase64String(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto byte = [&](std::size_t at) {
        return at < bytes.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]))
                                 : 0u;
    };
    out.push_back('"');
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::uint32_t group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
        const std::size_t present = bytes.size() - at;
        out.push_back(kDigits[group >> 18 & 0x3F]);
        out.push_back(kDigits[group >> 12 & 0x3F]);
        out.push_back(present > 1 ? kDigits[group >> 6 & 0x3F] : '=');
        out.push_back(present > 2 ? kDigits[group & 0x3F] : '=');
    }
    out.push_back('"');
}

}  // namespace

void appendJsonTextField(std::string& out, std::string_view key, std::string_view bytes) {
    if (isValidUtf8(bytes)) {
        appendKey(out, key);
        appendJsonString(out, bytes);
    } else {
        out.push_back('"');
        out.append(key);
        out += "_base64\":";
        appendBase64String(out, bytes);
    }
}

void appendJsonNumberField(std::string& out, std::string_view key, std::uint64_t number) {
    appendKey(out, key);
    out += std::to_string(number);
}

}  // namespace korvane::cli
