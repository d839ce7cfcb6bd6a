#include "run/PutBackFiles.h"

#include <sys/stat.h>

#include "posix/ChangeTime.h"
#include "run/UserJournal.h"

namespace korvane {

PutBackFiles PutBackFiles::fromJournal(const std::string& journalPath, FileOperations& files) {
    PutBackFiles putBack;
    if (journalPath.empty()) {
        return putBack;
    }
    const JournalReading reading = readJournal(journalPath, files, OpenFates::LeaveOpen);
    if (reading.journal == nullptr) {
        return putBack;
    }
    try {
        for (const FileIdentity& file : reading.journal->filesPutBack()) {
            putBack.changeTimes_[{file.device, file.inode}] = file.changeTime;
        }
    } catch (const JournalError&) {
        // A journal that cannot be read leaves nothing: the clean goes on as it would have.
    }
    return putBack;
}

bool PutBackFiles::leaves(const FoundFile& row) const {
    if (empty()) {
        return false;
    }
    // A walk that left the identity unread gives no inode: the file is looked at then.
    struct stat status {};
    const bool looked = row.inode == 0;
    if (looked && ::lstat(row.path().c_str(), &status) != 0) {
        return false;
    }
    const Key key = looked ? Key{static_cast<std::uint64_t>(status.st_dev),
                                 static_cast<std::uint64_t>(status.st_ino)}
                           : Key{row.device, row.inode};
    const auto found = changeTimes_.find(key);
    if (found == changeTimes_.end()) {
        return false;
    }
    if (!looked && ::lstat(row.path().c_str(), &status) != 0) {
        return false;
    }
    return static_cast<std::uint64_t>(status.st_dev) == key.device &&
           static_cast<std::uint64_t>(status.st_ino) == key.inode &&
           changeTimeOf(status) == found->second;
}

}  // namespace korvane
