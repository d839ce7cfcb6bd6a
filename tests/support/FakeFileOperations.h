// File operations for tests: every call is recorded; chosen paths fail with a chosen reason,
// the others really delete or move the (temporary) file by its path. A missing file is gone.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FileOperations.h"
#include "platform/Outcome.h"

namespace korvane {

class FakeFileOperations : public FileOperations {
public:
    enum class Kind { Delete, Trash, MoveIntoFolder };

    struct Call {
        Kind kind = Kind::Delete;
        std::string path;
        std::string folder;  ///< the target folder of MoveIntoFolder, else empty
    };

    /// Files sent to the Trash are moved into trashFolder (created when needed); without one
    /// every move to the Trash fails.
    explicit FakeFileOperations(std::string trashFolder = {});

    /// Makes every later operation on the path fail with the reason, leaving the file alone.
    void failPath(const std::string& path, std::string reason);

    /// Makes the next operation on the path wait, once it is recorded, until release() is
    /// called: a test can look at a clean in the middle of its run.
    void holdPath(const std::string& path);
    /// Lets a held operation go on.
    void release();

    /// Has every later disposal session tell this notice, as one that removed the leftovers of
    /// an interrupted clean does.
    void noticeInSessions(std::string notice);
    /// The notice every session tells; empty for none.
    std::string sessionNotice() const;

    /// The calls so far, in order.
    std::vector<Call> calls() const;

    std::unique_ptr<DisposalSession> startDisposal(DeleteOption option,
                                                   const std::string& folder) override;

    /// Moves the file at its place (PLACE/files/NAME in a trash, PLACE/NAME else) back by its
    /// path, never over another file, checking only that it is there; a trash entry's
    /// information goes with it. Lost files are never found (locate answers Unknown).
    RestoreOutcome restore(const PutAwayFile& file) override;

    /// Records the call, waits while the path is held, and returns the planted failure of its
    /// path, if any.
    const std::string* record(Kind kind, const std::string& path, const std::string& folder);

private:
    std::string trashFolder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> failures_;
    std::vector<Call> calls_;
    std::string heldPath_;
    std::string sessionNotice_;
    std::condition_variable released_;
};

}  // namespace korvane
