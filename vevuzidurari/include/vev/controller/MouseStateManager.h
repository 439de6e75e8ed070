#pragma once

// The mouse cursor and capture of the window: the cursor hides after the mouse stood still for a
// while, the capture toggles by a shortcut and is released while the GUI menu is shown. The window
// owns one manager, hands it the window in its start-up and drives it from the main thread: it
// calls UpdateCursorVisibility before every frame, ToggleMouseCapture on the capture shortcut, and
// the GUI calls UpdateMouseCapture after its menu was shown or hidden.

#include <cstdint>
#include <memory>
#include <utility>

namespace Vev {

class Window;

class MouseStateManager {
  public:
    MouseStateManager() = default;
    virtual ~MouseStateManager() = default;

    void SetWindow(std::shared_ptr<Window> window) { mWindow = std::move(window); }

    // Hides the cursor once the mouse stood still for the hide frames (once per still period) and
    // shows it on movement. Nothing while auto-hide is disabled or the mouse is captured.
    virtual void UpdateCursorVisibility();
    // The capture to restore when the menu closes.
    virtual bool GetMouseCaptureSetting() { return mMouseCaptureSetting; }
    virtual void SetMouseCaptureSetting(bool capture) { mMouseCaptureSetting = capture; }
    virtual bool GetCursorAutoHideDisabled() { return mCursorAutoHideDisabled; }
    virtual void SetCursorAutoHideDisabled(bool disabled) { mCursorAutoHideDisabled = disabled; }
    virtual void ToggleMouseCapture();
    // Releases the capture while the menu is shown, else applies the capture setting.
    virtual void UpdateMouseCapture();
    virtual void ResetCursorHideTimer();

    void SetCursorHideFrames(int32_t frames) { mCursorHideFrames = frames; }
    int32_t GetCursorHideFrames() const { return mCursorHideFrames; }

  protected:
    std::shared_ptr<Window> mWindow;
    bool mMouseCaptureSetting = false;
    bool mCursorAutoHideDisabled = false;
    int32_t mCursorHideFrames = 180;
    int32_t mCursorHideCountdown = 180;
};

}  // namespace Vev

namespace Fast {

// The hide delay in seconds (3) times the window's target frame rate (compiled into the fast library
// with the window it needs); the window must be a
// Fast::Fast3dWindow.
class FastMouseStateManager : public Vev::MouseStateManager {
  public:
    void ResetCursorHideTimer() override;

    void SetCursorHideSeconds(int32_t seconds) { mCursorHideSeconds = seconds; }
    int32_t GetCursorHideSeconds() const { return mCursorHideSeconds; }

  private:
    int32_t mCursorHideSeconds = 3;
};

}  // namespace Fast
