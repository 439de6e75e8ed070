// The Vulkan rendering API on a real window (lavapipe under Xvfb). Each test runs in its own
// process with the switches CTest sets for it (see the folder's CMakeLists.txt); without a driver
// each one skips.

#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "VulkanState.h"
#include "VulkanTestSupport.h"
#include "fast/FrameCapture.h"
#include "fast/GfxRenderingAPIVK.h"
#include "fast/Interpreter.h"
#include "fast/VulkanErrors.h"
#include "testing/LogCapture.h"
#include "vev/config/ConsoleVariable.h"

namespace {

#define VK_TEST_HARNESS(h, ...)                  \
    VkTest::Harness h{__VA_ARGS__};              \
    if (!h.Available()) {                        \
        GTEST_SKIP() << h.SkipReason();          \
    }

// The capture's B, G, R, A pixel at (x, y).
std::array<uint8_t, 4> CapturePixel(uint32_t x, uint32_t y) {
    const uint8_t* p = Fast::gFullScreenCapture.data() + 4 * (static_cast<size_t>(y) * Fast::gFullScreenCaptureWidth + x);
    return {p[0], p[1], p[2], p[3]};
}

TEST(VulkanDevice, FramesOfGuiRectanglesAreCapturedOneFrameLate) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    EXPECT_TRUE(h.api->HasDevice());
    EXPECT_STREQ(h.api->GetName(), "Vulkan");
    EXPECT_GT(h.api->GetMaxTextureSize(), 4096);
    EXPECT_TRUE(h.api->GetClipConventions().depthZeroToOne);
    EXPECT_FALSE(h.api->GetAdapterInfo().adapterName.empty());
    Fast::VulkanState& s = h.api->State();
    EXPECT_EQ(s.swapchainExtent.width, 160u);
    EXPECT_EQ(s.swapchainExtent.height, 120u);
    EXPECT_GE(s.swapchainImages.size(), 2u);

    const std::vector<VkTest::Rect> rects = {{0, 0, 80, 60, IM_COL32(255, 0, 0, 255)},
                                             {80, 0, 160, 60, IM_COL32(0, 255, 0, 255)},
                                             {0, 60, 80, 120, IM_COL32(0, 0, 255, 255)},
                                             {80, 60, 160, 120, IM_COL32(255, 255, 255, 255)}};
    std::vector<uint16_t> picture(160 * 120, 0xABCD);
    h.api->ReadFramebufferPixels(0, 160, 120, picture.data());
    EXPECT_EQ(picture[0], 0xABCD) << "nothing was captured yet";
    for (int frame = 0; frame < 120; frame++) {
        h.Frame(rects);
        h.api->ReadFramebufferPixels(0, 160, 120, picture.data());
    }
    EXPECT_EQ(s.frameIndex, 0u);  // 120 frames over three slots
    ASSERT_EQ(Fast::gFullScreenCaptureWidth, 160u);
    ASSERT_EQ(Fast::gFullScreenCaptureHeight, 120u);
    struct Probe {
        uint32_t x, y;
        std::array<uint8_t, 4> bgr;  // blue, green, red
        uint16_t rgba5551;
    };
    const Probe probes[] = {{10, 10, {0, 0, 255, 255}, 0xF801},
                            {150, 10, {0, 255, 0, 255}, 0x07C1},
                            {10, 110, {255, 0, 0, 255}, 0x003F},
                            {150, 110, {255, 255, 255, 255}, 0xFFFF}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const auto px = CapturePixel(p.x, p.y);
        EXPECT_EQ(px[0], p.bgr[0]);
        EXPECT_EQ(px[1], p.bgr[1]);
        EXPECT_EQ(px[2], p.bgr[2]);
        EXPECT_EQ(picture[p.y * 160 + p.x], p.rgba5551);
    }
    if (const char* shots = std::getenv("NORVANE_SHOT_DIR")) {
        std::filesystem::create_directories(shots);
        EXPECT_TRUE(VkTest::WritePng(std::string(shots) + "/vulkan-gui-rectangles.png", Fast::gFullScreenCapture,
                                     Fast::gFullScreenCaptureWidth, Fast::gFullScreenCaptureHeight));
    }
}

