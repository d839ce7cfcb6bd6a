#include "settings/OptionsMerge.h"

#include <cstddef>

namespace korvane {

Options mergeOptions(const Options& base, const Options& mine, const Options& theirs) {
    Options merged = theirs;
    const auto take = [&](auto member) {
        if (mine.*member != base.*member)
            merged.*member = mine.*member;
    };
    // Every member of Options, so a new one must be added here too.
    take(&Options::autoErase);
    // The ticked rows and the volumes they meant are one option.
    if (mine.tickedDrives != base.tickedDrives || mine.tickedVolumes != base.tickedVolumes) {
        merged.tickedDrives = mine.tickedDrives;
        merged.tickedVolumes = mine.tickedVolumes;
    }
    take(&Options::deleteOption);
    take(&Options::patterns);
    for (std::size_t i = 0; i < merged.specialFolders.size(); ++i) {
        if (mine.specialFolders[i] != base.specialFolders[i])
            merged.specialFolders[i] = mine.specialFolders[i];
    }
    take(&Options::autoScan);
    take(&Options::checkHDSpace);
    take(&Options::spaceToCheck);
    take(&Options::optionChecked);
    for (std::size_t i = 0; i < kIntervalKeyCount; ++i) {
        if (mine.intervals[i] != base.intervals[i])
            merged.intervals[i] = mine.intervals[i];
    }
    take(&Options::dayParameter);
    take(&Options::weekParameter);
    take(&Options::monthParameter);
    take(&Options::keepPaths);
    take(&Options::minimumAge);
    return merged;
}

}  // namespace korvane
