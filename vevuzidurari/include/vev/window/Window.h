#pragma once

// The abstract window component (component name "Window"). It owns the GUI, the mouse-state
// manager and the list of window backends the build offers, and keeps the configuration in which
// it stores the window's placement and the chosen backend. Its virtual operations are the one
// interface through which the frame loop, the exported Window* functions, the GUI, the
// mouse-state manager and the launcher reach the real window; Fast::Fast3dWindow fills them.
//
// Window backend ids: 1 DXGI with Direct3D 11, 2 SDL with OpenGL, 4 SDL with Vulkan; -1 is none.
// Key codes are PC set-1 scan codes, plus 0x100 for extended keys.
//
// Main thread only. The window and its mouse-state manager hold each other (given in OnInit).
// Every configuration access goes through GetConfig, which throws std::runtime_error without a
// configuration ("Window requires Config dependency") or before it is initialised ("Window
// requires Config to be initialized").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vev/core/Component.h"

namespace Vev {

class Gui;
class GuiBase;
class GuiWindow;
class Config;
class MouseStateManager;

// A mouse position in the window's client area, or a relative motion.
struct Coords {
    int32_t x;
    int32_t y;
};

// A wheel movement: one notch is 1.0, up and right positive.
struct CoordsF {
    float x;
    float y;
};

// A display's bounds on the desktop.
struct Rect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

class Window : public Component {
  public:
    Window(std::shared_ptr<GuiBase> gui, std::shared_ptr<MouseStateManager> mouseStateManager,
           std::shared_ptr<Config> config);
    // A plain mouse-state manager.
    Window(std::shared_ptr<GuiBase> gui, std::shared_ptr<Config> config);
    // No GUI and a plain mouse-state manager.
    explicit Window(std::shared_ptr<Config> config = nullptr);
    // Shuts the GUI down for this window first.
    ~Window() override;

    // Asks the window to stop: IsRunning becomes false.
    virtual void Close() = 0;
    // Starts the renderer's frame.
    virtual void StartFrame() = 0;
    // Takes the window's current size and position into the renderer; before a picture is drawn.
    virtual void PrepareFrame() = 0;
    // Ends the renderer's frame and presents.
    virtual void EndFrame() = 0;
    // False when the coming picture may be dropped.
    virtual bool IsFrameReady() = 0;
    // Drains the platform's event queue and dispatches every event.
    virtual void HandleEvents() = 0;
    virtual void SetCursorVisibility(bool visible) = 0;
    // Drawable size in pixels.
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    // Width / height as taken at the last PrepareFrame.
    virtual float GetCurrentAspectRatio() = 0;
    virtual int32_t GetPosX() = 0;
    virtual int32_t GetPosY() = 0;
    virtual void SetMousePos(Coords pos) = 0;
    virtual Coords GetMousePos() = 0;
    // Relative motion since the previous call.
    virtual Coords GetMouseDelta() = 0;
    // The movement of the most recent wheel event since the previous call, then (0, 0) until the
    // next event: one reader per frame.
    virtual CoordsF GetMouseWheel() = 0;
    // Button 0 left, 1 middle, 2 right, 3 back, 4 forward.
    virtual bool GetMouseState(uint32_t button) = 0;
    // True confines the mouse to the window and hides the cursor; false releases and shows it.
    virtual void SetMouseCapture(bool capture) = 0;
    virtual bool IsMouseCaptured() = 0;
    // Hertz of the display that shows the window.
    virtual uint32_t GetCurrentRefreshRate() = 0;
    virtual bool SupportsWindowedFullscreen() = 0;
    virtual bool CanDisableVerticalSync() = 0;
    // Scale of the internal rendering resolution (1.0 = the window's size).
    virtual void SetResolutionMultiplier(float multiplier) = 0;
    virtual void SetMsaaLevel(int32_t level) = 0;
    // Saves the placement (SaveWindowToConfig), then switches.
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool IsFullscreen() = 0;
    // False once the window was asked to close (by the user, the system or Close).
    virtual bool IsRunning() = 0;
    // The display name of a key code. The text belongs to the window and stays valid until the
    // next call.
    virtual const char* GetKeyNameFromScancode(int32_t scancode) = 0;
    // Texture handle of the frame buffer that holds the game picture, for the GUI's game view.
    virtual uintptr_t GetGfxFrameBuffer() = 0;
    // Resizes the window, keeping its position.
    virtual void SetSize(uint32_t width, uint32_t height) = 0;
    virtual void SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) = 0;
    virtual void SetFullscreenAndSize(bool fullscreen, uint32_t width, uint32_t height) = 0;
    virtual void SetFullscreenAndDimensions(bool fullscreen, uint32_t width, uint32_t height, int32_t posX,
                                            int32_t posY) = 0;
    // Bounds of the display the window is on.
    virtual Rect GetPrimaryMonitorRect() = 0;
    // The current backend's name; empty here.
    virtual std::string GetWindowBackendName() { return ""; }

    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    float GetAspectRatio() { return static_cast<float>(GetWidth()) / static_cast<float>(GetHeight()); }
    int32_t GetLastScancode() const { return mLastScancode; }
    void SetLastScancode(int32_t scancode) { mLastScancode = scancode; }
    // The GUI as the window base and the input layer see it.
    std::shared_ptr<GuiBase> GetGuiBase() const { return mGui; }
    // The GUI with its full type, for the layers above the window base (where Gui.h is known;
    // every GUI is a Gui).
    template <typename G = Gui>
    std::shared_ptr<G> GetGui() const {
        return std::static_pointer_cast<G>(mGui);
    }
    std::shared_ptr<MouseStateManager> GetMouseStateManager() const { return mMouseStateManager; }
    std::shared_ptr<Config> GetConfig() const;

