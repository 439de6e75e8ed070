#pragma once

// The SDL3 window backend, for OpenGL (backend id 2) and Vulkan (id 4).
//
// `Init` opens the window titled "<title base> (<API name>)" (with a GL context made current for
// OpenGL, GLX on SDL's X11 driver), hands it to the Fast3D GUI and builds the key table. Every SDL
// event is given to the GUI first, then the backend handles window, keyboard, mouse, file-drop and
// quit events itself. Gamepad-added and -removed events stay in SDL's queue for the controller code.
// `SwapBuffersBegin` applies "gVsyncEnabled", paces to the target rate and presents: a swap, or,
// with a WindowPresent shared with the OpenGL API, where GLX offers GLX_MESA_copy_sub_buffer and
// no swap interval is in effect (vsync off, or refused by the driver), a copy of only the window
// area the API changed, which keeps the back buffer (see fast/WindowPresent.h); a swap again
// whenever the window lost its picture or the copy cannot be made (fast/SubBufferCopy.h).
//
// Key codes: SDL scancodes (0-511) map to PC set-1 scan codes, plus 0x100 for extended keys (Up is
// 0x148, keypad 8 is 0x48, keypad Enter 0x11C); anything above 511 is 0.
//
// Its operating-system part (the pacing sleep, the session-end watch) is the platform layer's.
// Main thread only; one SDL backend per process.

#include <SDL3/SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "fast/GfxWindowBackend.h"
#include "fast/GuiHooks.h"
#include "fast/SubBufferCopy.h"
#include "fast/WindowPresent.h"

namespace Vev {
class Config;
class ConsoleVariable;
class FileDrop;
}  // namespace Vev

namespace Fast {

// SDL scancode -> key code, built from the set-1 table.
using SdlKeyTable = std::array<int32_t, 512>;
const SdlKeyTable& SdlScancodeToKeyCode();
// 0 for a scancode outside 0-511.
int32_t SdlTranslateScancode(int32_t scancode);

// Paces pictures to a target rate in 100-nanosecond ticks of the platform's monotonic clock. The
// schedule advances by exactly one period from the last target, also when a picture or a wake-up
// came late, so late wake-ups do not slow the rate (the pictures after a late one come sooner
// until the schedule is met); only a picture more than 100 ms behind its target starts the
// schedule again from its own time. It sleeps until the target (an absolute
// wait), or, when the last 32 sleeps woke only a little late (their 90th percentile plus 10 us no
// more than 100 us), until that margin before the target and spins with a pause hint for the
// rest; on a system whose wake-ups come later than that a spin would not make them punctual, so
// it only sleeps. A spin that ends more than 100 us past its target (the thread held off the
// processor while it spun, as a loaded machine does) shows its picture later than a plain sleep
// would: after one, the pacer only sleeps for the next 300 pictures. Its thread's waits wake precisely and run at once on a
// busy machine (Vev::Platform::SetPreciseWakeUps, at the first sleep). The clock and the sleep are
// replaceable for tests.
class FramePacer {
  public:
    using Clock = uint64_t (*)(void* user);
    // Sleeps until the clock reads `until` (returns at once when it has passed).
    using Sleep = void (*)(void* user, uint64_t until);

    FramePacer();
    void SetClock(Clock clock, Sleep sleep, void* user) {
        mClock = clock;
        mSleep = sleep;
        mUser = user;
    }
    // Waits for the next picture of `fps` (at least 1) pictures per second.
    void Sync(int32_t fps);
    uint64_t PreviousTarget() const { return mPreviousTarget; }
    // How long before the target the sleep ends and the spin begins (0: no spin).
    uint64_t SpinMargin() const;

    static constexpr uint64_t kTicksPerSecond = 10000000;
    static constexpr uint64_t kMaxSpinTicks = 1000;   // 100 us: the largest spin
    static constexpr uint64_t kSpinSlackTicks = 100;  // 10 us above the wake-ups' delay
    static constexpr uint64_t kBacklogTicks = 1000000;  // 100 ms: a backlog dropped
    static constexpr size_t kWakeSamples = 32;
    static constexpr uint64_t kHeldOffTicks = 1000;  // 100 us past the target: a held-off spin
    static constexpr uint32_t kSpinPausePictures = 300;

  private:
    Clock mClock;
    Sleep mSleep;
    void* mUser = nullptr;
    uint64_t mPreviousTarget = 0;
    // How late the last sleeps woke, in turn (the first ones count as too late to spin for).
    std::array<uint64_t, kWakeSamples> mWakeDelays;
    size_t mNextWake = 0;
    uint32_t mSpinPause = 0;  // pictures left without a spin
};

class GfxWindowBackendSDL : public GfxWindowBackend {
  public:
    GfxWindowBackendSDL(std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::FileDrop> fileDrop,
                        std::shared_ptr<Vev::ConsoleVariable> consoleVariables, std::shared_ptr<WindowBackendGui> gui);
    ~GfxWindowBackendSDL() override;

