// korvane-cli: the companion command-line program over the same core as the window program.
#include <iostream>
#include <string>
#include <string_view>

#include "app/cli/CliCommands.h"
#include "platform/linux/LinuxFolders.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: korvane-cli [--settings FILE] COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  next-scan                     compute the next scan time and print \"Next Scan: ...\"\n"
    "  config get SECTION KEY [--default TEXT]\n"
    "  config get-int SECTION KEY [--default N]\n"
    "  config set SECTION KEY VALUE\n"
    "  config remove SECTION KEY\n"
    "  scan [--save LIST] [--timed] [--pattern P]... [DIR]...\n"
    "  clean [--dry-run] [--folder F] [--timed] [--pattern P]... [DIR]...\n"
    "  clean --from LIST [--dry-run] [--folder F]\n"
    "  drives                        list the drive rows: caption, mount point, type\n"
    "  tick                          run the timed scan when it is due (for a timer)\n"
    "\n"
    "Without --settings the program's own settings file is used.\n"
    "Output of scan: one line per found file, DIRECTORY<TAB>NAME<TAB>SIZE, then the total.\n"
    "A DIR that does not exist or cannot be read is an error (exit status 1).\n"
    "Without DIR, scan and clean run the settings file's scan, whose special folders cover:\n"
    "  Temp     your own files in $TMPDIR (else /tmp); other users' files and folders never\n"
    "  Cache    the web browsers' cache folders (Firefox and forks, Chromium, Chrome, Brave,\n"
    "           Vivaldi, Opera, Edge, Epiphany, Falkon; also as Snap or Flatpak)\n"
    "  Cookies  those browsers' cookie databases only (cookies.sqlite, Cookies and their\n"
    "           journal files), never another file of a profile\n"
    "A [Locations] value other than Default names one folder, all of whose files are listed\n"
    "(for Temp, only your own).\n"
    "Bytes that are control characters, a backslash or not valid UTF-8 are printed escaped:\n"
    "\\t \\n \\r \\\\ and \\xHH for any other such byte.\n"
    "\n"
    "clean disposes of a file only while it is still the file the scan found, and never of\n"
    "a file another process holds open; each file that stays is printed on standard error,\n"
    "PATH<TAB>REASON, and the exit status is then 1. A file gone since the scan is skipped.\n"
    "\n"
    "scan --save LIST writes the found files to LIST for a later clean --from LIST, which\n"
    "disposes of exactly those files. The list is text: the line \"korvane found files 1\",\n"
    "then one line per file, DEVICE<TAB>INODE<TAB>SIZE<TAB>STARTING FOLDER<TAB>FOLDERS BELOW\n"
    "IT<TAB>NAME (numbers in decimal; in the texts a backslash, TAB, newline and other control\n"
    "bytes are written \\\\ \\t \\n \\xHH, every other byte as it is), and last the line\n"
    "\"end N\" with the number of files. A list that is not one, damaged or cut short is\n"
    "refused whole and nothing is disposed of.\n"
    "\n"
    "Exit status: 0 success, 1 the operation failed, 2 a bad command line.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace korvane::cli;
    Arguments arguments(argv + 1, argv + argc);
    std::string settingsFile;

    std::size_t index = 0;
    while (index < arguments.size() && arguments[index].starts_with("--")) {
        const std::string& option = arguments[index];
        if (option == "--help") {
            std::cout << kUsage;
            return kExitOk;
        }
        if (option == "--settings" && index + 1 < arguments.size()) {
            settingsFile = arguments[index + 1];
            index += 2;
            continue;
        }
        std::cerr << "korvane-cli: unknown option " << option << "\n" << kUsage;
        return kExitUsage;
    }
    if (index == arguments.size()) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    if (settingsFile.empty()) {
        settingsFile = korvane::LinuxFolders().settingsFile();
    }

    const std::string command = arguments[index];
    const Arguments rest(arguments.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                         arguments.end());
    const Context context{settingsFile, std::cout, std::cerr};
    if (command == "next-scan")
        return runNextScan(context, rest);
    if (command == "config")
        return runConfig(context, rest);
    if (command == "scan")
        return runScan(context, rest);
    if (command == "clean")
        return runClean(context, rest);
    if (command == "drives")
        return runDrives(context, rest);
    if (command == "tick")
        return runTick(context, rest);

    std::cerr << "korvane-cli: unknown command " << command << "\n" << kUsage;
    return kExitUsage;
}
