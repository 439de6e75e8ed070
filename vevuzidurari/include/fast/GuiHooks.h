#pragma once

// What the GUI of the Fast3D window and the backends under it say to each other, without either
// linking the other: the native handles and events a window backend passes to the GUI (through
// WindowBackendGui, which Fast3dGui implements), and the hooks of a rendering API or a window that
// draws or runs the GUI itself (GuiRendererHooks, GuiPlatformHooks). Main thread only.

#include <cstdint>

struct ImDrawData;
struct SDL_Window;
union SDL_Event;

namespace Fast {

// Native handles of the window backend. OpenGL and Vulkan: the SDL window, the GL context (none for
// Vulkan). Direct3D 11: the window handle, the device context and the device.
struct GuiBackendHandles {
    void* window = nullptr;
    void* context = nullptr;
    void* device = nullptr;
};

// One native event: the SDL event, or a Win32 message with its two parameters.
struct GuiWindowEvent {
    const SDL_Event* sdl = nullptr;
    void* handle = nullptr;
    uint32_t message = 0;
    int32_t wParam = 0;
    int32_t lParam = 0;
};


// What a rendering API that draws the GUI itself provides (the Vulkan API, backend id 4). The
// Fast3D GUI calls them in place of ImGui's OpenGL renderer: Init once after the ImGui context
// exists (with the SDL window; null for a window that is not SDL's), NewFrame before every ImGui::NewFrame, Draw with the frame's draw
// data inside the API's frame, Shutdown before the ImGui context is destroyed.
struct GuiRendererHooks {
    virtual ~GuiRendererHooks() = default;
    virtual void InitGuiRenderer(SDL_Window* window) = 0;
    virtual void NewGuiFrame() = 0;
    virtual void DrawGuiData(ImDrawData* drawData) = 0;
    virtual void ShutdownGuiRenderer() = 0;
    // Binds the game view's nearest-magnification sampler, from inside the GUI's draw: a draw
    // callback just before the game picture (ImGui's reset callback after it restores the GUI's
    // own). A renderer without one binds nothing.
    virtual void BindNearestSampler() {}
};

// The operating-system side of the GUI where it is not SDL's (the Win32 window of backend id 1):
// Init once with the backend's handles (true when it started), NewFrame before every
// ImGui::NewFrame, every native event the backend passes on, Shutdown before the ImGui context is
// destroyed.
struct GuiPlatformHooks {
    virtual ~GuiPlatformHooks() = default;
    virtual bool InitGuiPlatform(const GuiBackendHandles& handles) = 0;
    virtual void NewGuiPlatformFrame() = 0;
    virtual void ProcessGuiEvent(const GuiWindowEvent& event) = 0;
    virtual void ShutdownGuiPlatform() = 0;
};

// The GUI as a window backend sees it. The SDL backend calls Init once its window (and GL context)
// exist, and passes every native event to HandleWindowEvent before it handles the event itself.
struct WindowBackendGui {
    virtual ~WindowBackendGui() = default;
    virtual void Init(GuiBackendHandles handles) = 0;
    virtual void HandleWindowEvent(GuiWindowEvent event) = 0;
};

}  // namespace Fast
