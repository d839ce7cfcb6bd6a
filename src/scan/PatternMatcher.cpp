/*
 * Runs a PatternSet as a deterministic automaton that is built as names need it. Each state is a
 * sorted set of non-permanent places; stateOf interns the set through known_ and stores the
 * patterns it accepts in accepted_. follow works out one transition the first time a state meets a
 * character class and caches it in next_. match walks a name's characters (ASCII bytes through
 * classOfAscii, others decoded and folded) and returns the final state's stored range. Before a
 * name, reset drops everything when that name could pass the state or place bounds.
 */
#include "scan/PatternMatcher.h"

#include <algorithm>

#include "posix/Utf8.h"

namespace korvane {
namespace {

// A name holds at most this many characters (NAME_MAX bytes), so a match makes at most this
// many new states.
constexpr std::size_t kMaxNameCharacters = 255;
// The places the kept states may hold together (4 bytes each), unless one name needs more.
constexpr std::size_t kPlaceLimit = std::size_t{1} << 20;
// The transitions the kept states may have together (4 bytes each): patterns with many
// different characters keep fewer states.
constexpr std::size_t kTransitionLimit = std::size_t{1} << 20;

}  // namespace

std::size_t PatternMatcher::PlacesHash::operator()(const std::vector<std::uint32_t>& places) const {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::uint32_t place : places) {
        hash = (hash ^ place) * 0x100000001B3ull;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// Each state owns classCount transitions, so many classes mean fewer states: with 1000 classes the
// limit is min(4096, 1048576 / 1000) = 1048. It is never below 512, so after a reset one name of
// 255 characters still fits.
PatternMatcher::PatternMatcher(const PatternSet& patterns, std::size_t stateLimit)
    : patterns_(patterns),
      stateLimit_(std::max(std::min(stateLimit, kTransitionLimit / patterns.classCount()),
                           2 * kMaxNameCharacters + 2)),
      placeLimit_(std::max(kPlaceLimit, 2 * (kMaxNameCharacters + 1) * patterns.places().size())),
      classCount_(patterns.classCount()),
      marks_(patterns.places().size(), 0) {
    reset();
}

void PatternMatcher::reset() {
    states_.clear();
    known_.clear();
    next_.clear();
    accepted_.clear();
    storedPlaces_ = 0;
    // With permanent places no state is dead: the empty set still holds them.
    dead_ = patterns_.hasPermanentPlaces() ? -1 : stateOf({});
    start_ = stateOf(std::vector<std::uint32_t>(patterns_.startPlaces()));
}

// Interns a place set, so a set seen before gets its old id. State keeps a pointer to the map's
// key, which stays valid because unordered_map elements do not move on rehash.
std::int32_t PatternMatcher::stateOf(std::vector<std::uint32_t>&& places) {
    if (const auto found = known_.find(places); found != known_.end()) {
        return found->second;
    }
    const auto id = static_cast<std::int32_t>(states_.size());
    const auto entry = known_.emplace(std::move(places), id).first;
    State state;
    state.places = &entry->first;
    // The accepted patterns in order twice: those a name with a "." may match, then all.
    const std::vector<PatternSet::Place>& all = patterns_.places();
    // Gathers the set's End places and the permanent End places, both ascending, and merges them,
    // so the accepted patterns come out in ascending pattern order. No place is in both, since
    // follow leaves permanent places out.
    ends_.clear();
    for (const std::uint32_t place : entry->first) {
        if (all[place].expects == PatternSet::Expects::End) {
            ends_.push_back(place);
        }
    }
    const std::vector<std::uint32_t>& permanentEnds = patterns_.permanentEnds();
    ends_.insert(ends_.end(), permanentEnds.begin(), permanentEnds.end());
    std::inplace_merge(ends_.begin(),
                       ends_.end() - static_cast<std::ptrdiff_t>(permanentEnds.size()),
                       ends_.end());
    // With a dot, patterns that require no dot are skipped. E.g. End places of pattern 2 (requires
    // no dot) and pattern 5 give [5] for dotted names and [2, 5] otherwise.
    const auto accept = [&](bool withDot) {
        for (const std::uint32_t place : ends_) {
            const std::uint32_t pattern = all[place].pattern;
            if (!withDot || !patterns_.requiresNoDot(pattern)) {
                accepted_.push_back(pattern);
            }
        }
    };
    state.dottedBegin = static_cast<std::uint32_t>(accepted_.size());
    accept(true);
    state.undottedBegin = static_cast<std::uint32_t>(accepted_.size());
    accept(false);
    state.undottedEnd = static_cast<std::uint32_t>(accepted_.size());
    storedPlaces_ += entry->first.size();
    states_.push_back(state);
    // The new state starts with one unknown transition per class.
    next_.resize(next_.size() + classCount_, -1);
    return id;
}

std::int32_t PatternMatcher::follow(std::int32_t state, std::uint32_t characterClass) {
    std::int32_t& known = next_[static_cast<std::size_t>(state) * classCount_ + characterClass];
    if (known >= 0) {
        return known;
    }
    // Bumping mark_ starts a fresh step without clearing marks_: a place counts as reached only
    // while its mark equals mark_.
    ++mark_;
    reached_.clear();
    const std::vector<PatternSet::Place>& all = patterns_.places();
    // Adds a place once and skips permanent places, which every state holds implicitly. Reaching a
    // star also reaches the place after it; that place exists because each pattern ends with an
    // End place.
    const auto reach = [&](std::uint32_t place) {
        if (marks_[place] == mark_ || patterns_.isPermanent(place)) {
            return;
        }
        marks_[place] = mark_;
        reached_.push_back(place);
        if (all[place].expects == PatternSet::Expects::Star && marks_[place + 1] != mark_) {
            marks_[place + 1] = mark_;
            reached_.push_back(place + 1);
        }
    };
    for (const std::uint32_t place : *states_[static_cast<std::size_t>(state)].places) {
        const PatternSet::Place& at = all[place];
        switch (at.expects) {
            // A star stays on any character, "?" moves on, and a character place moves on only on
            // its own class.
            case PatternSet::Expects::Star:
                reach(place);
                break;
            case PatternSet::Expects::AnyOne:
                reach(place + 1);
                break;
            case PatternSet::Expects::Character:
                if (at.characterClass == characterClass &&
                    characterClass != PatternSet::kOtherClass) {
                    reach(place + 1);
                }
                break;
            case PatternSet::Expects::End:
                break;
        }
    }
    // The moves of the permanent places on this class are shared by every state, so they come
    // precomputed.
    for (const std::uint32_t place : patterns_.permanentSteps(characterClass)) {
        reach(place);
    }
    // Sorting makes the same set give the same key in known_, whatever order the places were
    // reached in.
    std::vector<std::uint32_t> places(reached_);
    std::sort(places.begin(), places.end());
    const std::int32_t next = stateOf(std::move(places));
    // stateOf may have grown next_: look the entry up again.
    next_[static_cast<std::size_t>(state) * classCount_ + characterClass] = next;
    return next;
}

std::span<const std::uint32_t> PatternMatcher::match(std::string_view name) {
    // Resets when a name could need more room than is left, since each of up to 255 characters can
    // add one state holding up to every place. E.g. with a limit of 4096 and 3842 states kept,
    // 3842 + 255 > 4096, so it resets.
    if (states_.size() + kMaxNameCharacters > stateLimit_ ||
        storedPlaces_ + kMaxNameCharacters * patterns_.places().size() > placeLimit_) {
        reset();
    }
    std::int32_t state = start_;
    bool dot = false;
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        std::uint32_t characterClass;
        // Only ASCII bytes are checked for "."; multi-byte characters are decoded, folded and
        // looked up, and ones no pattern holds get kOtherClass.
        if (byte < 0x80) {
            characterClass = patterns_.classOfAscii(byte);
            dot = dot || byte == '.';
            ++at;
        } else {
            const utf8::Unit unit = utf8::decode(name, at);
            characterClass = patterns_.classOfFolded(foldUnit(unit.value));
            at += unit.length;
        }
        // The cached transition is tried inline, so follow runs only the first time.
        const std::int32_t known =
            next_[static_cast<std::size_t>(state) * classCount_ + characterClass];
        state = known >= 0 ? known : follow(state, characterClass);
        // The empty set with no permanent places can reach nothing more, so the rest of the name
        // is skipped.
        if (state == dead_) {
            return {};
        }
    }
    const State& end = states_[static_cast<std::size_t>(state)];
    // The span points into accepted_, which later states may reallocate and a reset clears.
    if (dot) {
        return {accepted_.data() + end.dottedBegin, end.undottedBegin - end.dottedBegin};
    }
    return {accepted_.data() + end.undottedBegin, end.undottedEnd - end.undottedBegin};
}

}  // namespace korvane
