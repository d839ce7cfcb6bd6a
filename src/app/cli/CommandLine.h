// The command line of korvane-cli: its commands and options, their help, and the one-line
// report of a command line that does not parse.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

#include "app/cli/CliCommands.h"

namespace korvane::cli {

/// What the command line asks for.
struct Invocation {
    enum class Command { NextScan, Config, Scan, Clean, Drives, Tick, Undo, History };

    std::string settingsFile;  ///< --settings; empty: the program's own
    Command command = Command::NextScan;
    ConfigRequest config;
    ScanCommandOptions scan;
    CleanCommandOptions clean;
    std::int64_t undoClean = 0;  ///< undo: the clean's id, 0 for the newest
    bool historyJson = false;    ///< history --json
};

/// Parses the arguments (argv[0] is the program). --help and --version print to `out`; a bad
/// command line prints one line naming the fault and where to find help to `err`. Returns the
/// invocation to run, or the exit status to end with at once (0 after help or the version,
/// kExitUsage after a bad command line).
std::variant<Invocation, int> parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                               std::ostream& err);

}  // namespace korvane::cli