// Every reader of a frame's picture gets it (the diagnostics read after a check has read it), and
// once a frame ended without its capture (an in-between picture, a frame drawn into no window
// image) no read answers the older capture as the window's picture.
TEST(VulkanDevice, EveryReadOfAFrameAnswersItsCaptureAndNoLaterFrameDoes) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    const std::vector<VkTest::Rect> red = {{0, 0, 160, 120, IM_COL32(255, 0, 0, 255)}};
    std::vector<uint16_t> picture(160 * 120, 0xABCD);
    h.api->ReadFramebufferPixels(0, 160, 120, picture.data());
    EXPECT_FALSE(Fast::gFullScreenCaptureCurrent) << "nothing was captured yet";
    EXPECT_EQ(picture[0], 0xABCD);
    h.Frame(red);
    for (int reader = 0; reader < 2; reader++) {
        SCOPED_TRACE(reader);
        std::fill(picture.begin(), picture.end(), 0xABCD);
        h.api->ReadFramebufferPixels(0, 160, 120, picture.data());
        EXPECT_TRUE(Fast::gFullScreenCaptureCurrent);
        EXPECT_EQ(picture[80 * 160 + 80], 0xF801);
    }
    gSkipScreenCapture = true;
    h.Frame({{0, 0, 160, 120, IM_COL32(0, 255, 0, 255)}});
    gSkipScreenCapture = false;
    std::fill(picture.begin(), picture.end(), 0xABCD);
    h.api->ReadFramebufferPixels(0, 160, 120, picture.data());
    EXPECT_FALSE(Fast::gFullScreenCaptureCurrent);
    EXPECT_EQ(picture[80 * 160 + 80], 0xABCD) << "the red frame's capture answered for the green one";
    h.Frame({{0, 0, 160, 120, IM_COL32(0, 0, 255, 255)}});
    h.api->ReadFramebufferPixels(0, 160, 120, picture.data());
    EXPECT_TRUE(Fast::gFullScreenCaptureCurrent);
    EXPECT_EQ(picture[80 * 160 + 80], 0x003F);
}

TEST(VulkanDevice, ResizeAndVsyncChangesRebuildTheSwapchain) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Fast::VulkanState& s = h.api->State();
    h.Frame();
    EXPECT_EQ(s.presentMode, VK_PRESENT_MODE_FIFO_KHR);
    const VkSwapchainKHR first = s.swapchain;

    SDL_SetWindowSize(h.window.Window(), 200, 150);
    SDL_SyncWindow(h.window.Window());
    int w = 0, hgt = 0;
    SDL_GetWindowSizeInPixels(h.window.Window(), &w, &hgt);
    h.Frame();
    EXPECT_EQ(s.swapchainExtent.width, static_cast<uint32_t>(w));
    EXPECT_EQ(s.swapchainExtent.height, static_cast<uint32_t>(hgt));
    EXPECT_EQ(s.framebuffers[0].mWidth, static_cast<uint32_t>(w));
    EXPECT_NE(s.swapchain, first);

    const VkSwapchainKHR resized = s.swapchain;
    h.cvars->SetInteger("gVsyncEnabled", 0);
    h.Frame();
    EXPECT_NE(s.swapchain, resized);
    EXPECT_FALSE(s.vsync);
    EXPECT_NE(s.presentMode, VK_PRESENT_MODE_FIFO_KHR);  // lavapipe's X11 surface offers more
    h.cvars->SetInteger("gVsyncEnabled", 1);
    h.Frame();
    EXPECT_EQ(s.presentMode, VK_PRESENT_MODE_FIFO_KHR);

    // OnResize only marks the swapchain; the next frame rebuilds it.
    const VkSwapchainKHR before = s.swapchain;
    h.api->OnResize();
    h.Frame();
    EXPECT_NE(s.swapchain, before);
    EXPECT_FALSE(s.swapchainDirty);
}

