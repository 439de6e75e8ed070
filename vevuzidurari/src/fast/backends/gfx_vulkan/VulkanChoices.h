#pragma once

// The Vulkan backend's choices as pure functions of what the driver reports, so they are tested
// without a device: which device and queue family, the swapchain's format, extent, image count,
// present mode, usage and composite alpha, and the texts of failed calls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "VulkanDispatch.h"

namespace Fast {

// One physical device as the choice sees it: its type and, per queue family, the family's flags
// and whether it can present to the window's surface.
struct VulkanDeviceCandidate {
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    struct Family {
        VkQueueFlags flags = 0;
        bool canPresent = false;
    };
    std::vector<Family> families;
};

struct VulkanDeviceChoice {
    size_t device = 0;  // index into the candidates
    uint32_t queueFamily = 0;
};

// The order in which devices are tried: discrete GPUs first, otherwise the driver's order
// (stable).
std::vector<size_t> OrderVulkanDevices(const std::vector<VkPhysicalDeviceType>& types);

// The first device, in that order, with a family that both draws (GRAPHICS) and presents; the
// lowest such family. Nothing when no device has one.
std::optional<VulkanDeviceChoice> ChooseVulkanDevice(const std::vector<VulkanDeviceCandidate>& devices);

// B8G8R8A8_UNORM or R8G8B8A8_UNORM in SRGB_NONLINEAR, the first in the driver's order; else the
// first entry (its UNDEFINED format read as B8G8R8A8_UNORM) with its colour space.
// `formats` must not be empty.
VkSurfaceFormatKHR ChooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats);

// The surface's current extent, or, when it leaves the size to the swapchain (width 0xFFFFFFFF),
// the window's size clamped into the allowed range.
VkExtent2D ChooseSwapchainExtent(const VkSurfaceCapabilitiesKHR& caps, uint32_t width, uint32_t height);

// max(minImageCount + 1, 3), lowered to maxImageCount when that is set and smaller.
uint32_t ChooseSwapchainImageCount(const VkSurfaceCapabilitiesKHR& caps);

// FIFO with vsync; without, MAILBOX, else IMMEDIATE, else FIFO.
VkPresentModeKHR ChoosePresentMode(bool vsync, const std::vector<VkPresentModeKHR>& offered);

// The swapchain's usage: the supported part of {colour attachment, transfer source, transfer
// destination, sampled}; nothing when one of the first three is missing.
std::optional<VkImageUsageFlags> ChooseSwapchainUsage(VkImageUsageFlags supported);

// The lowest supported composite-alpha bit; nothing when none is supported.
std::optional<VkCompositeAlphaFlagBitsKHR> ChooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported);

// The surface reports a defined current extent with a zero side (a minimised window).
bool IsZeroSizedExtent(const VkSurfaceCapabilitiesKHR& caps);

// The user message of a failed checked call: the call's name (the identifier starting at the
// first "vk" of the call text, "A Vulkan call" without one), " failed: ", the reason, ".".
std::string VulkanFailureMessage(VkResult result, std::string_view callText);

// The message of a failed swapchain call: "<name> failed (Vulkan error <result>)."
std::string SwapchainFailureMessage(std::string_view callName, VkResult result);

// The thread whose failed checked calls end in VulkanFatalError (the rendering API's Init stores
// the main thread). Until then no thread qualifies.
void SetVulkanMainThread(std::thread::id id);

// Logs "Vulkan error <result> at <line>: <call text>"; on the main thread, results -1 to -4 then
// throw VulkanFatalError with VulkanFailureMessage. Anything else returns (the caller goes on).
void VkCheckFailed(VkResult result, const char* callText, int line);

// Throws VulkanSwapchainError (after logging it) for any result but VK_SUCCESS.
void CheckSwapchainResult(VkResult result, std::string_view callName);

}  // namespace Fast

// Checks a Vulkan call's result; the call's text and line go to VkCheckFailed.
#define VK_CHECK(call)                                          \
    do {                                                        \
        VkResult vkCheckResult = (call);                        \
        if (vkCheckResult != VK_SUCCESS) {                      \
            ::Fast::VkCheckFailed(vkCheckResult, #call, __LINE__); \
        }                                                       \
    } while (false)
