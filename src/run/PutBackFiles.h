// The files an undo put back: the user said "I want these", so a timed or automatic clean
// leaves each of them while it is still the file that came back (its identity and status change
// time as the journal recorded them after the undo). A change to the file, or a clean the user
// starts by hand, ends that.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "journal/Journal.h"
#include "model/FoundFile.h"
#include "platform/FileOperations.h"

namespace korvane {

class PutBackFiles {
public:
    /// None: leaves nothing.
    PutBackFiles() = default;
    /// The files put back that the journal at `journalPath` knows, read without settling or
    /// making a journal; none when it cannot be read.
    static PutBackFiles fromJournal(const std::string& journalPath, FileOperations& files);

    bool empty() const { return changeTimes_.empty(); }
    /// Whether the row's file is one undo put back and unchanged since: read with no link
    /// followed at its name, only when its device and inode are among those put back.
    bool leaves(const FoundFile& row) const;

private:
    struct Key {
        std::uint64_t device;
        std::uint64_t inode;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::uint64_t>()(key.inode * 31 + key.device);
        }
    };

    /// The status change time each file had right after it came back.
    std::unordered_map<Key, std::uint64_t, KeyHash> changeTimes_;
};

}  // namespace korvane
