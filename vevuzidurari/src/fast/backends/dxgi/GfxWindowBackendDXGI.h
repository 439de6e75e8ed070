#pragma once

// The DXGI window backend (Windows only; included only by Windows-only files): a plain Win32
// window with a DXGI flip-model swap chain, its message handling and the frame pacing of the
// Direct3D 11 renderer (a high-resolution waitable timer, presentation statistics for frame
// drops, the swap chain's frame-latency limit). The Direct3D 11 rendering API asks it for the
// factory and device (`CreateFactoryAndDevice`) and the swap chain (`CreateSwapChain`).
// Main thread only. The decisions that need no window are DxgiChoices.h.

#include <windows.h>

#include <d3d11.h>
#include <dxgi1_2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "fast/GfxWindowBackend.h"
#include "DxgiChoices.h"

namespace Vev {
class Config;
class ConsoleVariable;
class FileDrop;
}  // namespace Vev

namespace Fast {

// The message box the backend and the Direct3D 11 API show their errors and warnings in
// (MessageBoxA unless replaced; the tests record the boxes instead of waiting for a click).
using DxgiMessageBoxFn = int (*)(HWND owner, const char* text, const char* title, unsigned type);
void SetDxgiMessageBox(DxgiMessageBoxFn box);
int DxgiMessageBox(HWND owner, const char* text, const char* title, unsigned type);

// Checked COM results. The first form logs the code and throws Vev::HResultException; the second
// also shows `message` with the code in an "Error" box over `window`.
void ThrowIfFailed(HRESULT result);
void ThrowIfFailed(HRESULT result, HWND window, const char* message);

class GfxWindowBackendDXGI final : public GfxWindowBackend {
  public:
    // Every window message goes here first (the GUI's Win32 side), before the backend handles it.
    using GuiEventHandler = std::function<void(HWND window, UINT message, int32_t wParam, int32_t lParam)>;
    // The renderer's device creation: (renderer, software) → created.
    using CreateDeviceFn = bool (*)(void* renderer, bool software);

    GfxWindowBackendDXGI(std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::FileDrop> fileDrop,
                         std::shared_ptr<Vev::ConsoleVariable> cvars, GuiEventHandler gui = {});
    ~GfxWindowBackendDXGI() override;

    void Init(const char* gameName, const char* apiName, bool startFullScreen, uint32_t width, uint32_t height,
              int32_t posX, int32_t posY) override;
    void Close() override;
    void SetKeyboardCallbacks(KeyCallback onKeyDown, KeyCallback onKeyUp, AllKeysUpCallback onAllKeysUp) override;
    void SetMouseCallbacks(MouseButtonCallback onMouseDown, MouseButtonCallback onMouseUp) override;
    void SetFullscreenChangedCallback(FullscreenChangedCallback onFullscreenChanged) override;
    void SetFullscreen(bool fullscreen) override;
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
    bool IsFrameReady() override;
    void SwapBuffersBegin() override;
    void SwapBuffersEnd() override;
    double GetTime() override;
    int32_t GetTargetFps() override;
    void SetTargetFps(int32_t fps) override;
    void SetMaxFrameLatency(int32_t latency) override;
    const char* GetKeyName(int32_t keyCode) override;
    bool CanDisableVsync() override;
    bool IsRunning() override;
    void Destroy() override;
    bool IsFullscreen() override;

    // For the Direct3D 11 rendering API.
    void CreateFactoryAndDevice(bool debug, int d3dVersion, void* renderer, CreateDeviceFn createDevice);
    void CreateSwapChain(IUnknown* device, std::function<void()> beforeResize);
    IDXGISwapChain1* GetSwapChain() const { return mSwapChain; }
    HWND GetWindowHandle() const { return mWindow; }

  private:
    struct MonitorRecord {
        HMONITOR handle = nullptr;
        RECT bounds{};
        bool primary = false;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void EnumerateMonitors();
    bool FindMonitorForRect(int32_t x, int32_t y, int32_t width, int32_t height, MonitorRecord* out);
    void UpdateRefreshRate();
    void CheckMonitor();
    void SwitchFullscreen(bool enable, bool tell);
    void ConfineCursor();
    void TakeCursorReference();
    void DrainRawInput();
    void ApplyFrameLatency(bool setUp);

    std::shared_ptr<Vev::Config> mConfig;
    std::shared_ptr<Vev::FileDrop> mFileDrop;
    std::shared_ptr<Vev::ConsoleVariable> mCvars;
    GuiEventHandler mGui;
    AllKeysUpCallback mOnAllKeysUp = nullptr;

    MonitorRecord mMonitor;
    std::vector<MonitorRecord> mMonitors;
    uint32_t mWidth = 0, mHeight = 0;
    int32_t mX = 0, mY = 0;
    double mRefreshRate = 60.0;
    int32_t mRawDx = 0, mRawDy = 0;
    float mWheelX = 0.0f, mWheelY = 0.0f;
    bool mMouseCaptured = false, mMouseInside = false, mHasFocus = false, mCursorReferenceValid = false;
    HWND mWindow = nullptr;
    HMODULE mDxgiModule = nullptr;
    void* mCreateFactory1 = nullptr;
    void* mCreateFactory2 = nullptr;
    bool mWasMaximised = false;
    bool mFlipDiscard = false;
    bool mTearing = false;
    IDXGIFactory2* mFactory = nullptr;
    IDXGISwapChain1* mSwapChain = nullptr;
    IUnknown* mDevice = nullptr;
    std::function<void()> mBeforeResize;
    HANDLE mLatencyObject = nullptr;
    Dxgi::PacingState mPacing;  // timeline, target rate, statistics and pending presents
    bool mDroppedFrame = false;
    uint32_t mDesiredLatency = 2, mAppliedLatency = 0;
    HANDLE mTimer = nullptr;
    bool mButtons[5] = {};
    int32_t mCursorRefX = 0, mCursorRefY = 0;
    uint64_t mLastPresent = 0;
    uint32_t mSwapWidth = 0, mSwapHeight = 0;
    char mKeyName[64] = {};
};

}  // namespace Fast
