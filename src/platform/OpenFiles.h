// Which files other processes hold open, learnt once per clean so that a file in use is never
// disposed of from under its program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

/// A process that holds a file open.
struct FileUser {
    long processId = 0;
    std::string name;  ///< the process's command name
};

/// "In use by NAME (process N)".
inline std::string inUseText(const FileUser& user) {
    return "In use by " + user.name + " (process " + std::to_string(user.processId) + ")";
}

/// The open files of the processes the user may look at, as they were at one moment.
class OpenFiles {
public:
    virtual ~OpenFiles() = default;

    /// A process holding the file open, if any.
    virtual std::optional<FileUser> userOf(std::uint64_t device, std::uint64_t inode) const = 0;
};

/// Learns the open files now.
using OpenFilesLookup = std::function<std::unique_ptr<OpenFiles>()>;

}  // namespace korvane
