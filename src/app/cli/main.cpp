// korvane-cli: the companion command-line program over the same core as the window program.
#include <exception>
#include <iostream>
#include <variant>

#include "app/cli/CommandLine.h"
#include "platform/linux/LinuxFolders.h"
#include "platform/linux/WriteLease.h"

namespace {

using namespace korvane::cli;

int run(const Invocation& invocation) {
    const Context context{invocation.settingsFile.empty() ? korvane::LinuxFolders().settingsFile()
                                                          : invocation.settingsFile,
                          std::cout, std::cerr};
    switch (invocation.command) {
        case Invocation::Command::NextScan:
            return runNextScan(context);
        case Invocation::Command::Config:
            return runConfig(context, invocation.config);
        case Invocation::Command::Scan:
            return runScan(context, invocation.scan);
        case Invocation::Command::Clean:
            return runClean(context, invocation.clean);
        case Invocation::Command::Drives:
            return runDrives(context);
        case Invocation::Command::Tick:
            return runTick(context);
        case Invocation::Command::Undo:
            return runUndo(context, invocation.undoClean);
        case Invocation::Command::History:
            return runHistory(context, invocation.historyJson);
    }
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    // A clean asks whether a file is open elsewhere with a short write lease (WriteLease.h).
    korvane::ignoreLeaseBreaks();
    // The commands report the failures they expect; anything else still ends with a message
    // and status 1, never with std::terminate.
    try {
        const std::variant<Invocation, int> parsed =
            parseCommandLine(argc, argv, std::cout, std::cerr);
        if (const int* status = std::get_if<int>(&parsed)) {
            return *status;
        }
        const int status = run(std::get<Invocation>(parsed));
        // Output a script relies on that did not get out (a full disk, a closed pipe) is a
        // failure, whatever the command did.
        if (!std::cout.flush()) {
            std::cerr << "korvane-cli: the output could not be written\n";
            return kExitFailed;
        }
        return status;
    } catch (const std::exception& error) {
        std::cerr << "korvane-cli: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "korvane-cli: an unexpected failure\n";
    }
    return kExitFailed;
}
