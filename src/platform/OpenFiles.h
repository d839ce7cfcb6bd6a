// Which files other processes hold open or map, learnt once per clean so that a file in use is
// never disposed of from under its program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "posix/TextEscape.h"

namespace korvane {

/// A process that holds a file open or maps it.
struct FileUser {
    long processId = 0;
    std::string name;  ///< the process's command name, as the process set it
};

/// "In use by NAME (process N)". The name is the other process's own choice, so it is escaped
/// as file names are: it can neither add a line to the output nor reach the terminal.
inline std::string inUseText(const FileUser& user) {
    return "In use by " + escapeText(user.name) + " (process " + std::to_string(user.processId) +
           ")";
}

/// The reason of a file that is open elsewhere when no process could be named.
inline constexpr const char* kInUseByAnotherProgram = "In use by another program";

/// The open and mapped files of the processes the user may look at, as they were at one moment.
class OpenFiles {
public:
    virtual ~OpenFiles() = default;

    /// A process holding the file open or mapping it, if any.
    virtual std::optional<FileUser> userOf(std::uint64_t device, std::uint64_t inode) const = 0;
};

/// Learns the open files now.
using OpenFilesLookup = std::function<std::unique_ptr<OpenFiles>()>;

}  // namespace korvane
