// The plain peer of the whole-program benchmark (program_bench.cpp): a bare SDL window that only
// presents, at a given rate, a picture cleared to one colour, through OpenGL or Vulkan, until it
// is asked to end (SIGTERM) or its time is up.
//
//   norvane_bare_window opengl|vulkan <pictures a second> <width> <height> [seconds]
//
// Exit code 0 after an orderly end, 1 when the window or the API cannot start (one line on
// standard error says why).
#include <SDL3/SDL.h>
#include <SDL3/SDL_vulkan.h>
#include <vulkan/vulkan.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both API paths do their own set-up, then hand Loop a callback that draws and shows one picture.
// Loop owns the pacing and the ending: it stops when this flag is set, when the time is up, or
// when the callback returns false. The flag is the only state shared with the signal handler and
// is never cleared, so one request ends the run. main turns the path's result into the exit code.
volatile std::sig_atomic_t g_stop = 0;

// Does nothing but store the flag, since little else is allowed inside a signal handler; Loop sees
// it before its next picture.
void Stop(int) {
    g_stop = 1;
}

// Presents until stopped: `present` draws and shows one picture, paced to `rate` a second.
template <typename Present>
void Loop(int rate, double seconds, Present present) {
    using Clock = std::chrono::steady_clock;
    // Integer division, so the period is cut to whole nanoseconds: 60 a second gives 16666666. The
    // rate must be at least 1, which main ensures.
    const auto period = std::chrono::nanoseconds(1000000000 / rate);
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    // Both conditions are tested only between pictures, so a picture in progress is finished
    // first. With zero or negative seconds nothing is drawn at all.
    while (g_stop == 0 && Clock::now() < end) {
        SDL_Event e;
        // The queue is emptied before every picture, which also keeps the window responsive to the
        // desktop. Closing the window sets the same flag as a signal, and the picture of this
        // round is still shown.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_EVENT_QUIT) {
                g_stop = 1;
            }
        }
        // A callback that fails ends the loop early without telling the caller, which goes on to
        // its normal ending.
        if (!present()) {
            return;
        }
        // Deadlines advance from the previous deadline, not from the current time, so delays do
        // not add up. At 50 a second the period is 20 ms: if the first picture takes 30 ms, its
        // deadline of 20 has passed and the sleep returns at once; the second picture starts at 30
        // and then waits for 40, back on schedule.
        next += period;
        std::this_thread::sleep_until(next);
    }
}

int RunOpenGl(SDL_Window* window, int rate, double seconds) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::fprintf(stderr, "[bare-window] no OpenGL context: %s\n", SDL_GetError());
        return 1;
    }
    // Interval 0 asks the swap not to wait for the display's refresh, leaving the pace to Loop.
    SDL_GL_SetSwapInterval(0);
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    // The two GL functions are looked up at run time, so the program needs no GL header or link
    // library. A context must be current first; creating it through SDL made it so.
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    if (clearColor == nullptr || clear == nullptr) {
        std::fprintf(stderr, "[bare-window] no glClear\n");
        return 1;
    }
    Loop(rate, seconds, [&] {
        clearColor(0.1f, 0.2f, 0.4f, 1.0f);
        clear(0x00004000 | 0x00000100);  // colour and depth
        return SDL_GL_SwapWindow(window);
    });
    SDL_GL_DestroyContext(context);
    return 0;
}

