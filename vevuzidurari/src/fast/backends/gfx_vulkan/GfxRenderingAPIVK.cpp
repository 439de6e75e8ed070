// The Vulkan rendering API: VulkanInit, the swapchain and its frame buffers, the frame's acquire
// (NewFrame), Dear ImGui's Vulkan renderer and the device queries. The other parts live in the
// files VulkanState.h lists.

#include "fast/GfxRenderingAPIVK.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_vulkan.h>
#include <imgui.h>
#include <imgui_impl_vulkan.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "VulkanLog.h"
#include "VulkanShaderSource.h"
#include "VulkanState.h"
#include "fast/VulkanErrors.h"
#include "fast/VulkanSupport.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/platform/Platform.h"

namespace Fast {

namespace {

// Every swapchain creation attempt of the run while PORT_VK_FAIL_SWAPCHAIN_AT is set.
int gSwapchainAttempts = 0;

// Compares whole names, so a longer name that merely starts with the wanted one does not match. An
// empty list gives false. VulkanInit uses it for both the instance's and the device's extension
// lists.
bool HasExtension(const std::vector<VkExtensionProperties>& list, const char* name) {
    for (const auto& e : list) {
        if (std::strcmp(e.extensionName, name) == 0) {
            return true;
        }
    }
    return false;
}

// Adapter between Dear ImGui's C-style loader callback and this backend's table. `user` must be
// the VulkanDispatch that VulkanInit passes to ImGui_ImplVulkan_LoadFunctions; the cast has no
// check of its own.
PFN_vkVoidFunction ImGuiLoader(const char* name, void* user) {
    return static_cast<const VulkanDispatch*>(user)->Lookup(name);
}

}  // namespace

// Makes the state and stores the two shared pointers, with no Vulkan call. Instance, surface,
// device and swapchain come later, in VulkanInit.
GfxRenderingAPIVK::GfxRenderingAPIVK(std::shared_ptr<Vev::ConsoleVariable> cvars,
                                     std::shared_ptr<Vev::ResourceManager> resources)
    : mVk(std::make_unique<VulkanState>()) {
    mVk->consoleVariables = std::move(cvars);
    mVk->resources = std::move(resources);
}

// The workers are stopped before the pipeline cache is saved, so the save does not run alongside
// them. Keep this order.
GfxRenderingAPIVK::~GfxRenderingAPIVK() {
    mVk->StopPrebuildWorkers();
    mVk->SavePipelineCache(true);
}

// Turns true as soon as vkCreateDevice has succeeded. VulkanInit can still return false after
// that, for instance when Dear ImGui's renderer does not start, so true here does not mean that
// the whole setup worked.
bool GfxRenderingAPIVK::HasDevice() const {
    return mVk->device != VK_NULL_HANDLE;
}

// Reads the setting afresh on each call. The `vsync` field holds the value the present mode was
// last chosen with; NewFrame compares the two to notice a change.
bool VulkanState::ReadVsync() const {
    return Vev::ReadSetting(consoleVariables.get(), Vev::FrameworkSetting::kVsync);
}

// Builds the backend in dependency order: loader, instance, surface, device, shared layouts, frame
// slots, placeholder texture, samplers, swapchain, Dear ImGui. Each step uses handles made by the
// ones before it, so steps cannot be moved freely. Failures up to the device, and a failure of
// Dear ImGui, are logged here or left to the loader and return false; an unusable surface makes
// CreateSwapchain throw instead.
bool GfxRenderingAPIVK::VulkanInit(SDL_Window* sdlWindow) {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;

    ShaderDiskCacheOpen(s.spirvCache, "vulkan-spirv");
    s.window = sdlWindow;
    // glslang needs its per-process setup before it compiles anything, and the self-test further
    // down already compiles two shaders.
    InitializeGlslangProcess();

    // SDL hands out the entry point of the Vulkan library it has loaded itself, so the window and
    // this table talk to the same loader.
    auto getProc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    if (getProc == nullptr) {
        VEV_VK_ERROR("Vulkan: no vkGetInstanceProcAddr: {}", SDL_GetError());
        return false;
    }
    // Entry points are loaded in three stages: those that need no instance here, then the
    // instance's after vkCreateInstance, then the device's after vkCreateDevice. Calling a
    // function before its stage would go through an unset pointer.
    if (!vk.LoadGlobal(getProc)) {
        return false;
    }

    // Instance: the window's extensions, portability enumeration when offered, validation on request.
    Uint32 sdlCount = 0;
    // The array belongs to SDL, so its pointers are copied into a vector that can grow by the
    // portability extension.
    const char* const* sdlExtensions = SDL_Vulkan_GetInstanceExtensions(&sdlCount);
    std::vector<const char*> extensions;
    if (sdlExtensions != nullptr) {
        extensions.assign(sdlExtensions, sdlExtensions + sdlCount);
    }
    uint32_t count = 0;
    vk.vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> offered(count);
    vk.vkEnumerateInstanceExtensionProperties(nullptr, &count, offered.data());
    // The second enumeration call writes back how many entries it filled. Trimming to that count
    // keeps blank entries out of the search below; the device extension, GPU and surface lists get
    // the same treatment.
    offered.resize(count);
    VkInstanceCreateInfo ici{};
    ici.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    // The extension and the flag go together: the flag is valid only with the extension enabled,
    // and without the flag the loader leaves out drivers that implement Vulkan on top of another
    // API, as on macOS.
    if (HasExtension(offered, VK_KHR_PORTABILITY_ENUMERATION_EXTENSION_NAME)) {
        extensions.push_back(VK_KHR_PORTABILITY_ENUMERATION_EXTENSION_NAME);
        ici.flags |= VK_INSTANCE_CREATE_ENUMERATE_PORTABILITY_BIT_KHR;
    }
    const char* validation = "VK_LAYER_KHRONOS_validation";
    // The layer's presence is not looked up first. Where it is not installed, vkCreateInstance
    // returns VK_ERROR_LAYER_NOT_PRESENT and VulkanInit ends with false.
    if (Vev::Platform::EnvironmentHas("PORT_VK_VALIDATION")) {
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

    // The surface has to exist before a device is chosen, because whether a queue family can
    // present is asked per surface.
    if (!SDL_Vulkan_CreateSurface(sdlWindow, s.instance, nullptr, &s.surface)) {
        VEV_VK_ERROR("Vulkan: SDL_Vulkan_CreateSurface failed: {}", SDL_GetError());
        return false;
    }

    // Device and queue family.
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
    // Candidates are pushed once per GPU and in the same order as `gpus`, and families in the
    // order of their Vulkan index. The chosen pair can therefore be used directly as an index into
    // `gpus` and as a queue family index; skipping an entry in these loops would shift both.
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
    // One family has to serve both graphics and present. That is why a single queue is enough
    // later and the swapchain images can use exclusive sharing without ownership transfers.
    auto choice = ChooseVulkanDevice(candidates);
    if (!choice) {
        VEV_VK_ERROR("Vulkan: no device with graphics+present support");
        return false;
    }
    s.physicalDevice = gpus[choice->device];
    s.queueFamily = choice->queueFamily;
    vk.vkGetPhysicalDeviceProperties(s.physicalDevice, &s.deviceProperties);
    vk.vkGetPhysicalDeviceMemoryProperties(s.physicalDevice, &s.memoryProperties);
    // The packed version has the major number from bit 22, ten bits of minor from bit 12 and
    // twelve bits of patch. VK_API_VERSION_1_1 is 0x401000: shifted by 22 it gives 1, shifted by
    // 12 and masked with 0x3FF it gives 1, and the low twelve bits give 0.
    const uint32_t api = s.deviceProperties.apiVersion;
    VEV_VK_INFO("Vulkan device: {} (API {}.{}.{})", s.deviceProperties.deviceName, api >> 22, (api >> 12) & 0x3FF,
                api & 0xFFF);

    // Extensions and features.
    count = 0;
    vk.vkEnumerateDeviceExtensionProperties(s.physicalDevice, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> deviceOffered(count);
    vk.vkEnumerateDeviceExtensionProperties(s.physicalDevice, nullptr, &count, deviceOffered.data());
    deviceOffered.resize(count);
    std::vector<const char*> deviceExtensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    // Vulkan requires this extension to be enabled whenever the device offers it. The name is
    // spelled out because its macro sits in the beta header, which needs a separate define.
    if (HasExtension(deviceOffered, "VK_KHR_portability_subset")) {
        deviceExtensions.push_back("VK_KHR_portability_subset");
    }
    // The has... flags are set only where the extension is also added to the list, so they mean
    // "enabled on this device" and not just "offered".
    if (HasExtension(deviceOffered, VK_KHR_SAMPLER_MIRROR_CLAMP_TO_EDGE_EXTENSION_NAME)) {
        deviceExtensions.push_back(VK_KHR_SAMPLER_MIRROR_CLAMP_TO_EDGE_EXTENSION_NAME);
        s.hasMirrorClamp = true;
    }
    if (HasExtension(deviceOffered, VK_EXT_PIPELINE_CREATION_FEEDBACK_EXTENSION_NAME)) {
        deviceExtensions.push_back(VK_EXT_PIPELINE_CREATION_FEEDBACK_EXTENSION_NAME);
        s.hasCreationFeedback = true;
    }
    // 0x400FFF is the highest value a 1.0 version can take (major 1, minor 0, patch 4095), so the
    // test asks for a 1.1 device, the version that made vkGetPhysicalDeviceFeatures2 core. An
    // offered extension is not enough either: the feature bit must be reported too before it may
    // be switched on.
    if (HasExtension(deviceOffered, VK_EXT_EXTENDED_DYNAMIC_STATE_EXTENSION_NAME) && api > 0x400FFF &&
        vk.vkGetPhysicalDeviceFeatures2 != nullptr && !Vev::Platform::EnvironmentHas("PORT_VK_NO_DYNAMIC_DEPTH")) {
        VkPhysicalDeviceExtendedDynamicStateFeaturesEXT query{};
        query.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_FEATURES_EXT;
        VkPhysicalDeviceFeatures2 features2{};
        features2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
        features2.pNext = &query;
        vk.vkGetPhysicalDeviceFeatures2(s.physicalDevice, &features2);
        if (query.extendedDynamicState == VK_TRUE) {
            deviceExtensions.push_back(VK_EXT_EXTENDED_DYNAMIC_STATE_EXTENSION_NAME);
            s.dynamicDepth = true;
        }
    }

    // Only features the device reports are requested, since asking for a missing one makes
    // vkCreateDevice fail. The two flags below record which optional paths may be used;
    // sample-rate shading is enabled where possible but leaves no flag here.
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
    // The feature struct is chained only when its extension was enabled above; chaining it
    // otherwise would break the rules for device creation. It is a local and has to stay alive
    // until vkCreateDevice returns.
    dci.pNext = s.dynamicDepth ? &dynamicState : nullptr;
    dci.queueCreateInfoCount = 1;
    dci.pQueueCreateInfos = &qci;
    dci.enabledExtensionCount = static_cast<uint32_t>(deviceExtensions.size());
    dci.ppEnabledExtensionNames = deviceExtensions.data();
    dci.pEnabledFeatures = &enabled;
    result = vk.vkCreateDevice(s.physicalDevice, &dci, nullptr, &s.device);
    if (result != VK_SUCCESS) {
        VEV_VK_ERROR("Vulkan: vkCreateDevice failed ({})", static_cast<int>(result));
        // The handle is put back to null explicitly because HasDevice and NewFrame decide by it,
        // and a failed call gives no promise about what it left in the output.
        s.device = VK_NULL_HANDLE;
        return false;
    }
    if (!vk.LoadDevice(s.device)) {
        return false;
    }
    // A missing depth-state command turns dynamic depth off.
    s.dynamicDepth = s.dynamicDepth && vk.HasDepthStateCommands();
    VEV_VK_INFO("Vulkan: depth state {}", s.dynamicDepth ? "dynamic" : "in the pipeline");
    if (VulkanStatsEnabled()) {
        std::fprintf(stderr, "[vkstats] depth state %s\n", s.dynamicDepth ? "dynamic" : "in the pipeline");
    }
    // Index 0 is the one queue requested in `qci`. Dear ImGui is handed the same queue.
    vk.vkGetDeviceQueue(s.device, s.queueFamily, 0, &s.queue);

    // Shared layouts: six combined image samplers, 20 bytes of fragment push constants.
    VkDescriptorSetLayoutBinding bindings[6]{};
    // Bindings 0 to 5 must match the sampler bindings the fragment shaders declare. The vertex
    // stage has no access to them.
    for (uint32_t i = 0; i < 6; i++) {
        bindings[i].binding = i;
        bindings[i].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        bindings[i].descriptorCount = 1;
        bindings[i].stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    }
    VkDescriptorSetLayoutCreateInfo dli{};
    dli.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    dli.bindingCount = 6;
    dli.pBindings = bindings;
    VK_CHECK(vk.vkCreateDescriptorSetLayout(s.device, &dli, nullptr, &s.textureSetLayout));
    // Stage, offset 0 and size 20, in that order. Pushes made with this layout have to stay within
    // those 20 bytes and name the fragment stage.
    VkPushConstantRange push{VK_SHADER_STAGE_FRAGMENT_BIT, 0, 20};
    VkPipelineLayoutCreateInfo pli{};
    pli.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    pli.setLayoutCount = 1;
    pli.pSetLayouts = &s.textureSetLayout;
    pli.pushConstantRangeCount = 1;
    pli.pPushConstantRanges = &push;
    VK_CHECK(vk.vkCreatePipelineLayout(s.device, &pli, nullptr, &s.pipelineLayout));

    s.LoadPipelineCaches();

    // The frame slots.
    VkFenceCreateInfo fci{};
    // No signalled flag is set, so new fences start unsignalled. Waiting on one that was never
    // submitted would block forever, which is why NewFrame looks at `fenceSubmitted` and
    // `earlySubmitted` before it waits.
    fci.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    VK_CHECK(vk.vkCreateFence(s.device, &fci, nullptr, &s.readbackFence));
    // 4,915,200 bytes of vertex data per slot. Each slot also keeps its own size, and NewFrame
    // takes the capacity from there.
    s.vertexCapacity = 0x4B0000;
    VkSemaphoreCreateInfo sci{};
    sci.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    // Host-visible memory can be mapped and written by the CPU; host-coherent memory needs no
    // explicit flush after the writes.
    constexpr VkMemoryPropertyFlags hostMemory =
        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    // Each slot gets its own command pool, descriptor pool, fences, semaphores and upload buffers.
    // One slot can then be filled while the GPU still reads another, and NewFrame recycles a slot
    // once its fences have signalled.
    for (FrameSlot& slot : s.frameSlots) {
        VkCommandPoolCreateInfo cpi{};
        cpi.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
        // Transient because the command buffers live for one frame. Buffers from this pool cannot
        // be reset one by one; NewFrame resets the pool as a whole.
        cpi.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
        cpi.queueFamilyIndex = s.queueFamily;
        VK_CHECK(vk.vkCreateCommandPool(s.device, &cpi, nullptr, &slot.commandPool));
        // The first entry of a list. NewFrame resets each pool in the list and starts again from
        // index 0.
        slot.descriptorPools.push_back(s.CreateDescriptorPool());
        VK_CHECK(vk.vkCreateFence(s.device, &fci, nullptr, &slot.fence));
        VK_CHECK(vk.vkCreateFence(s.device, &fci, nullptr, &slot.earlyFence));
        VK_CHECK(vk.vkCreateSemaphore(s.device, &sci, nullptr, &slot.imageAvailable));
        VK_CHECK(vk.vkCreateSemaphore(s.device, &sci, nullptr, &slot.renderFinished));
        s.CreateBuffer(s.vertexCapacity, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, hostMemory, &slot.vertex.buffer,
                       &slot.vertex.memory, &slot.vertex.mapped);
        slot.vertex.size = s.vertexCapacity;
        // 32 MiB of staging space per slot, used as a copy source. NewFrame sets the write offset
        // back to 0 once the slot is free.
        s.CreateBuffer(0x2000000, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, hostMemory, &slot.staging.buffer,
                       &slot.staging.memory, &slot.staging.mapped);
        slot.staging.size = 0x2000000;
    }

    // The placeholder texture: 1x1 opaque white.
    TextureRecord& dummy = s.dummyTexture;
    // Transfer-destination usage is there for the clear below, which fills the image without a
    // staging copy; sampled usage is for the shaders.
    s.CreateImage(1, 1, VK_SAMPLE_COUNT_1_BIT, VK_FORMAT_R8G8B8A8_UNORM,
                  VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, &dummy.image, &dummy.memory);
    dummy.view = s.CreateImageView(dummy.image, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_ASPECT_COLOR_BIT);
    dummy.sampler = s.GetSampler(false, 0, 0);
    dummy.width = dummy.height = 1;
    {
        VkCommandBuffer cmd = s.BeginOneTimeCommands();
        // A new image is in the undefined layout, in which it cannot be cleared. The general
        // layout allows both the clear and later sampling, so no second transition follows.
        s.TransitionToGeneral(cmd, dummy.image, VK_IMAGE_ASPECT_COLOR_BIT);
        const VkClearColorValue white{{1.0f, 1.0f, 1.0f, 1.0f}};
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vk.vkCmdClearColorImage(cmd, dummy.image, VK_IMAGE_LAYOUT_GENERAL, &white, 1, &range);
        // Comes after the clear so that later sampling sees the white pixel and not the undefined
        // contents from before.
        s.FullBarrier(cmd);
        s.EndOneTimeCommands(cmd);
    }

    // The GUI's samplers.
    VkSamplerCreateInfo gui{};
    gui.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    gui.magFilter = VK_FILTER_LINEAR;
    gui.minFilter = VK_FILTER_LINEAR;
    gui.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    gui.addressModeU = gui.addressModeV = gui.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    VK_CHECK(vk.vkCreateSampler(s.device, &gui, nullptr, &s.imguiSampler));
    // The struct is reused with just the magnification filter changed: the second sampler shows
    // hard pixels when enlarged but still filters linearly when shrunk.
    gui.magFilter = VK_FILTER_NEAREST;
    VK_CHECK(vk.vkCreateSampler(s.device, &gui, nullptr, &s.imguiSamplerNearest));

    // Has to be read before CreateSwapchain, which picks the present mode from this field.
    s.vsync = s.ReadVsync();
    int w = 0, h = 0;
    // The size in pixels, not in window units: on a high-density display the two differ, and the
    // swapchain is measured in pixels.
    SDL_GetWindowSizeInPixels(sdlWindow, &w, &h);
    // A swapchain may not have a zero extent, so a 0 x 0 window asks for 1 x 1. NewFrame compares
    // the real size each frame and rebuilds when it differs.
    s.CreateSwapchain(static_cast<uint32_t>(std::max(w, 1)), static_cast<uint32_t>(std::max(h, 1)));

    // Compiles a vertex shader and a fragment shader with two outputs at location 0, the form
    // dual-source blending uses, and makes modules from them. The outcome is only printed; a
    // failure does not stop VulkanInit.
    if (Vev::Platform::EnvironmentHas("PORT_VK_SELFTEST")) {
        const std::vector<uint32_t> vsWords = s.CompileGlslToSpirv(
            "#version 450\nlayout(location = 0) in vec4 aPos;\nvoid main() { gl_Position = aPos; }\n", true);
        const std::vector<uint32_t> fsWords = s.CompileGlslToSpirv(
            "#version 450\nlayout(location = 0, index = 0) out vec4 o0;\nlayout(location = 0, index = 1) out vec4 "
            "o1;\nvoid main() { o0 = vec4(1.0); o1 = vec4(0.5); }\n",
            false);
        bool modulesOk = false;
        if (!vsWords.empty() && !fsWords.empty()) {
            VkShaderModule modules[2] = {VK_NULL_HANDLE, VK_NULL_HANDLE};
            modulesOk = true;
            for (int i = 0; i < 2; i++) {
                const auto& words = i == 0 ? vsWords : fsWords;
                VkShaderModuleCreateInfo smci{};
                smci.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
                // codeSize counts bytes while the vector holds 32-bit words: 100 words give 400.
                smci.codeSize = words.size() * 4;
                smci.pCode = words.data();
                // The call stands on the left of the && so that the second module is still
                // attempted when the first one failed, while one failure is enough to keep the
                // result false.
                modulesOk = vk.vkCreateShaderModule(s.device, &smci, nullptr, &modules[i]) == VK_SUCCESS && modulesOk;
            }
            for (VkShaderModule module : modules) {
                if (module != VK_NULL_HANDLE) {
                    vk.vkDestroyShaderModule(s.device, module, nullptr);
                }
            }
        }
        std::fprintf(stderr, "[vulkan] selftest on %s: SPIR-V %zu + %zu words, shader modules %s\n",
                     s.deviceProperties.deviceName, vsWords.size(), fsWords.size(), modulesOk ? "ok" : "FAILED");
    }

    // Dear ImGui's Vulkan renderer, fed from this backend's entry-point table.
    bool imguiOk = ImGui::GetCurrentContext() != nullptr &&
                   ImGui_ImplVulkan_LoadFunctions(VK_API_VERSION_1_1, &ImGuiLoader, &s.vk);
    // Without a current ImGui context the && above has already given false, so neither function
    // loading nor the renderer's init is tried and VulkanInit reports the failure below.
    if (imguiOk) {
        ImGui_ImplVulkan_InitInfo info{};
        info.ApiVersion = VK_API_VERSION_1_1;
        info.Instance = s.instance;
        info.PhysicalDevice = s.physicalDevice;
        info.Device = s.device;
        info.QueueFamily = s.queueFamily;
        info.Queue = s.queue;
        // With no pool given and a size set, Dear ImGui makes and owns its own descriptor pool.
        // Its sets are thus untouched when NewFrame resets the slots' pools.
        info.DescriptorPool = VK_NULL_HANDLE;
        info.DescriptorPoolSize = 512;
        // The same request CreateSwapchainFramebuffers makes for frame buffer 0. Dear ImGui's
        // pipeline is built against this pass and drawn inside that frame buffer's pass, so the
        // two must stay compatible.
        info.RenderPass = s.GetRenderPass(1, true);
        info.MinImageCount = 2;
        // Dear ImGui insists on at least 2 and rotates its vertex buffers by this count. One
        // swapchain image gives 2, three give 3.
        info.ImageCount = std::max<uint32_t>(2, static_cast<uint32_t>(s.swapchainImages.size()));
        info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
        info.PipelineCache = VK_NULL_HANDLE;
        info.Subpass = 0;
        imguiOk = ImGui_ImplVulkan_Init(&info);
    }
    if (!imguiOk) {
        VEV_VK_ERROR("Vulkan: ImGui_ImplVulkan_Init failed");
        return false;
    }
    // Set last, because NewFrame, RenderImGuiDrawData and ShutdownImGui call into Dear ImGui's
    // renderer only when this is true.
    s.imguiReady = true;
    return true;
}

void GfxRenderingAPIVK::InitGuiRenderer(SDL_Window* window) {
    // A failure is logged; the rendering API's Init then ends the program through VulkanFatalError.
    VulkanInit(window);
}

void GfxRenderingAPIVK::CreateSwapchain(uint32_t width, uint32_t height) {
    mVk->CreateSwapchain(width, height);
}

// Replaces the swapchain and what hangs on it, or makes the first one. The device is idled first
// because earlier frames may still use the old views and frame buffers. `vsync` must be up to date
// on entry, since the present mode follows from it. A surface without formats, a usable image
// usage or an alpha mode ends in a VulkanSwapchainError, so callers get no return value to test.
void VulkanState::CreateSwapchain(uint32_t width, uint32_t height) {
    CheckSwapchainResult(vk.vkDeviceWaitIdle(device), "vkDeviceWaitIdle");
    // Frame buffers go before the views they refer to. The lists are cleared at once so that no
    // destroyed handle stays behind if a later step throws. The images themselves belong to the
    // swapchain and are not destroyed one by one.
    for (VkFramebuffer framebuffer : swapchainFramebuffers) {
        vk.vkDestroyFramebuffer(device, framebuffer, nullptr);
    }
    swapchainFramebuffers.clear();
    for (VkImageView view : swapchainViews) {
        vk.vkDestroyImageView(device, view, nullptr);
    }
    swapchainViews.clear();

    VkSurfaceCapabilitiesKHR caps{};
    CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physicalDevice, surface, &caps),
                         "vkGetPhysicalDeviceSurfaceCapabilitiesKHR");
    uint32_t count = 0;
    CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, surface, &count, nullptr),
                         "vkGetPhysicalDeviceSurfaceFormatsKHR");
    std::vector<VkSurfaceFormatKHR> formats(count);
    if (count > 0) {
        CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, surface, &count, formats.data()),
                             "vkGetPhysicalDeviceSurfaceFormatsKHR");
        formats.resize(count);
    }
    if (formats.empty()) {
        throw VulkanSwapchainError("The Vulkan driver reported no surface formats.");
    }
    const VkSurfaceFormatKHR format = ChooseSurfaceFormat(formats);
    // The first creation is not a change: `swapchain` is still null then, and the stored format
    // means nothing yet.
    if (swapchain != VK_NULL_HANDLE && format.format != swapchainFormat) {
        VEV_VK_WARN("Vulkan: swapchain format changed ({} -> {})", static_cast<int>(swapchainFormat),
                    static_cast<int>(format.format));
    }
    swapchainFormat = format.format;
    // The surface's limits take part in the choice, so the extent can differ from the requested
    // size. Everything below uses `swapchainExtent`, not the parameters.
    swapchainExtent = ChooseSwapchainExtent(caps, width, height);
    const uint32_t imageCount = ChooseSwapchainImageCount(caps);

    count = 0;
    CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfacePresentModesKHR(physicalDevice, surface, &count, nullptr),
                         "vkGetPhysicalDeviceSurfacePresentModesKHR");
    std::vector<VkPresentModeKHR> modes(count);
    if (count > 0) {
        CheckSwapchainResult(vk.vkGetPhysicalDeviceSurfacePresentModesKHR(physicalDevice, surface, &count, modes.data()),
                             "vkGetPhysicalDeviceSurfacePresentModesKHR");
        modes.resize(count);
    }
    presentMode = ChoosePresentMode(vsync, modes);

    // Both this and the alpha mode are picked from what the surface supports. An empty result
    // means no acceptable option, and creation stops before the driver is asked for something
    // invalid.
    const auto usage = ChooseSwapchainUsage(caps.supportedUsageFlags);
    if (!usage) {
        throw VulkanSwapchainError("The Vulkan surface does not support the required render/copy image usage.");
    }
    const auto alpha = ChooseCompositeAlpha(caps.supportedCompositeAlpha);
    if (!alpha) {
        throw VulkanSwapchainError("The Vulkan surface reported no supported composite alpha mode.");
    }
    if (VulkanStatsEnabled()) {
        std::fprintf(stderr, "[vkstats] swapchain %ux%u, present mode %d (vsync %s)\n", swapchainExtent.width,
                     swapchainExtent.height, static_cast<int>(presentMode), vsync ? "on" : "off");
    }

    VkSwapchainCreateInfoKHR sci{};
    sci.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    sci.surface = surface;
    sci.minImageCount = imageCount;
    sci.imageFormat = format.format;
    sci.imageColorSpace = format.colorSpace;
    sci.imageExtent = swapchainExtent;
    sci.imageArrayLayers = 1;
    sci.imageUsage = *usage;
    sci.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // Taking the surface's current transform asks the presentation engine for no extra rotation.
    sci.preTransform = caps.currentTransform;
    sci.compositeAlpha = *alpha;
    sci.presentMode = presentMode;
    sci.clipped = VK_TRUE;
    // Null the first time. Later it lets the driver reuse the old swapchain's resources; the old
    // one is retired by this but still has to be destroyed, which happens after the new one
    // exists.
    sci.oldSwapchain = swapchain;

    VkSwapchainKHR created = VK_NULL_HANDLE;
    VkResult result;
    const char* failAt = Vev::Platform::EnvironmentRaw("PORT_VK_FAIL_SWAPCHAIN_AT");
    // Counting starts at 1 and only while the variable is set: with the value 2 the first attempt
    // goes through and the second reports out of memory. Text that is not a number reads as 0,
    // which the counter never matches because it is raised before the comparison.
    if (failAt != nullptr && ++gSwapchainAttempts == std::atoi(failAt)) {
        result = VK_ERROR_OUT_OF_HOST_MEMORY;  // the test switch: this attempt is not made
    } else {
        result = vk.vkCreateSwapchainKHR(device, &sci, nullptr, &created);
    }
    // Checked before `swapchain` is overwritten and the old handle destroyed.
    CheckSwapchainResult(result, "vkCreateSwapchainKHR");
    if (swapchain != VK_NULL_HANDLE) {
        vk.vkDestroySwapchainKHR(device, swapchain, nullptr);
    }
    swapchain = created;

    count = 0;
    CheckSwapchainResult(vk.vkGetSwapchainImagesKHR(device, swapchain, &count, nullptr), "vkGetSwapchainImagesKHR");
    // minImageCount is a lower bound and the driver may create more, so the real number is asked
    // for here and the lists below are sized by it.
    swapchainImages.assign(count, VK_NULL_HANDLE);
    if (count > 0) {
        CheckSwapchainResult(vk.vkGetSwapchainImagesKHR(device, swapchain, &count, swapchainImages.data()),
                             "vkGetSwapchainImagesKHR");
        swapchainImages.resize(count);
    }
    if (swapchainImages.empty()) {
        throw VulkanSwapchainError("The Vulkan driver returned an empty swapchain.");
    }
    // One view per image, in the same order. The frame buffers follow that order too, so the index
    // from vkAcquireNextImageKHR selects the matching entry in all three lists.
    for (VkImage image : swapchainImages) {
        VkImageViewCreateInfo vci{};
        vci.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
        vci.image = image;
        vci.viewType = VK_IMAGE_VIEW_TYPE_2D;
        vci.format = swapchainFormat;
        vci.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VkImageView view = VK_NULL_HANDLE;
        CheckSwapchainResult(vk.vkCreateImageView(device, &vci, nullptr, &view), "vkCreateImageView");
        swapchainViews.push_back(view);
    }
    // New images start with undefined contents and layout, so marks from the previous swapchain
    // must not carry over.
    swapchainImageUsed.assign(swapchainImages.size(), false);
    // Cleared only once the new swapchain and its views exist. If a step above throws, the flag
    // keeps its value.
    swapchainDirty = false;
    CreateSwapchainFramebuffers();
}

