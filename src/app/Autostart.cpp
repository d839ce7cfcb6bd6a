// The autostart entry: its text, and its writing without ever replacing a file.
#include "app/Autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "platform/linux/LinuxPaths.h"
#include "posix/MakeFolders.h"
#include "posix/UniqueFd.h"
#include "posix/WriteAll.h"

namespace korvane {
namespace {

// A string value as the desktop entry format wants it: a backslash doubled, a line break, a
// carriage return and a tab as \n, \r and \t.
std::string stringValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\r')
            value += "\\r";
        else if (c == '\t')
            value += "\\t";
        else
            value += c;
    }
    return value;
}

// An Exec argument as the desktop entry format wants it: quoted when it holds a reserved
// character, with ", `, $ and \ escaped inside the quotes; then "%" doubled, and the escapes
// of a string value applied on top (a backslash doubled, a line break as \n).
std::string execArgument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    if (argument.find_first_of(kReserved) == std::string_view::npos) {
        quoted = argument;
    } else {
        quoted = "\"";
        for (const char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    std::string doubled;
    for (const char c : quoted) {
        doubled += c;
        if (c == '%')
            doubled += '%';
    }
    return stringValue(doubled);
}

[[noreturn]] void fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + systemError(error));
}

}  // namespace

std::string autostartFileName() {
    return std::string(KORVANE_APP_ID) + ".desktop";
}

std::string autostartEntryText(const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvane\n"
           "Comment=Starts Korvane in the notification area, so its schedule runs\n"
           "Exec=" +
           execArgument(program) +
           "\n"
           // Without the program (removed with its package) the session skips the entry
           // rather than fail to start it at every log-in.
           "TryExec=" +
           stringValue(program) +
           "\n"
           "Icon=" KORVANE_APP_ID
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

AutostartWrite writeAutostartEntry(const std::string& folder, const std::string& program) {
    const std::string path = folder + "/" + autostartFileName();
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0)
        return AutostartWrite::AlreadyThere;
    if (const int error = makeFolders(folder, 0700))
        fail("The folder " + folder + " cannot be made", error);

    // Written whole under a temporary name, then linked to its own name, which fails rather
    // than replace an entry that appeared meanwhile.
    std::string temporary = folder + "/.korvane-autostart-XXXXXX";
    const UniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.valid())
        fail("The autostart entry cannot be made in " + folder, errno);
    const std::string text = autostartEntryText(program);
    int error = writeAll(file.get(), text);
    if (error == 0 && (::fchmod(file.get(), 0644) != 0 || ::fsync(file.get()) != 0))
        error = errno;
    const bool linked = error == 0 && ::link(temporary.c_str(), path.c_str()) == 0;
    if (error == 0 && !linked)
        error = errno;
    ::unlink(temporary.c_str());
    if (linked)
        return AutostartWrite::Written;
    if (error == EEXIST)
        return AutostartWrite::AlreadyThere;
    fail("The autostart entry " + path + " cannot be written", error);
}

}  // namespace korvane
