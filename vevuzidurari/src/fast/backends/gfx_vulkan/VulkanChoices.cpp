#include "VulkanChoices.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "VulkanLog.h"
#include "fast/VulkanErrors.h"

namespace Fast {

std::vector<size_t> OrderVulkanDevices(const std::vector<VkPhysicalDeviceType>& types) {
    std::vector<size_t> order(types.size());
    for (size_t i = 0; i < order.size(); i++) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return types[a] == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU && types[b] != VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    });
    return order;
}

std::optional<VulkanDeviceChoice> ChooseVulkanDevice(const std::vector<VulkanDeviceCandidate>& devices) {
    std::vector<VkPhysicalDeviceType> types;
    types.reserve(devices.size());
    for (const auto& d : devices) {
        types.push_back(d.type);
    }
    for (size_t index : OrderVulkanDevices(types)) {
        const auto& families = devices[index].families;
        for (uint32_t f = 0; f < families.size(); f++) {
            if ((families[f].flags & VK_QUEUE_GRAPHICS_BIT) != 0 && families[f].canPresent) {
                return VulkanDeviceChoice{index, f};
            }
        }
    }
    return std::nullopt;
}

VkSurfaceFormatKHR ChooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats) {
    for (const auto& f : formats) {
        if ((f.format == VK_FORMAT_B8G8R8A8_UNORM || f.format == VK_FORMAT_R8G8B8A8_UNORM) &&
            f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) {
            return f;
        }
    }
    VkSurfaceFormatKHR first = formats.front();
    if (first.format == VK_FORMAT_UNDEFINED) {
        first.format = VK_FORMAT_B8G8R8A8_UNORM;
    }
    return first;
}

VkExtent2D ChooseSwapchainExtent(const VkSurfaceCapabilitiesKHR& caps, uint32_t width, uint32_t height) {
    if (caps.currentExtent.width != 0xFFFFFFFFu) {
        return caps.currentExtent;
    }
    return VkExtent2D{std::clamp(width, caps.minImageExtent.width, std::max(caps.minImageExtent.width, caps.maxImageExtent.width)),
                      std::clamp(height, caps.minImageExtent.height,
                                 std::max(caps.minImageExtent.height, caps.maxImageExtent.height))};
}

uint32_t ChooseSwapchainImageCount(const VkSurfaceCapabilitiesKHR& caps) {
    uint32_t count = std::max(caps.minImageCount + 1, 3u);
    if (caps.maxImageCount != 0 && caps.maxImageCount < count) {
        count = caps.maxImageCount;
    }
    return count;
}

VkPresentModeKHR ChoosePresentMode(bool vsync, const std::vector<VkPresentModeKHR>& offered) {
    if (vsync) {
        return VK_PRESENT_MODE_FIFO_KHR;
    }
    for (VkPresentModeKHR wanted : {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}) {
        if (std::find(offered.begin(), offered.end(), wanted) != offered.end()) {
            return wanted;
        }
    }
    return VK_PRESENT_MODE_FIFO_KHR;
}

std::optional<VkImageUsageFlags> ChooseSwapchainUsage(VkImageUsageFlags supported) {
    constexpr VkImageUsageFlags required =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if ((supported & required) != required) {
        return std::nullopt;
    }
    return supported & (required | VK_IMAGE_USAGE_SAMPLED_BIT);
}

std::optional<VkCompositeAlphaFlagBitsKHR> ChooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported) {
    if (supported == 0) {
        return std::nullopt;
    }
    return static_cast<VkCompositeAlphaFlagBitsKHR>(supported & (~supported + 1));
}

bool IsZeroSizedExtent(const VkSurfaceCapabilitiesKHR& caps) {
    return caps.currentExtent.width != 0xFFFFFFFFu && (caps.currentExtent.width == 0 || caps.currentExtent.height == 0);
}

std::string VulkanFailureMessage(VkResult result, std::string_view callText) {
    std::string name = "A Vulkan call";
    size_t at = callText.find("vk");
    if (at != std::string_view::npos) {
        size_t end = at;
        while (end < callText.size() &&
               (std::isalnum(static_cast<unsigned char>(callText[end])) != 0 || callText[end] == '_')) {
            end++;
        }
        name = std::string(callText.substr(at, end - at));
    }
    const char* reason = "the graphics driver failed";
    switch (result) {
        case VK_ERROR_OUT_OF_HOST_MEMORY:
            reason = "the graphics driver ran out of memory (VK_ERROR_OUT_OF_HOST_MEMORY)";
            break;
        case VK_ERROR_OUT_OF_DEVICE_MEMORY:
            reason = "the graphics chip ran out of memory (VK_ERROR_OUT_OF_DEVICE_MEMORY)";
            break;
        case VK_ERROR_INITIALIZATION_FAILED:
            reason = "the graphics driver failed (VK_ERROR_INITIALIZATION_FAILED)";
            break;
        case VK_ERROR_DEVICE_LOST:
            reason = "the graphics driver stopped responding (VK_ERROR_DEVICE_LOST)";
            break;
        default:
            break;
    }
    return name + " failed: " + reason + ".";
}

std::string SwapchainFailureMessage(std::string_view callName, VkResult result) {
    return std::string(callName) + " failed (Vulkan error " + std::to_string(static_cast<int>(result)) + ").";
}

namespace {
std::mutex gMainThreadMutex;
std::thread::id gMainThread;  // default id: no thread qualifies
}  // namespace

void SetVulkanMainThread(std::thread::id id) {
    std::lock_guard lock(gMainThreadMutex);
    gMainThread = id;
}

void VkCheckFailed(VkResult result, const char* callText, int line) {
    VEV_VK_ERROR("Vulkan error {} at {}: {}", static_cast<int>(result), line, callText);
    bool fatal = result <= VK_ERROR_OUT_OF_HOST_MEMORY && result >= VK_ERROR_DEVICE_LOST;
    bool onMain;
    {
        std::lock_guard lock(gMainThreadMutex);
        onMain = gMainThread != std::thread::id() && gMainThread == std::this_thread::get_id();
    }
    if (fatal && onMain) {
        throw VulkanFatalError(VulkanFailureMessage(result, callText));
    }
}

void CheckSwapchainResult(VkResult result, std::string_view callName) {
    if (result == VK_SUCCESS) {
        return;
    }
    std::string message = SwapchainFailureMessage(callName, result);
    VEV_VK_ERROR("{}", message);
    throw VulkanSwapchainError(message);
}

}  // namespace Fast
