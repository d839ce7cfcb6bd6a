// What became of one found file in a clean: disposed of, gone, or left with a reason.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace korvane {

/// What became of one found file.
class DisposalOutcome {
public:
    enum class Kind {
        Disposed,  ///< deleted, in the Trash or moved: its row goes and its size counts
        Gone,      ///< no longer there (removed meanwhile, or through an earlier row): its row
                   ///< goes, and nothing is counted
        Stays,     ///< left where it was: its row stays, with the reason
    };

    static DisposalOutcome disposed() { return {Kind::Disposed, {}}; }
    static DisposalOutcome gone() { return {Kind::Gone, {}}; }
    static DisposalOutcome stays(std::string reason) { return {Kind::Stays, std::move(reason)}; }

    Kind kind() const { return kind_; }
    bool disposedOf() const { return kind_ == Kind::Disposed; }
    /// Whether the row leaves the list: the file was disposed of or is gone.
    bool rowLeaves() const { return kind_ != Kind::Stays; }
    /// Why the file stays; empty otherwise.
    const std::string& reason() const { return reason_; }

    /// The size the identity check read, for a row whose walk left it unread.
    std::uint64_t checkedSize() const { return checkedSize_; }
    DisposalOutcome& withCheckedSize(std::uint64_t sizeBytes) {
        checkedSize_ = sizeBytes;
        return *this;
    }

    /// Where a file sent to the Trash or moved now lies, for the journal and its undo: the
    /// trash (the folder holding files/ and info/) or the folder for moved files, the name in
    /// it, and the identity of the file there (a move to another filesystem makes a copy).
    /// Empty for a deletion.
    struct Place {
        std::string folder;
        std::string name;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };
    const Place& place() const { return place_; }
    DisposalOutcome& placedAt(Place place) {
        place_ = std::move(place);
        return *this;
    }

private:
    DisposalOutcome(Kind kind, std::string reason) : kind_(kind), reason_(std::move(reason)) {}

    Kind kind_;
    std::string reason_;
    std::uint64_t checkedSize_ = 0;
    Place place_;
};

/// The reason of a file that is no longer the one the scan found.
inline constexpr const char* kChangedSinceScan = "Changed since the scan";
/// The reason of a file that already lies in the folder for moved files.
inline constexpr const char* kAlreadyInFolder = "Already in the folder for moved files";

}  // namespace korvane
