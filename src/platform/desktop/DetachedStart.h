// Starting a desktop program that lives on after the start, apart from this program.
#pragma once

#include <QStringList>

namespace korvane {

/// Starts the command's program in a session of its own with standard input, output and error
/// on the null device, so that it never reads from or writes to the terminal this program was
/// started from, nor takes it over. False when the program cannot be started.
bool startOnItsOwn(const QStringList& command);

}  // namespace korvane
