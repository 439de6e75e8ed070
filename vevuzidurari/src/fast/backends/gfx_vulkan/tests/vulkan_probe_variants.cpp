// The support probe under the switches and drivers that CTest sets per process (see the folder's
// CMakeLists.txt): lavapipe only, PORT_NO_VULKAN, a loader pointed at no driver, and a display that
// does not answer. Whether a failure lasts decides whether the window gives up the player's choice.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fast/VulkanSupport.h"
#include "testing/LogCapture.h"

namespace {

// The probe's own lines on standard error (SDL and the loader may add lines of theirs).
std::string ProbeOutput(bool* supported, Fast::VulkanCheck* check = nullptr) {
    testing::internal::CaptureStderr();
    const Fast::VulkanCheck found = Fast::Vulkan_Check();
    *supported = found.usable;
    if (check != nullptr) {
        *check = found;
    }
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
    EXPECT_TRUE(Fast::Vulkan_Check().lasting);
}

// No display to start SDL's video on (after the wait for a busy one): not Vulkan's fault, so the
// next start may do better.
TEST(Probe, NoDisplay) {
    bool supported = true;
    Fast::VulkanCheck check;
    const std::string out = ProbeOutput(&supported, &check);
    EXPECT_FALSE(supported);
    EXPECT_EQ(out.rfind("[vulkan] driver check: not available for now (the display did not answer: ", 0), 0u) << out;
    EXPECT_FALSE(check.lasting);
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
    EXPECT_TRUE(Fast::Vulkan_Check().lasting);
}

}  // namespace
