// Runs a program for a test and collects its exit status, standard output and standard error.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace korvane::test {

struct ProgramResult {
    int exitCode = -1;  ///< the exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

/// Runs argv[0] with the arguments, the process's environment plus `environment` entries
/// ("NAME=value", replacing the same names), and waits for it. With HOME among the entries,
/// TMPDIR and the XDG base folders not among them are set below that home.
ProgramResult runProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment = {});

/// A program running with its standard output on a pipe that the test reads when it chooses:
/// a full pipe holds the program at its next write, where a test can send it a signal.
struct StartedProgram {
    pid_t pid = -1;
    int out = -1;  ///< the pipe's reading end
};

struct FinishedProgram {
    int exitCode = -1;  ///< the exit status, or -1 when it did not exit normally
    int signal = 0;     ///< the signal that ended it, 0 when none did
    std::string out;
};

/// Starts the program as runProgram does, its standard error going to the file `errPath`.
StartedProgram startProgram(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment,
                            const std::string& errPath);

/// Reads the program's output to its end and waits for it.
FinishedProgram finishProgram(StartedProgram& program);

}  // namespace korvane::test
