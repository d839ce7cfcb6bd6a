// The folder for moved files during one clean: reached without another user's links, made
// (0700) and opened once, refused when it is not the user's or root's or others may write in
// it, and never a file in it replaced. A taken name gets the next free "name (N).ext", claimed
// without a race; a move to another filesystem copies only a file that can be removed after,
// without its setuid, setgid and sticky bits, makes the copy durable, puts it in place the same
// way, and only then removes the original, while it is still the file that was copied.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/FileOperations.h"
#include "posix/UniqueFd.h"

namespace korvane {

/// The name's numbered form for a second copy: "x (2).tmp", "x (3)" for "x", ".rc (2)" for
/// ".rc"; the part before the number is cut at a character boundary so the name fits 255 bytes.
/// Number 1 is the name itself.
std::string numberedName(const std::string& name, unsigned number);

class MoveTarget {
public:
    explicit MoveTarget(std::string folder) : folder_(std::move(folder)) {}

    /// Why the folder takes no file in this clean, or empty when it does; decided on the first
    /// call, which makes and opens the folder.
    const std::string& refusal();

    /// Moves the entry `name` of the open folder `from` (whose identity is `fromStatus`) into
    /// the target. `file` is the entry's identity, checked by the caller just before.
    DisposalOutcome moveFrom(int from, const struct stat& fromStatus, const std::string& name,
                             const struct stat& file);

    /// The leftovers of interrupted cleans removed when the folder was opened, as a sentence;
    /// empty when there were none.
    const std::string& notice() const { return notice_; }

private:
    // The reason the folder cannot be used, or empty once it is open and trusted.
    std::string open();
    // Moves the entry `name` of `from` into the target under the first free numbered name,
    // by renaming, or by linking where the filesystem cannot refuse to replace; `placedAs`
    // gets that name. 0 or the error.
    int place(int from, const std::string& name, const std::string& wanted,
              std::string* placedAs = nullptr);
    DisposalOutcome moveAcross(int from, const struct stat& fromStatus, const std::string& name,
                               const struct stat& file);
    // The original could not be removed (`error`) after its copy was placed as `placed`:
    // removes the copy while it is still the copy made (`copy`), else says why both stay.
    DisposalOutcome removeCopy(const std::string& placed, const struct stat& copy, int error);
    DisposalOutcome failure(const std::string& why) const;

    std::string folder_;
    std::string realFolder_;  // the folder reached, without links
    std::optional<std::string> refusal_;
    std::string notice_;
    UniqueFd target_;
    struct stat status_ {};
    // The number to try first for a name found taken, so many files of one name cost one
    // attempt each.
    std::unordered_map<std::string, unsigned> nextNumber_;
};

}  // namespace korvane