// The frame slots' recycling: a staging buffer grown by a quarter and the old one released when
// the slot comes back, descriptor sets from pools reset per slot, early submissions of finished
// frame buffers, and a capture that waits while the interpreter says the picture is not to be taken.
TEST(VulkanDevice, FrameSlotsRecycleTheirResources) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Fast::VulkanState& s = h.api->State();
    h.Frame();  // slot 1 from here

    Testing::LogCapture log;
    Fast::FrameSlot& slot = s.CurrentSlot();
    const VkBuffer oldStaging = slot.staging.buffer;
    s.GrowStaging(slot, 40ull << 20);
    EXPECT_EQ(slot.staging.size, 50ull << 20);
    EXPECT_NE(slot.staging.mapped, nullptr);
    EXPECT_EQ(log.Count("Vulkan: grew staging buffer to 50 MB"), 1u) << log.Text();
    ASSERT_EQ(slot.deferredBuffers.size(), 1u);
    EXPECT_EQ(slot.deferredBuffers[0], oldStaging);  // released when the slot comes up again

    h.api->NewFrame();
    // (lavapipe does not hold a pool to its set count, so a full pool is not reached here.)
    for (int i = 0; i < 64; i++) {
        ASSERT_NE(s.AllocateTextureSet(), VK_NULL_HANDLE) << i;
    }

    // A finished off-screen frame buffer goes out early; the window's waits for the frame's end.
    s.framebuffers.push_back(Fast::FramebufferRecord{});
    for (int run = 0; run < 2; run++) {
        Fast::FramebufferRecord& offscreen = s.framebuffers[1];
        offscreen.mCommandBuffer = s.AllocateCommandBuffer();
        VkCommandBufferBeginInfo bi{};
        bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        s.vk.vkBeginCommandBuffer(offscreen.mCommandBuffer, &bi);
        s.FullBarrier(offscreen.mCommandBuffer);
        s.drawnFramebuffers = {1, 0};
        h.api->FinishRender();  // the second run waits for the first one's fence before it submits
        EXPECT_TRUE(slot.earlySubmitted);
        EXPECT_EQ(s.framebuffers[1].mCommandBuffer, VK_NULL_HANDLE);
        EXPECT_EQ(s.drawnFramebuffers, std::vector<int32_t>{0});
    }
    h.api->EndFrame();
    for (int i = 0; i < 2; i++) {
        h.Frame();
    }
    h.api->NewFrame();  // slot 1 again: its early fence waited for, its pools reset
    EXPECT_FALSE(slot.earlySubmitted);
    EXPECT_EQ(slot.poolCursor, 0u);
    EXPECT_TRUE(slot.deferredBuffers.empty());
    EXPECT_NE(s.AllocateTextureSet(), VK_NULL_HANDLE);
    EXPECT_EQ(slot.poolCursor, 0u);
    h.api->EndFrame();

    // While the picture is marked not to be captured, the request waits for the next frame.
    std::vector<uint16_t> picture(160 * 120);
    h.api->ReadFramebufferPixels(0, 160, 120, picture.data());
    gSkipScreenCapture = true;
    h.Frame();
    EXPECT_TRUE(s.captureRequested);
    EXPECT_FALSE(s.capturePending);
    gSkipScreenCapture = false;
    h.Frame();
    EXPECT_FALSE(s.captureRequested);
    EXPECT_TRUE(s.capturePending);
}

TEST(VulkanDevice, FirstSwapchainFailsOnRequest) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    try {
        h.api->VulkanInit(h.window.Window());
        ADD_FAILURE() << "no exception";
    } catch (const Fast::VulkanSwapchainError& e) {
        EXPECT_STREQ(e.what(), "vkCreateSwapchainKHR failed (Vulkan error -1).");
    }
}

