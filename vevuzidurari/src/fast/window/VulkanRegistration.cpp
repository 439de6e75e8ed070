// Backend id 4: the Vulkan rendering API on an SDL window, offered with its check.

#include "fast/Fast3dWindow.h"
#include "fast/GfxRenderingAPIVK.h"
#include "fast/VulkanSupport.h"

namespace Fast {

void RegisterVulkanApiWithWindow() {
    RenderingApiProvider provider;
    provider.check = [] {
        const VulkanCheck found = Vulkan_Check();
        return RendererCheck{found.usable, found.lasting, found.why};
    };
    provider.create = [](std::shared_ptr<Vev::ConsoleVariable> cvars,
                         std::shared_ptr<Vev::ResourceManager> resources) -> GfxRenderingAPI* {
        return new GfxRenderingAPIVK(std::move(cvars), std::move(resources));
    };
    RegisterVulkanRenderingApi(provider);
}

}  // namespace Fast