// Ties the swapchain to frame buffer 0: one depth image shared by all swapchain images, and one
// Vulkan frame buffer per image. During VulkanInit there may be no frame buffer 0 yet, and the
// call then does nothing. It destroys resources without waiting, so the device must be idle, as it
// is when CreateSwapchain calls it.
void VulkanState::CreateSwapchainFramebuffers() {
    if (framebuffers.empty()) {
        return;
    }
    FramebufferRecord& fb = framebuffers[0];
    // The depth image is remade only when it is missing or its size changed. A rebuild for a vsync
    // change at 1280 x 720 keeps it and replaces just the views and frame buffers. The stored size
    // is updated further down, after this comparison.
    if (fb.mDepthImage == VK_NULL_HANDLE || fb.mWidth != swapchainExtent.width || fb.mHeight != swapchainExtent.height) {
        if (fb.mDepthView != VK_NULL_HANDLE) {
            vk.vkDestroyImageView(device, fb.mDepthView, nullptr);
        }
        if (fb.mDepthImage != VK_NULL_HANDLE) {
            vk.vkDestroyImage(device, fb.mDepthImage, nullptr);
            vk.vkFreeMemory(device, fb.mDepthMemory, nullptr);
        }
        // The transfer usages allow the depth to be copied out and in, besides serving as an
        // attachment.
        CreateImage(swapchainExtent.width, swapchainExtent.height, VK_SAMPLE_COUNT_1_BIT, VK_FORMAT_D32_SFLOAT,
                    VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                        VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                    &fb.mDepthImage,
                    &fb.mDepthMemory);
        fb.mDepthView = CreateImageView(fb.mDepthImage, VK_FORMAT_D32_SFLOAT, VK_IMAGE_ASPECT_DEPTH_BIT);
        // Runs once per new depth image, to bring it out of the undefined layout before a pass
        // uses it.
        VkCommandBuffer cmd = BeginOneTimeCommands();
        TransitionToGeneral(cmd, fb.mDepthImage, VK_IMAGE_ASPECT_DEPTH_BIT);
        EndOneTimeCommands(cmd);
    }
    fb.mWidth = swapchainExtent.width;
    fb.mHeight = swapchainExtent.height;
    fb.mSamples = 1;
    fb.mHasDepth = true;
    fb.mRenderTarget = true;
    fb.mRenderPass = GetRenderPass(1, true);
    // Keeps the texture record that stands for frame buffer 0 at the new size. Its image and view
    // are filled in by NewFrame, since they change with the acquired image.
    if (fb.mTextureId < textures.size()) {
        textures[fb.mTextureId].width = swapchainExtent.width;
        textures[fb.mTextureId].height = swapchainExtent.height;
    }
    // Already empty when coming from CreateSwapchain; the loop matters if the frame buffers are
    // rebuilt for views that are still in place.
    for (VkFramebuffer framebuffer : swapchainFramebuffers) {
        vk.vkDestroyFramebuffer(device, framebuffer, nullptr);
    }
    swapchainFramebuffers.clear();
    for (VkImageView view : swapchainViews) {
        // The order must match the render pass: attachment 0 is colour, attachment 1 is depth.
        // Each entry has its own colour view but the same depth view.
        const VkImageView attachments[2] = {view, fb.mDepthView};
        VkFramebufferCreateInfo fci{};
        fci.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
        fci.renderPass = fb.mRenderPass;
        fci.attachmentCount = 2;
        fci.pAttachments = attachments;
        fci.width = swapchainExtent.width;
        fci.height = swapchainExtent.height;
        fci.layers = 1;
        VkFramebuffer framebuffer = VK_NULL_HANDLE;
        VK_CHECK(vk.vkCreateFramebuffer(device, &fci, nullptr, &framebuffer));
        swapchainFramebuffers.push_back(framebuffer);
    }
}