// PORT_DEBUG_VK_OOM=3: the third command-buffer request fails.
TEST(VulkanDevice, SimulatedOutOfMemoryEndsTheMainThreadsFrame) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    h.Frame();
    h.Frame();
    try {
        h.Frame();
        ADD_FAILURE() << "no exception";
    } catch (const Fast::VulkanFatalError& e) {
        EXPECT_STREQ(e.what(),
                     "vkAllocateCommandBuffers failed: the graphics driver ran out of memory "
                     "(VK_ERROR_OUT_OF_HOST_MEMORY).");
    }
}

TEST(VulkanDevice, SimulatedOutOfMemoryOnAWorkerIsOnlyLogged) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Testing::LogCapture log;
    std::thread worker([&] {
        for (int i = 0; i < 3; i++) {
            EXPECT_NE(h.api->State().AllocateCommandBuffer(), VK_NULL_HANDLE);
        }
    });
    worker.join();
    EXPECT_EQ(log.Count("vkAllocateCommandBuffers (PORT_DEBUG_VK_OOM)"), 1u) << log.Text();
    EXPECT_NO_THROW(h.Frame());
}

// PORT_VK_SELFTEST: VulkanInit compiles and loads two small shaders.
TEST(VulkanDevice, SelfTestCompilesAndLoadsItsShaders) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    testing::internal::CaptureStderr();
    const bool started = h.Start();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_NE(err.find("[vulkan] selftest on "), std::string::npos) << err;
    EXPECT_NE(err.find(" words, shader modules ok\n"), std::string::npos) << err;
}

// PORT_VK_STATS: the two lines after the 60th frame with an image, then a fresh window.
TEST(VulkanDevice, StatisticsAfterTheSixtiethFrame) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(h.Start());
    std::string start = testing::internal::GetCapturedStderr();
    EXPECT_NE(start.find("[vkstats] depth state "), std::string::npos) << start;
    EXPECT_NE(start.find("[vkstats] swapchain 160x120, present mode 2 (vsync on)"), std::string::npos) << start;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 59; i++) {
        h.Frame();
    }
    std::string before = testing::internal::GetCapturedStderr();
    EXPECT_EQ(before.find("[vkstats] 60 frames"), std::string::npos) << before;
    testing::internal::CaptureStderr();
    h.Frame();
    std::string at60 = testing::internal::GetCapturedStderr();
    EXPECT_NE(at60.find("[vkstats] 60 frames: 0 programs (0 prebuilt) 0 ms, 0 pipelines 0 ms, 0 sync submits 0 ms"),
              std::string::npos)
        << at60;
    EXPECT_NE(at60.find(" command buffers (") , std::string::npos) << at60;
    EXPECT_NE(at60.find("[vkstats] per picture: 0.0 draws, 0.0 render passes"), std::string::npos) << at60;
    EXPECT_EQ(h.api->State().stats.frames, 0);
}

// PORT_VK_VALIDATION: the validation layer reports nothing for start-up, frames and pipelines.
TEST(VulkanDevice, ValidationReportsNothing) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(h.Start());
    Fast::VulkanState& s = h.api->State();
    for (int i = 0; i < 8; i++) {
        h.Frame({{10, 10, 60, 60, IM_COL32(255, 0, 0, 255)}});
        std::vector<uint16_t> picture(160 * 120);
        h.api->ReadFramebufferPixels(0, 160, 120, picture.data());
    }
    Fast::BuiltProgram program = s.BuildProgram(0x0000000000001F3Full, 0x1FFFE0001ull, true, false);
    for (uint32_t state : {0x11u, 0x31u, 0x71u, 0xB1u, 0x01u}) {
        EXPECT_NE(s.CreatePipeline(program, state), VK_NULL_HANDLE) << state;
    }
    h.api->ShutdownImGui();
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("Validation Error"), std::string::npos) << out;
    EXPECT_EQ(out.find("VUID-"), std::string::npos) << out;
}

}  // namespace
