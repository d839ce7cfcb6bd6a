// What every korvane-cli command runs with: the settings file and the output streams, and the
// exit statuses it returns.
#pragma once

#include <iosfwd>
#include <string>

namespace korvane::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
/// A run that a signal stopped exits with this plus the signal's number, as a shell reports a
/// program the signal ended.
inline constexpr int kExitSignalBase = 128;

struct Context {
    std::string settingsFile;  ///< the settings file to use: --settings, else the program's own
    std::ostream& out;
    std::ostream& err;
};

}  // namespace korvane::cli
