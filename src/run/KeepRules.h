// The keep rules: what no scan lists and no clean takes. The options name them (the keep list
// and the minimum age, KeepChoices); here they are worked out once when a run or a clean starts
// (the keep list's paths with "~" the home folder of that moment, the moments after which a
// change leaves a file). Every walk leaves what they keep, and every clean of a list made
// earlier asks them about each row, so a rule set after a scan holds for its list too.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ExcludedPath.h"
#include "model/FoundFile.h"
#include "model/MinimumAge.h"
#include "scan/FileFinder.h"
#include "scan/KeepList.h"

namespace korvane {

struct Options;

/// The keep rules as the options hold them.
struct KeepChoices {
    /// The keep list's entries as the user wrote them (see scan/KeepList.h); "~" stands for the
    /// home folder when the rules are worked out.
    std::vector<std::string> entries;
    /// Files changed within this age are left.
    MinimumAge minimumAge;
    /// The present moment the age counts from; none: the system clock when the rules are
    /// worked out.
    std::optional<std::chrono::system_clock::time_point> present;
};

/// The keep choices of the options: their keep list and minimum age.
KeepChoices keepChoicesFromOptions(const Options& options);

/// How long a file in the temporary folder is left after its last change, whatever the minimum
/// age: a program may close a temporary file and open it again later, and nothing locks it.
inline constexpr std::chrono::hours kTempFolderMinimumAge{1};

/// Which rule keeps a file.
enum class KeptBy { Nothing, KeepList, MinimumAge };

/// What a front end tells of a file a rule kept: "Kept by the keep list", "Kept by the minimum
/// age"; empty for KeptBy::Nothing.
std::string_view keptText(KeptBy by);

class KeepRules {
public:
    /// Works the rules out now: the home folder and, without a present, the system clock.
    explicit KeepRules(const KeepChoices& keep);

    /// Whether the rules keep nothing of the user's (no keep list, no minimum age), so a clean
    /// of a list need not ask about its rows.
    bool empty() const { return paths_.empty() && !changedAfter_; }

    /// The options of a walk with these rules: the keep list's paths left out, and files changed
    /// after the minimum age's moment unless the options keep a moment of their own.
    void applyTo(FinderOptions& options) const;
    /// The temporary folder's moment: the earlier of its hour's and the minimum age's.
    std::int64_t tempChangedAfter() const { return tempChangedAfter_; }

    /// Which rule keeps the file at `path` whose status is `status`.
    KeptBy keeps(std::string_view path, const struct stat& status) const;
    /// Which rule keeps the file of a row listed earlier: its path by the keep list, and its
    /// last change, read now with no link followed at its name, by the minimum age. A file that
    /// cannot be read is left to the clean, which tells what became of it.
    KeptBy keeps(const FoundFile& row) const;

private:
    bool changedTooRecently(std::int64_t lastChange) const {
        return changedAfter_ && lastChange > *changedAfter_;
    }

    std::vector<ExcludedPath> paths_;
    KeptPaths compiled_;
    /// None when there is no minimum age.
    std::optional<std::int64_t> changedAfter_;
    std::int64_t tempChangedAfter_ = 0;
};

}  // namespace korvane
