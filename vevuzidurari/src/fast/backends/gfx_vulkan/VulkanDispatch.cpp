/*
 * Fills the table of Vulkan function pointers in three stages that build on each other: the
 * loader's entry point yields the global functions, that entry point and an instance yield the
 * instance functions, and one of those, vkGetDeviceProcAddr, yields the device functions. The
 * handles passed in are kept so that Lookup can later resolve names outside the table. Each stage
 * reports missing required names through its result.
 */
#include "VulkanDispatch.h"

#include <cstring>

#include "VulkanLog.h"

namespace Fast {

bool VulkanDispatch::LoadGlobal(PFN_vkGetInstanceProcAddr getInstanceProcAddr) {
    vkGetInstanceProcAddr = getInstanceProcAddr;
    if (getInstanceProcAddr == nullptr) {
        return false;
    }
    bool ok = true;
// Global functions are queried with a null instance. A missing one does not stop the others, so
// each gap gets its own log line.
#define NORVANE_VK_LOAD(name)                                                                  \
    name = reinterpret_cast<PFN_##name>(getInstanceProcAddr(VK_NULL_HANDLE, #name));            \
    if (name == nullptr) {                                                                     \
        VEV_VK_ERROR("Vulkan: the loader has no {}", #name);                                   \
        ok = false;                                                                            \
    }
    NORVANE_VK_GLOBAL_FUNCTIONS(NORVANE_VK_LOAD)
#undef NORVANE_VK_LOAD
    return ok;
}

// Needs LoadGlobal first: without its entry point every pointer here becomes null and the result
// is false.
bool VulkanDispatch::LoadInstance(VkInstance inst) {
    instance = inst;
    bool ok = vkGetInstanceProcAddr != nullptr;
#define NORVANE_VK_LOAD(name)                                                                  \
    name = ok ? reinterpret_cast<PFN_##name>(vkGetInstanceProcAddr(inst, #name)) : nullptr;     \
    if (name == nullptr) {                                                                     \
        VEV_VK_ERROR("Vulkan: the instance has no {}", #name);                                 \
        ok = false;                                                                            \
    }
    NORVANE_VK_INSTANCE_FUNCTIONS(NORVANE_VK_LOAD)
#undef NORVANE_VK_LOAD
#define NORVANE_VK_LOAD_OPTIONAL(name) \
    name = vkGetInstanceProcAddr ? reinterpret_cast<PFN_##name>(vkGetInstanceProcAddr(inst, #name)) : nullptr;
    NORVANE_VK_OPTIONAL_INSTANCE_FUNCTIONS(NORVANE_VK_LOAD_OPTIONAL)
#undef NORVANE_VK_LOAD_OPTIONAL
    return ok;
}

// Needs LoadInstance first, which supplies vkGetDeviceProcAddr. The depth-state commands may stay
// null without changing the result; HasDepthStateCommands tells whether they were found.
bool VulkanDispatch::LoadDevice(VkDevice dev) {
    device = dev;
    bool ok = vkGetDeviceProcAddr != nullptr;
#define NORVANE_VK_LOAD(name)                                                                  \
    name = ok ? reinterpret_cast<PFN_##name>(vkGetDeviceProcAddr(dev, #name)) : nullptr;        \
    if (name == nullptr) {                                                                     \
        VEV_VK_ERROR("Vulkan: the device has no {}", #name);                                   \
        ok = false;                                                                            \
    }
    NORVANE_VK_DEVICE_FUNCTIONS(NORVANE_VK_LOAD)
#undef NORVANE_VK_LOAD
#define NORVANE_VK_LOAD_OPTIONAL(name) \
    name = vkGetDeviceProcAddr ? reinterpret_cast<PFN_##name>(vkGetDeviceProcAddr(dev, #name)) : nullptr;
    NORVANE_VK_DEPTH_STATE_FUNCTIONS(NORVANE_VK_LOAD_OPTIONAL)
#undef NORVANE_VK_LOAD_OPTIONAL
    return ok;
}

PFN_vkVoidFunction VulkanDispatch::Lookup(const char* name) const {
    if (device != VK_NULL_HANDLE && vkGetDeviceProcAddr != nullptr) {
        // vkGetDeviceProcAddr answers null for instance-level names such as vkDestroySurfaceKHR,
        // so these fall through to the instance.
        if (PFN_vkVoidFunction fn = vkGetDeviceProcAddr(device, name)) {
            return fn;
        }
    }
    return vkGetInstanceProcAddr ? vkGetInstanceProcAddr(instance, name) : nullptr;
}

}  // namespace Fast
