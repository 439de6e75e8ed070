/*
 * Finds out whether the Vulkan renderer can be offered by a small trial: start the video
 * subsystem, load the library, create a bare instance and count its physical devices. The result
 * keeps apart whether Vulkan is usable, whether a refusal is lasting or may be gone at the next
 * start, and the reason as text. Nothing is cached, so each question runs the trial again. The
 * trial gives its library reference back, while Vulkan_LoadLibrary takes one that stays with the
 * caller.
 */
#include "fast/VulkanSupport.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_vulkan.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VulkanDispatch.h"
#include "fast/SdlVideo.h"
#include "VulkanLog.h"
#include "vev/platform/Platform.h"

namespace Fast {

// The null path lets SDL choose the library. SDL counts successful loads, so each needs its own
// SDL_Vulkan_UnloadLibrary.
bool Vulkan_LoadLibrary() {
    return SDL_Vulkan_LoadLibrary(nullptr);
}

namespace {

// The video subsystem, started when it is not yet (a busy display is waited for, fast/SdlVideo.h).
bool VideoStarted() {
    return SDL_WasInit(SDL_INIT_VIDEO) || StartSdlVideo();
}

}  // namespace

VulkanCheck Vulkan_Check() {
    VulkanCheck check;
    // Returns ahead of the log and self-test output below, so this refusal is told only through
    // the result.
    if (Vev::Platform::EnvironmentHas("PORT_NO_VULKAN")) {
        check.lasting = true;
        check.why = "PORT_NO_VULKAN is set";
        return check;
    }
    if (!VideoStarted()) {
        // The display, not Vulkan: the next start may well have one.
        check.why = std::string("the display did not answer: ") + SDL_GetError();
    } else if (!SDL_Vulkan_LoadLibrary(nullptr)) {
        check.lasting = true;
        check.why = std::string("no Vulkan library: ") + SDL_GetError();
    } else {
        // Without an instance the loader hands out only global functions such as these two; the
        // device and destroy functions are fetched later with the instance.
        auto getProc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
        auto createInstance =
            getProc ? reinterpret_cast<PFN_vkCreateInstance>(getProc(VK_NULL_HANDLE, "vkCreateInstance")) : nullptr;
        auto enumerateExtensions =
            getProc ? reinterpret_cast<PFN_vkEnumerateInstanceExtensionProperties>(
                          getProc(VK_NULL_HANDLE, "vkEnumerateInstanceExtensionProperties"))
                    : nullptr;
        // A null getProc ends here too, since both pointers are then null.
        if (createInstance == nullptr || enumerateExtensions == nullptr) {
            check.lasting = true;
            check.why = "the Vulkan library has no vkCreateInstance";
        } else {
            uint32_t count = 0;
            std::vector<VkExtensionProperties> extensions;
            if (enumerateExtensions(nullptr, &count, nullptr) == VK_SUCCESS) {
                extensions.resize(count);
                // Errors are negative, while VK_INCOMPLETE is positive and keeps the partial list.
                // With 20 announced and 18 written, count becomes 18 and the resize below drops
                // the two blank entries.
                if (enumerateExtensions(nullptr, &count, extensions.data()) < 0) {
                    count = 0;
                }
                extensions.resize(count);
            }
            bool portability = false;
            for (const auto& e : extensions) {
                portability |= std::strcmp(e.extensionName, VK_KHR_PORTABILITY_ENUMERATION_EXTENSION_NAME) == 0;
            }
            VkApplicationInfo app{};
            app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
            app.apiVersion = VK_API_VERSION_1_1;
            const char* portabilityName = VK_KHR_PORTABILITY_ENUMERATION_EXTENSION_NAME;
            VkInstanceCreateInfo info{};
            info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
            info.pApplicationInfo = &app;
            // The loader hides portability drivers unless both the flag and the extension are
            // given. Where only such drivers exist, vkCreateInstance would otherwise report an
            // incompatible driver.
            if (portability) {
                info.flags = VK_INSTANCE_CREATE_ENUMERATE_PORTABILITY_BIT_KHR;
                info.enabledExtensionCount = 1;
                info.ppEnabledExtensionNames = &portabilityName;
            }
            VkInstance instance = VK_NULL_HANDLE;
            const VkResult result = createInstance(&info, nullptr, &instance);
            if (result != VK_SUCCESS) {
                // No driver behind the loader lasts; a driver that failed to start (out of memory,
                // a failed initialisation) may start next time.
                check.lasting = result == VK_ERROR_INCOMPATIBLE_DRIVER;
                check.why = "vkCreateInstance failed (" + std::to_string(static_cast<int>(result)) + ")";
            } else {
                auto enumerateDevices = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(
                    getProc(instance, "vkEnumeratePhysicalDevices"));
                auto destroyInstance =
                    reinterpret_cast<PFN_vkDestroyInstance>(getProc(instance, "vkDestroyInstance"));
                uint32_t devices = 0;
                // A missing function is treated as a failed listing, so both share the branch
                // below.
                const VkResult listed = enumerateDevices != nullptr ? enumerateDevices(instance, &devices, nullptr)
                                                                    : VK_ERROR_INITIALIZATION_FAILED;
                if (listed < 0) {
                    check.why = "the devices could not be listed (" + std::to_string(static_cast<int>(listed)) + ")";
                } else {
                    // A listing that succeeds with 0 devices is a lasting refusal; with 2 devices
                    // the result is usable and reads "2 devices".
                    check.usable = devices > 0;
                    check.lasting = devices == 0;
                    check.why = std::to_string(devices) + " devices";
                }
                if (destroyInstance != nullptr) {
                    destroyInstance(instance, nullptr);
                }
            }
        }
        // Balances the load in the condition above, and comes after the instance is destroyed
        // because that function lives in the library.
        SDL_Vulkan_UnloadLibrary();
    }
    if (!check.usable) {
        // Why, once where it can be read; later checks repeat it at the info level.
        static std::atomic<bool> told{false};
        // exchange returns the old value, so exactly one caller gets the warning even when threads
        // check at once.
        if (!told.exchange(true)) {
            VEV_VK_LOG(spdlog::level::warn, "Vulkan cannot be used here ({}{}): the Vulkan renderer is not offered",
                       check.why, check.lasting ? "" : ", for now");
        } else {
            VEV_VK_INFO("Vulkan: no driver with a device ({}), the Vulkan renderer is not offered", check.why);
        }
    }
    // Printed on success as well as refusal, and independent of the log level.
    if (Vev::Platform::EnvironmentHas("PORT_VK_SELFTEST")) {
        std::fprintf(stderr, "[vulkan] driver check: %s (%s)\n",
                     check.usable ? "available" : (check.lasting ? "not available" : "not available for now"),
                     check.why.c_str());
    }
    return check;
}

bool Vulkan_IsSupported() {
    return Vulkan_Check().usable;
}

}  // namespace Fast
