/*
 * Puts one put-away file back through the Restore class. Its run() checks the journal's names,
 * opens the file's place (openPlace) and then its original folder (openOriginalFolder), and only
 * then moves the file. openPlace fills status_ with the file's identity and owner, and the owner
 * check and copyBack both compare against it, so the two steps must run in that order. When the
 * devices match the file is renamed back; otherwise, or on EXDEV, copyBack is used. Each path that
 * puts the file back ends in finish.
 */
#include "platform/linux/FileRestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/linux/LinuxPaths.h"
#include "platform/linux/MoveByCopy.h"
#include "posix/PathText.h"
#include "posix/TextEscape.h"
#include "posix/TrustedPaths.h"
#include "posix/UniqueFd.h"

namespace korvane {
namespace {

using Kind = RestoreOutcome::Kind;

// With O_DIRECTORY and O_NOFOLLOW, a link or a non-folder in the last component makes the open
// fail instead of being entered.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A copy on its way back waits under this prefix and 12 random hex digits.
constexpr const char* kRestoreTemporaryPrefix = ".korvane-undo-";
constexpr std::size_t kRestoreTemporaryDigits = 12;

RestoreOutcome outcome(Kind kind, std::string remark = {}) {
    return {kind, std::move(remark)};
}

bool sameFile(const struct stat& status, std::uint64_t device, std::uint64_t inode) {
    return status.st_dev == device && status.st_ino == inode;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder a clean put files in decides what undo takes back: only the user's own (or
// root's), closed to group and others, is trusted to hold what the clean put there.
bool isTrustedPlace(const struct stat& status) {
    return S_ISDIR(status.st_mode) && (status.st_uid == geteuid() || status.st_uid == 0) &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The names are used as single components with openat and unlinkat, so an empty name, "." or "..",
// or one holding '/' or NUL (such as "../x") would name another entry than the file.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

class Restore {
public:
    // For placeFolder "/home/u/.local/share/Trash/" and placeName "a.txt" in the Trash, placeText_
    // is the escaped "/home/u/.local/share/Trash/files/a.txt"; staysText_ ends the failures that
    // leave the file there.
    explicit Restore(const PutAwayFile& file)
        : file_(file),
          placeText_(escapeText(withoutTrailingSlashes(file.placeFolder) +
                                (file.inTrash ? "/files/" : "/") + file.placeName)),
          staysText_("; it stays at " + placeText_) {}

    RestoreOutcome run() {
        if (!isPlainName(file_.name) || !isPlainName(file_.placeName)) {
            return outcome(Kind::Failed, "the journal holds no usable name for it");
        }
        // Each step returns Restored when it succeeded, so any other kind is the final answer.
        if (RestoreOutcome failed = openPlace(); failed.kind != Kind::Restored) {
            return failed;
        }
        if (RestoreOutcome failed = openOriginalFolder(); failed.kind != Kind::Restored) {
            return failed;
        }
        // A rename works only within one filesystem, so it is tried only when the folder and the
        // file share a device; an EXDEV from it still falls through to the copy.
        if (folderStatus_.st_dev == status_.st_dev) {
            const int error =
                moveWithoutReplacing(place_.get(), file_.placeName, folder_.get(), file_.name);
            if (error == 0) {
                return finish({});
            }
            if (error != EXDEV) {
                return afterFailedMove(error);
            }
        }
        return copyBack();
    }

private:
    // For a Trash entry the Trash folder stays in trash_ for finish, and place_ is its "files"
    // subfolder; otherwise the one descriptor moves into place_ and trash_ is left empty.
    RestoreOutcome openPlace() {
        int error = 0;
        trash_ = openFolderWithoutLinks(withoutTrailingSlashes(file_.placeFolder), error);
        if (trash_.valid() && file_.inTrash) {
            place_.reset(openat(trash_.get(), "files", kFolderFlags));
            error = place_.valid() ? 0 : errno;
        } else {
            place_ = std::move(trash_);
        }
        if (!place_.valid()) {
            if (error == ENOENT) {
                return outcome(Kind::NotThere, "it is no longer at " + placeText_);
            }
            return outcome(Kind::Failed, "its place " + escapeText(file_.placeFolder) +
                                             " cannot be opened: " + systemError(error));
        }
        struct stat placeStatus {};
        if (fstat(place_.get(), &placeStatus) != 0 || !isTrustedPlace(placeStatus)) {
            return outcome(Kind::Failed, "its place " + escapeText(file_.placeFolder) +
                                             " is not a private folder of yours (owner, or mode)" +
                                             staysText_);
        }
        if (fstatat(place_.get(), file_.placeName.c_str(), &status_, AT_SYMLINK_NOFOLLOW) != 0) {
            return errno == ENOENT ? outcome(Kind::NotThere, "it is no longer at " + placeText_)
                                   : outcome(Kind::Failed,
                                             placeText_ + " cannot be read: " + systemError(errno));
        }
        // A journal size of 0 skips the size check; any other size must equal st_size. A mismatch
        // reports NotThere, so nothing else is moved back under the file's name.
        if (!S_ISREG(status_.st_mode) || !sameFile(status_, file_.placeDevice, file_.placeInode) ||
            (file_.sizeBytes != 0 &&
             static_cast<std::uint64_t>(status_.st_size) != file_.sizeBytes)) {
            return outcome(Kind::NotThere, "another file is at " + placeText_ + " now");
        }
        return outcome(Kind::Restored);
    }

    // resolveTrustedFolderToMake returns empty on failure, setting either error or why; when a
    // reason is given, it is preferred over the errno text.
    RestoreOutcome openOriginalFolder() {
        const std::string folder = withoutTrailingSlashes(file_.folder);
        int error = 0;
        std::string why;
        const std::string real = resolveTrustedFolderToMake(folder, error, &why);
        if (!real.empty()) {
            folder_ = makeFolderWithoutLinks(real, kRemadeFolderMode, error);
        }
        if (!folder_.valid()) {
            return outcome(Kind::Failed, "its folder " + escapeText(folder) +
                                             " cannot be made again: " +
                                             (why.empty() ? systemError(error) : why) + staysText_);
        }
        if (fstat(folder_.get(), &folderStatus_) != 0) {
            return outcome(Kind::Failed, "its folder " + escapeText(folder) +
                                             " cannot be read: " + systemError(errno) + staysText_);
        }
        // A folder another user made in the place of one that went would receive the file and
        // show it to them: only the user's, root's, or the file owner's own folder takes it.
        const uid_t owner = folderStatus_.st_uid;
        if (owner != geteuid() && owner != 0 && owner != status_.st_uid) {
            return outcome(Kind::Failed, "its folder " + escapeText(folder) +
                                             " belongs to another user now (user " +
                                             std::to_string(owner) + ")" + staysText_);
        }
        return outcome(Kind::Restored);
    }

    // EEXIST means the original name is taken, ENOENT that the file left its place; any other
    // error leaves the file where it is.
    RestoreOutcome afterFailedMove(int error) {
        if (error == EEXIST) {
            return outcome(Kind::NameTaken, "another file has its name there now" + staysText_);
        }
        if (error == ENOENT) {
            return outcome(Kind::NotThere, "it is no longer at " + placeText_);
        }
        return outcome(Kind::Failed, "it cannot be moved back: " + systemError(error) + staysText_);
    }

    // The open does not follow a link, and the result is compared with status_, so the copy reads
    // the file openPlace checked; a failed open still maps ENOENT to NotThere.
    RestoreOutcome copyBack() {
        // O_NONBLOCK: a FIFO put in the file's place must not hold the undo up.
        UniqueFd input(openat(place_.get(), file_.placeName.c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat source {};
        if (!input.valid() || fstat(input.get(), &source) != 0) {
            return afterFailedMove(errno);
        }
        if (!S_ISREG(source.st_mode) || !sameFile(source, status_)) {
            return outcome(Kind::NotThere, "another file is at " + placeText_ + " now");
        }
        using Step = MoveByCopyResult::Step;
        // The lambda places the temporary under the file's name in the same folder without
        // replacing; its error comes back as Step::Placing and goes to afterFailedMove.
        const MoveByCopyResult moved = moveByCopy(
            input.get(), source, place_.get(), file_.placeName, folder_.get(),
            kRestoreTemporaryPrefix, kRestoreTemporaryDigits, [&](const std::string& temporary) {
                return moveWithoutReplacing(folder_.get(), temporary, folder_.get(), file_.name);
            });
        switch (moved.step) {
            case Step::Done:
                return finish({});
            case Step::NoTemporaryFile:
                return outcome(Kind::Failed, "no copy can be made in its folder: " +
                                                 systemError(moved.error) + staysText_);
            case Step::Copying:
                return outcome(Kind::Failed,
                               "copying it back failed: " + systemError(moved.error) + staysText_);
            case Step::Finishing:
                return outcome(Kind::Failed, moved.what + systemError(moved.error) + staysText_);
            case Step::Placing:
                return afterFailedMove(moved.error);
            // Both of these cases count as restored because the copy is in place; the remark says
            // the original was left at its place.
            case Step::SourceChanged:
                return finish("put back as a copy; the file at " + placeText_ +
                              " changed meanwhile and was left there");
            case Step::SourceStays:
                return finish("put back as a copy; the file at " + placeText_ +
                              " cannot be removed: " + systemError(moved.error));
        }
        return outcome(Kind::Failed, "it cannot be moved back" + staysText_);
    }

    // The file is back: the folder written out, and a Trash entry's information removed.
    RestoreOutcome finish(std::string remark) {
        fsync(folder_.get());
        // trash_ is valid only for a Trash entry whose Trash folder opened, so a plain move has no
        // information file to remove.
        if (file_.inTrash && trash_.valid()) {
            UniqueFd info(openat(trash_.get(), "info", kFolderFlags));
            const std::string infoName = file_.placeName + ".trashinfo";
            // A missing information file is no failure. Any other error, including an info folder
            // that cannot be opened, only extends the remark (joined with "; " to an earlier one),
            // and the outcome stays Restored.
            if (!info.valid() ||
                (unlinkat(info.get(), infoName.c_str(), 0) != 0 && errno != ENOENT)) {
                const std::string why = systemError(errno);
                remark +=
                    (remark.empty() ? "" : "; ") + std::string("its Trash information ") +
                    escapeText(withoutTrailingSlashes(file_.placeFolder) + "/info/" + infoName) +
                    " cannot be removed: " + why;
            }
        }
        return outcome(Kind::Restored, std::move(remark));
    }

    // This is a reference: restoreFile builds and runs the Restore within one expression, so the
    // PutAwayFile outlives it.
    const PutAwayFile& file_;
    const std::string placeText_;
    const std::string staysText_;
    UniqueFd trash_;  // the trash folder, for a file in the Trash
    UniqueFd place_;  // the folder the file is in
    struct stat status_ {};
    UniqueFd folder_;  // its original folder
    struct stat folderStatus_ {};
};

}  // namespace

RestoreOutcome restoreFile(const PutAwayFile& file) {
    return Restore(file).run();
}

}  // namespace korvane
