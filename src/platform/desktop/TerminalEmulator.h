// The user's terminal emulator, for a program whose desktop entry asks for a terminal: which one
// is used and how it is given the program and its arguments.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvane {

/// The full path of a program found on the search path; empty when there is none.
using ProgramFinder = std::function<QString(const QString& name)>;

/// The command that runs `command` in a new window of the user's terminal emulator, the command's
/// arguments kept as separate arguments: xdg-terminal-exec (which starts the terminal the desktop
/// and the user declared), then x-terminal-emulator, then common terminals. Nothing when none is
/// found.
std::optional<QStringList> inTerminalEmulator(const QStringList& command,
                                              const ProgramFinder& findProgram);

}  // namespace korvane
