// The escaping of text from outside in a line of output.
#include "posix/TextEscape.h"

#include "posix/Utf8.h"

namespace korvane {

namespace {

bool isPrintedAsItIs(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t at = 0; at < text.size();) {
        // Most names are plain ASCII: each run of such bytes is appended whole.
        std::size_t runEnd = at;
        while (runEnd < text.size() && isPrintedAsItIs(static_cast<unsigned char>(text[runEnd]))) {
            ++runEnd;
        }
        out.append(text.substr(at, runEnd - at));
        at = runEnd;
        if (at == text.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            // C1 control characters (U+0080 to U+009F) are escaped byte by byte too: some
            // terminals act on them.
            const utf8::Unit unit = utf8::decode(text, at);
            if (unit.value > 0x9F && unit.value < utf8::kInvalidByteBase) {
                out.append(text.substr(at, unit.length));
                at += unit.length;
                continue;
            }
        }
        switch (byte) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += "\\x";
                out.push_back(kHex[byte >> 4]);
                out.push_back(kHex[byte & 0x0F]);
        }
        ++at;
    }
}

std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

}  // namespace korvane
