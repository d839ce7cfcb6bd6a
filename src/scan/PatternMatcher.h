// Tells which patterns of a PatternSet a file name matches, at a cost per name that depends on
// the name's length and not on the number of patterns. The automaton's states are made as names
// need them and kept, so a walk's names soon meet only known states; the states kept are
// bounded, and past the bound they are dropped and made again. One matcher per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/PatternSet.h"

namespace korvane {

class PatternMatcher {
public:
    /// The states kept by default. Fewer are kept when the patterns have many different
    /// characters, and the places the states hold are bounded too, so the memory stays at a
    /// few megabytes (more only for patterns that one name alone would take past that).
    static constexpr std::size_t kDefaultStateLimit = 4096;

    /// `patterns` must outlive the matcher. `stateLimit` is raised to what one name can need.
    explicit PatternMatcher(const PatternSet& patterns,
                            std::size_t stateLimit = kDefaultStateLimit);

    /// The indices of the patterns that the name matches, ascending; valid until the next call.
    std::span<const std::uint32_t> match(std::string_view name);

private:
    struct State {
        // The places besides the permanent ones, sorted; the key in known_.
        const std::vector<std::uint32_t>* places = nullptr;
        // Into accepted_: the patterns matched by a name with a "." that ends here, then those
        // matched by a name without one.
        std::uint32_t dottedBegin = 0;
        std::uint32_t undottedBegin = 0;
        std::uint32_t undottedEnd = 0;
    };
    struct PlacesHash {
        std::size_t operator()(const std::vector<std::uint32_t>& places) const;
    };

    void reset();
    std::int32_t stateOf(std::vector<std::uint32_t>&& places);
    std::int32_t follow(std::int32_t state, std::uint32_t characterClass);

    const PatternSet& patterns_;
    std::size_t stateLimit_;
    std::size_t placeLimit_;
    std::size_t storedPlaces_ = 0;
    std::uint32_t classCount_;
    std::vector<State> states_;
    std::unordered_map<std::vector<std::uint32_t>, std::int32_t, PlacesHash> known_;
    // Per state and class, the next state; -1 while not yet made.
    std::vector<std::int32_t> next_;
    std::vector<std::uint32_t> accepted_;
    std::int32_t start_ = 0;
    std::int32_t dead_ = 0;
    // Scratch of follow(): the places reached, and which are marked for this step.
    std::vector<std::uint32_t> reached_;
    std::vector<std::uint32_t> ends_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t mark_ = 0;
};

}  // namespace korvane
