// The compiled patterns against the patterns one by one: which patterns a name matches, in
// order, on a table and on seeded random patterns and names, also when the matcher has to drop
// its states again and again.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scan/PatternMatcher.h"
#include "scan/PatternSet.h"
#include "scan/WildcardPattern.h"

namespace korvane {
namespace {

std::vector<WildcardPattern> compile(const std::vector<std::string>& texts) {
    std::vector<WildcardPattern> patterns;
    for (const std::string& text : texts) {
        patterns.emplace_back(text);
    }
    return patterns;
}

/// What the patterns one by one say: the indices of those that match, ascending.
std::vector<std::uint32_t> oneByOne(const std::vector<WildcardPattern>& patterns,
                                    const std::string& name) {
    std::vector<std::uint32_t> matched;
    for (std::size_t index = 0; index < patterns.size(); ++index) {
        if (patterns[index].matches(name)) {
            matched.push_back(static_cast<std::uint32_t>(index));
        }
    }
    return matched;
}

std::vector<std::uint32_t> together(PatternMatcher& matcher, const std::string& name) {
    const std::span<const std::uint32_t> matched = matcher.match(name);
    return {matched.begin(), matched.end()};
}

TEST(PatternMatcherTest, NamesEveryMatchingPatternInOrder) {
    const std::vector<WildcardPattern> patterns =
        compile({"*.tmp", "*.TMP", "*.*", "*.", "a*", "?.tmp", "file.txt", "*.tar.gz", "*~",
                 "a*b*c", "*.\xC3\x84", "*.k", "x?", "", "*.*.", "*", "."});
    const PatternSet set(patterns);
    PatternMatcher matcher(set);
    const struct {
        std::string name;
        std::vector<std::uint32_t> matched;
    } cases[] = {
        {"a.tmp", {0, 1, 2, 4, 5, 15}},  {"B.TMP", {0, 1, 2, 5, 15}},
        {"README", {2, 3, 15}},          {"abc", {2, 3, 4, 9, 15}},
        {"FILE.TXT", {2, 6, 15}},        {"x.TAR.GZ", {2, 7, 15}},
        {"notes~", {2, 3, 8, 15}},       {"x.\xC3\xA4", {2, 10, 15}},
        {"x.\xE2\x84\xAA", {2, 11, 15}},  // the Kelvin sign folds to "k"
        {"x\xFF", {2, 3, 12, 15}},       {"x\xC3\xA9", {2, 3, 12, 15}},
        {"ab.tmp.bak", {2, 4, 15}},      {"\xFF\xFE.tmp", {0, 1, 2, 15}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(together(matcher, c.name), c.matched) << "name \"" << c.name << "\"";
        EXPECT_EQ(together(matcher, c.name), oneByOne(patterns, c.name)) << c.name;
    }
}

TEST(PatternMatcherTest, NoPatternsMatchNothing) {
    const PatternSet set({});
    PatternMatcher matcher(set);
    EXPECT_TRUE(matcher.match("a.tmp").empty());
    EXPECT_TRUE(matcher.match("").empty());
}

/// Pieces of patterns and names: letters in both cases, dots, wildcards, characters beyond
/// ASCII that fold (also to ASCII), and bytes that are not valid UTF-8.
const std::vector<std::string> kPieces = {
    "a",        "A",  "b",    "k",    "K",        ".",        ".",
    "*",        "*",  "?",    "~",    "\xC3\xA9", "\xC3\x89", "\xE2\x84\xAA",
    "\xC4\xB0", "i",  "\xFF", "\xC3", "\x80",     "\xE2\x82", "tmp",
    ".TMP",     "*.*"};

std::string randomText(std::mt19937& random, std::size_t maxPieces) {
    std::string text;
    const std::size_t count = random() % (maxPieces + 1);
    for (std::size_t i = 0; i < count; ++i) {
        text += kPieces[random() % kPieces.size()];
    }
    return text;
}

void compareOnRandomSets(std::size_t stateLimit) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> texts;
        const std::size_t count = 1 + random() % 12;
        for (std::size_t i = 0; i < count; ++i) {
            texts.push_back(randomText(random, 5));
        }
        const std::vector<WildcardPattern> patterns = compile(texts);
        const PatternSet set(patterns);
        PatternMatcher matcher(set, stateLimit);
        for (int n = 0; n < 300; ++n) {
            const std::string name = randomText(random, 8);
            ASSERT_EQ(together(matcher, name), oneByOne(patterns, name))
                << "round " << round << ", name \"" << name << "\"";
        }
    }
}

TEST(PatternMatcherTest, AgreesWithThePatternsOneByOneOnRandomNames) {
    compareOnRandomSets(PatternMatcher::kDefaultStateLimit);
}

TEST(PatternMatcherTest, AgreesWhenItsStatesAreDroppedOften) {
    compareOnRandomSets(0);  // the least it keeps: it drops them every few names
}

TEST(PatternMatcherTest, ManyPatternsAgreeOnLongNames) {
    std::mt19937 random(7);
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        texts.push_back(randomText(random, 6));
    }
    const std::vector<WildcardPattern> patterns = compile(texts);
    const PatternSet set(patterns);
    PatternMatcher matcher(set, 0);
    for (int n = 0; n < 2000; ++n) {
        const std::string name = randomText(random, 60);
        ASSERT_EQ(together(matcher, name), oneByOne(patterns, name)) << "name \"" << name << "\"";
    }
}

}  // namespace
}  // namespace korvane
