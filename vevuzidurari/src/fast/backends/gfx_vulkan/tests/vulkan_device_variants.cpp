// VulkanInit on a real window (lavapipe under Xvfb), one process per switch variant (see the
// folder's CMakeLists.txt).

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "fast/GfxRenderingAPIVK.h"
#include "fast/VulkanErrors.h"
#include "fast/VulkanSupport.h"
#include "testing/SdlTestWindow.h"

namespace {

TEST(VulkanDevice, InitBuildsTheSwapchainAndRebuildsItOnResize) {
    Testing::SdlTestWindow window(Testing::SdlTestWindow::Api::Vulkan, 320, 240);
    ASSERT_TRUE(window.Ok()) << window.Error();
    if (!Fast::Vulkan_IsSupported()) {
        GTEST_SKIP() << "no Vulkan driver with a device on this machine";
    }
    ASSERT_TRUE(Fast::Vulkan_LoadLibrary()) << SDL_GetError();
    Fast::GfxRenderingAPIVK api(nullptr, nullptr);
    ASSERT_TRUE(api.VulkanInit(window.Window()));
    EXPECT_TRUE(api.HasDevice());
    EXPECT_STREQ(api.GetName(), "Vulkan");
    EXPECT_GT(api.GetMaxTextureSize(), 4096);
    EXPECT_TRUE(api.GetClipConventions().depthZeroToOne);
    EXPECT_FALSE(api.GetAdapterInfo().adapterName.empty());
    EXPECT_EQ(api.SwapchainWidth(), 320u);
    EXPECT_EQ(api.SwapchainHeight(), 240u);
    EXPECT_GE(api.SwapchainImageCount(), 2u);
    EXPECT_EQ(api.SwapchainPresentMode(), 2);  // FIFO:  // vsync without console variables
    EXPECT_FALSE(api.IsSurfaceZeroSized());

    SDL_SetWindowSize(window.Window(), 400, 300);
    SDL_SyncWindow(window.Window());
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window.Window(), &w, &h);
    api.CreateSwapchain(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    EXPECT_EQ(api.SwapchainWidth(), static_cast<uint32_t>(w));
    EXPECT_EQ(api.SwapchainHeight(), static_cast<uint32_t>(h));
}

TEST(VulkanDevice, FirstSwapchainFailsOnRequest) {
    Testing::SdlTestWindow window(Testing::SdlTestWindow::Api::Vulkan, 320, 240);
    ASSERT_TRUE(window.Ok()) << window.Error();
    if (!Fast::Vulkan_IsSupported()) {
        GTEST_SKIP() << "no Vulkan driver with a device on this machine";
    }
    ASSERT_TRUE(Fast::Vulkan_LoadLibrary()) << SDL_GetError();
    Fast::GfxRenderingAPIVK api(nullptr, nullptr);
    try {
        api.VulkanInit(window.Window());
        ADD_FAILURE() << "no exception";
    } catch (const Fast::VulkanSwapchainError& e) {
        EXPECT_STREQ(e.what(), "vkCreateSwapchainKHR failed (Vulkan error -1).");
    }
}

}  // namespace
