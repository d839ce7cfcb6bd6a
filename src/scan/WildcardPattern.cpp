// File-name patterns: compiled once, with quick paths for the common shapes ("*.ext",
// an exact name, "name*") and a general matcher for the rest.
#include "scan/WildcardPattern.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>

#include "posix/Utf8.h"

namespace korvane {
namespace {

constexpr std::uint32_t kStar = kPatternStar;
constexpr std::uint32_t kAnyOne = kPatternAnyOne;

/// A character-type locale with Unicode case mapping, opened once; null when none exists,
/// and then only ASCII letters fold.
locale_t foldingLocale() {
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (locale_t opened = ::newlocale(LC_CTYPE_MASK, name, locale_t{})) {
                return opened;
            }
        }
        return locale_t{};
    }();
    return locale;
}

// Adds the fixed gap between 'A' and 'a' only to 'A' through 'Z', so "README" folds to "readme";
// any other byte passes through unchanged, including any byte of 0x80 or above.
inline unsigned char foldAscii(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

/// Whether the bytes are all ASCII and equal the folded ASCII literal when folded.
inline bool equalsFoldedAscii(const char* bytes, std::string_view literal) {
    // Reads literal.size() bytes from `bytes`, so the caller must already have checked that the
    // name holds that many; only the name side is folded here, so the literal must arrive folded.
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80 || foldAscii(byte) != static_cast<unsigned char>(literal[i])) {
            return false;
        }
    }
    return true;
}

