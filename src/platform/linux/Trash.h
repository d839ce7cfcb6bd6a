// The user's Trash as freedesktop.org's Trash specification 1.0 lays it out: the home trash
// for files on its own filesystem, and a trash at the top of any other volume. One Trash
// object serves one clean: the trash folders it opens stay open until it is destroyed, so a
// removable drive is never kept busy between cleans.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/DisposalOutcome.h"
#include "platform/Outcome.h"
#include "posix/UniqueFd.h"

namespace korvane {

class Trash {
public:
    /// Moves the entry `name` of the open folder `folder`, a file on `device` whose real path
    /// is `realPath`, into the trash of its volume under a name no earlier entry uses, after
    /// writing its .trashinfo file. On failure the file stays where it was.
    /// `error` gets the errno of a failed move of the file itself (ENOENT: it is gone);
    /// `placed` gets the trash's path and the file's name in its files/ folder.
    Outcome moveIntoTrash(int folder, const std::string& name, dev_t device,
                          const std::string& realPath, int& error, DisposalOutcome::Place& placed);

    /// The leftovers of interrupted cleans removed from the trashes opened, each a sentence.
    const std::vector<std::string>& notices() const { return notices_; }

    /// The home trash folder: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
    static std::string homeTrashPath();

private:
    // An open trash: its files/ and info/ folders, and how Path= is written for it.
    struct Folder {
        UniqueFd files;
        UniqueFd info;
        dev_t device = 0;
        std::string topDirectory;  // empty for the home trash, whose paths are absolute
        std::string path;          // the trash folder, holding files/ and info/
    };

    // Holds the trash just opened for this clean, removing what interrupted cleans left.
    void hold(const Folder& folder, const std::string& path);

    // The trash for a file on the device, opened on first use; nullptr with `why` set when
    // there is none.
    Folder* folderFor(dev_t device, const std::string& realPath, std::string& why);
    // The trash at the top of the mount that holds the open folder, for a file its
    // filesystem's trash cannot take because it lies under another mount of it (a bind mount).
    Folder* folderForMount(int folder, dev_t device, const std::string& realPath, std::string& why);
    Outcome openHomeTrash();
    // `error` is set to the errno of a failed move of the file itself.
    Outcome moveInto(Folder& folder, int source, const std::string& name,
                     const std::string& realPath, int& error, DisposalOutcome::Place& placed);

    std::optional<Outcome> homeOpened_;
    std::string homePath_;
    Folder home_;
    // The trash of each other volume met in this clean, or why it cannot be used.
    std::map<dev_t, Folder> volumes_;
    std::map<dev_t, std::string> volumeFailures_;
    // The same for the mounts met whose filesystem's trash lies under another mount.
    std::map<std::uint64_t, Folder> mounts_;
    std::map<std::uint64_t, std::string> mountFailures_;
    std::vector<std::string> notices_;
};

}  // namespace korvane
