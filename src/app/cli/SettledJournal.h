// The user's journal of cleans as undo and history read it: what killed cleans left open is
// settled first, and what went wrong with it is told on standard error.
#pragma once

#include <string>

#include "app/cli/CliContext.h"
#include "platform/FileOperations.h"

namespace korvane::cli {

/// Settles the user's journal and returns its path.
std::string settledJournal(const Context& context, FileOperations& files);

}  // namespace korvane::cli