inline bool allAscii(const char* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count,
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// Three paths: ASCII folds through foldAscii, a unit at or above utf8::kInvalidByteBase is
// returned as is so a stray byte only ever equals itself, and any other code point goes to
// towlower_l in the folding locale.
std::uint32_t foldUnit(std::uint32_t unit) {
    if (unit < 0x80) {
        return foldAscii(static_cast<unsigned char>(unit));
    }
    if (unit >= utf8::kInvalidByteBase) {
        return unit;
    }
    const locale_t locale = foldingLocale();
    if (locale == locale_t{}) {
        return unit;
    }
    return static_cast<std::uint32_t>(::towlower_l(static_cast<wint_t>(unit), locale));
}

WildcardPattern::WildcardPattern(std::string_view pattern) : text_(pattern) {
    // Checked before the trailing-dot rule, so "*.*" keeps requireNoDot_ false and units_ empty,
    // and it accepts names both with and without a dot.
    if (pattern == "*.*") {
        kind_ = Kind::All;
        return;
    }
    // The final dot becomes a flag instead of a unit: "abc." compiles as "abc" and also refuses
    // any name holding a dot, and "*." compiles to a lone star.
    if (!pattern.empty() && pattern.back() == '.') {
        requireNoDot_ = true;
        pattern.remove_suffix(1);
    }
    for (std::size_t at = 0; at < pattern.size();) {
        const utf8::Unit unit = utf8::decode(pattern, at);
        at += unit.length;
        if (unit.value == '*') {
            // Adjacent stars collapse, so "a**b" compiles as a, star, b; the star count used to
            // pick a kind below then reflects real stars only.
            if (units_.empty() || units_.back() != kStar) {
                units_.push_back(kStar);
            }
        } else if (unit.value == '?') {
            units_.push_back(kAnyOne);
        } else {
            // Literal characters are folded once here, so matching only folds the name side.
            units_.push_back(foldUnit(unit.value));
        }
    }

    // A lone star is All; any "?" or two stars needs General; no star is Exact, so an empty
    // pattern is Exact with an empty literal; a single leading star is Suffix ("*.txt"), a single
    // trailing star is Prefix ("log*"), and a single inner star ("a*b") falls to General.
    const auto stars = std::count(units_.begin(), units_.end(), kStar);
    const bool anyOne = std::find(units_.begin(), units_.end(), kAnyOne) != units_.end();
    if (units_.size() == 1 && stars == 1) {
        kind_ = Kind::All;
    } else if (anyOne || stars > 1) {
        kind_ = Kind::General;
    } else if (stars == 0) {
        kind_ = Kind::Exact;
    } else if (units_.front() == kStar) {
        kind_ = Kind::Suffix;
    } else if (units_.back() == kStar) {
        kind_ = Kind::Prefix;
    } else {
        kind_ = Kind::General;
    }
    // The literal part, without its star, is copied byte for byte; the first unit at 0x80 or above
    // clears literalIsAscii_, which sends every match for this pattern to matchesGeneral.
    if (kind_ == Kind::Exact || kind_ == Kind::Prefix || kind_ == Kind::Suffix) {
        literalIsAscii_ = true;
        for (const std::uint32_t unit : units_) {
            if (unit == kStar) {
                continue;
            }
            if (unit >= 0x80) {
                literalIsAscii_ = false;
                break;
            }
            asciiLiteral_ += static_cast<char>(unit);
        }
    }
}

std::vector<std::uint32_t> WildcardPattern::units() const {
    // A pattern of a lone "*" keeps its star in units_; only "*.*" leaves it empty, and this gives
    // callers the same single star for both.
    if (kind_ == Kind::All && units_.empty()) {
        return {kStar};  // "*.*"
    }
    return units_;
}

bool WildcardPattern::matches(std::string_view name) const {
    if (kind_ == Kind::All) {
        return !requireNoDot_ || std::memchr(name.data(), '.', name.size()) == nullptr;
    }
    // The dot test runs on raw bytes; '.' is ASCII and never appears inside a valid multibyte
    // UTF-8 sequence.
    if (requireNoDot_ && std::memchr(name.data(), '.', name.size()) != nullptr) {
        return false;
    }
    if (kind_ != Kind::General && literalIsAscii_) {
        return matchesLiteral(name);
    }
    return matchesGeneral(name);
}

bool WildcardPattern::matchesLiteral(std::string_view name) const {
    // Only a non-ASCII character can fold to an ASCII letter (the Kelvin sign to "k"), so a
    // region of ASCII bytes is decided here and any other goes to the general matcher.
    const std::size_t size = asciiLiteral_.size();
    switch (kind_) {
        case Kind::Suffix:
            // A name with fewer bytes than the literal cannot match even through folding, since a
            // non-ASCII character takes at least two bytes. For "*.txt" and "Notes.TXT", the last
            // four bytes ".TXT" fold to ".txt" and match without decoding.
            if (name.size() < size) {
                return false;
            }
            if (allAscii(name.data() + name.size() - size, size)) {
                return equalsFoldedAscii(name.data() + name.size() - size, asciiLiteral_);
            }
            break;
        case Kind::Prefix:
            if (name.size() < size) {
                return false;
            }
            if (allAscii(name.data(), size)) {
                return equalsFoldedAscii(name.data(), asciiLiteral_);
            }
            break;
        case Kind::Exact:
            // Byte lengths are compared only after the name is known to be ASCII, because a
            // multibyte character that folds to an ASCII letter makes unequal lengths no proof of
            // a mismatch.
            if (allAscii(name.data(), name.size())) {
                return name.size() == size && equalsFoldedAscii(name.data(), asciiLiteral_);
            }
            break;
        default:
            break;
    }
    return matchesGeneral(name);
}

// p indexes pattern units and n is a byte offset into the name. Only the latest star is remembered
// for retries. For "a*c" against "abc": 'a' matches; the star records starP=1 and starN=1; 'c'
// fails on 'b', so the star takes 'b' and n=2; 'c' matches and p reaches count.
bool WildcardPattern::matchesGeneral(std::string_view name) const {
    const std::size_t count = units_.size();
    std::size_t p = 0;
    std::size_t n = 0;
    // count is never a valid unit index, so it serves as the mark for no star.
    std::size_t starP = count;  // no star seen yet
    std::size_t starN = 0;
    while (n < name.size()) {
        const utf8::Unit unit = utf8::decode(name, n);
        if (p < count && (units_[p] == kAnyOne || units_[p] == foldUnit(unit.value))) {
            ++p;
            n += unit.length;
        } else if (p < count && units_[p] == kStar) {
            // A star first takes no characters; n stays put, so the unit after the star is tried
            // against the same character.
            starP = p++;
            starN = n;
        } else if (starP != count) {
            // Let the last star take one more character and try again after it.
            p = starP + 1;
            // starN advances by a whole decoded character, so a star never splits a multibyte
            // sequence.
            starN += utf8::decode(name, starN).length;
            n = starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest: for "log*" against "log", the name ends at p=3, and
    // skipping the star reaches count.
    while (p < count && units_[p] == kStar) {
        ++p;
    }
    return p == count;
}

}  // namespace korvane
