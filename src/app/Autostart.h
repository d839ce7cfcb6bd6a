// The autostart entry: the desktop session starts the program at log-in from a desktop entry in
// the user's autostart folder. The program writes it on its first start only, and never over a
// file that is there, so an entry the user turned off (Hidden=true) or removed stays as the
// user left it.
#pragma once

#include <string>

namespace korvane {

/// The entry's file name: the application id and ".desktop".
std::string autostartFileName();

/// The entry's text, starting the program at `program` (an absolute path).
std::string autostartEntryText(const std::string& program);

enum class AutostartWrite {
    Written,       ///< the entry was made
    AlreadyThere,  ///< a file of its name was there and is left as it is
};

/// Writes the entry into `folder` (made 0700 with its parents when missing) unless a file of
/// its name is there; the entry appears whole or not at all. Throws std::runtime_error with
/// the reason when it cannot be written.
AutostartWrite writeAutostartEntry(const std::string& folder, const std::string& program);

}  // namespace korvane
