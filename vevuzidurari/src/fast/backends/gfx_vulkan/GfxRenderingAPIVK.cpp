#include "fast/GfxRenderingAPIVK.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_vulkan.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "VulkanChoices.h"
#include "VulkanDispatch.h"
#include "VulkanLog.h"
#include "fast/VulkanErrors.h"
#include "vev/config/ConsoleVariable.h"

namespace Fast {

struct VulkanState {
    VulkanDispatch vk;
    SDL_Window* window = nullptr;
    VkInstance instance = VK_NULL_HANDLE;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    uint32_t queueFamily = 0;
    VkPhysicalDeviceProperties deviceProperties{};
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    bool hasMirrorClamp = false;
    bool hasDepthClamp = false;
    bool hasDualSource = false;
    bool dynamicDepth = false;
    bool hasCreationFeedback = false;

    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    VkFormat swapchainFormat = VK_FORMAT_B8G8R8A8_UNORM;
    VkExtent2D swapchainExtent{0, 0};
    VkPresentModeKHR presentMode = VK_PRESENT_MODE_FIFO_KHR;
    std::vector<VkImage> swapchainImages;
    std::vector<VkImageView> swapchainViews;
    std::vector<bool> swapchainImageUsed;
    bool swapchainDirty = false;
    bool vsync = true;
};

namespace {

// Every swapchain creation attempt of the run while PORT_VK_FAIL_SWAPCHAIN_AT is set.
int gSwapchainAttempts = 0;

bool HasExtension(const std::vector<VkExtensionProperties>& list, const char* name) {
    for (const auto& e : list) {
        if (std::strcmp(e.extensionName, name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

GfxRenderingAPIVK::GfxRenderingAPIVK(std::shared_ptr<Vev::ConsoleVariable> cvars,
                                     std::shared_ptr<Vev::ResourceManager> resources)
    : mConsoleVariables(std::move(cvars)), mResources(std::move(resources)), mVk(std::make_unique<VulkanState>()) {}

// Vulkan objects are left to the process's end: the device may still be executing the last frames.
GfxRenderingAPIVK::~GfxRenderingAPIVK() = default;

bool GfxRenderingAPIVK::HasDevice() const {
    return mVk->device != VK_NULL_HANDLE;
}

bool GfxRenderingAPIVK::VulkanInit(SDL_Window* window) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    s.window = window;

    auto getProc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    if (getProc == nullptr) {
        VEV_VK_ERROR("Vulkan: no vkGetInstanceProcAddr: {}", SDL_GetError());
        return false;
    }
    if (!vk.LoadGlobal(getProc)) {
        return false;
    }

    Uint32 sdlCount = 0;
    const char* const* sdlExtensions = SDL_Vulkan_GetInstanceExtensions(&sdlCount);
    std::vector<const char*> extensions(sdlExtensions, sdlExtensions + sdlCount);
    uint32_t count = 0;
    vk.vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> offered(count);
    vk.vkEnumerateInstanceExtensionProperties(nullptr, &count, offered.data());
    offered.resize(count);
    VkInstanceCreateInfo ici{};
    ici.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    if (HasExtension(offered, VK_KHR_PORTABILITY_ENUMERATION_EXTENSION_NAME)) {
        extensions.push_back(VK_KHR_PORTABILITY_ENUMERATION_EXTENSION_NAME);
        ici.flags |= VK_INSTANCE_CREATE_ENUMERATE_PORTABILITY_BIT_KHR;
    }
    const char* validation = "VK_LAYER_KHRONOS_validation";
    if (std::getenv("PORT_VK_VALIDATION") != nullptr) {
        ici.enabledLayerCount = 1;
        ici.ppEnabledLayerNames = &validation;
    }
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "vevuzidurari";
    app.apiVersion = VK_API_VERSION_1_1;
    ici.pApplicationInfo = &app;
    ici.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    ici.ppEnabledExtensionNames = extensions.data();
    VkResult result = vk.vkCreateInstance(&ici, nullptr, &s.instance);
    if (result != VK_SUCCESS) {
        VEV_VK_ERROR("Vulkan: vkCreateInstance failed ({})", static_cast<int>(result));
        return false;
    }
    if (!vk.LoadInstance(s.instance)) {
        return false;
    }

    if (!SDL_Vulkan_CreateSurface(window, s.instance, nullptr, &s.surface)) {
        VEV_VK_ERROR("Vulkan: SDL_Vulkan_CreateSurface failed: {}", SDL_GetError());
        return false;
    }

    count = 0;
    vk.vkEnumeratePhysicalDevices(s.instance, &count, nullptr);
    std::vector<VkPhysicalDevice> gpus(count);
    if (count > 0) {
        vk.vkEnumeratePhysicalDevices(s.instance, &count, gpus.data());
        gpus.resize(count);
    }
    if (gpus.empty()) {
        VEV_VK_ERROR("Vulkan: no physical devices");
        return false;
    }
    std::vector<VulkanDeviceCandidate> candidates;
    for (VkPhysicalDevice gpu : gpus) {
        VkPhysicalDeviceProperties props;
        vk.vkGetPhysicalDeviceProperties(gpu, &props);
        VulkanDeviceCandidate c;
        c.type = props.deviceType;
        uint32_t familyCount = 0;
        vk.vkGetPhysicalDeviceQueueFamilyProperties(gpu, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vk.vkGetPhysicalDeviceQueueFamilyProperties(gpu, &familyCount, families.data());
        for (uint32_t f = 0; f < familyCount; f++) {
            VkBool32 present = VK_FALSE;
            vk.vkGetPhysicalDeviceSurfaceSupportKHR(gpu, f, s.surface, &present);
            c.families.push_back({families[f].queueFlags, present == VK_TRUE});
        }
        candidates.push_back(std::move(c));
    }
    auto choice = ChooseVulkanDevice(candidates);
    if (!choice) {
        VEV_VK_ERROR("Vulkan: no device with graphics+present support");
        return false;
    }
    s.physicalDevice = gpus[choice->device];
    s.queueFamily = choice->queueFamily;
    vk.vkGetPhysicalDeviceProperties(s.physicalDevice, &s.deviceProperties);
    const uint32_t api = s.deviceProperties.apiVersion;
    VEV_VK_INFO("Vulkan device: {} (API {}.{}.{})", s.deviceProperties.deviceName, api >> 22, (api >> 12) & 0x3FF,
                api & 0xFFF);

    count = 0;
    vk.vkEnumerateDeviceExtensionProperties(s.physicalDevice, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> deviceOffered(count);
    vk.vkEnumerateDeviceExtensionProperties(s.physicalDevice, nullptr, &count, deviceOffered.data());
    deviceOffered.resize(count);
    std::vector<const char*> deviceExtensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    if (HasExtension(deviceOffered, "VK_KHR_portability_subset")) {
        deviceExtensions.push_back("VK_KHR_portability_subset");
    }
    if (HasExtension(deviceOffered, VK_KHR_SAMPLER_MIRROR_CLAMP_TO_EDGE_EXTENSION_NAME)) {
        deviceExtensions.push_back(VK_KHR_SAMPLER_MIRROR_CLAMP_TO_EDGE_EXTENSION_NAME);
        s.hasMirrorClamp = true;
    }
    if (HasExtension(deviceOffered, VK_EXT_PIPELINE_CREATION_FEEDBACK_EXTENSION_NAME)) {
        deviceExtensions.push_back(VK_EXT_PIPELINE_CREATION_FEEDBACK_EXTENSION_NAME);
        s.hasCreationFeedback = true;
    }
    if (HasExtension(deviceOffered, VK_EXT_EXTENDED_DYNAMIC_STATE_EXTENSION_NAME) &&
        std::getenv("PORT_VK_NO_DYNAMIC_DEPTH") == nullptr) {
        deviceExtensions.push_back(VK_EXT_EXTENDED_DYNAMIC_STATE_EXTENSION_NAME);
        s.dynamicDepth = true;
    }

    VkPhysicalDeviceFeatures supported{};
    vk.vkGetPhysicalDeviceFeatures(s.physicalDevice, &supported);
    VkPhysicalDeviceFeatures enabled{};
    enabled.sampleRateShading = supported.sampleRateShading;
    enabled.dualSrcBlend = supported.dualSrcBlend;
    enabled.depthClamp = supported.depthClamp;
    s.hasDualSource = supported.dualSrcBlend == VK_TRUE;
    s.hasDepthClamp = supported.depthClamp == VK_TRUE;

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo qci{};
    qci.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    qci.queueFamilyIndex = s.queueFamily;
    qci.queueCount = 1;
    qci.pQueuePriorities = &priority;
    VkPhysicalDeviceExtendedDynamicStateFeaturesEXT dynamicState{};
    dynamicState.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_FEATURES_EXT;
    dynamicState.extendedDynamicState = VK_TRUE;
    VkDeviceCreateInfo dci{};
    dci.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    dci.pNext = s.dynamicDepth ? &dynamicState : nullptr;
    dci.queueCreateInfoCount = 1;
    dci.pQueueCreateInfos = &qci;
    dci.enabledExtensionCount = static_cast<uint32_t>(deviceExtensions.size());
    dci.ppEnabledExtensionNames = deviceExtensions.data();
    dci.pEnabledFeatures = &enabled;
    result = vk.vkCreateDevice(s.physicalDevice, &dci, nullptr, &s.device);
    if (result != VK_SUCCESS) {
        VEV_VK_ERROR("Vulkan: vkCreateDevice failed ({})", static_cast<int>(result));
        return false;
    }
    if (!vk.LoadDevice(s.device)) {
        return false;
    }
    // A missing depth-state command turns dynamic depth off.
    s.dynamicDepth = s.dynamicDepth && vk.HasDepthStateCommands();
    VEV_VK_INFO("Vulkan: depth state {}", s.dynamicDepth ? "dynamic" : "in the pipeline");
    if (std::getenv("PORT_VK_STATS") != nullptr) {
        std::fprintf(stderr, "[vkstats] depth state %s\n", s.dynamicDepth ? "dynamic" : "in the pipeline");
    }
    vk.vkGetDeviceQueue(s.device, s.queueFamily, 0, &s.queue);

    s.vsync = mConsoleVariables == nullptr || mConsoleVariables->GetInteger("gVsyncEnabled", 1) != 0;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    CreateSwapchain(static_cast<uint32_t>(std::max(w, 1)), static_cast<uint32_t>(std::max(h, 1)));
    return true;
}

void GfxRenderingAPIVK::CreateSwapchain(uint32_t width, uint32_t height) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    CheckSwapchainResult(vk.vkDeviceWaitIdle(s.device), "vkDeviceWaitIdle");
    for (VkImageView view : s.swapchainViews) {
        vk.vkDestroyImageView(s.device, view, nullptr);
    }
    s.swapchainViews.clear();

    VkSurfaceCapabilitiesKHR caps{};
    CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfaceCapabilitiesKHR(s.physicalDevice, s.surface, &caps),
                         "vkGetPhysicalDeviceSurfaceCapabilitiesKHR");
    uint32_t count = 0;
    CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfaceFormatsKHR(s.physicalDevice, s.surface, &count, nullptr),
                         "vkGetPhysicalDeviceSurfaceFormatsKHR");
    std::vector<VkSurfaceFormatKHR> formats(count);
    if (count > 0) {
        CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfaceFormatsKHR(s.physicalDevice, s.surface, &count, formats.data()),
                             "vkGetPhysicalDeviceSurfaceFormatsKHR");
        formats.resize(count);
    }
    if (formats.empty()) {
        throw VulkanSwapchainError("The Vulkan driver reported no surface formats.");
    }
    VkSurfaceFormatKHR format = ChooseSurfaceFormat(formats);
    if (s.swapchain != VK_NULL_HANDLE && format.format != s.swapchainFormat) {
        VEV_VK_WARN("Vulkan: the swapchain format changed from {} to {}", static_cast<int>(s.swapchainFormat),
                    static_cast<int>(format.format));
    }
    s.swapchainFormat = format.format;
    s.swapchainExtent = ChooseSwapchainExtent(caps, width, height);
    const uint32_t imageCount = ChooseSwapchainImageCount(caps);

    count = 0;
    CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfacePresentModesKHR(s.physicalDevice, s.surface, &count, nullptr),
                         "vkGetPhysicalDeviceSurfacePresentModesKHR");
    std::vector<VkPresentModeKHR> modes(count);
    if (count > 0) {
        CheckSwapchainResult(
            vk.vkGetPhysicalDeviceSurfacePresentModesKHR(s.physicalDevice, s.surface, &count, modes.data()),
            "vkGetPhysicalDeviceSurfacePresentModesKHR");
        modes.resize(count);
    }
    s.presentMode = ChoosePresentMode(s.vsync, modes);

    auto usage = ChooseSwapchainUsage(caps.supportedUsageFlags);
    if (!usage) {
        throw VulkanSwapchainError("The Vulkan surface does not support the required render/copy image usage.");
    }
    auto alpha = ChooseCompositeAlpha(caps.supportedCompositeAlpha);
    if (!alpha) {
        throw VulkanSwapchainError("The Vulkan surface reported no supported composite alpha mode.");
    }
    if (std::getenv("PORT_VK_STATS") != nullptr) {
        std::fprintf(stderr, "[vkstats] swapchain %ux%u, present mode %d (vsync %s)\n", s.swapchainExtent.width,
                     s.swapchainExtent.height, static_cast<int>(s.presentMode), s.vsync ? "on" : "off");
    }

    VkSwapchainCreateInfoKHR sci{};

    sci.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    sci.surface = s.surface;
    sci.minImageCount = imageCount;
    sci.imageFormat = format.format;
    sci.imageColorSpace = format.colorSpace;
    sci.imageExtent = s.swapchainExtent;
    sci.imageArrayLayers = 1;
    sci.imageUsage = *usage;
    sci.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    sci.preTransform = caps.currentTransform;
    sci.compositeAlpha = *alpha;
    sci.presentMode = s.presentMode;
    sci.clipped = VK_TRUE;
    sci.oldSwapchain = s.swapchain;

    VkSwapchainKHR created = VK_NULL_HANDLE;
    VkResult result;
    const char* failAt = std::getenv("PORT_VK_FAIL_SWAPCHAIN_AT");
    if (failAt != nullptr && ++gSwapchainAttempts == std::atoi(failAt)) {
        result = VK_ERROR_OUT_OF_HOST_MEMORY;  // the test switch: this attempt is not made
    } else {
        result = vk.vkCreateSwapchainKHR(s.device, &sci, nullptr, &created);
    }
    CheckSwapchainResult(result, "vkCreateSwapchainKHR");
    if (s.swapchain != VK_NULL_HANDLE) {
        vk.vkDestroySwapchainKHR(s.device, s.swapchain, nullptr);
    }
    s.swapchain = created;

    count = 0;
    CheckSwapchainResult(vk.vkGetSwapchainImagesKHR(s.device, s.swapchain, &count, nullptr), "vkGetSwapchainImagesKHR");
    s.swapchainImages.assign(count, VK_NULL_HANDLE);
    if (count > 0) {
        CheckSwapchainResult(vk.vkGetSwapchainImagesKHR(s.device, s.swapchain, &count, s.swapchainImages.data()),
                             "vkGetSwapchainImagesKHR");
        s.swapchainImages.resize(count);
    }
    if (s.swapchainImages.empty()) {
        throw VulkanSwapchainError("The Vulkan driver returned an empty swapchain.");
    }
    for (VkImage image : s.swapchainImages) {
        VkImageViewCreateInfo vci{};
        vci.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
        vci.image = image;
        vci.viewType = VK_IMAGE_VIEW_TYPE_2D;
        vci.format = s.swapchainFormat;
        vci.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VkImageView view = VK_NULL_HANDLE;
        CheckSwapchainResult(vk.vkCreateImageView(s.device, &vci, nullptr, &view), "vkCreateImageView");
        s.swapchainViews.push_back(view);
    }
    s.swapchainImageUsed.assign(s.swapchainImages.size(), false);
    s.swapchainDirty = false;
    // The swapchain's frame buffers come with frame buffer 0 (the frame cycle).
}

bool GfxRenderingAPIVK::IsSurfaceZeroSized() {
    VulkanState& s = *mVk;
    if (s.physicalDevice == VK_NULL_HANDLE || s.surface == VK_NULL_HANDLE) {
        return false;
    }
    VkSurfaceCapabilitiesKHR caps{};
    if (s.vk.vkGetPhysicalDeviceSurfaceCapabilitiesKHR(s.physicalDevice, s.surface, &caps) != VK_SUCCESS) {
        return false;
    }
    return IsZeroSizedExtent(caps);
}

uint32_t GfxRenderingAPIVK::SwapchainWidth() const { return mVk->swapchainExtent.width; }
uint32_t GfxRenderingAPIVK::SwapchainHeight() const { return mVk->swapchainExtent.height; }
uint32_t GfxRenderingAPIVK::SwapchainImageCount() const { return static_cast<uint32_t>(mVk->swapchainImages.size()); }
int GfxRenderingAPIVK::SwapchainPresentMode() const { return static_cast<int>(mVk->presentMode); }
int GfxRenderingAPIVK::SwapchainFormat() const { return static_cast<int>(mVk->swapchainFormat); }

const char* GfxRenderingAPIVK::GetName() {
    return "Vulkan";
}

GfxAdapterInfo GfxRenderingAPIVK::GetAdapterInfo() {
    GfxAdapterInfo info;
    VulkanState& s = *mVk;
    if (s.physicalDevice == VK_NULL_HANDLE) {
        return info;
    }
    info.adapterName = s.deviceProperties.deviceName;
    info.vendorId = s.deviceProperties.vendorID;
    const auto type = s.deviceProperties.deviceType;
    info.sharedMemory = type == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU || type == VK_PHYSICAL_DEVICE_TYPE_CPU;
    info.dedicatedMemory = type == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    VkPhysicalDeviceMemoryProperties memory{};
    s.vk.vkGetPhysicalDeviceMemoryProperties(s.physicalDevice, &memory);
    for (uint32_t i = 0; i < memory.memoryHeapCount; i++) {
        if ((memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) != 0 &&
            memory.memoryHeaps[i].size > info.memorySize) {
            info.memorySize = memory.memoryHeaps[i].size;
        }
    }
    return info;
}

int GfxRenderingAPIVK::GetMaxTextureSize() {
    return static_cast<int>(mVk->deviceProperties.limits.maxImageDimension2D);
}

GfxClipConventions GfxRenderingAPIVK::GetClipConventions() {
    return GfxClipConventions{true, false};
}

// ---- Not built yet: shader programs and draws. ----
void GfxRenderingAPIVK::UnloadProgram(ShaderProgram*) {}
void GfxRenderingAPIVK::LoadProgram(ShaderProgram*) {}
void GfxRenderingAPIVK::ForgetPrograms() {}
ShaderProgram* GfxRenderingAPIVK::CreateProgram(uint64_t, uint64_t) { return nullptr; }
ShaderProgram* GfxRenderingAPIVK::LookupProgram(uint64_t, uint64_t) { return nullptr; }
void GfxRenderingAPIVK::GetProgramInputs(ShaderProgram*, uint8_t* inputCount, bool usedTextures[2]) {
    *inputCount = 0;
    usedTextures[0] = usedTextures[1] = false;
}
void GfxRenderingAPIVK::SetDepthTestAndMask(bool depthTest, bool depthWrite) {
    mDepthTest = depthTest;
    mDepthWrite = depthWrite;
}
void GfxRenderingAPIVK::SetDecalMode(bool decal) { mDecal = decal; }
void GfxRenderingAPIVK::SetViewport(int, int, int, int) {}
void GfxRenderingAPIVK::SetScissor(int, int, int, int) {}
void GfxRenderingAPIVK::SetUseAlpha(bool) {}
void GfxRenderingAPIVK::DrawTriangles(float[], size_t, size_t) {}
void GfxRenderingAPIVK::SetPrimDepth(float depth) {
    mPrimDepthChanged = mPrimDepthChanged || depth != mPrimDepth;
    mPrimDepth = depth;
}

// ---- Not built yet: textures. ----
uint32_t GfxRenderingAPIVK::NewTexture() { return 0; }
void GfxRenderingAPIVK::SelectTexture(int, uint32_t) {}
void GfxRenderingAPIVK::UploadTexture(const uint8_t*, uint32_t, uint32_t) {}
void GfxRenderingAPIVK::SetSamplerParameters(int, bool, uint32_t, uint32_t) {}
void GfxRenderingAPIVK::DeleteTexture(uint32_t) {}
void GfxRenderingAPIVK::SetTextureFilter(int) {}
int GfxRenderingAPIVK::GetTextureFilter() { return 0; }
void GfxRenderingAPIVK::EnableSrgbMode() { mSrgbMode = true; }
uintptr_t GfxRenderingAPIVK::GetGuiTextureHandle(uint32_t) { return 0; }

// ---- Not built yet: the frame cycle. ----
void GfxRenderingAPIVK::Init() {
    SetVulkanMainThread(std::this_thread::get_id());
}
void GfxRenderingAPIVK::OnResize() {}
void GfxRenderingAPIVK::StartFrame() {}
void GfxRenderingAPIVK::EndFrame() {}
void GfxRenderingAPIVK::FinishRender() {}
void GfxRenderingAPIVK::AfterFrame() {}

// ---- Not built yet: frame buffers. ----
int GfxRenderingAPIVK::CreateFramebuffer() { return 0; }
void GfxRenderingAPIVK::UpdateFramebufferParameters(int, uint32_t, uint32_t, uint32_t, bool, bool, bool, bool) {}
void GfxRenderingAPIVK::StartDrawToFramebuffer(int, float) {}
void GfxRenderingAPIVK::CopyFramebufferRegion(int, int, int, int, int, int, int, int, int, int) {}
void GfxRenderingAPIVK::CopyFramebuffer(int, int, int, int, int) {}
void GfxRenderingAPIVK::ClearFramebuffer(bool, bool) {}
bool GfxRenderingAPIVK::ClearFramebufferColor(float, float, float, float) { return false; }
void GfxRenderingAPIVK::WriteFramebufferPixels(int, uint32_t, uint32_t, const uint8_t*) {}
void GfxRenderingAPIVK::ReadFramebufferPixels(int, uint32_t, uint32_t, uint16_t*) {}
void GfxRenderingAPIVK::ResolveFramebuffer(int, int) {}
DepthPointMap GfxRenderingAPIVK::ReadPixelDepths(int, const std::set<DepthPoint>&) { return {}; }
uintptr_t GfxRenderingAPIVK::GetFramebufferTexture(int) { return 0; }
void GfxRenderingAPIVK::BindFramebufferTexture(int) {}

}  // namespace Fast
