// The process section's list of the environment, in the same form on every platform and run under
// Wine by the Windows build too: what is set is listed once with its UTF-8 value, what was removed
// no more, and every entry is a variable (a name, then "=").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vev/platform/Platform.h"

namespace {

namespace Platform = Vev::Platform;

TEST(PortableEnvironment, TheEntriesListEachVariableSetWithItsUtf8ValueAndNoneRemoved) {
    const std::string name = "NORVANE_PLATFORM_ENTRIES_TEST";
    const std::string value = "Spielst\xC3\xA4nde \xC3\xA9 \xE5\xAD\x98\xE6\xA1\xA3";
    const auto named = [&](const std::string& entry) { return entry.rfind(name + "=", 0) == 0; };
    Platform::SetEnvironment(name.c_str(), value.c_str());
    std::vector<std::string> entries = Platform::EnvironmentEntries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), name + "=" + value), 1);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), named), 1);
    for (const std::string& entry : entries) {
        EXPECT_NE(entry.find('=', 1), std::string::npos) << entry;
    }
    Platform::SetEnvironment(name.c_str(), nullptr);
    entries = Platform::EnvironmentEntries();
    EXPECT_FALSE(entries.empty());
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), named), 0);
}

}  // namespace
