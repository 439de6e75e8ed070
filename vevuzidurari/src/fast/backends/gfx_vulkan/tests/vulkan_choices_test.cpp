/*
 * Checks the decisions taken when a device and swapchain are picked and when a Vulkan call fails,
 * using hand-made structures and result codes instead of a live device. The choice tests pass in
 * what a driver might offer and compare the pick, where an empty optional means that nothing
 * offered will do. The failure tests check the message texts and then which results throw and
 * which only log. That last part depends on a main-thread id shared by the whole process, so the
 * test that sets it also clears it at the end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "VulkanChoices.h"
#include "fast/VulkanErrors.h"

namespace {

using Fast::VulkanDeviceCandidate;
using Family = VulkanDeviceCandidate::Family;

constexpr VkQueueFlags kGraphics = VK_QUEUE_GRAPHICS_BIT;
constexpr VkQueueFlags kCompute = VK_QUEUE_COMPUTE_BIT;

// The discrete devices, 2 and 4, move to the front and the rest keep their order. CPU at 1 stays
// ahead of virtual at 3, so the other types are not ranked among themselves.
TEST(VulkanDeviceChoice, DiscreteFirstThenDriverOrder) {
    using T = VkPhysicalDeviceType;
    std::vector<T> types = {VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, VK_PHYSICAL_DEVICE_TYPE_CPU,
                            VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU,
                            VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU};
    EXPECT_EQ(Fast::OrderVulkanDevices(types), (std::vector<size_t>{2, 4, 0, 1, 3}));
}

TEST(VulkanDeviceChoice, Table) {
    struct Case {
        const char* what;
        // Each device is its type and its queue families in index order, each family given as its
        // flags and whether it can present.
        std::vector<VulkanDeviceCandidate> devices;
        bool found;
        // Compared only when found is true; the zeros in the other rows are filler.
        size_t device;
        uint32_t family;
    };
    const auto integrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
    const auto discrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    // One family must both draw and present. In the fourth row family 0 presents but lacks
    // graphics, and families 1 and 2 do both, so the lower index 1 is expected.
    const Case cases[] = {
        {"discrete enumerated second is taken", {{integrated, {{kGraphics, true}}}, {discrete, {{kGraphics, true}}}},
         true, 1, 0},
        {"discrete that cannot present falls back",
         {{integrated, {{kGraphics, true}}}, {discrete, {{kGraphics, false}, {kCompute, true}}}}, true, 0, 0},
        {"graphics cannot present, present cannot draw", {{integrated, {{kGraphics, false}, {kCompute, true}}}},
         false, 0, 0},
        {"lowest family that does both", {{integrated, {{kCompute, true}, {kGraphics | kCompute, true}, {kGraphics, true}}}},
         true, 0, 1},
        {"no devices", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto choice = Fast::ChooseVulkanDevice(c.devices);
        // ASSERT rather than EXPECT, because the lines below dereference the optional and must not
        // run when it is empty.
        ASSERT_EQ(choice.has_value(), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(choice->device, c.device) << c.what;
            EXPECT_EQ(choice->queueFamily, c.family) << c.what;
        }
    }
}

TEST(VulkanSwapchainChoice, SurfaceFormat) {
    const auto srgb = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    const auto other = VK_COLOR_SPACE_DISPLAY_P3_NONLINEAR_EXT;
    struct Case {
        std::vector<VkSurfaceFormatKHR> offered;
        VkSurfaceFormatKHR expected;
    };
    // A lone UNDEFINED entry leaves the format open, so BGRA8 UNORM is taken with that entry's
    // colour space. Otherwise the first 8-bit UNORM entry in the offered order wins: the 10-bit
    // format and the SRGB formats are passed over even when listed first, and a UNORM entry is
    // kept even if its colour space is not sRGB.
    const Case cases[] = {
        {{{VK_FORMAT_UNDEFINED, other}}, {VK_FORMAT_B8G8R8A8_UNORM, other}},
        {{{VK_FORMAT_A2B10G10R10_UNORM_PACK32, srgb}, {VK_FORMAT_R8G8B8A8_UNORM, srgb}, {VK_FORMAT_B8G8R8A8_UNORM, srgb}},
         {VK_FORMAT_R8G8B8A8_UNORM, srgb}},
        {{{VK_FORMAT_B8G8R8A8_UNORM, other}, {VK_FORMAT_B8G8R8A8_SRGB, srgb}}, {VK_FORMAT_B8G8R8A8_UNORM, other}},
        {{{VK_FORMAT_B8G8R8A8_SRGB, srgb}, {VK_FORMAT_B8G8R8A8_UNORM, srgb}}, {VK_FORMAT_B8G8R8A8_UNORM, srgb}},
    };
    for (const Case& c : cases) {
        VkSurfaceFormatKHR got = Fast::ChooseSurfaceFormat(c.offered);
        EXPECT_EQ(got.format, c.expected.format);
        EXPECT_EQ(got.colorSpace, c.expected.colorSpace);
    }
}

// The extent limits are fixed at 64x48 to 1920x1080, which the clamping checks rely on. A maxCount
// of 0 is Vulkan's way of saying there is no upper limit.
VkSurfaceCapabilitiesKHR Caps(uint32_t minCount, uint32_t maxCount, VkExtent2D current = {640, 480}) {
    VkSurfaceCapabilitiesKHR caps{};
    caps.minImageCount = minCount;
    caps.maxImageCount = maxCount;
    caps.currentExtent = current;
    caps.minImageExtent = {64, 48};
    caps.maxImageExtent = {1920, 1080};
    return caps;
}

TEST(VulkanSwapchainChoice, ImageCountAndExtent) {
    // One image more than the minimum, cut to the maximum if there is one: 2 gives 3 without a
    // limit, while 3 would give 4 but is held at 3.
    EXPECT_EQ(Fast::ChooseSwapchainImageCount(Caps(2, 0)), 3u);
    EXPECT_EQ(Fast::ChooseSwapchainImageCount(Caps(3, 3)), 3u);
    EXPECT_EQ(Fast::ChooseSwapchainImageCount(Caps(1, 2)), 2u);
    EXPECT_EQ(Fast::ChooseSwapchainImageCount(Caps(4, 8)), 5u);

    // A surface that states its own size overrides the 800x600 passed in.
    VkExtent2D e = Fast::ChooseSwapchainExtent(Caps(2, 0, {640, 480}), 800, 600);
    EXPECT_EQ(e.width, 640u);
    EXPECT_EQ(e.height, 480u);
    // A current extent of 0xFFFFFFFF means the swapchain decides the size, so the passed size is
    // used after clamping: 4000 drops to 1920 and 10 rises to 48.
    e = Fast::ChooseSwapchainExtent(Caps(2, 0, {0xFFFFFFFFu, 0xFFFFFFFFu}), 4000, 10);
    EXPECT_EQ(e.width, 1920u);
    EXPECT_EQ(e.height, 48u);
    e = Fast::ChooseSwapchainExtent(Caps(2, 0, {0xFFFFFFFFu, 0xFFFFFFFFu}), 800, 600);
    EXPECT_EQ(e.width, 800u);
    EXPECT_EQ(e.height, 600u);

    EXPECT_TRUE(Fast::IsZeroSizedExtent(Caps(2, 0, {0, 0})));
    EXPECT_TRUE(Fast::IsZeroSizedExtent(Caps(2, 0, {640, 0})));
    EXPECT_FALSE(Fast::IsZeroSizedExtent(Caps(2, 0, {640, 480})));
    // The undecided marker in the width is enough to keep the extent from counting as zero-sized,
    // despite the height of 0.
    EXPECT_FALSE(Fast::IsZeroSizedExtent(Caps(2, 0, {0xFFFFFFFFu, 0})));
}

TEST(VulkanSwapchainChoice, PresentModeUsageAlpha) {
    const auto fifo = VK_PRESENT_MODE_FIFO_KHR, mailbox = VK_PRESENT_MODE_MAILBOX_KHR,
               immediate = VK_PRESENT_MODE_IMMEDIATE_KHR;
    // With vsync on, FIFO is chosen although it is listed last. With it off, the preference is
    // mailbox, immediate, then FIFO, regardless of the offered order.
    EXPECT_EQ(Fast::ChoosePresentMode(true, {immediate, mailbox, fifo}), fifo);
    EXPECT_EQ(Fast::ChoosePresentMode(false, {immediate, mailbox, fifo}), mailbox);
    EXPECT_EQ(Fast::ChoosePresentMode(false, {fifo, immediate}), immediate);
    EXPECT_EQ(Fast::ChoosePresentMode(false, {fifo}), fifo);

    const VkImageUsageFlags needed =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // Unneeded bits such as STORAGE are dropped, SAMPLED is added when offered, and a missing
    // required bit yields no usage at all.
    EXPECT_EQ(Fast::ChooseSwapchainUsage(needed | VK_IMAGE_USAGE_STORAGE_BIT), needed);
    EXPECT_EQ(Fast::ChooseSwapchainUsage(needed | VK_IMAGE_USAGE_SAMPLED_BIT), needed | VK_IMAGE_USAGE_SAMPLED_BIT);
    EXPECT_FALSE(Fast::ChooseSwapchainUsage(needed & ~VK_IMAGE_USAGE_TRANSFER_DST_BIT).has_value());

    EXPECT_EQ(Fast::ChooseCompositeAlpha(VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR | VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR),
              VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR);
    EXPECT_EQ(Fast::ChooseCompositeAlpha(VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR), VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR);
    EXPECT_FALSE(Fast::ChooseCompositeAlpha(0).has_value());
}

TEST(VulkanFailure, Messages) {
    struct Case {
        VkResult result;
        const char* call;
        const char* message;
    };
    // The message keeps just the vk function name from the call text, dropping a prefix such as
    // "mDispatch." and everything after the name. "WaitAll()" contains no such name, so the
    // general wording is used.
    const Case cases[] = {
        {VK_ERROR_OUT_OF_HOST_MEMORY, "vkAllocateCommandBuffers (PORT_DEBUG_VK_OOM)",
         "vkAllocateCommandBuffers failed: the graphics driver ran out of memory (VK_ERROR_OUT_OF_HOST_MEMORY)."},
        {VK_ERROR_OUT_OF_DEVICE_MEMORY, "vkCreateBuffer(mDevice, &bi, nullptr, &buffer)",
         "vkCreateBuffer failed: the graphics chip ran out of memory (VK_ERROR_OUT_OF_DEVICE_MEMORY)."},
        {VK_ERROR_INITIALIZATION_FAILED, "mDispatch.vkCreateDevice(gpu, &info, nullptr, &mDevice)",
         "vkCreateDevice failed: the graphics driver failed (VK_ERROR_INITIALIZATION_FAILED)."},
        {VK_ERROR_DEVICE_LOST, "vkWaitForFences(mDevice, 1, &slot.fence, VK_TRUE, UINT64_MAX)",
         "vkWaitForFences failed: the graphics driver stopped responding (VK_ERROR_DEVICE_LOST)."},
        {VK_ERROR_DEVICE_LOST, "WaitAll()", "A Vulkan call failed: the graphics driver stopped responding (VK_ERROR_DEVICE_LOST)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fast::VulkanFailureMessage(c.result, c.call), c.message);
    }
    // Swapchain messages give the numeric result instead of a description;
    // VK_ERROR_OUT_OF_HOST_MEMORY is -1.
    EXPECT_EQ(Fast::SwapchainFailureMessage("vkCreateSwapchainKHR", VK_ERROR_OUT_OF_HOST_MEMORY),
              "vkCreateSwapchainKHR failed (Vulkan error -1).");
}

TEST(VulkanFailure, FatalOnlyOnTheMainThreadAndOnlyForTheFourResults) {
    // Before the rendering API has stored its thread, no thread qualifies.
    Fast::SetVulkanMainThread(std::thread::id());
    EXPECT_NO_THROW(Fast::VkCheckFailed(VK_ERROR_OUT_OF_HOST_MEMORY, "vkCreateFence(...)", 1));

    // The thread running the test now plays the main thread, so the same result that was only
    // logged above must throw.
    Fast::SetVulkanMainThread(std::this_thread::get_id());
    try {
        Fast::VkCheckFailed(VK_ERROR_OUT_OF_HOST_MEMORY, "vkAllocateCommandBuffers (PORT_DEBUG_VK_OOM)", 7);
        ADD_FAILURE() << "no exception";
    } catch (const Fast::VulkanFatalError& e) {
        EXPECT_STREQ(e.what(),
                     "vkAllocateCommandBuffers failed: the graphics driver ran out of memory (VK_ERROR_OUT_OF_HOST_MEMORY).");
    }
    EXPECT_THROW(Fast::VkCheckFailed(VK_ERROR_DEVICE_LOST, "vkQueueSubmit(q)", 2), Fast::VulkanFatalError);
    // Other failures only log.
    EXPECT_NO_THROW(Fast::VkCheckFailed(VK_ERROR_FORMAT_NOT_SUPPORTED, "vkCreateImage(...)", 3));
    EXPECT_NO_THROW(Fast::VkCheckFailed(VK_ERROR_OUT_OF_DATE_KHR, "vkQueuePresentKHR(...)", 4));

    // A worker only logs, whatever the result.
    bool threw = false;
    std::thread worker([&] {
        // Caught inside the worker, since an exception leaving a thread's function would end the
        // whole process through std::terminate.
        try {
            Fast::VkCheckFailed(VK_ERROR_OUT_OF_DEVICE_MEMORY, "vkCreateGraphicsPipelines(...)", 5);
        } catch (...) {
            threw = true;
        }
    });
    // The join must come before threw is read; it makes the worker's write visible here.
    worker.join();
    EXPECT_FALSE(threw);
    // Clears the process-wide id so that tests running later in this process do not inherit a main
    // thread.
    Fast::SetVulkanMainThread(std::thread::id());
}

TEST(VulkanFailure, SwapchainResultsThrowTheSwapchainError) {
    EXPECT_NO_THROW(Fast::CheckSwapchainResult(VK_SUCCESS, "vkCreateSwapchainKHR"));
    try {
        Fast::CheckSwapchainResult(VK_ERROR_OUT_OF_HOST_MEMORY, "vkCreateSwapchainKHR");
        ADD_FAILURE() << "no exception";
    } catch (const Fast::VulkanSwapchainError& e) {
        EXPECT_STREQ(e.what(), "vkCreateSwapchainKHR failed (Vulkan error -1).");
    }
    // Positive codes count as failures too.
    EXPECT_THROW(Fast::CheckSwapchainResult(VK_SUBOPTIMAL_KHR, "vkGetSwapchainImagesKHR"), Fast::VulkanFatalError);
}

}  // namespace