// A swapchain whose images are cleared and presented; the least Vulkan that shows a picture.
int RunVulkan(SDL_Window* window, int rate, double seconds) {
    // Every Vulkan function is reached from this one pointer, which SDL takes from the loader it
    // opened for the Vulkan window.
    auto getProc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    if (getProc == nullptr) {
        std::fprintf(stderr, "[bare-window] no Vulkan loader: %s\n", SDL_GetError());
        return 1;
    }
// Both macros declare a local variable named after the function and read instance or device at the
// point of use. Their position therefore matters: apart from vkCreateInstance, which is looked up
// with a null instance, each use has to follow the creation of its handle.
#define INSTANCE_FN(name) auto name = reinterpret_cast<PFN_##name>(getProc(instance, #name))
#define DEVICE_FN(name) auto name = reinterpret_cast<PFN_##name>(getDeviceProc(device, #name))
    VkInstance instance = VK_NULL_HANDLE;
    INSTANCE_FN(vkCreateInstance);
    Uint32 extensionCount = 0;
    // The array belongs to SDL and is not freed here. It names the extensions that the surface
    // creation below depends on.
    const char* const* extensions = SDL_Vulkan_GetInstanceExtensions(&extensionCount);
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.apiVersion = VK_API_VERSION_1_1;
    VkInstanceCreateInfo ici{};
    ici.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    ici.pApplicationInfo = &app;
    ici.enabledExtensionCount = extensionCount;
    ici.ppEnabledExtensionNames = extensions;
    if (vkCreateInstance(&ici, nullptr, &instance) != VK_SUCCESS) {
        std::fprintf(stderr, "[bare-window] vkCreateInstance failed\n");
        return 1;
    }
    INSTANCE_FN(vkEnumeratePhysicalDevices);
    INSTANCE_FN(vkGetPhysicalDeviceQueueFamilyProperties);
    INSTANCE_FN(vkGetPhysicalDeviceSurfaceSupportKHR);
    INSTANCE_FN(vkGetPhysicalDeviceSurfaceCapabilitiesKHR);
    INSTANCE_FN(vkGetPhysicalDeviceSurfaceFormatsKHR);
    INSTANCE_FN(vkCreateDevice);
    INSTANCE_FN(vkGetDeviceProcAddr);
    // DEVICE_FN expects the lookup under this name.
    auto getDeviceProc = vkGetDeviceProcAddr;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    // The surface comes before the choice of device, because that choice asks whether a queue
    // family can present to it.
    if (!SDL_Vulkan_CreateSurface(window, instance, nullptr, &surface)) {
        std::fprintf(stderr, "[bare-window] no Vulkan surface: %s\n", SDL_GetError());
        return 1;
    }
    uint32_t gpuCount = 0;
    vkEnumeratePhysicalDevices(instance, &gpuCount, nullptr);
    std::vector<VkPhysicalDevice> gpus(gpuCount);
    vkEnumeratePhysicalDevices(instance, &gpuCount, gpus.data());
    VkPhysicalDevice gpu = VK_NULL_HANDLE;
    uint32_t family = 0;
    for (VkPhysicalDevice candidate : gpus) {
        uint32_t familyCount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
        // The first match wins: once gpu is set, this condition skips the families of all
        // remaining devices. One family must offer both graphics and presentation, so a single
        // queue can submit and present and the images never change owner between families.
        for (uint32_t f = 0; f < familyCount && gpu == VK_NULL_HANDLE; f++) {
            VkBool32 present = VK_FALSE;
            vkGetPhysicalDeviceSurfaceSupportKHR(candidate, f, surface, &present);
            if ((families[f].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0 && present) {
                gpu = candidate;
                family = f;
            }
        }
    }
    if (gpu == VK_NULL_HANDLE) {
        std::fprintf(stderr, "[bare-window] no Vulkan device presents to the window\n");
        return 1;
    }
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo qci{};
    qci.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    qci.queueFamilyIndex = family;
    qci.queueCount = 1;
    qci.pQueuePriorities = &priority;
    const char* swapchainExtension = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
    VkDeviceCreateInfo dci{};
    dci.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    dci.queueCreateInfoCount = 1;
    dci.pQueueCreateInfos = &qci;
    dci.enabledExtensionCount = 1;
    dci.ppEnabledExtensionNames = &swapchainExtension;
    VkDevice device = VK_NULL_HANDLE;
    if (vkCreateDevice(gpu, &dci, nullptr, &device) != VK_SUCCESS) {
        std::fprintf(stderr, "[bare-window] vkCreateDevice failed\n");
        return 1;
    }
    DEVICE_FN(vkGetDeviceQueue);
    DEVICE_FN(vkCreateSwapchainKHR);
    DEVICE_FN(vkGetSwapchainImagesKHR);
    DEVICE_FN(vkAcquireNextImageKHR);
    DEVICE_FN(vkQueuePresentKHR);
    DEVICE_FN(vkQueueSubmit);
    DEVICE_FN(vkCreateCommandPool);
    DEVICE_FN(vkAllocateCommandBuffers);
    DEVICE_FN(vkBeginCommandBuffer);
    DEVICE_FN(vkEndCommandBuffer);
    DEVICE_FN(vkResetCommandBuffer);
    DEVICE_FN(vkCmdPipelineBarrier);
    DEVICE_FN(vkCmdClearColorImage);
    DEVICE_FN(vkCreateSemaphore);
    DEVICE_FN(vkCreateFence);
    DEVICE_FN(vkWaitForFences);
    DEVICE_FN(vkResetFences);
    DEVICE_FN(vkDeviceWaitIdle);
    VkQueue queue = VK_NULL_HANDLE;
    vkGetDeviceQueue(device, family, 0, &queue);
    VkSurfaceCapabilitiesKHR caps{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(gpu, surface, &caps);
    uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(gpu, surface, &formatCount, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(gpu, surface, &formatCount, formats.data());
    VkSwapchainCreateInfoKHR sci{};
    sci.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    sci.surface = surface;
    // At least two images, more if the surface demands it: a minimum of 1 gives 2, a minimum of 3
    // stays 3. The driver may create more than asked, so the real count is queried afterwards.
    sci.minImageCount = std::max(2u, caps.minImageCount);
    // Takes the first format offered, whatever it is, together with its own colour space, as the
    // two are valid only as a pair.
    sci.imageFormat = formats.empty() ? VK_FORMAT_B8G8R8A8_UNORM : formats[0].format;
    sci.imageColorSpace = formats.empty() ? VK_COLOR_SPACE_SRGB_NONLINEAR_KHR : formats[0].colorSpace;
    sci.imageExtent = caps.currentExtent;
    sci.imageArrayLayers = 1;
    // The transfer usage is what allows vkCmdClearColorImage on these images.
    sci.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    sci.preTransform = caps.currentTransform;
    sci.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    // FIFO is the mode every Vulkan surface must support. It shows pictures at the display's
    // refresh, so a higher requested rate is held back by the display.
    sci.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    sci.clipped = VK_TRUE;
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    if (vkCreateSwapchainKHR(device, &sci, nullptr, &swapchain) != VK_SUCCESS) {
        std::fprintf(stderr, "[bare-window] vkCreateSwapchainKHR failed\n");
        return 1;
    }
    uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(device, swapchain, &imageCount, nullptr);
    std::vector<VkImage> images(imageCount);
    vkGetSwapchainImagesKHR(device, swapchain, &imageCount, images.data());
    VkCommandPoolCreateInfo pci{};
    pci.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // Lets the single command buffer be reset and recorded anew for each picture.
    pci.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pci.queueFamilyIndex = family;
    VkCommandPool pool = VK_NULL_HANDLE;
    vkCreateCommandPool(device, &pci, nullptr, &pool);
    VkCommandBufferAllocateInfo cai{};
    cai.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    cai.commandPool = pool;
    cai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    cai.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    vkAllocateCommandBuffers(device, &cai, &cmd);
    VkSemaphoreCreateInfo semi{};
    semi.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    VkSemaphore acquired = VK_NULL_HANDLE, drawn = VK_NULL_HANDLE;
    vkCreateSemaphore(device, &semi, nullptr, &acquired);
    vkCreateSemaphore(device, &semi, nullptr, &drawn);
    // Created unsignalled, as the first submit needs it; the first wait comes only after that
    // submit.
    VkFenceCreateInfo fci{};
    fci.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    VkFence done = VK_NULL_HANDLE;
    vkCreateFence(device, &fci, nullptr, &done);

    Loop(rate, seconds, [&] {
        uint32_t index = 0;
        // The image index may come in any order, so it is used for the barrier, the clear and the
        // present alike. Any result other than VK_SUCCESS ends the loop, as the swapchain is not
        // rebuilt.
        if (vkAcquireNextImageKHR(device, swapchain, UINT64_MAX, acquired, VK_NULL_HANDLE, &index) != VK_SUCCESS) {
            return false;
        }
        vkResetCommandBuffer(cmd, 0);
        VkCommandBufferBeginInfo bi{};
        bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(cmd, &bi);
        VkImageMemoryBarrier barrier{};
        barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = images[index];
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        // An undefined old layout lets the driver drop the previous content, which is fine because
        // the whole image is cleared. It also fits an image that has never been used.
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                             nullptr, 1, &barrier);
        const VkClearColorValue colour{{0.1f, 0.2f, 0.4f, 1.0f}};
        vkCmdClearColorImage(cmd, images[index], VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1,
                             &barrier.subresourceRange);
        // Presentation requires its own layout, so the image is moved there once the clear's
        // writes are done.
        barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        barrier.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        barrier.dstAccessMask = 0;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr,
                             0, nullptr, 1, &barrier);
        vkEndCommandBuffer(cmd);
        // The clear runs in the transfer stage, so that is where the submit waits for the acquired
        // image.
        const VkPipelineStageFlags wait = VK_PIPELINE_STAGE_TRANSFER_BIT;
        VkSubmitInfo si{};
        si.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        si.waitSemaphoreCount = 1;
        si.pWaitSemaphores = &acquired;
        si.pWaitDstStageMask = &wait;
        si.commandBufferCount = 1;
        si.pCommandBuffers = &cmd;
        si.signalSemaphoreCount = 1;
        si.pSignalSemaphores = &drawn;
        vkQueueSubmit(queue, 1, &si, done);
        VkPresentInfoKHR pi{};
        pi.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
        pi.waitSemaphoreCount = 1;
        pi.pWaitSemaphores = &drawn;
        pi.swapchainCount = 1;
        pi.pSwapchains = &swapchain;
        pi.pImageIndices = &index;
        vkQueuePresentKHR(queue, &pi);
        // Waiting here keeps one picture in flight, so the command buffer is no longer in use when
        // the next round resets it. The fence must then be reset before it can be submitted again.
        vkWaitForFences(device, 1, &done, VK_TRUE, UINT64_MAX);
        vkResetFences(device, 1, &done);
        return true;
    });
    vkDeviceWaitIdle(device);
    // The process ends here: the driver gives everything back.
    return 0;
#undef INSTANCE_FN
#undef DEVICE_FN
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s opengl|vulkan <pictures a second> <width> <height> [seconds]\n", argv[0]);
        return 2;
    }
    const std::string api = argv[1];
    // Text that is not a number reads as 0 and becomes 1, which keeps Loop from dividing by zero.
    const int rate = std::max(1, std::atoi(argv[2]));
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const double seconds = argc > 5 ? std::strtod(argv[5], nullptr) : 3600.0;
    // Installed before the window exists, so a signal during set-up is remembered and Loop returns
    // before its first picture.
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "[bare-window] SDL video initialization failed: %s\n", SDL_GetError());
        return 1;
    }
    // Any word other than vulkan selects OpenGL. The window flag has to match the path taken
    // below.
    const bool vulkan = api == "vulkan";
    SDL_Window* window =
        SDL_CreateWindow("bare window", width, height, vulkan ? SDL_WINDOW_VULKAN : SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        std::fprintf(stderr, "[bare-window] no window: %s\n", SDL_GetError());
        return 1;
    }
    // Printed before the API is set up, so an error line can still follow it.
    std::fprintf(stderr, "[bare-window] presenting\n");
    const int code = vulkan ? RunVulkan(window, rate, seconds) : RunOpenGl(window, rate, seconds);
    std::fflush(stderr);
    // Leaves without running static destructors, exit handlers or SDL's own shutdown, hence the
    // explicit flush before it.
    std::_Exit(code);
}
