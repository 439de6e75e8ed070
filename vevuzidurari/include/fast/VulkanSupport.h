#pragma once

// Whether the Vulkan renderer may be offered, and the loader call the SDL window backend makes
// before it creates a window for Vulkan. Main thread only.
//
// Vulkan_IsSupported loads the Vulkan library through SDL, creates a throw-away instance (API 1.1,
// with the portability-enumeration extension and flag when the loader offers it), counts the
// physical devices and unloads everything again: true when there is at least one device. It
// answers false at once, silently, with PORT_NO_VULKAN set or without SDL video. With
// PORT_VK_SELFTEST set it prints "[vulkan] driver check: available|not available (<detail>)" to
// standard error. It never throws for Vulkan reasons.

namespace Fast {

bool Vulkan_IsSupported();

// SDL_Vulkan_LoadLibrary with the default library.
bool Vulkan_LoadLibrary();

}  // namespace Fast
