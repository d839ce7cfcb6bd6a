#include "platform/linux/FilesystemProbe.h"

#include <blkid.h>

#include <memory>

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
    // Opens the node read-only; a user who may not read the disk gets nothing, and no
    // privilege is asked for.
    const std::unique_ptr<blkid_struct_probe, ProbeFree> probe(
        blkid_new_probe_from_filename(deviceNode.c_str()));
    if (!probe) {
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