    void Init(const char* gameName, const char* apiName, bool startFullScreen, uint32_t width, uint32_t height,
              int32_t posX, int32_t posY) override;
    // Video that does not start (tried again while a named display is busy, fast/SdlVideo.h), a
    // window that cannot be made, and an OpenGL window without an OpenGL context are logged and
    // kept as the WindowFailure.
    std::string WindowFailure() const override { return mWindowFailure; }
    void Close() override { mRunning = false; }
    void SetKeyboardCallbacks(KeyCallback onKeyDown, KeyCallback onKeyUp, AllKeysUpCallback onAllKeysUp) override;
    void SetMouseCallbacks(MouseButtonCallback onMouseDown, MouseButtonCallback onMouseUp) override;
    void SetFullscreenChangedCallback(FullscreenChangedCallback onFullscreenChanged) override;
    // The callback gets the state SDL reports after the switch (a refused switch reports the old one).
    void SetFullscreen(bool fullscreen) override { SetFullscreenImpl(fullscreen, true); }
    void GetActiveWindowRefreshRate(uint32_t* refreshRate) override;
    void SetCursorVisibility(bool visible) override;
    void SetMousePos(int32_t x, int32_t y) override;
    void GetMousePos(int32_t* x, int32_t* y) override;
    void GetMouseDelta(int32_t* x, int32_t* y) override;
    void GetMouseWheel(float* x, float* y) override;
    bool GetMouseState(uint32_t button) override;
    void SetMouseCapture(bool capture) override;
    bool IsMouseCaptured() override;
    void GetDimensions(uint32_t* width, uint32_t* height, int32_t* posX, int32_t* posY) override;
    void SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) override;
    GfxMonitorRect GetPrimaryMonitorRect() override;
    void HandleEvents() override;
    bool IsFrameReady() override { return true; }
    void SwapBuffersBegin() override;
    void SwapBuffersEnd() override {}
    double GetTime() override { return 0.0; }
    int32_t GetTargetFps() override { return mTargetFps; }
    // Values below 1 are refused with a warning.
    void SetTargetFps(int32_t fps) override;
    void SetMaxFrameLatency(int32_t) override {}
    const char* GetKeyName(int32_t keyCode) override;
    bool CanDisableVsync() override { return true; }
    bool IsRunning() override { return mRunning; }
    void Destroy() override;
    bool IsFullscreen() override { return mFullscreen; }

    void SetFullscreenImpl(bool on, bool callCallback);
    void HandleSingleEvent(const SDL_Event& event);
    void SyncFramerateWithTime() { mPacer.Sync(mTargetFps); }

    SDL_Window* GetSdlWindow() const { return mWindow; }
    SDL_GLContext GetGlContext() const { return mGlContext; }
    FramePacer& GetPacer() { return mPacer; }
    void SetWindowPresent(std::shared_ptr<WindowPresent> present) { mPresent = std::move(present); }
    // Whether the presents copy the changed area out of a kept back buffer (as of the last one).
    bool PresentsByCopy() const { return mCopy.Available() && !mSwapWaits; }

  private:
    SDL_Window* mWindow = nullptr;
    SDL_Rect mMouseRect{};
    SDL_GLContext mGlContext = nullptr;
    float mWheelX = 0.0f;
    float mWheelY = 0.0f;
    uint32_t mWidth = 640;
    uint32_t mHeight = 480;
    AllKeysUpCallback mOnAllKeysUp = nullptr;
    bool mVideoStarted = false;
    std::string mWindowFailure;
    std::shared_ptr<Vev::ConsoleVariable> mConsoleVariables;
    std::shared_ptr<Vev::Config> mConfig;
    std::shared_ptr<Vev::FileDrop> mFileDrop;
    std::shared_ptr<WindowBackendGui> mGui;
    FramePacer mPacer;

    // The OpenGL window's presents: the copy of a part of the back buffer (none where the window
    // system does not offer it); whether the swap waits for a retrace; whether the window lost what
    // it showed (exposed, resized, or presented by plain swaps) since the last present by copy.
    void PresentByCopy();
    SubBufferCopy mCopy;
    bool mSwapWaits = false;
    bool mWindowLost = true;
    std::shared_ptr<WindowPresent> mPresent;
};

}  // namespace Fast
