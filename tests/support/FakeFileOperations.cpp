// File operations for tests, recorded and optionally made to fail.
#include "support/FakeFileOperations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "posix/MakeFolders.h"
#include "posix/PathText.h"

namespace korvane {
namespace {

// Turns an errno number into a failed Outcome whose reason is the strerror text for it.
Outcome fromErrno(int error) {
    return Outcome::failure(std::strerror(error));
}

// The part after the last '/': "/t/a/x.tmp" gives "x.tmp", a path with no slash is returned whole,
// and "/t/a/" gives "".
std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates the folder (mode 0700) and then renames the file into it under its own base name, so
// "/t/a/x.tmp" into "/t/Cleaned/" becomes "/t/Cleaned/x.tmp". rename does not copy, so it fails
// when the folder is on another filesystem, and that failure comes back as the strerror text.
Outcome moveInto(const std::string& path, std::string folder) {
    folder = withoutTrailingSlashes(std::move(folder));
    if (const int error = makeFolders(folder, 0700)) {
        return fromErrno(error);
    }
    const std::string target = folder + "/" + baseName(path);
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        return fromErrno(errno);
    }
    return Outcome::success();
}

}  // namespace

FakeFileOperations::FakeFileOperations(std::string trashFolder)
    : trashFolder_(std::move(trashFolder)) {}

// A later call for the same path replaces the reason. No call here removes a planted failure.
void FakeFileOperations::failPath(const std::string& path, std::string reason) {
    const std::lock_guard lock(mutex_);
    failures_[path] = std::move(reason);
}

// Only one path can be held at a time, and a new call replaces it. The path stays held until
// release() clears it.
void FakeFileOperations::holdPath(const std::string& path) {
    const std::lock_guard lock(mutex_);
    heldPath_ = path;
}

// The path is cleared under the mutex, so a waiter in record() that wakes sees the empty path. The
// notify comes after the lock is dropped.
void FakeFileOperations::release() {
    {
        const std::lock_guard lock(mutex_);
        heldPath_.clear();
    }
    released_.notify_all();
}

void FakeFileOperations::noticeInSessions(std::string notice) {
    const std::lock_guard lock(mutex_);
    sessionNotice_ = std::move(notice);
}

std::string FakeFileOperations::sessionNotice() const {
    const std::lock_guard lock(mutex_);
    return sessionNotice_;
}

std::vector<FakeFileOperations::Call> FakeFileOperations::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

// The call is logged before the wait, so a test can see in calls() that a held operation has
// reached the hold. The predicate blocks only while heldPath_ equals this path. The returned
// pointer points into failures_, whose element addresses stay put when other keys are inserted.
const std::string* FakeFileOperations::record(Kind kind, const std::string& path,
                                              const std::string& folder) {
    std::unique_lock lock(mutex_);
    calls_.push_back(Call{kind, path, folder});
    released_.wait(lock, [&] { return heldPath_.empty() || heldPath_ != path; });
    const auto failure = failures_.find(path);
    return failure == failures_.end() ? nullptr : &failure->second;
}

namespace {

// One session per startDisposal. It keeps a reference to its owner, so the FakeFileOperations must
// outlive it.
class FakeDisposalSession : public DisposalSession {
public:
    FakeDisposalSession(FakeFileOperations& owner, DeleteOption option, std::string folder,
                        std::string trashFolder)
        : owner_(owner),
          option_(option),
          folder_(std::move(folder)),
          trashFolder_(std::move(trashFolder)) {}

