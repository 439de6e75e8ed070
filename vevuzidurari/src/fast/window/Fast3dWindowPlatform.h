#pragma once

// The window backend pairs a platform adds to SDL's (OpenGL, Vulkan), one file per platform:
// Fast3dWindowPosix.cpp adds none, Fast3dWindowWin32.cpp adds id 1 (the DXGI window with the
// Direct3D 11 rendering API, and Dear ImGui's Win32 and DX11 glue). Main thread.

#include <cstdint>
#include <memory>
#include <vector>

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
struct PlatformPairParts {
    std::shared_ptr<Vev::Config> config;
    std::shared_ptr<Vev::FileDrop> fileDrop;
    std::shared_ptr<Vev::ConsoleVariable> consoleVariables;
    std::shared_ptr<Vev::ResourceManager> resources;
    std::shared_ptr<Fast3dGui> gui;
};

// This platform's ids, offered before OpenGL's (the first is the default).
std::vector<int32_t> PlatformWindowBackendIds();

// Creates the pair of `id` when it is one of this platform's and returns true; else false, with
// both left null. The GUI's hooks are set here.
bool CreatePlatformWindowBackendPair(int32_t id, const PlatformPairParts& parts, GfxWindowBackend** backend,
                                     GfxRenderingAPI** renderingApi);

// Starts the GUI on a pair of this platform once the rendering API has its device (after the
// interpreter's Init); SDL's pairs start it themselves, so this does nothing for them.
void StartPlatformGui(int32_t id, GfxWindowBackend* backend, GfxRenderingAPI* renderingApi, Fast3dGui* gui);

}  // namespace Fast
