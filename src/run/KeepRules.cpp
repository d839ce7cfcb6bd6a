/*
 * Turns the keep choices into the rules a run uses. The keep list's entries become paths, with the
 * home folder read at construction, and are compiled into a matcher. The minimum age becomes a
 * moment in nanoseconds after which a change keeps a file. A walk takes the rules through applyTo;
 * a file met directly, or a row from an earlier list, is asked about through keeps, where the keep
 * list is checked before the age.
 */
#include "run/KeepRules.h"

#include <algorithm>
#include <limits>

#include "posix/ChangeTime.h"
#include "posix/Locations.h"
#include "settings/Options.h"

namespace korvane {

KeepChoices keepChoicesFromOptions(const Options& options) {
    KeepChoices keep;
    keep.entries = options.keepPaths;
    keep.minimumAge = options.minimumAge;
    return keep;
}

std::string_view keptText(KeptBy by) {
    switch (by) {
        case KeptBy::Nothing:
            return {};
        case KeptBy::KeepList:
            return "Kept by the keep list";
        case KeptBy::MinimumAge:
            return "Kept by the minimum age";
    }
    return {};
}

KeepRules::KeepRules(const KeepChoices& keep)
    : paths_(keepListPaths(keep.entries, homeFolder())), compiled_(paths_) {
    using std::chrono::nanoseconds;
    // The present moment as nanoseconds since the epoch, the unit the moments are compared in.
    const std::int64_t present =
        std::chrono::duration_cast<nanoseconds>(
            keep.present.value_or(std::chrono::system_clock::now()).time_since_epoch())
            .count();
    if (!keep.minimumAge.off()) {
        // With an age of 3600 seconds the moment is present minus 3,600,000,000,000; a file
        // changed later than that is kept.
        changedAfter_ = present - keep.minimumAge.seconds() * 1'000'000'000;
    }
    // With no minimum age the int64 maximum stands in, so the temporary folder's hour decides; a
    // minimum age of a day gives the earlier moment and wins.
    tempChangedAfter_ =
        std::min(changedAfter_.value_or(std::numeric_limits<std::int64_t>::max()),
                 present - std::chrono::duration_cast<nanoseconds>(kTempFolderMinimumAge).count());
}

void KeepRules::applyTo(FinderOptions& options) const {
    options.excluded.insert(options.excluded.end(), paths_.begin(), paths_.end());
    // A moment the walk's options already carry, such as the temporary folder's, is kept.
    if (!options.keepChangedAfter) {
        options.keepChangedAfter = changedAfter_;
    }
}

KeptBy KeepRules::keeps(std::string_view path, const struct stat& status) const {
    if (compiled_.keeps(path)) {
        return KeptBy::KeepList;
    }
    return changedTooRecently(lastChangeOf(status)) ? KeptBy::MinimumAge : KeptBy::Nothing;
}

KeptBy KeepRules::keeps(const FoundFile& row) const {
    // Empty rules skip the path building and the lstat.
    if (empty()) {
        return KeptBy::Nothing;
    }
    const std::string path = row.path();
    if (compiled_.keeps(path)) {
        return KeptBy::KeepList;
    }
    struct stat status {};
    // A failed lstat gives Nothing.
    if (changedAfter_ && ::lstat(path.c_str(), &status) == 0 &&
        changedTooRecently(lastChangeOf(status))) {
        return KeptBy::MinimumAge;
    }
    return KeptBy::Nothing;
}

}  // namespace korvane
