// The open files of the processes the user may look at, read from /proc/<pid>/fd: each
// descriptor that leads to a regular file is kept by the file's device and inode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/OpenFiles.h"

namespace korvane {

class ProcOpenFiles : public OpenFiles {
public:
    /// Reads every process of `procRoot` whose descriptors may be read, but this one.
    static std::unique_ptr<ProcOpenFiles> read(const std::string& procRoot = "/proc");

    std::optional<FileUser> userOf(std::uint64_t device, std::uint64_t inode) const override;

    /// How many open regular files are known.
    std::size_t size() const { return users_.size(); }

private:
    struct Identity {
        std::uint64_t device;
        std::uint64_t inode;
        bool operator==(const Identity&) const = default;
    };
    struct IdentityHash {
        std::size_t operator()(const Identity& identity) const {
            return std::hash<std::uint64_t>()(identity.inode * 0x9E3779B97F4A7C15ULL ^
                                              identity.device);
        }
    };

    std::string procRoot_;
    std::unordered_map<Identity, long, IdentityHash> users_;
};

}  // namespace korvane
