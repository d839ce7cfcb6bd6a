// Disposal of found files: permanent deletion, the Trash, or a move into a folder. A clean
// reaches each file from the folder its walk started in and disposes of it only while the
// entry at its place is still the file the scan found; whatever stays, stays with a reason.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/DeleteOption.h"
#include "model/DisposalOutcome.h"
#include "model/FoundFile.h"
#include "model/PutAwayFile.h"

namespace korvane {

/// One clean. What it opens (the last file's folder, the Trash's folders, the target folder)
/// stays open until it is destroyed, and which files are in use is learnt once per clean.
class DisposalSession {
public:
    virtual ~DisposalSession() = default;

    /// Disposes of the found file by the session's option, if it is still the file the scan
    /// found and no process holds it open.
    virtual DisposalOutcome dispose(const FoundFile& file) = 0;

    /// What the session did besides disposing of files that the user must hear of, each a
    /// sentence: the leftovers of interrupted cleans it removed.
    virtual std::vector<std::string> notices() const { return {}; }
};

class FileOperations {
public:
    virtual ~FileOperations() = default;

    /// Starts a clean by the option; `folder` is the target of MoveToFolder, made when missing.
    /// A move never replaces a file there: a taken name gets the next free "name (N).ext".
    virtual std::unique_ptr<DisposalSession> startDisposal(DeleteOption option,
                                                           const std::string& folder) = 0;

    /// Puts the file back in its original folder (made again when missing) if it is still the
    /// file the clean put away, never over another file; a Trash entry's information goes with
    /// it. A platform that cannot undo leaves every file where it is.
    virtual RestoreOutcome restore(const PutAwayFile& file) {
        (void)file;
        return {RestoreOutcome::Kind::Failed, "undo is not available on this system"};
    }

    /// Looks where each lost file is now, in order. A platform that cannot look answers
    /// Unknown for every file.
    virtual std::vector<FoundPlace> locate(const std::vector<LostFile>& files) {
        return std::vector<FoundPlace>(files.size());
    }
};

}  // namespace korvane
