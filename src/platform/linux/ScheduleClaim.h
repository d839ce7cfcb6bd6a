// Who keeps the schedule of a settings file. The window program holds its claim for as long as
// it runs; a headless tick (korvane-cli tick) does nothing while a window holds it, and holds a
// tick lock of its own, so two ticks never run at once. Both are flock()s on small files in the
// user's runtime folder, named after the user and the settings file, so a program killed in
// any way leaves no claim behind.
#pragma once

#include <optional>
#include <string>

#include "posix/UniqueFd.h"

namespace korvane {

/// The per-user runtime folder: $XDG_RUNTIME_DIR when it is an absolute path, else
/// <$TMPDIR or /tmp>/runtime-<user name>.
std::string runtimeDirectory();

/// The common stem of the files that stand for one user and one settings file:
/// <runtimeDirectory>/korvane-<16 hex digits of the user id and the settings file's absolute,
/// lexically cleaned path>.
std::string claimStem(const std::string& runtimeDirectory, const std::string& settingsFile);

/// Takes the window program's claim ("<stem>.window"), waiting out a tick's look at it, and
/// keeps it while the descriptor is open; an invalid descriptor when it cannot be made.
UniqueFd holdWindowClaim(const std::string& stem);

/// Whether a window program holds the claim.
bool windowClaimHeld(const std::string& stem);

/// The tick lock ("<stem>.tick"), taken without waiting; it also keeps the moment of the
/// previous tick. An invalid descriptor when another tick holds it; throws std::runtime_error
/// when it cannot be made.
UniqueFd takeTickLock(const std::string& stem);

/// The previous tick's moment kept in the tick lock, as milliseconds of a date-time value.
std::optional<long long> readPreviousTick(int tickLock);

/// Keeps the moment of this tick in the tick lock.
void writePreviousTick(int tickLock, long long milliseconds);

}  // namespace korvane
