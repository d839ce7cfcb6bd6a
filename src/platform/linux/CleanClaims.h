// Which files this user's running cleans are disposing of at this moment. Two cleans of one
// list, or of lists that share files, run through the same files; without a claim both would
// take each file, and across filesystems both would copy it. A clean claims a file before it
// looks at it and keeps the claim until the file is disposed of; another clean that finds the
// file claimed passes it over as gone, and never opens it meanwhile, which would make it look
// in use to the first. A claim is an OFD write lock on one byte of a small file in the user's
// runtime folder, chosen by the file's device and inode, so it ends with the clean however the
// clean ends.
#pragma once

#include <cstdint>
#include <string>

#include "posix/UniqueFd.h"

namespace korvane {

class CleanClaims {
public:
    enum class Answer {
        Claimed,       ///< no other clean has the file
        TakenByClean,  ///< another clean is disposing of it
        Unavailable,   ///< no claims file could be used: nothing is known, nothing held
    };

    /// A claim, given up when it goes.
    class Claim {
    public:
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&&) = delete;
        ~Claim();

        Answer answer() const { return answer_; }

    private:
        friend class CleanClaims;
        Claim(Answer answer, int claims, std::int64_t byte)
            : answer_(answer), claims_(claims), byte_(byte) {}

        Answer answer_;
        int claims_;  // the claims file, -1 when nothing is held
        std::int64_t byte_;
    };

    /// The claims file of the user's runtime folder (made when missing); one that is not the
    /// user's own, or cannot be made, leaves every claim Unavailable.
    CleanClaims();
    /// The claims file at `path`, for tests.
    explicit CleanClaims(const std::string& path);

    /// Claims the file `device` and `inode`.
    Claim claim(std::uint64_t device, std::uint64_t inode);

    /// The claims file's name in a runtime folder.
    static constexpr const char* kFileName = "korvane-clean-claims";

private:
    UniqueFd file_;
};

}  // namespace korvane
