// The patterns of one walk compiled together: one automaton over the folded characters of a
// name, whose states are sets of places in the patterns. Each pattern's places follow those of
// the patterns before it, so a set's accepting places name the matching patterns in order.
// A pattern's leading star, and the place after it, are in every state ("permanent"): they are
// kept out of the states' sets and their steps made once here, so that a state of "*.ext"
// patterns holds only what the last characters started.
// Immutable once built, so matchers on several threads can share it; PatternMatcher runs it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "scan/WildcardPattern.h"

namespace korvane {

class PatternSet {
public:
    explicit PatternSet(const std::vector<WildcardPattern>& patterns);

    /// What a place in a pattern expects next.
    enum class Expects : std::uint8_t {
        Character,  ///< one character of the place's class
        AnyOne,     ///< any one character ("?")
        Star,       ///< any run of characters ("*"); the place after it is reached at once
        End,        ///< nothing more: the pattern has matched
    };

    struct Place {
        Expects expects = Expects::End;
        /// For Character: the class of the character.
        std::uint32_t characterClass = 0;
        /// The pattern the place belongs to.
        std::uint32_t pattern = 0;
    };

    /// The class no pattern character has: it only meets "?" and "*".
    static constexpr std::uint32_t kOtherClass = 0;

    std::size_t patternCount() const { return requiresNoDot_.size(); }
    const std::vector<Place>& places() const { return places_; }
    /// The places a name starts at that are not permanent, ascending.
    const std::vector<std::uint32_t>& startPlaces() const { return startPlaces_; }
    /// Whether the place is in every state.
    bool isPermanent(std::uint32_t place) const { return permanent_[place] != 0; }
    /// Whether any place is.
    bool hasPermanentPlaces() const { return anyPermanent_; }
    /// The places the permanent ones lead to on a character of the class, ascending.
    const std::vector<std::uint32_t>& permanentSteps(std::uint32_t characterClass) const {
        return permanentSteps_[characterClass];
    }
    /// The End places that are permanent (patterns such as "*"), ascending.
    const std::vector<std::uint32_t>& permanentEnds() const { return permanentEnds_; }
    /// Whether the pattern matches only names without a ".".
    bool requiresNoDot(std::size_t pattern) const { return requiresNoDot_[pattern] != 0; }
    /// How many character classes there are, kOtherClass included.
    std::uint32_t classCount() const { return classCount_; }

    /// The class of an ASCII byte, its letter case folded.
    std::uint32_t classOfAscii(unsigned char byte) const { return asciiClasses_[byte]; }
    /// The class of a folded unit (see foldUnit).
    std::uint32_t classOfFolded(std::uint32_t unit) const;

private:
    std::uint32_t classFor(std::uint32_t foldedUnit);

    std::vector<Place> places_;
    std::vector<std::uint32_t> startPlaces_;
    std::vector<std::uint8_t> permanent_;
    bool anyPermanent_ = false;
    std::vector<std::vector<std::uint32_t>> permanentSteps_;
    std::vector<std::uint32_t> permanentEnds_;
    std::vector<std::uint8_t> requiresNoDot_;
    std::array<std::uint32_t, 128> asciiClasses_{};
    std::unordered_map<std::uint32_t, std::uint32_t> otherClasses_;
    std::uint32_t classCount_ = 1;
};

}  // namespace korvane
