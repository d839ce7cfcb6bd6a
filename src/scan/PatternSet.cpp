/*
 * Lays each pattern out as consecutive places, one per unit, followed by an End place, and numbers
 * each distinct folded character with a class when first seen. A pattern without a leading star
 * starts at its first place. A leading star and the place after it are marked permanent, and what
 * they lead to is precomputed per class or recorded as an always-accepting End.
 */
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
        // An empty pattern starts at its End place, so it matches only the empty name.
        if (places_[first].expects != Expects::Star) {
            startPlaces_.push_back(first);
        }
    }

    // A leading star keeps its place whatever comes, and runs of stars are one star, so the
    // place after it is a place of another kind that every state holds too.
    permanent_.assign(places_.size(), 0);
    permanentSteps_.resize(classCount_);
    for (std::uint32_t place = 0; place < places_.size(); ++place) {
        // A pattern's first place is place 0 or the place right after another pattern's End.
        const bool first = place == 0 || places_[place - 1].expects == Expects::End;
        if (!first || places_[place].expects != Expects::Star) {
            continue;
        }
        anyPermanent_ = true;
        permanent_[place] = permanent_[place + 1] = 1;
        const Place& after = places_[place + 1];
        // After "*" alone the pattern always accepts; after "*x" the class of x leads to place +
        // 2; after "*?" every class does. E.g. "*.c" at places 0 to 3 adds place 2 to the steps of
        // the "." class.
        if (after.expects == Expects::End) {
            permanentEnds_.push_back(place + 1);
        } else if (after.expects == Expects::Character) {
            permanentSteps_[after.characterClass].push_back(place + 2);
        } else {
            for (std::vector<std::uint32_t>& steps : permanentSteps_) {
                steps.push_back(place + 2);
            }
        }
    }
}

// Classes are numbered from 1 in order of first sight. An ASCII lower-case letter also gives its
// upper-case byte the same class, which is how classOfAscii folds case.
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

// A unit no pattern holds gets kOtherClass, which only "?" and "*" places accept.
std::uint32_t PatternSet::classOfFolded(std::uint32_t unit) const {
    if (unit < asciiClasses_.size()) {
        return asciiClasses_[unit];
    }
    const auto found = otherClasses_.find(unit);
    return found == otherClasses_.end() ? kOtherClass : found->second;
}

}  // namespace korvane
