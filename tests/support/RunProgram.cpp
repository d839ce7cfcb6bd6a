// Runs a program for a test, its output captured through temporary files.
#include "support/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "support/FileText.h"
#include "support/TempTree.h"

// The parent's own environment, which spawn adds to the child's after the entries given.
extern char** environ;

namespace korvane::test {

namespace {

// Starts argv[0] with the environment runProgram describes and the file actions given.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const posix_spawn_file_actions_t& actions) {
    // Given entries come first, and any variable they name shadows the parent's.
    std::vector<std::string> entries = environment;
    // A program given a test's home must never reach the machine's own folders: a korvane-cli
    // clean run as root with the special folders ticked would empty the real /tmp. The base
    // folders and the temporary folder not given go below that home.
    std::string home;
    // Matches on "NAME=" exactly, so "TMPDIR" does not match "TMPDIR2=...".
    const auto given = [&](const std::string& name) {
        for (const std::string& entry : environment) {
            if (entry.starts_with(name + "=")) {
                return true;
            }
        }
        return false;
    };
    // When HOME appears more than once, the last entry wins.
    for (const std::string& entry : environment) {
        if (entry.starts_with("HOME=")) {
            home = entry.substr(5);
        }
    }
    if (!home.empty()) {
        // With HOME=/t/h, the defaults are TMPDIR=/t/h/tmp, XDG_CACHE_HOME=/t/h/.cache and so on.
        // Each one is added only when the caller did not give that name.
        for (const auto& [name, below] :
             {std::pair{"TMPDIR", "/tmp"}, std::pair{"XDG_CACHE_HOME", "/.cache"},
              std::pair{"XDG_CONFIG_HOME", "/.config"}, std::pair{"XDG_DATA_HOME", "/.local/share"},
              std::pair{"XDG_STATE_HOME", "/.local/state"}}) {
            if (!given(name)) {
                entries.push_back(std::string(name) + "=" + home + below);
            }
        }
    }
    // A parent variable is passed on only when no entry has the same name. An entry without '=' is
    // compared by its whole text.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& set : entries) {
            replaced = replaced || set.substr(0, set.find('=')) == name;
        }
        if (!replaced) {
            entries.push_back(text);
        }
    }
    // envp points into the strings in entries, so entries must not change until posix_spawn has
    // returned.
    std::vector<char*> envp;
    for (std::string& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // The arguments are copied because a const string gives no mutable char* for argv.
    std::vector<std::string> arguments = argv;
    std::vector<char*> args;
    for (std::string& argument : arguments) {
        args.push_back(argument.data());
    }
    args.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path. It reports failure by its
    // return value, not by errno.
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + argv.at(0));
    }
    return pid;
}

}  // namespace

// Standard input is /dev/null, and standard output and error go to fresh files in a temporary
// tree. Those files are read only after waitpid, so all output is there.
ProgramResult runProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment) {
    TempTree capture;
    const std::string outPath = capture.path("out");
    const std::string errPath = capture.path("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = -1;
    try {
        pid = spawn(argv, environment, actions);
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        throw;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);

    ProgramResult result;
    // A program killed by a signal gets exit code -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFileText(outPath);
    result.err = readFileText(errPath);
    return result;
}

// Standard output goes into a pipe that the caller drains with finishProgram, and standard error
// goes to errPath. O_CLOEXEC keeps the pipe's own ends out of the child; dup2 gives it a plain
// descriptor 1.
StartedProgram startProgram(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment,
                            const std::string& errPath) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    StartedProgram started;
    try {
        started.pid = spawn(argv, environment, actions);
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[0]);
        ::close(ends[1]);
        throw;
    }
    // The parent closes its write end so that read sees end of file once the child has closed its
    // output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    started.out = ends[0];
    return started;
}

// Reads until end of file, retrying on EINTR and stopping on any other error, then closes the pipe
// and reaps the child. Both fields become -1 afterwards. signal is 0 unless a signal ended the
// program.
FinishedProgram finishProgram(StartedProgram& program) {
    FinishedProgram finished;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(program.out, buffer, sizeof buffer);
        if (count > 0) {
            finished.out.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(std::exchange(program.out, -1));
    int status = 0;
    ::waitpid(std::exchange(program.pid, -1), &status, 0);
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return finished;
}

}  // namespace korvane::test
