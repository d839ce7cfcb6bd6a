// The list values of the settings file. They are read whole, however long (the other values
// read back at most 1023 characters), so a long pattern list is never cut.
#include "settings/OptionsLists.h"

#include "settings/WholeNumber.h"

namespace korvane {
namespace {

// Casts to unsigned char so that bytes above 127, such as those of UTF-8 text, are not read as
// negative and counted as blanks; every byte at or below the space, tab and carriage return
// included, is a blank.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> listEntries(std::string_view value) {
    std::vector<std::string_view> entries;
    // A final comma leaves an empty remainder that ends the loop, so "1,2," gives "1" and "2" with
    // no empty last entry, while "1,,2" keeps the empty middle one and an empty value gives none.
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        if (comma == std::string_view::npos) {
            entries.push_back(value);
            break;
        }
        entries.push_back(value.substr(0, comma));
        value.remove_prefix(comma + 1);
    }
    return entries;
}

std::vector<int> parseDriveList(std::string_view value) {
    std::vector<int> positions;
    // The first entry that readWholeNumber rejects ends the whole parse with its exception, so a
    // caller never gets part of a list.
    for (const std::string_view entry : listEntries(value))
        positions.push_back(readWholeNumber(entry));
    return positions;
}

std::vector<PatternOption> parsePatternList(std::string_view value) {
    const std::vector<std::string_view> entries = listEntries(value);
    std::vector<PatternOption> rows;
    // Entries are taken in caption and flag pairs: "*.tmp,1,*.bak" gives *.tmp ticked and *.bak
    // unticked, as its flag entry is missing.
    for (std::size_t i = 0; i < entries.size(); i += 2) {
        PatternOption row{std::string(entries[i]), false};
        if (i + 1 < entries.size())
            row.ticked = !entries[i + 1].empty() && entries[i + 1].front() == '1';
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string driveIndexListText(const std::vector<int>& positions) {
    std::string value;
    // Positions {1, 3} give "1,3,"; no positions give the empty text.
    for (const int position : positions)
        value += std::to_string(position) + ",";
    return value;
}

std::vector<std::string> parseKeepList(std::string_view value) {
    std::vector<std::string> entries;
    std::string entry;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        // A backslash that is the last character has nothing to take and falls through to be kept
        // as it is: "a\,b,c" gives "a,b" and "c".
        if (c == '\\' && at + 1 < value.size()) {
            entry += value[++at];
        } else if (c == ',') {
            if (!entry.empty())
                entries.push_back(std::move(entry));
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (!entry.empty())
        entries.push_back(std::move(entry));
    return entries;
}

std::string keepListText(const std::vector<std::string>& entries) {
    std::string value;
    for (const std::string& entry : entries) {
        for (const char c : entry) {
            if (c == ',' || c == '\\')
                value += '\\';
            value += c;
        }
        value += ',';
    }
    return value;
}

std::string patternListText(const std::vector<PatternOption>& patterns) {
    std::string value;
    for (const PatternOption& row : patterns)
        value += row.pattern + (row.ticked ? ",1," : ",0,");
    return value;
}

}  // namespace korvane
