// The open and mapped files of the processes the user may look at, read from /proc: the
// descriptors of every table of descriptors a process has (/proc/<pid>/task/<tid>/fd, one
// task for each table) and the files its memory maps (/proc/<pid>/maps), each regular file
// kept by its device and inode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/OpenFiles.h"

namespace korvane {

/// The device and inode of the file a line of /proc/<pid>/maps maps; nothing for an anonymous
/// mapping or a line that does not parse.
struct MappedFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};
std::optional<MappedFile> mappedFileOf(std::string_view line);

class ProcOpenFiles : public OpenFiles {
public:
    /// Reads every process of `procRoot` whose descriptors may be read, but this one.
    static std::unique_ptr<ProcOpenFiles> read(const std::string& procRoot = "/proc");

    std::optional<FileUser> userOf(std::uint64_t device, std::uint64_t inode) const override;

    /// How many open or mapped regular files are known.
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

    void readDescriptors(int procFd, const std::string& process, long id);
    void readMaps(int procFd, const std::string& process, long id);
    void add(std::uint64_t device, std::uint64_t inode, long id) {
        users_.try_emplace(Identity{device, inode}, id);
    }

    std::string procRoot_;
    std::unordered_map<Identity, long, IdentityHash> users_;
};

}  // namespace korvane
