#pragma once

// The one place where a window backend id (the setting "Window.Backend.Id") becomes a window
// backend with its rendering API: one entry per id, with its name, what it is offered for and how
// its pair is made. Id 1 is the DXGI window with the Direct3D 11 API (made only by the Windows
// build: Fast3dWindowWin32.cpp; Fast3dWindowPosix.cpp gives the entry without a maker), id 2 SDL
// with OpenGL, id 4 SDL with the Vulkan API, once RegisterVulkanRenderingApi has handed it over.
// Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "fast/Fast3dWindow.h"

namespace Vev {
class Config;
class ConsoleVariable;
class FileDrop;
class ResourceManager;
}  // namespace Vev

namespace Fast {

class Fast3dGui;
class GfxRenderingAPI;
class GfxWindowBackend;

// What a pair is made of.
struct WindowBackendParts {
    std::shared_ptr<Vev::Config> config;
    std::shared_ptr<Vev::FileDrop> fileDrop;
    std::shared_ptr<Vev::ConsoleVariable> consoleVariables;
    std::shared_ptr<Vev::ResourceManager> resources;
    std::shared_ptr<Fast3dGui> gui;
};

struct WindowBackendPair {
    GfxWindowBackend* window = nullptr;
    GfxRenderingAPI* api = nullptr;
};

struct WindowBackendKind {
    int32_t id = 0;
    const char* name = "";
    // SDL's windows can be fullscreen in a window.
    bool windowedFullscreen = false;
    // Null: offered whenever this build makes it. Else offered only when it was the saved choice and
    // this check finds it usable here (Vulkan).
    RendererCheck (*check)() = nullptr;
    // Makes the pair and sets the GUI's hooks; null where this build has none.
    WindowBackendPair (*create)(const WindowBackendParts& parts) = nullptr;
    // Starts the GUI on the pair once the rendering API has its device (after the interpreter's
    // Init); null for SDL's pairs, which start it themselves.
    void (*startGui)(const WindowBackendPair& pair, Fast3dGui* gui) = nullptr;
};

// Every id, in the order offered: Direct3D 11, OpenGL, Vulkan.
const std::vector<WindowBackendKind>& WindowBackendKinds();
// Null for an id without an entry.
const WindowBackendKind* FindWindowBackendKind(int32_t id);

// This platform's entry for id 1.
WindowBackendKind Direct3DWindowBackendKind();

}  // namespace Fast
