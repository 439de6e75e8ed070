#pragma once

// The message check of a death test (EXPECT_EXIT / EXPECT_DEATH) as an extended regular expression
// searched in the child's standard error, with the same meaning on every platform: GoogleTest's
// own matcher knows only a small subset of regular expressions on Windows (no brackets, no groups).
// As with POSIX regular expressions, "." also matches a line end.
//
//     EXPECT_EXIT(Crash(), testing::ExitedWithCode(3), Testing::StderrMatches("crash: exception 0x[0-9a-f]+"));

#include <gmock/gmock.h>

#include <memory>
#include <regex>
#include <string>

namespace Testing {

inline ::testing::Matcher<const std::string&> StderrMatches(const std::string& pattern) {
    auto expression = std::make_shared<const std::regex>(pattern, std::regex::extended);
    return ::testing::Truly([expression](const std::string& text) { return std::regex_search(text, *expression); });
}

}  // namespace Testing
