// The path glob's automaton: state i means the first i steps are passed; a run of stars is one
// step that may stay where it is, so a match costs the characters times the few states alive.
#include "scan/PathGlob.h"

#include <bit>

namespace korvane {

// Turns the text into steps left to right: one per character, set or run of stars. E.g. "a?*.c"
// gives Character a, AnyCharacter, Star, Character ".", Character c, with end state 5.
PathGlob::PathGlob(std::string_view text) {
    // Keeps two star steps from standing side by side: a Star followed by "**" becomes AnyText,
    // and AnyText followed by "*" stays AnyText. The cut at the end of the constructor can put
    // "**" right after a star.
    const auto addStar = [&](Kind kind) {
        // "**" next to "*" matches what "**" alone does.
        if (!steps_.empty() &&
            (steps_.back().kind == Kind::Star || steps_.back().kind == Kind::AnyText)) {
            if (kind == Kind::AnyText) {
                steps_.back().kind = Kind::AnyText;
            }
            return;
        }
        steps_.push_back({kind});
    };
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at++];
        if (c == '*') {
            // Two or more stars in a row ("**", "***") make AnyText, and one alone makes Star; the
            // loop then skips the rest of the run.
            const bool crossesFolders = at < text.size() && text[at] == '*';
            while (at < text.size() && text[at] == '*') {
                ++at;
            }
            addStar(crossesFolders ? Kind::AnyText : Kind::Star);
        } else if (c == '?') {
            steps_.push_back({Kind::AnyCharacter});
        } else if (c == '[' && readSet(text, at)) {
            // readSet added the step
        } else if (c == '\\' && at < text.size()) {
            steps_.push_back({Kind::Character, text[at++]});
        } else {
            // Also reached by a "[" that readSet could not close, which leaves `at` unchanged so
            // the rest is read as plain characters, and by a "\" that ends the text.
            steps_.push_back({Kind::Character, c});
        }
    }
    // States run from 0 to steps_.size() and Progress holds 128 bits, so at most 127 steps fit.
    // E.g. 200 steps are cut to 126 and "**" is added, giving 127 (or 126 if step 125 was a star
    // it merges into).
    if (steps_.size() > kMostGlobSteps) {
        steps_.resize(kMostGlobSteps - 1);
        addStar(Kind::AnyText);
    }
}

// Reads up to the closing "]", gathering members in a bitset; `at` moves past "]" only on success.
// A "]" right after "[" or "[!" is a member, as in "[]a]".
bool PathGlob::readSet(std::string_view text, std::size_t& at) {
    std::bitset<256> members;
    std::size_t i = at;
    const bool negated = i < text.size() && (text[i] == '!' || text[i] == '^');
    if (negated) {
        ++i;
    }
    const auto take = [&]() {
        // Inside a set, "\" makes the next character a member as it is, so "[\]]" holds "]".
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        }
        return static_cast<unsigned char>(text[i++]);
    };
    for (bool first = true; i < text.size(); first = false) {
        if (text[i] == ']' && !first) {
            at = i + 1;
            sets_.push_back(members);
            steps_.push_back({negated ? Kind::NegatedSet : Kind::Set, 0,
                              static_cast<std::uint16_t>(sets_.size() - 1)});
            return true;
        }
        const unsigned char low = take();
        // A "-" right before "]" starts no range: in "[a-]" both "a" and "-" are members.
        if (i + 1 < text.size() && text[i] == '-' && text[i + 1] != ']') {
            ++i;
            const unsigned char high = take();
            // A reversed range such as "z-a" adds nothing, since the loop starts above its end.
            for (unsigned value = low; value <= high; ++value) {
                members.set(value);
            }
        } else {
            members.set(low);
        }
    }
    return false;  // no closing "]": the "[" stands for itself
}

// Whether a non-star step moves on c. "?", sets and negated sets never take "/"; star steps are
// handled by advance and close.
bool PathGlob::stepTakes(const Step& step, unsigned char c) const {
    switch (step.kind) {
        case Kind::Character:
            return c == static_cast<unsigned char>(step.character);
        case Kind::AnyCharacter:
            return c != '/';
        case Kind::Set:
            return c != '/' && sets_[step.set].test(c);
        case Kind::NegatedSet:
            return c != '/' && !sets_[step.set].test(c);
        case Kind::Star:
        case Kind::AnyText:
            break;
    }
    return false;
}

