/*
 * Converts between a list of VolumeIdentity values and the text of the [Volumes] Ticked key.
 * volumeListText builds each entry field by field through appendField, escaping awkward bytes as
 * "\xHH". parseVolumeList reads the text one character at a time: a space ends a field, which
 * takeField stores, and a comma ends an entry. The parser keeps no state between calls.
 */
#include "settings/VolumeListText.h"

#include "posix/HexDigit.h"

namespace korvane {
namespace {

// A byte a field cannot hold as it is: blanks and control bytes (the settings file refuses a
// line break, and a blank parts the fields), the entries' comma and the escape itself.
bool needsEscape(unsigned char byte) {
    return byte <= ' ' || byte == 0x7F || byte == ',' || byte == '\\';
}

void appendField(std::string& entry, std::string_view name, const std::string& field) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (!entry.empty())
        entry += ' ';
    entry += name;
    entry += '=';
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            entry += "\\x";
            // The high and low nibbles become two hex digits; a space (0x20) becomes "\x20".
            entry += kHex[byte >> 4];
            entry += kHex[byte & 0x0F];
        } else {
            entry += c;
        }
    }
}

// A field without "=" or with an unknown name leaves `any` false, so an entry made only of such
// fields is dropped.
void takeField(VolumeIdentity& volume, const std::string& field, bool& any) {
    const std::size_t equals = field.find('=');
    if (equals == std::string::npos)
        return;
    const std::string_view name = std::string_view(field).substr(0, equals);
    std::string text = field.substr(equals + 1);
    if (name == "uuid")
        volume.uuid = std::move(text);
    else if (name == "device")
        volume.device = std::move(text);
    else if (name == "mount")
        volume.mountPoint = std::move(text);
    else
        return;
    any = true;
}

}  // namespace

std::vector<VolumeIdentity> parseVolumeList(std::string_view value) {
    std::vector<VolumeIdentity> volumes;
    VolumeIdentity volume;
    bool any = false;
    std::string field;
    auto endField = [&] {
        takeField(volume, field, any);
        field.clear();
    };
    auto endEntry = [&] {
        endField();
        if (any)
            volumes.push_back(std::move(volume));
        volume = {};
        any = false;
    };
    for (std::size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        // The check that at + 3 is in range makes sure both hex digits exist; otherwise the escape
        // falls to the next branch and takes the next character as it is. A lone "\" at the end is
        // kept as an ordinary character.
        if (c == '\\' && at + 3 < value.size() && value[at + 1] == 'x' &&
            hexDigitValue(value[at + 2]) >= 0 && hexDigitValue(value[at + 3]) >= 0) {
            field +=
                static_cast<char>(hexDigitValue(value[at + 2]) * 16 + hexDigitValue(value[at + 3]));
            at += 3;
        } else if (c == '\\' && at + 1 < value.size()) {
            field += value[++at];
        } else if (c == ' ') {
            endField();
        } else if (c == ',') {
            endEntry();
        } else {
            field += c;
        }
    }
    // A last entry without a closing comma still counts; an empty tail adds nothing because `any`
    // is false.
    endEntry();
    return volumes;
}

std::string volumeListText(const std::vector<VolumeIdentity>& volumes) {
    std::string value;
    for (const VolumeIdentity& volume : volumes) {
        std::string entry;
        if (!volume.uuid.empty())
            appendField(entry, "uuid", volume.uuid);
        // Device and mount are always written, so an empty device still appears as "device=".
        appendField(entry, "device", volume.device);
        appendField(entry, "mount", volume.mountPoint);
        value += entry + ",";
    }
    return value;
}

}  // namespace korvane
