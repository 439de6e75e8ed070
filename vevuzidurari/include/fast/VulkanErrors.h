#pragma once

// The two exception types through which fatal Vulkan failures leave the Vulkan rendering API.
// Nothing inside the API catches them; the program's top level stores OpenGL as the renderer for
// the next start, shows the message and exits. Catching VulkanFatalError catches both.

#include <stdexcept>
#include <string>

namespace Fast {

// what() is the user-facing message: the failed call's name, " failed: " and the reason.
class VulkanFatalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A swapchain that could not be built; what() is the message of the failure.
class VulkanSwapchainError : public VulkanFatalError {
  public:
    using VulkanFatalError::VulkanFatalError;
};

}  // namespace Fast
