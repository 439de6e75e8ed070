/*
 * Stands in for a real window by keeping its state in plain fields and logging selected calls. A
 * test sets fields such as size, position, wheel or refresh rate, lets the code under test call
 * the backend, then reads the log and fields back. Setup, close, event, swap, destroy and size
 * queries are logged, while setters and input queries leave no entry. Callbacks are stored, and
 * the fullscreen one is the only one fired from here.
 */
#pragma once

// A window backend for tests: no window; its size, position and running flag are fields, every
// call is recorded in a CallLog (which a RecordingRenderingAPI may share).

#include <cstdint>
#include <string>

#include "fast/GfxWindowBackend.h"
#include "testing/RenderingApiFakes.h"

namespace Testing {

class FakeWindowBackend : public Fast::GfxWindowBackend {
  public:
    // Both branches are lvalues, so the reference binds to a log and copies nothing. A shared log
    // puts the calls of several fakes in one sequence and must outlive this object; with null,
    // calls go to ownLog.
    explicit FakeWindowBackend(CallLog* sharedLog = nullptr) : log(sharedLog ? *sharedLog : ownLog) {}

    CallLog ownLog;
    CallLog& log;
    uint32_t width = 640;
    uint32_t height = 480;
    int32_t posX = 0;
    int32_t posY = 0;
    std::string title;
    Fast::GfxMonitorRect monitor{0, 0, 1920, 1080};
    uint32_t refreshRate = 60;
    float wheelX = 0, wheelY = 0;
    bool captured = false;
    bool cursorShown = true;

    // The requested size and position go to the log only: after Init with 800 x 600, GetDimensions
    // still answers 640 x 480 unless the test sets the fields.
    void Init(const char* gameName, const char* apiName, bool fullscreen, uint32_t w, uint32_t h, int32_t x,
              int32_t y) override {
        log.Add("Window.Init", std::string(gameName), std::string(apiName), fullscreen, w, h, x, y);
        title = std::string(gameName) + " (" + apiName + ")";
        mFullscreen = fullscreen;
    }
    void Close() override {
        log.Add("Window.Close");
        // IsRunning answers this flag, so a loop polling it stops after Close. Destroy is logged
        // but leaves the flag alone.
        mRunning = false;
    }
    void SetKeyboardCallbacks(KeyCallback down, KeyCallback up, AllKeysUpCallback allUp) override {
        mOnKeyDown = down;
        mOnKeyUp = up;
        // Kept in a public field, so a test can fire it itself.
        allKeysUp = allUp;
    }
    void SetMouseCallbacks(MouseButtonCallback down, MouseButtonCallback up) override {
        mOnMouseDown = down;
        mOnMouseUp = up;
    }
    void SetFullscreenChangedCallback(FullscreenChangedCallback cb) override { mOnFullscreenChanged = cb; }
    void SetFullscreen(bool on) override {
        // Asking for the current state is no change, so the callback does not fire.
        if (on == mFullscreen) {
            return;
        }
        // Set before the callback, so that a callback asking IsFullscreen sees the new state.
        mFullscreen = on;
        if (mOnFullscreenChanged) {
            mOnFullscreenChanged(on);
        }
    }
    void GetActiveWindowRefreshRate(uint32_t* rate) override { *rate = refreshRate; }
    void SetCursorVisibility(bool visible) override { cursorShown = visible; }
    void SetMousePos(int32_t, int32_t) override {}
    void GetMousePos(int32_t* x, int32_t* y) override { *x = *y = 0; }
    void GetMouseDelta(int32_t* x, int32_t* y) override { *x = *y = 0; }
    void GetMouseWheel(float* x, float* y) override {
        *x = wheelX;
        *y = wheelY;
        // Reading consumes the movement: a second read without a new value from the test gives 0,
        // 0.
        wheelX = wheelY = 0;
    }
    bool GetMouseState(uint32_t) override { return false; }
    void SetMouseCapture(bool capture) override { captured = capture; }
    bool IsMouseCaptured() override { return captured; }
    void GetDimensions(uint32_t* w, uint32_t* h, int32_t* x, int32_t* y) override {
        log.Add("Window.GetDimensions");
        *w = width;
        *h = height;
        *x = posX;
        *y = posY;
    }
    void SetDimensions(uint32_t w, uint32_t h, int32_t x, int32_t y) override {
        width = w;
        height = h;
        posX = x;
        posY = y;
    }
    Fast::GfxMonitorRect GetPrimaryMonitorRect() override { return monitor; }
    void HandleEvents() override { log.Add("Window.HandleEvents"); }
    bool IsFrameReady() override { return true; }
    void SwapBuffersBegin() override { log.Add("Window.SwapBuffersBegin"); }
    void SwapBuffersEnd() override { log.Add("Window.SwapBuffersEnd"); }
    double GetTime() override { return 0.0; }
    int32_t GetTargetFps() override { return mTargetFps; }
    void SetTargetFps(int32_t fps) override { mTargetFps = fps; }
    void SetMaxFrameLatency(int32_t latency) override { maxFrameLatency = latency; }
    const char* GetKeyName(int32_t) override { return ""; }
    bool CanDisableVsync() override { return true; }
    bool IsRunning() override { return mRunning; }
    void Destroy() override { log.Add("Window.Destroy"); }
    bool IsFullscreen() override { return mFullscreen; }

    AllKeysUpCallback allKeysUp = nullptr;
    int32_t maxFrameLatency = 0;
};

}  // namespace Testing