bool GfxRenderingAPIVK::IsSurfaceZeroSized() {
    return mVk->IsSurfaceZeroSized();
}

// Asks the surface itself, as a window can report a size while its surface has none. Without a
// device or surface, or when the query fails, the answer is false: callers then carry on, and a
// real error shows up in the call that follows.
bool VulkanState::IsSurfaceZeroSized() {
    if (physicalDevice == VK_NULL_HANDLE || surface == VK_NULL_HANDLE) {
        return false;
    }
    VkSurfaceCapabilitiesKHR caps{};
    if (vk.vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physicalDevice, surface, &caps) != VK_SUCCESS) {
        return false;
    }
    return IsZeroSizedExtent(caps);
}

// Recycles the current slot, brings the swapchain in line with the window, acquires an image and
// points frame buffer 0 at it. `frameBegun` is set at the very end, so an early return leaves it
// as it was and does not start a frame.
void GfxRenderingAPIVK::NewFrame() {
    VulkanState& s = *mVk;
    VulkanDispatch& vk = s.vk;
    // Comes before the early returns, so Dear ImGui's frame still starts when the window is
    // minimised and no image is acquired.
    if (s.imguiReady) {
        ImGui_ImplVulkan_NewFrame();
    }
    if (s.device == VK_NULL_HANDLE || s.framebuffers.empty()) {
        return;  // no device, or no frame buffer 0 yet (the rendering API's Init has not run)
    }
    FrameSlot& slot = s.CurrentSlot();
    // The slot's previous submission may still be running, and its buffers and pools are about to
    // be reused. The flag skips the wait for a slot that was never submitted; resetting the fence
    // makes it ready for the next submission.
    if (slot.fenceSubmitted) {
        const double start = VulkanNowMs();
        VK_CHECK(vk.vkWaitForFences(s.device, 1, &slot.fence, VK_TRUE, UINT64_MAX));
        VK_CHECK(vk.vkResetFences(s.device, 1, &slot.fence));
        slot.fenceSubmitted = false;
        s.stats.fenceWaitMs += VulkanNowMs() - start;
    }
    if (slot.earlySubmitted) {
        VK_CHECK(vk.vkWaitForFences(s.device, 1, &slot.earlyFence, VK_TRUE, UINT64_MAX));
        VK_CHECK(vk.vkResetFences(s.device, 1, &slot.earlyFence));
        slot.earlySubmitted = false;
    }
    // Allowed only after both waits above: before them the GPU could still be using what is
    // released here.
    s.ReleaseDeferred(slot);
    // Returns all of the slot's command buffers to the start at once, so the cursor goes back to 0
    // with it. The descriptor pools and their cursor below work the same way.
    VK_CHECK(vk.vkResetCommandPool(s.device, slot.commandPool, 0));
    slot.commandCursor = 0;
    for (VkDescriptorPool pool : slot.descriptorPools) {
        VK_CHECK(vk.vkResetDescriptorPool(s.device, pool, 0));
    }
    slot.poolCursor = 0;
    // From here on vertex and staging writes overwrite the slot's earlier data, which relies on
    // the fence waits above.
    s.vertexOffset = 0;
    s.vertexCapacity = slot.vertex.size;
    s.stagingOffset = 0;
    s.uploadCmd = VK_NULL_HANDLE;

    // A changed setting only marks the swapchain; the rebuild happens below, together with size
    // changes, and so at most once for both.
    const bool vsync = s.ReadVsync();
    if (vsync != s.vsync) {
        s.vsync = vsync;
        s.swapchainDirty = true;
    }
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(s.window, &w, &h);
    // With nothing to show, no image is acquired. The dirty mark makes the first visible frame
    // rebuild the swapchain, even if the window comes back at its old size.
    if (w <= 0 || h <= 0 || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED) != 0) {
        s.swapchainDirty = true;
        return;
    }
    if (s.swapchainDirty || static_cast<uint32_t>(w) != s.swapchainExtent.width ||
        static_cast<uint32_t>(h) != s.swapchainExtent.height) {
        // The window has a size but the surface may not have followed yet. A swapchain cannot be
        // made for a zero extent, so the frame is skipped and the rebuild stays pending.
        if (s.IsSurfaceZeroSized()) {
            s.swapchainDirty = true;
            return;
        }
        s.CreateSwapchain(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    }
    double start = VulkanNowMs();
    VkResult result =
        vk.vkAcquireNextImageKHR(s.device, s.swapchain, UINT64_MAX, slot.imageAvailable, VK_NULL_HANDLE, &s.imageIndex);
    s.stats.acquireMs += VulkanNowMs() - start;
    // Out of date means that no image was acquired and the semaphore was not signalled, so the
    // same semaphore can serve the second attempt. There is one retry; if that fails too, the
    // error is logged below and the frame is not begun.
    if (result == VK_ERROR_OUT_OF_DATE_KHR) {
        if (s.IsSurfaceZeroSized()) {
            s.swapchainDirty = true;
            return;
        }
        s.CreateSwapchain(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
        start = VulkanNowMs();
        result = vk.vkAcquireNextImageKHR(s.device, s.swapchain, UINT64_MAX, slot.imageAvailable, VK_NULL_HANDLE,
                                          &s.imageIndex);
        s.stats.acquireMs += VulkanNowMs() - start;
    }
    // A suboptimal image is still a valid one and its semaphore will be signalled, so it is drawn
    // and presented, and the rebuild waits for the next NewFrame.
    if (result == VK_SUBOPTIMAL_KHR) {
        s.swapchainDirty = true;
    } else if (result != VK_SUCCESS) {
        VEV_VK_ERROR("Vulkan: vkAcquireNextImageKHR failed ({})", static_cast<int>(result));
        return;
    }
    // Frame buffer 0 has no image of its own: its texture record and Vulkan frame buffer are
    // pointed at the acquired image each frame. Handles kept from an earlier frame may belong to
    // another image.
    FramebufferRecord& fb = s.framebuffers[0];
    TextureRecord& colour = s.textures[fb.mTextureId];
    colour.image = s.swapchainImages[s.imageIndex];
    colour.view = s.swapchainViews[s.imageIndex];
    colour.width = s.swapchainExtent.width;
    colour.height = s.swapchainExtent.height;
    fb.mFramebuffer = s.swapchainFramebuffers[s.imageIndex];
    s.frameBegun = true;
}

// Draws the GUI into frame buffer 0's pass. Without a begun frame, a ready renderer or any draw
// lists it returns before opening a pass.
void GfxRenderingAPIVK::RenderImGuiDrawData(ImDrawData* drawData) {
    VulkanState& s = *mVk;
    if (!s.frameBegun || s.framebuffers.empty() || !s.imguiReady || drawData == nullptr ||
        drawData->CmdListsCount == 0) {
        return;  // nothing to draw: no pass for it
    }
    s.BeginFramebufferPass(0);
    FramebufferRecord& fb = s.framebuffers[0];
    ImGui_ImplVulkan_RenderDrawData(drawData, fb.mCommandBuffer);
    // Dear ImGui has bound its own pipeline, buffers, descriptors and push constants in the same
    // command buffer. The record's cached bindings are therefore dropped; otherwise a following
    // draw that uses the same pipeline as before would be taken as already bound and run with the
    // GUI's.
    fb.mBoundPipeline = VK_NULL_HANDLE;
    fb.mPushValid = false;
    fb.mBoundVertexBuffer = VK_NULL_HANDLE;
    fb.mBoundViews.fill(VK_NULL_HANDLE);
    fb.mBoundSamplers.fill(VK_NULL_HANDLE);
    fb.mLastDepthState = -1;
    // Depth bias, viewport and scissor are restored from the record instead of being marked
    // unknown, since the GUI's drawing replaced or invalidated them in this command buffer.
    s.vk.vkCmdSetDepthBias(fb.mCommandBuffer, 0.0f, 0.0f, fb.mDepthBiasSlope);
    s.vk.vkCmdSetViewport(fb.mCommandBuffer, 0, 1, &fb.mViewport);
    s.vk.vkCmdSetScissor(fb.mCommandBuffer, 0, 1, &fb.mScissor);
}

// The GPU must be done with the renderer's buffers and pipeline before they are destroyed, hence
// the wait. A second call does nothing, and NewFrame and RenderImGuiDrawData leave Dear ImGui
// alone afterwards.
void GfxRenderingAPIVK::ShutdownImGui() {
    VulkanState& s = *mVk;
    if (!s.imguiReady) {
        return;
    }
    VK_CHECK(s.vk.vkDeviceWaitIdle(s.device));
    ImGui_ImplVulkan_Shutdown();
    s.imguiReady = false;
}

const char* GfxRenderingAPIVK::GetName() {
    return "Vulkan";
}

// Answers from the properties VulkanInit stored; before a device is chosen the result keeps its
// defaults.
GfxAdapterInfo GfxRenderingAPIVK::GetAdapterInfo() {
    GfxAdapterInfo info;
    VulkanState& s = *mVk;
    if (s.physicalDevice == VK_NULL_HANDLE) {
        return info;
    }
    info.adapterName = s.deviceProperties.deviceName;
    info.vendorId = s.deviceProperties.vendorID;
    const auto type = s.deviceProperties.deviceType;
    // A software device counts as shared like an integrated one. Virtual and other device types
    // set neither flag.
    info.sharedMemory = type == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU || type == VK_PHYSICAL_DEVICE_TYPE_CPU;
    info.dedicatedMemory = type == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    // Reports the largest device-local heap, not the sum: heaps of 8 GiB and 256 MiB give 8 GiB.
    for (uint32_t i = 0; i < s.memoryProperties.memoryHeapCount; i++) {
        if ((s.memoryProperties.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) != 0 &&
            s.memoryProperties.memoryHeaps[i].size > info.memorySize) {
            info.memorySize = s.memoryProperties.memoryHeaps[i].size;
        }
    }
    return info;
}

// Meaningful only after VulkanInit has picked a device, because the limit comes from the stored
// device properties.
int GfxRenderingAPIVK::GetMaxTextureSize() {
    return static_cast<int>(mVk->deviceProperties.limits.maxImageDimension2D);
}

GfxClipConventions GfxRenderingAPIVK::GetClipConventions() {
    return GfxClipConventions{true, false};
}

bool GfxRenderingAPIVK::StartProgramPrebuild(const std::vector<ProgramKey>& warmupList) {
    return mVk->StartShaderWarmup(warmupList);
}

float GfxRenderingAPIVK::GetPrebuildProgress() {
    return mVk->GetShaderWarmupProgress();
}

}  // namespace Fast
