#pragma once

// The program's window until the window and GUI framework provides the real one: a plain SDL
// window at the configured size that presents black pictures and closes on a quit request. It
// has no interpreter and no GUI, so nothing of the game's display lists shows.
//
// Implemented: open (OnInit), events, size and position queries, resize, present.
// Needs from its partners: the configuration (Window.Width, Window.Height, Window.PositionX,
// Window.PositionY, Window.Fullscreen.Enabled) and SDL's video subsystem.

#include <SDL3/SDL_video.h>

#include <memory>

#include "fast/Fast3dWindow.h"

namespace Vev {
class Config;
class ConsoleVariable;
}  // namespace Vev

namespace Port {

class BasicWindow : public Fast::Fast3dWindow {
  public:
    BasicWindow(std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::ConsoleVariable> cvars);
    ~BasicWindow() override;

    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    int32_t GetPosX() override;
    int32_t GetPosY() override;
    bool IsFullscreen() override;
    bool IsRunning() override { return mRunning; }
    void Close() override { mRunning = false; }
    void HandleEvents() override;
    void StartFrame() override {}
    void PrepareFrame() override {}
    void EndFrame() override {}
    bool IsFrameReady() override { return true; }
    float GetCurrentAspectRatio() override { return GetHeight() == 0 ? 1.0f : GetAspectRatio(); }
    void SetSize(uint32_t width, uint32_t height) override;
    void SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) override;
    void SetFullscreen(bool fullscreen) override;
    void SetFullscreenAndSize(bool fullscreen, uint32_t width, uint32_t height) override {
        SetFullscreen(fullscreen);
        SetSize(width, height);
    }
    void SetFullscreenAndDimensions(bool fullscreen, uint32_t width, uint32_t height, int32_t posX,
                                    int32_t posY) override {
        SetFullscreen(fullscreen);
        SetDimensions(width, height, posX, posY);
    }
    void SetResolutionMultiplier(float multiplier) override { mResolutionMultiplier = multiplier; }
    void SetMsaaLevel(int32_t) override {}
    uint32_t GetCurrentRefreshRate() override;
    bool SupportsWindowedFullscreen() override { return false; }
    bool CanDisableVerticalSync() override { return false; }
    uintptr_t GetGfxFrameBuffer() override { return 0; }
    Vev::Rect GetPrimaryMonitorRect() override;

    Vev::CoordsF GetMouseWheel() override;
    Vev::Coords GetMousePos() override;
    void SetMousePos(Vev::Coords pos) override;
    Vev::Coords GetMouseDelta() override;
    bool GetMouseState(uint32_t button) override;
    void SetCursorVisibility(bool visible) override;
    void SetMouseCapture(bool capture) override;
    bool IsMouseCaptured() override;
    // Without the window backend's key table the name is the code in hexadecimal ("Key2A").
    const char* GetKeyNameFromScancode(int32_t scancode) override;

    std::weak_ptr<Fast::Interpreter> GetInterpreterWeak() override { return {}; }
    void GetPixelDepthPrepare(float, float) override {}
    uint16_t GetPixelDepth(float, float) override { return 0; }

    // Presents a black picture; false once the window is closed. The picture never changes, so the
    // surface is sent to the display only when the window was exposed or resized.
    bool RunGraphicsCommands(const void* displayList, const Fast::MatrixReplacements& replacements) override;
    void SetTargetFps(int32_t fps) override { mTargetFps = fps; }
    int32_t GetTargetFps() override { return mTargetFps; }

    SDL_Window* GetSdlWindow() const { return mWindow; }
    // Pictures presented (each drawn frame counts, also when the surface was unchanged).
    uint64_t GetPresentCount() const { return mPresents; }

  protected:
    void OnInit(const nlohmann::json& args) override;

  private:
    void Present();

    std::shared_ptr<Vev::ConsoleVariable> mConsoleVariables;
    SDL_Window* mWindow = nullptr;
    bool mRunning = false;
    float mResolutionMultiplier = 1.0f;
    int32_t mTargetFps = 60;
    uint64_t mPresents = 0;
    bool mStale = true;
    Vev::CoordsF mWheel{0.0f, 0.0f};
    char mKeyName[16] = {};
};

}  // namespace Port
