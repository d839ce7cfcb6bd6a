#include "platform/linux/FilesystemProbe.h"

#include <blkid.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "posix/TrustedPaths.h"
#include "posix/UniqueFd.h"

namespace korvane {
namespace {

struct ProbeFree {
    void operator()(blkid_struct_probe* probe) const { blkid_free_probe(probe); }
};

std::string probedValue(blkid_probe probe, const char* name) {
    const char* data = nullptr;
    std::size_t length = 0;
    if (blkid_probe_lookup_value(probe, name, &data, &length) != 0 || data == nullptr) {
        return {};
    }
    // The length counts the closing NUL.
    return std::string(data, length > 0 ? length - 1 : 0);
}

}  // namespace

std::optional<FilesystemTags> probeFilesystem(const std::string& deviceNode) {
    // A mount's source is any text its mounter chose, and /dev holds folders others may write
    // (/dev/shm): the node is reached following only root's and the user's links (a
    // /dev/mapper name is one), opened without waiting and without a last link, and read only
    // when it is a block device, so no FIFO or file placed there can stall or steer the start.
    // Read-only: a user who may not read the disk gets nothing, and no privilege is asked for.
    int error = 0;
    const std::string resolved = resolveTrustedPath(deviceNode, error);
    if (resolved.empty()) {
        return std::nullopt;
    }
    const UniqueFd device(
        ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
    struct stat status {};
    if (!device.valid() || ::fstat(device.get(), &status) != 0 || !S_ISBLK(status.st_mode)) {
        return std::nullopt;
    }
    // Freed before the descriptor it reads is closed.
    const std::unique_ptr<blkid_struct_probe, ProbeFree> probe(blkid_new_probe());
    if (!probe || blkid_probe_set_device(probe.get(), device.get(), 0, 0) != 0) {
        return std::nullopt;
    }
    blkid_probe_enable_superblocks(probe.get(), 1);
    blkid_probe_set_superblocks_flags(probe.get(),
                                      BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
    // The safe probe refuses a device whose signatures disagree, rather than guessing.
    if (blkid_do_safeprobe(probe.get()) != 0) {
        return std::nullopt;
    }
    return FilesystemTags{probedValue(probe.get(), "LABEL"), probedValue(probe.get(), "UUID")};
}

}  // namespace korvane
