#pragma once

// The GUI of the Fast3D window: the ImGui platform and renderer back ends for the window backend in
// use (SDL with OpenGL for id 2, SDL with the Vulkan API's GUI hooks for id 4; the Direct3D 11 glue
// belongs to the Windows build), the forwarding of native events to ImGui, the game view's render
// size and picture placement, and GUI textures for other windows.
//
// The SDL backend calls Init once its window (and GL context) exist; Init runs the GUI's start-up.
// Per frame the base's BeginGuiFrame sizes the game picture (UpdateGameViewSize: the view's size
// times the resolution multiplier, then "gAdvancedResolution.*" and "gLowResMode"), and
// FinishGuiFrame shows it (DrawGameView: the overlay, then the picture placed pixel-perfect,
// low-resolution 4:3 or aspect-corrected in the view).
//
// The Vulkan rendering API reaches ImGui through the four hooks of GuiRendererHooks (fast/GuiHooks.h).
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fast/GuiHooks.h"
#include "vev/window/gui/Gui.h"

namespace Vev {
class GuiTexture;
}  // namespace Vev

namespace Fast {

class Interpreter;

struct GuiTextureEntry {
    uint32_t id = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// An N64 texture as the archives keep it (type codes: 1 RGBA32, 2 RGBA16, 3 CI4, 4 CI8, 5 I4,
// 6 I8, 7 IA4, 8 IA8, 9 IA16; flag bit 0: the data is already 8-bit RGBA).
struct N64TextureView {
    uint32_t type = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t flags = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Converts to 8-bit RGBA rows (width x height x 4 bytes) and multiplies by the tint (R, G, B, A),
// truncating. False (and nothing written) for CI4, CI8, types outside 1-9, and too little data.
bool ConvertN64TextureToRgba(const N64TextureView& texture, const std::array<float, 4>& tint,
                             std::vector<uint8_t>& rgba);

// The game view's settings: the resolution multiplier, "gAdvancedResolution.*" and "gLowResMode".
struct GameViewSettings {
    float multiplier = 1.0f;
    bool matchPixels = false;
    bool advanced = false;
    float aspectX = 16.0f;
    float aspectY = 9.0f;
    int32_t verticalPixels = 480;
    bool verticalToggle = false;
    bool pixelPerfect = false;
    bool ignoreAspectCorrection = false;
    int32_t lowResMode = 0;
};
GameViewSettings ReadGameViewSettings(Vev::ConsoleVariable& consoleVariables, float multiplier);
// The size the game is drawn at for a view of `avail` pixels (display scale `fbScale`): the view
// times the multiplier; the advanced resolution clamps to 320-8096 x 240-4320; a low-resolution mode
// wins over both.
void ComputeGameViewRenderSize(const GameViewSettings& settings, ImVec2 avail, float fbScale, uint32_t* width,
                               uint32_t* height);
// Where the picture of `renderW` x `renderH` goes in the view: pixel-perfect (a whole multiple,
// centred), low-resolution 4:3 at full height, aspect-corrected (pillar- or letterbox), else the
// whole view.
struct GameViewPlacement {
    ImVec2 pos;
    ImVec2 size;
};
GameViewPlacement ComputeGameViewPlacement(const GameViewSettings& settings, ImVec2 avail, float fbScale,
                                           uint32_t renderW, uint32_t renderH);

class Fast3dGui : public Vev::Gui, public WindowBackendGui {
  public:
    Fast3dGui();
    explicit Fast3dGui(std::vector<std::shared_ptr<Vev::GuiWindow>> guiWindows);
    ~Fast3dGui() override;

    // Once, from the window backend's start-up; throws std::runtime_error when the context, the
    // window, the console variables or the resource manager is missing.
    void Init(GuiBackendHandles handles) override;
    // Every native event, before the backend handles it.
    void HandleWindowEvent(GuiWindowEvent event) override;

    bool SupportsViewports() override { return false; }
    void SetupGamepadMode() override;
    void RenderPlatformWindows() override {}
    void DrawGameView() override;
    void UpdateGameViewSize() override;
    void NewRendererFrame() override;
    void NewPlatformFrame() override;
    void InitPlatformBackend() override;
    void ShutdownPlatformBackend() override;
    void InitRendererBackend() override;
    void ShutdownRendererBackend() override;
    void RenderDrawData(ImDrawData* drawData) override;

    // The whole-number scale of the game picture in the view; at least 1.
    int16_t GetIntegerScaleFactor();
    uintptr_t GetTextureHandleById(uint32_t textureId);
    bool HasGuiTexture(const std::string& name);
    // 0 when the name is unknown.
    uintptr_t GetGuiTextureByName(const std::string& name);
    ImVec2 GetGuiTextureSize(const std::string& name);
    // An image file from the archives.
    void LoadGuiTexture(const std::string& name, const std::string& path);
    // An N64 texture; a name in use has its old texture deleted first.
    void LoadGuiTexture(const std::string& name, const N64TextureView& texture, const std::array<float, 4>& tint);
    void UnloadGuiTexture(const std::string& name);

    // Set before the window backend starts by a rendering API that draws the GUI itself (Vulkan,
    // backend id 4; Direct3D 11, id 1).
    void SetRendererHooks(GuiRendererHooks* hooks) { mRendererHooks = hooks; }
    // Set before the GUI starts by a window backend that is not SDL's (DXGI, id 1).
    void SetPlatformHooks(GuiPlatformHooks* hooks) { mPlatformHooks = hooks; }
    // While on, SDL's pointer, keyboard, text and focus events are kept from ImGui, and so is what
    // the SDL platform's frame start reads of the desktop (the pointer's place, a pending leave,
    // gamepad navigation): a script feeds the GUI's input instead, and nothing else on the desktop
    // (a pointer moved or a window focused by another program on the same display) can move, end
    // or type into what it does. Every other event passes as usual. Off by default. Turned on, it
    // also drops the desktop's input that ImGui has queued but not read yet (a focus lost just
    // before would otherwise clear the script's first pointer and keys in the next frame).
    void SetInputFromScript(bool fromScript);

  protected:
    int32_t BackendId();
    std::shared_ptr<Interpreter> GetInterpreter() { return mInterpreter.lock(); }
    void UploadGuiTexture(const std::string& name, const uint8_t* rgba, uint32_t width, uint32_t height,
                          Vev::GuiTexture* guiTexture);
    // The game view's window, opened with its style; Close ends it.
    void OpenGameView();
    void CloseGameView();

    std::weak_ptr<Interpreter> mInterpreter;
    GuiBackendHandles mHandles;
    std::shared_ptr<Vev::Window> mFastWindow;
    std::shared_ptr<Vev::ConsoleVariable> mFastConsoleVariables;
    std::shared_ptr<Vev::ResourceManager> mFastResourceManager;
    std::unordered_map<std::string, GuiTextureEntry> mGuiTextures;
    GuiRendererHooks* mRendererHooks = nullptr;
    GuiPlatformHooks* mPlatformHooks = nullptr;
    bool mPlatformStarted = false;
    bool mRendererStarted = false;
    bool mInputFromScript = false;
};

}  // namespace Fast
