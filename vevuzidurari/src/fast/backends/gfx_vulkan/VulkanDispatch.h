#pragma once

// The Vulkan backend's own entry-point table: nothing links the Vulkan loader. The global
// functions come from the loader's vkGetInstanceProcAddr (SDL hands it out after
// SDL_Vulkan_LoadLibrary), the instance functions once an instance exists, the device functions
// through vkGetDeviceProcAddr once a device exists. A required function that is missing makes the
// load fail; an optional one (the extended-dynamic-state depth commands) only turns its feature off.

#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES
#endif
#include <vulkan/vulkan.h>

namespace Fast {

#define NORVANE_VK_GLOBAL_FUNCTIONS(X)        \
    X(vkCreateInstance)                       \
    X(vkEnumerateInstanceExtensionProperties) \
    X(vkEnumerateInstanceLayerProperties)

#define NORVANE_VK_INSTANCE_FUNCTIONS(X)            \
    X(vkDestroyInstance)                            \
    X(vkEnumeratePhysicalDevices)                   \
    X(vkGetPhysicalDeviceProperties)                \
    X(vkGetPhysicalDeviceFeatures)                  \
    X(vkGetPhysicalDeviceMemoryProperties)          \
    X(vkGetPhysicalDeviceFormatProperties)          \
    X(vkGetPhysicalDeviceQueueFamilyProperties)     \
    X(vkEnumerateDeviceExtensionProperties)         \
    X(vkCreateDevice)                               \
    X(vkGetDeviceProcAddr)                          \
    X(vkDestroySurfaceKHR)                          \
    X(vkGetPhysicalDeviceSurfaceSupportKHR)         \
    X(vkGetPhysicalDeviceSurfaceCapabilitiesKHR)    \
    X(vkGetPhysicalDeviceSurfaceFormatsKHR)         \
    X(vkGetPhysicalDeviceSurfacePresentModesKHR)

#define NORVANE_VK_DEVICE_FUNCTIONS(X)    \
    X(vkDestroyDevice)                    \
    X(vkGetDeviceQueue)                   \
    X(vkDeviceWaitIdle)                   \
    X(vkQueueSubmit)                      \
    X(vkQueueWaitIdle)                    \
    X(vkCreateSwapchainKHR)               \
    X(vkDestroySwapchainKHR)              \
    X(vkGetSwapchainImagesKHR)            \
    X(vkAcquireNextImageKHR)              \
    X(vkQueuePresentKHR)                  \
    X(vkCreateFence)                      \
    X(vkDestroyFence)                     \
    X(vkWaitForFences)                    \
    X(vkResetFences)                      \
    X(vkCreateSemaphore)                  \
    X(vkDestroySemaphore)                 \
    X(vkCreateCommandPool)                \
    X(vkDestroyCommandPool)               \
    X(vkResetCommandPool)                 \
    X(vkAllocateCommandBuffers)           \
    X(vkFreeCommandBuffers)               \
    X(vkBeginCommandBuffer)               \
    X(vkEndCommandBuffer)                 \
    X(vkCreateBuffer)                     \
    X(vkDestroyBuffer)                    \
    X(vkGetBufferMemoryRequirements)      \
    X(vkBindBufferMemory)                 \
    X(vkCreateImage)                      \
    X(vkDestroyImage)                     \
    X(vkGetImageMemoryRequirements)       \
    X(vkBindImageMemory)                  \
    X(vkCreateImageView)                  \
    X(vkDestroyImageView)                 \
    X(vkAllocateMemory)                   \
    X(vkFreeMemory)                       \
    X(vkMapMemory)                        \
    X(vkInvalidateMappedMemoryRanges)     \
    X(vkUnmapMemory)                      \
    X(vkCreateSampler)                    \
    X(vkDestroySampler)                   \
    X(vkCreateRenderPass)                 \
    X(vkDestroyRenderPass)                \
    X(vkCreateFramebuffer)                \
    X(vkDestroyFramebuffer)               \
    X(vkCreateDescriptorSetLayout)        \
    X(vkDestroyDescriptorSetLayout)       \
    X(vkCreateDescriptorPool)             \
    X(vkDestroyDescriptorPool)            \
    X(vkResetDescriptorPool)              \
    X(vkAllocateDescriptorSets)           \
    X(vkUpdateDescriptorSets)             \
    X(vkCreatePipelineLayout)             \
    X(vkDestroyPipelineLayout)            \
    X(vkCreatePipelineCache)              \
    X(vkDestroyPipelineCache)             \
    X(vkGetPipelineCacheData)             \
    X(vkCreateGraphicsPipelines)          \
    X(vkDestroyPipeline)                  \
    X(vkCreateShaderModule)               \
    X(vkDestroyShaderModule)              \
    X(vkCmdBeginRenderPass)               \
    X(vkCmdEndRenderPass)                 \
    X(vkCmdBindPipeline)                  \
    X(vkCmdBindDescriptorSets)            \
    X(vkCmdBindVertexBuffers)             \
    X(vkCmdPushConstants)                 \
    X(vkCmdSetViewport)                   \
    X(vkCmdSetScissor)                    \
    X(vkCmdSetDepthBias)                  \
    X(vkCmdDraw)                          \
    X(vkCmdPipelineBarrier)               \
    X(vkCmdCopyImage)                     \
    X(vkCmdBlitImage)                     \
    X(vkCmdResolveImage)                  \
    X(vkCmdCopyBufferToImage)             \
    X(vkCmdCopyImageToBuffer)             \
    X(vkCmdClearColorImage)               \
    X(vkCmdClearDepthStencilImage)        \
    X(vkCmdClearAttachments)

// Instance functions of Vulkan 1.1 that a 1.0 loader may lack; missing ones turn dynamic depth off.
#define NORVANE_VK_OPTIONAL_INSTANCE_FUNCTIONS(X) X(vkGetPhysicalDeviceFeatures2)

// Offered only with VK_EXT_extended_dynamic_state; missing ones turn dynamic depth off.
#define NORVANE_VK_DEPTH_STATE_FUNCTIONS(X) \
    X(vkCmdSetDepthTestEnableEXT)           \
    X(vkCmdSetDepthWriteEnableEXT)          \
    X(vkCmdSetDepthCompareOpEXT)

struct VulkanDispatch {
    PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr;
#define NORVANE_VK_MEMBER(name) PFN_##name name = nullptr;
    NORVANE_VK_GLOBAL_FUNCTIONS(NORVANE_VK_MEMBER)
    NORVANE_VK_INSTANCE_FUNCTIONS(NORVANE_VK_MEMBER)
    NORVANE_VK_OPTIONAL_INSTANCE_FUNCTIONS(NORVANE_VK_MEMBER)
    NORVANE_VK_DEVICE_FUNCTIONS(NORVANE_VK_MEMBER)
    NORVANE_VK_DEPTH_STATE_FUNCTIONS(NORVANE_VK_MEMBER)
#undef NORVANE_VK_MEMBER

    // Each answers false when a required function of its group is missing (logged by name).
    bool LoadGlobal(PFN_vkGetInstanceProcAddr getInstanceProcAddr);
    bool LoadInstance(VkInstance instance);
    bool LoadDevice(VkDevice device);

    // All three depth-state commands were found.
    bool HasDepthStateCommands() const {
        return vkCmdSetDepthTestEnableEXT && vkCmdSetDepthWriteEnableEXT && vkCmdSetDepthCompareOpEXT;
    }

    // Looks any function up: through the device when given, else through the instance (or the
    // loader's global scope). For Dear ImGui's loader callback.
    PFN_vkVoidFunction Lookup(const char* name) const;

    VkInstance instance = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
};

}  // namespace Fast
