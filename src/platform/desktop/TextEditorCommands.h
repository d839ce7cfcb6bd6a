// The applications that can show a file as plain text: the desktop's default one, and the others
// registered for plain text when the default cannot be started.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/desktop/TerminalEmulator.h"

namespace korvane {

/// The commands that may show the file, best first; each is the program and its arguments with
/// the path as one argument. First the desktop's default application for plain text, in the
/// user's terminal emulator when its entry asks for a terminal (and left out when there is
/// none), then the other applications registered for plain text that need no terminal, then
/// the desktop's opener.
QList<QStringList> textEditorCommands(const QString& path, const ProgramFinder& findProgram);

}  // namespace korvane
