#include "scan/PatternSet.h"

namespace korvane {

PatternSet::PatternSet(const std::vector<WildcardPattern>& patterns) {
    requiresNoDot_.reserve(patterns.size());
    for (std::size_t index = 0; index < patterns.size(); ++index) {
        const auto pattern = static_cast<std::uint32_t>(index);
        requiresNoDot_.push_back(patterns[index].requiresNoDot() ? 1 : 0);
        const auto first = static_cast<std::uint32_t>(places_.size());
        for (const std::uint32_t unit : patterns[index].units()) {
            if (unit == kPatternStar) {
                places_.push_back({Expects::Star, kOtherClass, pattern});
            } else if (unit == kPatternAnyOne) {
                places_.push_back({Expects::AnyOne, kOtherClass, pattern});
            } else {
                places_.push_back({Expects::Character, classFor(unit), pattern});
            }
        }
        places_.push_back({Expects::End, kOtherClass, pattern});
        // Runs of stars are one star, so a star is followed by a place that is not one.
        startPlaces_.push_back(first);
        if (places_[first].expects == Expects::Star) {
            startPlaces_.push_back(first + 1);
        }
    }
}

std::uint32_t PatternSet::classFor(std::uint32_t foldedUnit) {
    if (foldedUnit < asciiClasses_.size()) {
        std::uint32_t& known = asciiClasses_[foldedUnit];
        if (known == kOtherClass) {
            known = classCount_++;
            // The upper-case letter folds to this one.
            if (foldedUnit >= 'a' && foldedUnit <= 'z') {
                asciiClasses_[foldedUnit - ('a' - 'A')] = known;
            }
        }
        return known;
    }
    const auto [entry, added] = otherClasses_.try_emplace(foldedUnit, classCount_);
    if (added) {
        ++classCount_;
    }
    return entry->second;
}

std::uint32_t PatternSet::classOfFolded(std::uint32_t unit) const {
    if (unit < asciiClasses_.size()) {
        return asciiClasses_[unit];
    }
    const auto found = otherClasses_.find(unit);
    return found == otherClasses_.end() ? kOtherClass : found->second;
}

}  // namespace korvane
