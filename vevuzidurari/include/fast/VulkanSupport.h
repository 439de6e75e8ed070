#pragma once

// Whether the Vulkan renderer may be offered, and the loader call the SDL window backend makes
// before it creates a window for Vulkan. Main thread only.
//
// Vulkan_IsSupported loads the Vulkan library through SDL, creates a throw-away instance (API 1.1,
// with the portability-enumeration extension and flag when the loader offers it), counts the
// physical devices and unloads everything again: usable when there is at least one device. It
// answers at once, silently, with PORT_NO_VULKAN set; SDL's video is started first (a busy display
// waited for). With PORT_VK_SELFTEST set it prints "[vulkan] driver check: available|not
// available|not available for now (<detail>)" to standard error, "for now" for a reason that may
// pass. It never throws for Vulkan reasons.

#include <string>

namespace Fast {

// What the check found: usable, or why not and whether that lasts. No Vulkan library, a loader
// without a driver (or with no vkCreateInstance) and no device are lasting: the next start finds
// the same. A display that did not answer (busy past the wait of fast/SdlVideo.h), a driver that
// failed to start or to list its devices may do better at the next start. PORT_NO_VULKAN counts as
// lasting.
struct VulkanCheck {
    bool usable = false;
    bool lasting = false;
    std::string why;
};
VulkanCheck Vulkan_Check();
// Vulkan_Check().usable.
bool Vulkan_IsSupported();

// SDL_Vulkan_LoadLibrary with the default library.
bool Vulkan_LoadLibrary();

}  // namespace Fast