    // The steps run in a fixed order. First the call is recorded, which may block on a hold. A
    // planted failure then ends it with the file untouched. Otherwise lstat checks the file, and
    // the chosen operation runs.
    DisposalOutcome dispose(const FoundFile& file) override {
        const std::string path = file.path();
        // Any option other than Delete and Trash is recorded and carried out as MoveIntoFolder.
        const FakeFileOperations::Kind kind =
            option_ == DeleteOption::Delete  ? FakeFileOperations::Kind::Delete
            : option_ == DeleteOption::Trash ? FakeFileOperations::Kind::Trash
                                             : FakeFileOperations::Kind::MoveIntoFolder;
        // The target folder is recorded only for MoveIntoFolder, as Call documents.
        const std::string folder = kind == FakeFileOperations::Kind::MoveIntoFolder ? folder_ : "";
        if (const std::string* reason = owner_.record(kind, path, folder)) {
            return DisposalOutcome::stays(*reason);
        }
        struct stat status {};
        // lstat looks at a symbolic link itself rather than its target. A file that is already
        // missing (ENOENT) counts as gone, not as a failure.
        if (::lstat(path.c_str(), &status) != 0) {
            return errno == ENOENT ? DisposalOutcome::gone() : stays(fromErrno(errno));
        }
        switch (kind) {
            case FakeFileOperations::Kind::Delete:
                return ::unlink(path.c_str()) == 0 ? DisposalOutcome::disposed()
                                                   : stays(fromErrno(errno));
            case FakeFileOperations::Kind::Trash:
                // A fake built without a trash folder refuses every move to the Trash.
                if (trashFolder_.empty()) {
                    return DisposalOutcome::stays("The Trash is not available");
                }
                return outcomeOf(moveInto(path, trashFolder_));
            case FakeFileOperations::Kind::MoveIntoFolder:
                return outcomeOf(moveInto(path, folder_));
        }
        // Reached only for a Kind value that none of the cases above name.
        return DisposalOutcome::stays("No disposal option is selected.");
    }

    // The owner is read on every call, so a notice planted after the session started is still
    // reported. An empty notice gives no notices.
    std::vector<std::string> notices() const override {
        std::string notice = owner_.sessionNotice();
        return notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{notice};
    }

private:
    static DisposalOutcome stays(const Outcome& outcome) {
        return DisposalOutcome::stays(outcome.reason());
    }
    static DisposalOutcome outcomeOf(const Outcome& outcome) {
        return outcome ? DisposalOutcome::disposed() : stays(outcome);
    }

    FakeFileOperations& owner_;
    DeleteOption option_;
    std::string folder_;
    std::string trashFolder_;
};

}  // namespace

// Moves by link then unlink, so an existing file is never overwritten. With placeFolder
// "/b/Trash/" and placeName "x" in a trash, the source is "/b/Trash/files/x". The destination is
// file.folder + file.name with no separator added, so the folder must end in '/'.
RestoreOutcome FakeFileOperations::restore(const PutAwayFile& file) {
    const std::string place = withoutTrailingSlashes(file.placeFolder) +
                              (file.inTrash ? "/files/" : "/") + file.placeName;
    if (const int error = makeFolders(withoutTrailingSlashes(file.folder), 0700)) {
        return {RestoreOutcome::Kind::Failed, std::strerror(error)};
    }
    // A new link never replaces a file.
    if (::link(place.c_str(), (file.folder + file.name).c_str()) != 0) {
        // errno is saved before strerror runs. EEXIST means the destination name is taken, and
        // ENOENT means the source is not there (the destination folder was just made).
        const int error = errno;
        return {error == EEXIST   ? RestoreOutcome::Kind::NameTaken
                : error == ENOENT ? RestoreOutcome::Kind::NotThere
                                  : RestoreOutcome::Kind::Failed,
                std::strerror(error)};
    }
    ::unlink(place.c_str());
    // A trash entry's .trashinfo file under info/ is removed too. Errors from both unlinks are
    // ignored.
    if (file.inTrash) {
        ::unlink(
            (withoutTrailingSlashes(file.placeFolder) + "/info/" + file.placeName + ".trashinfo")
                .c_str());
    }
    return {RestoreOutcome::Kind::Restored, {}};
}

// The folder is used only by MoveIntoFolder sessions. Each session gets its own copy of the trash
// folder.
std::unique_ptr<DisposalSession> FakeFileOperations::startDisposal(DeleteOption option,
                                                                   const std::string& folder) {
    return std::make_unique<FakeDisposalSession>(*this, option, folder, trashFolder_);
}

}  // namespace korvane
