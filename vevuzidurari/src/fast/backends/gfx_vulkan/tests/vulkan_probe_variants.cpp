// The support probe under the switches and drivers that CTest sets per process (see the folder's
// CMakeLists.txt): lavapipe only, PORT_NO_VULKAN, and a loader pointed at no driver.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fast/VulkanSupport.h"
#include "testing/LogCapture.h"

namespace {

// The probe's own lines on standard error (SDL and the loader may add lines of theirs).
std::string ProbeOutput(bool* supported) {
    testing::internal::CaptureStderr();
    *supported = Fast::Vulkan_IsSupported();
    std::istringstream all(testing::internal::GetCapturedStderr());
    std::string lines;
    for (std::string line; std::getline(all, line);) {
        if (line.rfind("[vulkan]", 0) == 0) {
            lines += line + "\n";
        }
    }
    return lines;
}

TEST(Probe, Available) {
    bool supported = false;
    std::string out = ProbeOutput(&supported);
    EXPECT_TRUE(supported);
    EXPECT_EQ(out, "[vulkan] driver check: available (1 devices)\n");
    // The probe leaves nothing behind: a second run answers the same.
    EXPECT_EQ(ProbeOutput(&supported), out);
}

TEST(Probe, SwitchedOff) {
    bool supported = true;
    EXPECT_EQ(ProbeOutput(&supported), "");  // not even the self-test line
    EXPECT_FALSE(supported);
}

TEST(Probe, NoDriver) {
    Testing::LogCapture log;
    bool supported = true;
    std::string out = ProbeOutput(&supported);
    EXPECT_FALSE(supported);
    EXPECT_EQ(out.rfind("[vulkan] driver check: not available (", 0), 0u) << out;
    // Why it cannot, in the log where a player reads it: a warning once, the next checks at the
    // info level.
    ProbeOutput(&supported);
    EXPECT_EQ(log.Count("[warning] Vulkan cannot be used here ("), 1u) << log.Text();
    EXPECT_EQ(log.Count("[info] Vulkan: no driver with a device ("), 1u) << log.Text();
}

}  // namespace
