#pragma once

// The window behind the game picture: it opens the operating-system window, pumps its events
// into callbacks, switches fullscreen, reports sizes, mouse and keyboard state, and paces and
// presents frames. The SDL backend (OpenGL, Vulkan) and the DXGI backend (Direct3D 11)
// implement it.
//
// Contract shared by every implementation:
// - All operations run on the main thread; the callbacks run on it from inside `HandleEvents`.
// - `Init` comes before any other operation. Per frame: `HandleEvents`, optionally
//   `IsFrameReady`, `GetDimensions` (frame start), and after drawing `SwapBuffersBegin` then
//   `SwapBuffersEnd`. `Destroy` comes before the destructor.
// - Key codes are the PC set-1 scan code, plus 0x100 for extended (E0-prefixed) keys. Mouse
//   buttons: 0 left, 1 middle, 2 right, 3 back, 4 forward.
// - `IsRunning` turns false on a close request or `Close` and stays false.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Fast {

// The window could not be opened for the rendering API: the interpreter's Init throws it with the
// backend's WindowFailure, before the rendering API starts on a window it cannot draw into.
class WindowOpenError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A monitor's bounds.
struct GfxMonitorRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where and how large a window opens.
struct GfxWindowPlacement {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The smallest window the program opens: the game's own picture.
inline constexpr uint32_t kMinWindowWidth = 320;
inline constexpr uint32_t kMinWindowHeight = 240;

// Fits a placement read from the settings to the displays (their usable bounds; those of no
// size are skipped): the window keeps to the display that holds its top-left corner (the first
// display when none does), is no larger than that display and no smaller than the minimum (a
// display smaller than the minimum wins), and lies wholly on it. Without displays only the
// minimum applies.
inline GfxWindowPlacement FitWindowPlacement(GfxWindowPlacement wanted, const GfxMonitorRect* displays, size_t count) {
    GfxWindowPlacement fitted = wanted;
    fitted.width = wanted.width < kMinWindowWidth ? kMinWindowWidth : wanted.width;
    fitted.height = wanted.height < kMinWindowHeight ? kMinWindowHeight : wanted.height;
    const GfxMonitorRect* on = nullptr;
    for (size_t i = 0; i < count; i++) {
        const GfxMonitorRect& d = displays[i];
        if (d.width <= 0 || d.height <= 0) {
            continue;
        }
        if (on == nullptr) {
            on = &d;
        }
        if (int64_t{wanted.x} >= d.x && int64_t{wanted.x} < int64_t{d.x} + d.width && int64_t{wanted.y} >= d.y &&
            int64_t{wanted.y} < int64_t{d.y} + d.height) {
            on = &d;
            break;
        }
    }
    if (on == nullptr) {
        return fitted;
    }
    fitted.width = fitted.width > static_cast<uint32_t>(on->width) ? static_cast<uint32_t>(on->width) : fitted.width;
    fitted.height =
        fitted.height > static_cast<uint32_t>(on->height) ? static_cast<uint32_t>(on->height) : fitted.height;
    const auto clampAxis = [](int32_t at, uint32_t size, int32_t start, int32_t extent) {
        const int64_t last = int64_t{start} + extent - size;  // the last start that keeps the window on it
        return static_cast<int32_t>(at < start ? start : (at > last ? last : at));
    };
    fitted.x = clampAxis(wanted.x, fitted.width, on->x, on->width);
    fitted.y = clampAxis(wanted.y, fitted.height, on->y, on->height);
    return fitted;
}

class GfxWindowBackend {
  public:
    using FullscreenChangedCallback = void (*)(bool isNowFullscreen);
    using KeyCallback = bool (*)(int32_t keyCode);
    using AllKeysUpCallback = bool (*)();
    using MouseButtonCallback = bool (*)(int32_t button);

    virtual ~GfxWindowBackend() = default;

