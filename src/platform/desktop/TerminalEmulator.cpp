#include "platform/desktop/TerminalEmulator.h"

#include <array>

namespace korvane {
namespace {

struct Terminal {
    const char* program;
    // What goes between the terminal and the command so that the rest of the command line is the
    // program and its arguments, one each; terminals whose option takes one text for a shell to
    // split are left out, since a file's name must never reach a shell.
    const char* beforeCommand;
};

constexpr std::array kTerminals{
    Terminal{"xdg-terminal-exec", nullptr},
    // Debian's choice of the system's terminal; its -e takes the rest of the line as the command.
    Terminal{"x-terminal-emulator", "-e"},
    Terminal{"gnome-terminal", "--"},
    Terminal{"konsole", "-e"},
    Terminal{"xfce4-terminal", "-x"},
    Terminal{"mate-terminal", "-x"},
    Terminal{"terminator", "-x"},
    Terminal{"kitty", nullptr},
    Terminal{"alacritty", "-e"},
    Terminal{"foot", nullptr},
    Terminal{"xterm", "-e"},
    Terminal{"urxvt", "-e"},
};

}  // namespace

std::optional<QStringList> inTerminalEmulator(const QStringList& command,
                                              const ProgramFinder& findProgram) {
    for (const Terminal& terminal : kTerminals) {
        const QString program = findProgram(QString::fromLatin1(terminal.program));
        if (program.isEmpty())
            continue;
        QStringList result{program};
        if (terminal.beforeCommand != nullptr)
            result.append(QString::fromLatin1(terminal.beforeCommand));
        return result + command;
    }
    return std::nullopt;
}

}  // namespace korvane
