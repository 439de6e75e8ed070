/*
 * Maps a backend id to a recipe for a window and its rendering API. A caller finds the entry, runs
 * its check if it has one, then calls its maker with the shared parts. The Vulkan entry goes
 * through a provider held in this file, which has to be registered before that entry's check can
 * pass.
 */
#include "WindowBackends.h"

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "fast/GfxRenderingAPIOGL.h"
#include "fast/GfxWindowBackendSDL.h"

namespace Fast {

namespace {

RenderingApiProvider g_vulkan;

WindowBackendPair CreateOpenGlPair(const WindowBackendParts& parts) {
    WindowBackendPair pair;
    auto* window = new GfxWindowBackendSDL(parts.config, parts.fileDrop, parts.consoleVariables, parts.gui);
    auto* api = new GfxRenderingAPIOGL(parts.consoleVariables, parts.resources);
    // The window's presents and the API's writes into the window agree on what the back buffer keeps.
    auto present = std::make_shared<WindowPresent>();
    window->SetWindowPresent(present);
    api->SetWindowPresent(present);
    pair.window = window;
    pair.api = api;
    return pair;
}

// Both callbacks must be set, so a provider with a check but no maker is still reported as having
// no renderer.
RendererCheck VulkanCheck() {
    if (g_vulkan.check == nullptr || g_vulkan.create == nullptr) {
        RendererCheck none;
        none.lasting = true;
        none.why = "this build has no Vulkan renderer";
        return none;
    }
    return g_vulkan.check();
}

// Needs a registered maker: VulkanCheck tests for one, this function does not. The caller receives
// both objects as raw pointers.
WindowBackendPair CreateVulkanPair(const WindowBackendParts& parts) {
    WindowBackendPair pair;
    pair.window = new GfxWindowBackendSDL(parts.config, parts.fileDrop, parts.consoleVariables, parts.gui);
    pair.api = g_vulkan.create(parts.consoleVariables, parts.resources);
    // The Vulkan API draws the GUI itself.
    if (auto* hooks = dynamic_cast<GuiRendererHooks*>(pair.api)) {
        if (parts.gui) {
            parts.gui->SetRendererHooks(hooks);
        }
    }
    return pair;
}

}  // namespace

// A second call replaces the first provider.
void RegisterVulkanRenderingApi(RenderingApiProvider provider) {
    g_vulkan = provider;
}

const std::vector<WindowBackendKind>& WindowBackendKinds() {
    // Built once, on the first call. The Vulkan entry points to functions that read g_vulkan when
    // they run, so registering after this still takes effect.
    static const std::vector<WindowBackendKind> kinds = [] {
        WindowBackendKind openGl;
        openGl.id = 2;
        openGl.name = "OpenGL";
        openGl.windowedFullscreen = true;
        openGl.create = &CreateOpenGlPair;
        WindowBackendKind vulkan;
        vulkan.id = 4;
        vulkan.name = "Vulkan";
        vulkan.windowedFullscreen = true;
        vulkan.check = &VulkanCheck;
        vulkan.create = &CreateVulkanPair;
        return std::vector<WindowBackendKind>{Direct3DWindowBackendKind(), openGl, vulkan};
    }();
    return kinds;
}

// The pointer stays valid because the static list never changes: 4 gives the Vulkan entry, 3 gives
// null.
const WindowBackendKind* FindWindowBackendKind(int32_t id) {
    for (const WindowBackendKind& kind : WindowBackendKinds()) {
        if (kind.id == id) {
            return &kind;
        }
    }
    return nullptr;
}

}  // namespace Fast
