#include "settings/OptionsMerge.h"

#include <cstddef>

namespace korvane {

Options mergeOptions(const Options& base, const Options& mine, const Options& theirs) {
    Options merged = theirs;
    const auto take = [&](auto member) {
        if (mine.*member != base.*member)
            merged.*member = mine.*member;
    };
    // An array whose elements are keys of their own.
    const auto takeEach = [&](auto member) {
        for (std::size_t i = 0; i < (merged.*member).size(); ++i) {
            if ((mine.*member)[i] != (base.*member)[i])
                (merged.*member)[i] = (mine.*member)[i];
        }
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
    takeEach(&Options::specialFolders);
    take(&Options::autoScan);
    take(&Options::checkHDSpace);
    take(&Options::spaceToCheck);
    take(&Options::optionChecked);
    takeEach(&Options::intervals);
    take(&Options::dayParameter);
    take(&Options::weekParameter);
    take(&Options::monthParameter);
    take(&Options::keepPaths);
    take(&Options::minimumAge);
    return merged;
}

}  // namespace korvane