    // Opens the window titled "<gameName> (<apiName>)" for the named rendering API.
    virtual void Init(const char* gameName, const char* apiName, bool startFullScreen, uint32_t width,
                      uint32_t height, int32_t posX, int32_t posY) = 0;
    // After `Init`: why it opened no window the rendering API can draw into, in a few words
    // ("SDL's video could not start (...)"); empty when it did.
    virtual std::string WindowFailure() const { return {}; }
    // Makes `IsRunning` false.
    virtual void Close() = 0;
    virtual void SetKeyboardCallbacks(KeyCallback onKeyDown, KeyCallback onKeyUp, AllKeysUpCallback onAllKeysUp) = 0;
    virtual void SetMouseCallbacks(MouseButtonCallback onMouseDown, MouseButtonCallback onMouseUp) = 0;
    virtual void SetFullscreenChangedCallback(FullscreenChangedCallback onFullscreenChanged) = 0;
    // Switches, then tells the fullscreen-changed callback the requested state. The current state
    // asked for again does nothing.
    virtual void SetFullscreen(bool fullscreen) = 0;
    // Refresh rate in hertz of the monitor the window is on.
    virtual void GetActiveWindowRefreshRate(uint32_t* refreshRate) = 0;
    virtual void SetCursorVisibility(bool visible) = 0;
    virtual void SetMousePos(int32_t x, int32_t y) = 0;
    // Cursor position relative to the window's client area.
    virtual void GetMousePos(int32_t* x, int32_t* y) = 0;
    // Relative motion since the previous call.
    virtual void GetMouseDelta(int32_t* x, int32_t* y) = 0;
    // Wheel movement since the previous read; both are zeroed.
    virtual void GetMouseWheel(float* x, float* y) = 0;
    virtual bool GetMouseState(uint32_t button) = 0;
    // Captures the mouse for relative motion (hidden, confined) or releases it.
    virtual void SetMouseCapture(bool capture) = 0;
    virtual bool IsMouseCaptured() = 0;
    // Drawable size in pixels and window position; the interpreter reads it at every frame start.
    virtual void GetDimensions(uint32_t* width, uint32_t* height, int32_t* posX, int32_t* posY) = 0;
    virtual void SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) = 0;
    // Bounds of the display the window is on (all zero when there is none).
    virtual GfxMonitorRect GetPrimaryMonitorRect() = 0;
    // Drains and dispatches the pending window events.
    virtual void HandleEvents() = 0;
    // False when the coming picture may be dropped; true without presentation statistics.
    virtual bool IsFrameReady() = 0;
    // Paces and presents; the interpreter's frame end calls it after the API's `EndFrame`.
    virtual void SwapBuffersBegin() = 0;
    // After-present work; called after the API's `AfterFrame`.
    virtual void SwapBuffersEnd() = 0;
    // Seconds on the backend's clock.
    virtual double GetTime() = 0;
    virtual int32_t GetTargetFps() = 0;
    virtual void SetTargetFps(int32_t fps) = 0;
    // Frames the presentation may queue.
    virtual void SetMaxFrameLatency(int32_t latency) = 0;
    // The key's display name; valid until the next call.
    virtual const char* GetKeyName(int32_t keyCode) = 0;
    // Whether vsync can be switched off (presentation may tear).
    virtual bool CanDisableVsync() = 0;
    virtual bool IsRunning() = 0;
    // Releases the window and the platform layer; the interpreter's `Destroy` calls it.
    virtual void Destroy() = 0;
    virtual bool IsFullscreen() = 0;

  protected:
    FullscreenChangedCallback mOnFullscreenChanged = nullptr;
    KeyCallback mOnKeyDown = nullptr;
    KeyCallback mOnKeyUp = nullptr;
    MouseButtonCallback mOnMouseDown = nullptr;
    MouseButtonCallback mOnMouseUp = nullptr;
    int32_t mTargetFps = 60;
    bool mFullscreen = false;
    bool mRunning = true;
    bool mVsync = true;
};

}  // namespace Fast