void PathGlob::close(Progress& progress) const {
    // In order, so a state reached through one star step is seen by the next.
    for (std::size_t state = 0; state < steps_.size(); ++state) {
        const Kind kind = steps_[state].kind;
        // A star step may match nothing, so holding its state means holding the next one too. E.g.
        // for "*a", state 0 brings in state 1.
        if ((kind == Kind::Star || kind == Kind::AnyText) && progress.has(state)) {
            progress.add(state + 1);
        }
    }
}

// For "*" this holds states 0 and 1, so the empty text is already complete.
PathGlob::Progress PathGlob::start() const {
    Progress progress;
    progress.add(0);
    close(progress);
    return progress;
}

// Moves every live state on each character at once. Star states stay where they are, other states
// move on by one when their step takes the character, and states whose step refuses it drop out.
// The closure then adds what stars lead on to.
PathGlob::Progress PathGlob::advance(Progress progress, std::string_view text) const {
    const std::size_t end = steps_.size();
    for (const char character : text) {
        // A state that is gone never comes back, so the rest of the text is skipped.
        if (progress.none()) {
            break;
        }
        const auto c = static_cast<unsigned char>(character);
        Progress next;
        for (std::size_t word = 0; word < progress.words_.size(); ++word) {
            // Visits the set bits from the lowest up; bits &= bits - 1 clears the bit just
            // handled.
            for (std::uint64_t bits = progress.words_[word]; bits != 0; bits &= bits - 1) {
                const std::size_t state =
                    word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                if (state == end) {
                    continue;  // the whole glob was matched: more text is too much
                }
                const Step& step = steps_[state];
                // A Star meeting "/" falls through to stepTakes, which refuses it, so that state
                // ends at a folder boundary while AnyText carries on.
                if (step.kind == Kind::AnyText || (step.kind == Kind::Star && c != '/')) {
                    next.add(state);
                } else if (stepTakes(step, c)) {
                    next.add(state + 1);
                }
            }
        }
        close(next);
        progress = next;
    }
    return progress;
}

// Built from the last step alone: the one character, the set's members or non-members, and all
// bytes for "?", a star or an empty glob.
std::bitset<256> PathGlob::lastBytes() const {
    std::bitset<256> bytes;
    if (steps_.empty()) {
        return bytes.set();
    }
    const Step& last = steps_.back();
    switch (last.kind) {
        case Kind::Character:
            bytes.set(static_cast<unsigned char>(last.character));
            break;
        case Kind::Set:
            bytes = sets_[last.set];
            break;
        case Kind::NegatedSet:
            bytes = ~sets_[last.set];
            break;
        case Kind::AnyCharacter:
        case Kind::Star:
        case Kind::AnyText:
            bytes.set();
            break;
    }
    // Except for a Character or "**", the last step never takes "/", so "/" is removed.
    if (last.kind != Kind::Character && last.kind != Kind::AnyText) {
        bytes.reset('/');
    }
    return bytes;
}

// Splits the live states: each non-star step adds the bytes that would move it on to `moving`, and
// each star state goes into afterName. A name holding none of those bytes (and no "/") ends every
// non-star state and leaves the star states in place.
PathGlob::Idle PathGlob::idleOf(const Progress& progress) const {
    Idle idle;
    idle.progress = progress;
    for (std::size_t state = 0; state < steps_.size(); ++state) {
        if (!progress.has(state)) {
            continue;
        }
        const Step& step = steps_[state];
        switch (step.kind) {
            case Kind::Character:
                idle.moving.set(static_cast<unsigned char>(step.character));
                break;
            case Kind::Set:
                idle.moving |= sets_[step.set];
                break;
            case Kind::NegatedSet:
                idle.moving |= ~sets_[step.set];
                break;
            case Kind::AnyCharacter:
                idle.moving.set();
                break;
            case Kind::Star:
            case Kind::AnyText:
                idle.afterName.add(state);
                break;
        }
    }
    close(idle.afterName);
    idle.completeAfterName = complete(idle.afterName);
    // Runs advance over the "/" after the name, so callers get both completion flags without
    // scanning the name.
    idle.afterNameAndSlash = advance(idle.afterName, "/");
    idle.completeAfterNameAndSlash = complete(idle.afterNameAndSlash);
    return idle;
}

PathGlob::Progress PathGlob::steadyAtFolders() const {
    Progress progress = advance(start(), "/");
    // Gives up after four rounds without a fixed point, or as soon as no state is left, and
    // returns an empty progress.
    for (int round = 0; round < 4 && !progress.none(); ++round) {
        const Progress next = idleOf(progress).afterNameAndSlash;
        if (next == progress) {
            return progress;
        }
        progress = next;
    }
    return {};
}

}  // namespace korvane
