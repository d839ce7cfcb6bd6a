// The texts of korvane-cli --help beyond the list of options: what the program is for, and
// what scan and clean print. korvane-cli(1) says it all at length.
#pragma once

namespace korvane::cli {

// kProgramDescription becomes the CLI::App description in parseCommandLine.
// HelpFormatter::make_help prints it after the usage line, with a blank line before it, and the
// newline inside the string breaks the help line at that point.
inline constexpr const char* kProgramDescription =
    "korvane-cli does the work of korvane for scripts and for machines without a desktop,\n"
    "over the same settings file.";

// kProgramFooter is set with app.footer and printed last in the program's own help. The exit
// statuses it lists must match kExitOk, kExitFailed and kExitUsage (0, 1, 2), since nothing ties
// this text to those constants.
inline constexpr const char* kProgramFooter =
    "Without --settings the program's own settings file is used\n"
    "($XDG_CONFIG_HOME/korvane/KRVANE.INI). 'korvane-cli COMMAND --help' describes a command;\n"
    "the manual page korvane-cli(1) describes them all.\n"
    "\n"
    "Exit status: 0 success, 1 the operation failed, 2 a bad command line.";

inline constexpr const char* kScanFooter =
    "Output: one line per found file, FOLDER<TAB>NAME<TAB>SIZE (whole kilobytes and \"k\"), then\n"
    "\"Total Files: \" and the total. Bytes that are control characters, a backslash or not\n"
    "valid UTF-8 are printed escaped: \\t \\n \\r \\\\ and \\xHH for any other such byte.\n"
    "With --json: {\"folder\":F,\"name\":N,\"size\":BYTES} per file, then "
    "{\"files\":N,\"total\":BYTES}.\n"
    "A folder or name that is not valid UTF-8 is given as \"folder_base64\" or \"name_base64\"\n"
    "instead, its bytes in base64. With -0: each path and a NUL byte, exactly as it is.\n"
    "\n"
    "Without DIR, the settings file's scan runs: its ticked drives and patterns, and the special\n"
    "folders Temp (your own files in $TMPDIR, else /tmp), Cache (the web browsers' cache\n"
    "folders) and Cookies (their cookie databases only). A [Locations] value other than Default\n"
    "names one folder instead. A DIR that does not exist or cannot be read is an error (exit\n"
    "status 1). '--' ends the options.\n"
    "\n"
    "What the keep rules keep ([Keep] Paths and MinimumAge, --keep, --min-age) is never listed;\n"
    "in the temporary folder a file changed within the last hour is always left. Then the\n"
    "output ends with \"Kept: N files, M folders\" (with --json, \"kept\" and \"kept_folders\"\n"
    "in the last object). korvane-cli(1) describes the entries.\n"
    "\n"
    "--save LIST writes the found files to LIST for a later clean --from LIST, as a new file\n"
    "that only you can read and write (whatever was at LIST, a link included, is replaced). The\n"
    "list is text: the line \"korvane found files 2\", then one line per file, DEVICE<TAB>\n"
    "INODE<TAB>SIZE<TAB>CHANGE TIME<TAB>STARTING FOLDER<TAB>FOLDERS BELOW IT<TAB>NAME (numbers in\n"
    "decimal, the change time in nanoseconds since 1970 or 0; the starting folder absolute; in\n"
    "the texts a backslash, TAB, newline and other control bytes are written \\\\ \\t \\n \\xHH,\n"
    "every other byte as it is), and last the line \"end N\" with the number of files.";

// addCleanCommand attaches this footer to clean. The part about --from taking no scan options
// matches the excludes on --timed, --pattern and DIR set there. The keep rules still apply to a
// list.
inline constexpr const char* kCleanFooter =
    "clean disposes of every file found by the settings file's option (delete, Trash, or move\n"
    "into --folder, by default ~/Korvane/Cleaned) and prints \"Space Cleaned: \" and the total.\n"
    "A file is disposed of only while it is still the file found, and never while another\n"
    "process holds it open; each file that stays is printed on standard error, PATH<TAB>REASON,\n"
    "and the exit status is then 1. A file gone since the scan is skipped.\n"
    "\n"
    "With --json or -0 the files disposed of are printed as scan prints them, each as it goes\n"
    "(with --dry-run, the files that would be). --from takes the list that scan --save wrote;\n"
    "a list that is not one, damaged or cut short, a link, another user's list or one that group\n"
    "or others may write is refused whole and nothing is disposed of. When every file of the\n"
    "list is gone, clean says so and the exit status is 1.";

// addUndoCommand attaches this footer to undo. Its ID is checked as a positive number, and when no
// ID is given it stays 0, which Invocation reads as the newest clean.
inline constexpr const char* kUndoFooter =
    "undo puts every file that a Trash or move clean put away back in its folder, if it is still\n"
    "where the clean put it, never over another file: a file whose name is taken there, or that\n"
    "is no longer where the clean put it, stays and is printed on standard error with the\n"
    "reason. A folder that is gone is made again, open to you alone (0700). Files a clean\n"
    "deleted cannot come back. Then one line: \"Clean ID: Undo: N files put back\" and what\n"
    "could not. A clean whose files all came back is undone; undoing it again does nothing.\n"
    "\n"
    "Exit status: 0 when every file that could come back came back (or the clean was undone\n"
    "before), 1 when a file stays, or the journal holds no such clean.";

// addHistoryCommand attaches this footer to history. The column order and JSON keys follow
// textLine and jsonLine in HistoryCommand.cpp. For example, a clean with a non-zero undoneAt
// prints "undone" as text and "undone":true as JSON.
inline constexpr const char* kHistoryFooter =
    "Output: one line per clean of the journal ($XDG_STATE_HOME/korvane/journal.sqlite), newest\n"
    "first: ID<TAB>START<TAB>ORIGIN<TAB>MODE<TAB>FILES<TAB>BYTES<TAB>UNDONE. START is local time\n"
    "(YYYY-MM-DD hh:mm:ss); ORIGIN is window, cli, timed (the window's timed clean) or tick; MODE\n"
    "is delete, trash or move; FILES and BYTES count the files disposed of; UNDONE is \"undone\"\n"
    "or \"-\". With --json: {\"id\":N,\"started_at\":SECONDS SINCE 1970,\"origin\":O,\"mode\":M,\n"
    "\"files\":N,\"bytes\":N,\"undone\":true or false} per clean.";

}  // namespace korvane::cli
