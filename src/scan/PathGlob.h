// A glob over whole paths, for the paths a walk leaves out: "*" stands for any run of
// characters but "/", "?" for one character but "/", "[...]" for one character of a set
// ("[!...]" or "[^...]" for one not in it; ranges as "a-z"; never "/"), "**" for any run of
// characters, "/" included, and "\" takes the next character as it is. Letter case counts.
// A glob is compiled to a small automaton whose progress can be kept at a folder, so a name in
// that folder costs only its own characters.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

/// A longer glob is cut to this many steps, the last one "**": it then matches more paths,
/// never fewer, which for a path to leave is the safe side.
inline constexpr std::size_t kMostGlobSteps = 127;

class PathGlob {
public:
    /// How far a match has come: the steps of the glob that the text so far can have passed.
    class Progress {
    public:
        bool none() const { return words_[0] == 0 && words_[1] == 0; }
        bool operator==(const Progress&) const = default;

    private:
        friend class PathGlob;
        bool has(std::size_t state) const { return (words_[state / 64] >> (state % 64)) & 1u; }
        void add(std::size_t state) { words_[state / 64] |= std::uint64_t{1} << (state % 64); }

        std::array<std::uint64_t, 2> words_{};
    };

    explicit PathGlob(std::string_view text);

    /// The progress before any text.
    Progress start() const;
    /// The progress after `text` follows what `progress` had read; none() when no text that
    /// goes on can match any more.
    Progress advance(Progress progress, std::string_view text) const;
    /// Whether the text read so far matches the whole glob.
    bool complete(const Progress& progress) const { return progress.has(steps_.size()); }

    bool matches(std::string_view path) const { return complete(advance(start(), path)); }
    /// Whether the glob ends in "**", so that whatever follows a match matches too.
    bool endsWithAnyText() const { return !steps_.empty() && steps_.back().kind == Kind::AnyText; }
    /// The bytes a matching text can end with.
    std::bitset<256> lastBytes() const;

    /// What a name does to a progress when it holds none of the bytes that move it: only the
    /// stars' places stay, whatever the name. A walk's folders mostly leave a glob such as
    /// "**/node_modules/**" in one such progress, so a name costs a test of its bytes there
    /// instead of a step per character.
    struct Idle {
        Progress progress;        ///< the progress it is about
        std::bitset<256> moving;  ///< the bytes that move some place of it other than a star's
        Progress afterName;       ///< after a name (not empty) without those bytes
        bool completeAfterName = false;
        Progress afterNameAndSlash;  ///< after such a name and a "/"
        bool completeAfterNameAndSlash = false;
    };
    Idle idleOf(const Progress& progress) const;
    /// The progress a glob that starts with "**" (or "*/") keeps at folder after folder, when
    /// one is reached from the root through names that do not move it; none otherwise.
    Progress steadyAtFolders() const;

private:
    enum class Kind : std::uint8_t { Character, AnyCharacter, Set, NegatedSet, Star, AnyText };
    struct Step {
        Kind kind;
        char character = 0;
        std::uint16_t set = 0;  ///< index into sets_ for Set and NegatedSet
    };

    /// Adds the states that steps which may match nothing lead on to.
    void close(Progress& progress) const;
    bool stepTakes(const Step& step, unsigned char c) const;
    /// Reads a set from text[at] (just past "["); false when it has no closing "]".
    bool readSet(std::string_view text, std::size_t& at);

    std::vector<Step> steps_;
    std::vector<std::bitset<256>> sets_;
};

}  // namespace korvane
