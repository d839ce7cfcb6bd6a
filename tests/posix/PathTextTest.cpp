// The trailing-slash trim: a folder named with or without its final slashes, the root kept.
#include <gtest/gtest.h>

#include <string>

#include "posix/PathText.h"

namespace korvane {
namespace {

TEST(PathTextTest, WithoutTrailingSlashesKeepsTheRoot) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"/", "/"},
        {"///", "/"},
        {"/home/", "/home"},
        {"/home//", "/home"},
        {"/home", "/home"},
        {"a/b/", "a/b"},
        {"a//b", "a//b"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(withoutTrailingSlashes(test.path), test.expected) << test.path;
}

}  // namespace
}  // namespace korvane
