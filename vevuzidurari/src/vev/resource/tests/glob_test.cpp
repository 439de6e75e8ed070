/*
 * Runs GlobMatch over a table of pattern, text and expected result, and prints both strings when a
 * case fails.
 */
#include <gtest/gtest.h>

#include "vev/resource/archive/Archive.h"

TEST(GlobMatch, Cases) {
    struct Case {
        const char* pattern;
        const char* text;
        bool expected;
    };
    // A star may match nothing and also crosses slashes, and matching is case-sensitive. A ] right
    // after [ is a set member, an unclosed [ is literal text, and [!a] still needs one character,
    // so it fails on empty text.
    const Case cases[] = {
        {"textures/*", "textures/a/b.png", true},
        {"*.json", "x/y.json", true},
        {"*.json", "x/y.json5", false},
        {"?", "", false},
        {"?", "a", true},
        {"[!a]", "b", true},
        {"[!a]", "a", false},
        {"[!a]", "", false},
        {"[]x]", "]", true},
        {"[]x]", "x", true},
        {"[a-c]?", "b1", true},
        {"[a-c]?", "d1", false},
        {"[a-]", "-", true},
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"[abc", "[abc", true},
        {"[abc", "a", false},
        {"abc", "ABC", false},
        {"", "", true},
        {"", "a", false},
        {"**a", "bba", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*", "", true},
        {"a*", "a/b/c", true},
        {"*/b?.txt", "dir/sub/b1.txt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vev::GlobMatch(c.pattern, c.text), c.expected) << "'" << c.pattern << "' on '" << c.text << "'";
    }
}
