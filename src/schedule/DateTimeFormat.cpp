// Formatting date-time values with patterns.
#include "schedule/DateTimeFormat.h"

#include <cstdlib>

namespace korvane {
namespace {

// ASCII-only lower-casing, so pattern letters count alike in either case: "DD" acts as "dd".
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWithAmpm(std::string_view text) {
    return text.size() >= 4 && lower(text[0]) == 'a' && lower(text[1]) == 'm' &&
           lower(text[2]) == 'p' && lower(text[3]) == 'm';
}

// Every offset is tried, so "ampm" anywhere in the pattern, before or after the hour, switches
// hours to the 12-hour clock.
bool hasAmpm(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (startsWithAmpm(pattern.substr(i))) {
            return true;
        }
    }
    return false;
}

// The sign goes before the padding, and the width counts digits only: -5 at width 2 gives "-05".
void appendNumber(std::string& out, long long number, int width) {
    if (number < 0) {
        out += '-';
        number = -number;
    }
    const std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out += digits;
}

// Nested patterns (ddddd, t) are expanded at most this deep, so a pattern naming itself ends.
constexpr int kMaxNesting = 3;

void appendFormatted(std::string& out, std::string_view pattern, const DateTimeFields& fields,
                     const RegionalSettings& settings, int nesting);

// The fields that a run of one letter stands for. Each appends its text and returns how many
// letters of the run it took; the rest of the run is read again as a run of its own.

std::size_t appendDay(std::string& out, std::size_t run, const DateTimeFields& fields,
                      const RegionalSettings& settings, int nesting) {
    // Any run of five or more takes five, so "dddddd" gives the short date and then formats the
    // last "d" as a run of its own.
    const std::size_t taken = run >= 5 ? 5 : run;
    if (taken == 5) {
        appendFormatted(out, settings.shortDatePattern, fields, settings, nesting + 1);
    } else if (taken == 4) {
        // weekday is 1-based, and index 0 of the name arrays holds weekday 1.
        out += settings.longDayNames[static_cast<std::size_t>(fields.weekday - 1)];
    } else if (taken == 3) {
        out += settings.shortDayNames[static_cast<std::size_t>(fields.weekday - 1)];
    } else {
        // "d" prints the day unpadded and "dd" pads it to two digits: day 7 gives "7" and "07".
        appendNumber(out, fields.day, static_cast<int>(taken));
    }
    return taken;
}

// "m" after an hour is the minute, anywhere else the month.
std::size_t appendMonthOrMinute(std::string& out, std::size_t run, char lastLetter,
                                const DateTimeFields& fields, const RegionalSettings& settings) {
    // Separators and other non-letters leave lastLetter unchanged, so in "h:mm" the "mm" still
    // follows 'h' and prints the minute. "mmm" gives the short month name and "mmmm" the long one.
    if (run < 3) {
        appendNumber(out, lastLetter == 'h' ? fields.minute : fields.month, static_cast<int>(run));
        return run;
    }
    const std::size_t taken = run >= 4 ? 4 : 3;
    const auto& names = taken == 4 ? settings.longMonthNames : settings.shortMonthNames;
    out += names[static_cast<std::size_t>(fields.month - 1)];
    return taken;
}

std::size_t appendYear(std::string& out, std::size_t run, const DateTimeFields& fields) {
    if (run <= 2) {
        // Two digits kept non-negative: 2024 gives 24, and year -1 gives (-1 + 100) % 100 = 99. A
        // single "y" also prints two digits.
        appendNumber(out, (fields.year % 100 + 100) % 100, 2);
        return run;
    }
    appendNumber(out, fields.year, 4);
    // Runs of three or four print the year padded to four digits; anything past four is read again
    // as a new run.
    return run >= 4 ? 4 : run;
}

std::size_t appendHour(std::string& out, std::size_t run, std::string_view pattern,
                       const DateTimeFields& fields) {
    const std::size_t taken = run >= 2 ? 2 : 1;
    int hour = fields.hour;
    // A designator in front of the time counts too: "PM 14:05" would be read back as no time
    // at all.
    if (hasAmpm(pattern)) {
        // Converts to the 12-hour clock: 0 becomes 12, 13 becomes 1, and 12 stays 12.
        hour %= 12;
        hour = hour == 0 ? 12 : hour;
    }
    appendNumber(out, hour, static_cast<int>(taken));
    return taken;
}

std::size_t appendField(std::string& out, std::string_view pattern, std::size_t at, std::size_t run,
                        char lastLetter, const DateTimeFields& fields,
                        const RegionalSettings& settings, int nesting) {
    // "s" and "t" take at most two letters, so "sss" prints the seconds padded and then once more
    // unpadded.
    const std::size_t shortRun = run >= 2 ? 2 : 1;
    switch (lower(pattern[at])) {
        case 'd':
            return appendDay(out, run, fields, settings, nesting);
        case 'm':
            return appendMonthOrMinute(out, run, lastLetter, fields, settings);
        case 'y':
            return appendYear(out, run, fields);
        case 'h':
            return appendHour(out, run, pattern, fields);
        case 's':
            appendNumber(out, fields.second, static_cast<int>(shortRun));
            return shortRun;
        case 't':
            // "t" expands the regional short time pattern and "tt" the long one, one nesting level
            // down.
            appendFormatted(
                out, shortRun == 2 ? settings.longTimePattern() : settings.shortTimePattern(),
                fields, settings, nesting + 1);
            return shortRun;
        default:
            // Any other letter run is copied as it stands.
            out.append(pattern.substr(at, run));
            return run;
    }
}

void appendFormatted(std::string& out, std::string_view pattern, const DateTimeFields& fields,
                     const RegionalSettings& settings, int nesting) {
    // Levels 0 to 3 are formatted; anything deeper adds nothing.
    if (nesting > kMaxNesting) {
        return;
    }
    char lastLetter = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = lower(pattern[i]);
        // '/' and ':' in a pattern stand for the regional separators, never for themselves.
        if (c == '/') {
            out += settings.dateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            out += settings.timeSeparator;
            ++i;
            continue;
        }
        if (!isLetter(c)) {
            out += pattern[i++];
            continue;
        }
        // Checked before letter runs, so "ampm" is not taken as an 'a' run. It prints AM before
        // 12:00 and PM from then on. Setting lastLetter to 'm' makes a following "m" run a month.
        if (c == 'a' && startsWithAmpm(pattern.substr(i))) {
            out += fields.hour < 12 ? settings.amDesignator : settings.pmDesignator;
            i += 4;
            lastLetter = 'm';
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && lower(pattern[i + run]) == c) {
            ++run;
        }
        // A field may take fewer letters than its run; i moves only past those it took, and the
        // loop reads the rest again with lastLetter set to this letter.
        i += appendField(out, pattern, i, run, lastLetter, fields, settings, nesting);
        lastLetter = c;
    }
}

}  // namespace

std::string formatDateTime(std::string_view pattern, DateTime value,
                           const RegionalSettings& settings) {
    std::string out;
    appendFormatted(out, pattern, value.fields(), settings, 0);
    return out;
}

std::string shortDateText(DateTime value, const RegionalSettings& settings) {
    return formatDateTime("ddddd", value, settings);
}

std::string shortTimeText(DateTime value, const RegionalSettings& settings) {
    return formatDateTime("t", value, settings);
}

std::string minuteText(DateTime value, const RegionalSettings& settings) {
    return formatDateTime("ddddd t", value, settings);
}

std::string fullText(DateTime value, const RegionalSettings& settings) {
    std::string text = shortDateText(value, settings);
    // At exactly midnight only the date is shown; otherwise the long time follows after a space.
    if (!value.isMidnight()) {
        text += ' ';
        text += formatDateTime(settings.longTimePattern(), value, settings);
    }
    return text;
}

}  // namespace korvane