    // Stores the fullscreen flag and the size (fullscreen) or size and position (windowed) in the
    // configuration, without saving the file.
    void SaveWindowToConfig();
    // The window's teardown, for when it closes or the program ends in an orderly way (the program
    // ends without destroying its components, so nothing else would): the placement into the
    // configuration (SaveWindowToConfig), the GUI's window places into imgui.ini, then the
    // configuration file. Failures are logged, never thrown.
    void SaveSettingsOnClose();

    int32_t GetWindowBackend() const { return mWindowBackend; }
    // Stores the id and its name in the configuration and saves the file.
    void SetWindowBackend(int32_t backendId);
    std::shared_ptr<std::vector<int32_t>> GetAvailableWindowBackends() const { return mAvailableWindowBackends; }
    void AddAvailableWindowBackend(int32_t backendId) { mAvailableWindowBackends->push_back(backendId); }
    // False for a negative id.
    bool IsAvailableWindowBackend(int32_t backendId) const;
    // "Window.Backend.Id" when it is available, else the first available id (-1 with none).
    int32_t GetSavedWindowBackend();

    int32_t GetFullscreenScancode() const { return mFullscreenScancode; }
    void SetFullscreenScancode(int32_t scancode) { mFullscreenScancode = scancode; }
    int32_t GetMouseCaptureScancode() const { return mMouseCaptureScancode; }
    void SetMouseCaptureScancode(int32_t scancode) { mMouseCaptureScancode = scancode; }
    bool GetMouseAutoCapture() const;
    void SetMouseAutoCapture(bool capture);
    bool GetForceCursorVisibility() const;
    void SetForceCursorVisibility(bool visible);

  protected:
    // Adds the GUI to the children once and hands the mouse-state manager this window. Throws
    // std::bad_weak_ptr when the window is not owned by a shared pointer.
    void OnInit(const nlohmann::json& args) override;

    std::shared_ptr<GuiBase> mGui;
    int32_t mLastScancode = -1;
    int32_t mWindowBackend = -1;
    std::shared_ptr<MouseStateManager> mMouseStateManager;
    std::shared_ptr<std::vector<int32_t>> mAvailableWindowBackends;
    std::shared_ptr<Config> mConfig;
    int32_t mFullscreenScancode = 0;
    int32_t mMouseCaptureScancode = 0;
};

}  // namespace Vev
