// The keep rules' minimum age: files changed within the last N minutes, hours or days are left.
// Written as the number and its unit letter ("90m", "12h", "7d"); "0" is off.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

struct MinimumAge {
    enum class Unit : char { Minutes = 'm', Hours = 'h', Days = 'd' };

    /// 0: no minimum age.
    std::int64_t amount = 0;
    Unit unit = Unit::Hours;

    bool off() const { return amount == 0; }
    std::int64_t seconds() const { return amount * secondsPer(unit); }

    static constexpr std::int64_t secondsPer(Unit unit) {
        switch (unit) {
            case Unit::Minutes:
                return 60;
            case Unit::Hours:
                return 60 * 60;
            case Unit::Days:
                return 24 * 60 * 60;
        }
        return 60;
    }
    /// The longest age: 100 years. Past it a moment before 1970 would be asked for, and
    /// nanoseconds would not fit 64 bits much further on.
    static constexpr std::int64_t kMostSeconds = 100LL * 366 * 24 * 60 * 60;

    bool operator==(const MinimumAge&) const = default;
};

/// The age of a text "<digits><m|h|d>" or "0"; none for anything else (blanks, a sign, another
/// unit, no unit, an age longer than MinimumAge::kMostSeconds).
inline std::optional<MinimumAge> parseMinimumAge(std::string_view text) {
    if (text == "0") {
        return MinimumAge{};
    }
    if (text.size() < 2) {
        return std::nullopt;
    }
    const char unitLetter = text.back();
    if (unitLetter != 'm' && unitLetter != 'h' && unitLetter != 'd') {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(0, text.size() - 1);
    std::int64_t amount = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '-' ||
        digits.front() == '+') {
        return std::nullopt;
    }
    const MinimumAge age{amount, static_cast<MinimumAge::Unit>(unitLetter)};
    if (amount > MinimumAge::kMostSeconds / MinimumAge::secondsPer(age.unit)) {
        return std::nullopt;
    }
    return amount == 0 ? MinimumAge{} : age;
}

/// The text of an age as parseMinimumAge reads it: "0" when off.
inline std::string minimumAgeText(const MinimumAge& age) {
    if (age.off()) {
        return "0";
    }
    return std::to_string(age.amount) + static_cast<char>(age.unit);
}

}  // namespace korvane
