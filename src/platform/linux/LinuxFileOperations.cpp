#include "platform/linux/LinuxFileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/linux/CleanClaims.h"
#include "platform/linux/FileRestore.h"
#include "platform/linux/FoundFileFolder.h"
#include "platform/linux/LinuxPaths.h"
#include "platform/linux/LostFileSearch.h"
#include "platform/linux/MoveTarget.h"
#include "platform/linux/ProcOpenFiles.h"
#include "platform/linux/Trash.h"
#include "platform/linux/WriteLease.h"
#include "posix/ChangeTime.h"

namespace korvane {
namespace {

// The database a companion file belongs to: NAME for NAME-journal, NAME-wal or NAME-shm;
// empty for any other name.
std::string databaseOfCompanion(const std::string& name) {
    for (const std::string_view suffix : {"-journal", "-wal", "-shm"}) {
        if (name.size() > suffix.size() && std::string_view(name).ends_with(suffix)) {
            return name.substr(0, name.size() - suffix.size());
        }
    }
    return {};
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

class LinuxDisposalSession : public DisposalSession {
public:
    LinuxDisposalSession(DeleteOption option, const std::string& folder,
                         const OpenFilesLookup& openFiles)
        : option_(option), target_(folder), lookup_(openFiles) {}

    DisposalOutcome dispose(const FoundFile& file) override {
        // A folder for moved files that cannot be trusted refuses the whole clean, each row
        // with its reason, before any file is looked at.
        if (option_ == DeleteOption::MoveToFolder && !target_.refusal().empty()) {
            return DisposalOutcome::stays(target_.refusal());
        }
        if (!isPlainName(file.name) || (file.device == 0 && file.inode == 0)) {
            return DisposalOutcome::stays(kChangedSinceScan);
        }
        // Held until the file is disposed of: no other clean looks at it meanwhile.
        const CleanClaims::Claim claim = claims_.claim(file.device, file.inode);
        if (claim.answer() == CleanClaims::Answer::TakenByClean) {
            return DisposalOutcome::gone();
        }
        int error = 0;
        const int folder = folders_.reach(file, error);
        if (folder < 0) {
            return cannotReach(error);
        }
        struct stat status {};
        if (fstatat(folder, file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return cannotReach(errno);
        }
        // The size and the change time too: a file removed and another made meanwhile may get
        // the same inode and size, never the same change time. A row whose walk left these
        // unread (it is disposed of as the walk finds it) is disposed of with the size read here.
        const auto size = static_cast<std::uint64_t>(status.st_size);
        if (!S_ISREG(status.st_mode) || status.st_dev != file.device ||
            status.st_ino != file.inode ||
            (file.sizeBytes != kSizeUnread && size != file.sizeBytes) ||
            (file.changeTime != 0 && changeTimeOf(status) != file.changeTime)) {
            return DisposalOutcome::stays(kChangedSinceScan);
        }
        if (const std::optional<FileUser> user = openFiles().userOf(file.device, file.inode)) {
            return DisposalOutcome::stays(inUseText(*user));
        }
        // /proc showed neither other users' processes nor non-dumpable ones of the user's own,
        // and it is a snapshot; the kernel's answer covers them all, now.
        switch (openElsewhere(folder, file.name, status.st_dev, status.st_ino)) {
            case OpenElsewhere::Yes:
                return DisposalOutcome::stays(kInUseByAnotherProgram);
            case OpenElsewhere::Changed:
                return DisposalOutcome::stays(kChangedSinceScan);
            case OpenElsewhere::No:
            case OpenElsewhere::Unknown:
                break;
        }
        if (std::string why = whyDatabaseInUse(folder, file.name); !why.empty()) {
            return DisposalOutcome::stays(std::move(why));
        }
        return disposeBy(folder, file, status).withCheckedSize(size);
    }

    std::vector<std::string> notices() const override {
        std::vector<std::string> all = trash_.notices();
        if (const std::string& moved = target_.notice(); !moved.empty()) {
            all.push_back(moved);
        }
        return all;
    }

private:
    // A database's rollback journal, write-ahead log or shared memory (NAME-journal, NAME-wal,
    // NAME-shm) is what the database recovers from after a crash, or is read through while it
    // runs, yet its program need not hold it open between transactions. While the database
    // NAME beside it is in use, the companion stays with it, for the same reason; empty when
    // it may go.
    std::string whyDatabaseInUse(int folder, const std::string& name) {
        const std::string database = databaseOfCompanion(name);
        struct stat status {};
        if (database.empty() ||
            fstatat(folder, database.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode)) {
            return {};
        }
        if (const std::optional<FileUser> user = openFiles().userOf(status.st_dev, status.st_ino)) {
            return inUseText(*user);
        }
        return openElsewhere(folder, database, status.st_dev, status.st_ino) == OpenElsewhere::Yes
                   ? kInUseByAnotherProgram
                   : std::string();
    }

    DisposalOutcome disposeBy(int folder, const FoundFile& file, const struct stat& status) {
        switch (option_) {
            case DeleteOption::Delete:
                if (unlinkat(folder, file.name.c_str(), 0) != 0) {
                    return afterFailure(errno, "Cannot delete it: ");
                }
                return DisposalOutcome::disposed();
            case DeleteOption::Trash: {
                int error = 0;
                DisposalOutcome::Place placed{{}, {}, status.st_dev, status.st_ino};
                const Outcome moved = trash_.moveIntoTrash(
                    folder, file.name, status.st_dev, folders_.realPathOf(file), error, placed);
                if (moved) {
                    return DisposalOutcome::disposed().placedAt(std::move(placed));
                }
                return error == ENOENT ? DisposalOutcome::gone()
                                       : DisposalOutcome::stays(moved.reason());
            }
            case DeleteOption::MoveToFolder:
                return target_.moveFrom(folder, folders_.status(), file.name, status);
        }
        return DisposalOutcome::stays("No disposal option is selected.");
    }

    static DisposalOutcome cannotReach(int error) {
        if (error == ENOENT) {
            return DisposalOutcome::gone();
        }
        if (error == ELOOP || error == ENOTDIR || error == EXDEV || error == EINVAL) {
            return DisposalOutcome::stays(kChangedSinceScan);
        }
        return DisposalOutcome::stays("Cannot reach it: " + systemError(error));
    }

    // A file removed between the check and the operation is gone, not a failure.
    static DisposalOutcome afterFailure(int error, const std::string& what) {
        if (error == ENOENT) {
            return DisposalOutcome::gone();
        }
        return DisposalOutcome::stays(what + systemError(error));
    }

    const OpenFiles& openFiles() {
        if (!openFiles_) {
            openFiles_ = lookup_ ? lookup_() : ProcOpenFiles::read();
        }
        return *openFiles_;
    }

    DeleteOption option_;
    FoundFileFolder folders_;
    Trash trash_;
    MoveTarget target_;
    OpenFilesLookup lookup_;
    std::unique_ptr<OpenFiles> openFiles_;
    CleanClaims claims_;
};

}  // namespace

LinuxFileOperations::LinuxFileOperations(OpenFilesLookup openFiles)
    : openFiles_(std::move(openFiles)) {}

std::unique_ptr<DisposalSession> LinuxFileOperations::startDisposal(DeleteOption option,
                                                                    const std::string& folder) {
    return std::make_unique<LinuxDisposalSession>(option, folder, openFiles_);
}

RestoreOutcome LinuxFileOperations::restore(const PutAwayFile& file) {
    return restoreFile(file);
}

std::vector<FoundPlace> LinuxFileOperations::locate(const std::vector<LostFile>& files) {
    return locateLostFiles(files);
}

}  // namespace korvane
