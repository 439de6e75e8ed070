// The DXGI window backend: Win32 window, DXGI swap chain, frame pacing. Windows only.
#include "GfxWindowBackendDXGI.h"

#include <dxgi1_3.h>
#include <dxgi1_5.h>
#include <intrin.h>
#include <shellapi.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <string>

#include "vev/bridge/controllerbridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "fast/Direct3DErrors.h"
#include "vev/utils/HResultException.h"
#include "vev/window/FileDrop.h"

namespace Fast {

namespace {

// Both are zero until Init fills them. TicksTo and GetTime divide by the frequency, so Init has to
// run before any timing method.
LARGE_INTEGER gCounterBase{};
LARGE_INTEGER gFrequency{};
constexpr const wchar_t* kClassName = L"N64GAME";
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;  // newer than these headers
#endif
constexpr uint16_t kBackgroundInputBlocker = 0x44;  // the blocker id of a lost focus

// Counter ticks in `unit`s per second, exactly.
uint64_t TicksTo(uint64_t ticks, uint64_t unit) {
    // Whole seconds and the rest are converted apart so that the product stays within 64 bits:
    // 35,000,000 ticks at 10 MHz give 3 * unit + 5,000,000 * unit / 10,000,000, which is 3.5
    // units.
    const uint64_t f = static_cast<uint64_t>(gFrequency.QuadPart);
    return ticks / f * unit + ticks % f * unit / f;
}

uint64_t Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<uint64_t>(t.QuadPart);
}

std::wstring Widen(const std::string& s) {
    // MultiByteToWideChar treats a length of zero as an error, so the empty string is answered
    // here.
    if (s.empty()) {
        return {};
    }
    // The first call measures, the second converts. With an explicit length no terminator is
    // counted, so `n` is exactly the length of the result.
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* list = reinterpret_cast<std::vector<std::pair<HMONITOR, MONITORINFO>>*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        list->push_back({monitor, info});
    }
    // TRUE keeps the enumeration going, also past a monitor whose details could not be read; that
    // one is left out of the list.
    return TRUE;
}

}  // namespace

namespace {
int SystemMessageBox(HWND owner, const char* text, const char* title, unsigned type) {
    return MessageBoxA(owner, text, title, type);
}
// DxgiMessageBox calls through this pointer, which is never null: SetDxgiMessageBox turns null
// back into the system box.
DxgiMessageBoxFn gMessageBox = &SystemMessageBox;
}  // namespace

void SetDxgiMessageBox(DxgiMessageBoxFn box) {
    gMessageBox = box != nullptr ? box : &SystemMessageBox;
}

int DxgiMessageBox(HWND owner, const char* text, const char* title, unsigned type) {
    return gMessageBox(owner, text, title, type);
}

// Reports to stderr and the log, then throws; the overload below also shows the user a message box
// first.
void ThrowIfFailed(HRESULT result) {
    if (FAILED(result)) {
        std::fprintf(stderr, "Error: 0x%08X\n", static_cast<unsigned>(result));
        SPDLOG_CRITICAL("HRESULT failed: 0x{:08X}", static_cast<unsigned>(result));
        throw Direct3DFatalError(static_cast<int32_t>(result));
    }
}

void ThrowIfFailed(HRESULT result, HWND window, const char* message) {
    if (FAILED(result)) {
        char text[256];
        // snprintf cuts a long message to fit the box's buffer, while the exception gets the whole
        // one.
        std::snprintf(text, sizeof text, "%s\n\nHRESULT: 0x%08X", message, static_cast<unsigned>(result));
        SPDLOG_CRITICAL("{} (HRESULT 0x{:08X})", message, static_cast<unsigned>(result));
        DxgiMessageBox(window, text, "Error", MB_OK | MB_ICONERROR);
        throw Direct3DFatalError(static_cast<int32_t>(result), message);
    }
}

GfxWindowBackendDXGI::GfxWindowBackendDXGI(std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::FileDrop> fileDrop,
                                           std::shared_ptr<Vev::ConsoleVariable> cvars, GuiEventHandler gui)
    : mConfig(std::move(config)), mFileDrop(std::move(fileDrop)), mCvars(std::move(cvars)), mGui(std::move(gui)) {}

// DestroyWindow sends messages to WindowProc before it returns. They still reach a usable object,
// because the members are destroyed after this body has run. It must be called on the thread that
// created the window.
GfxWindowBackendDXGI::~GfxWindowBackendDXGI() {
    if (mSwapChain) mSwapChain->Release();
    if (mFactory) mFactory->Release();
    if (mDevice) mDevice->Release();
    if (mTimer) CloseHandle(mTimer);
    if (mWindow) DestroyWindow(mWindow);
}

void GfxWindowBackendDXGI::Init(const char* gameName, const char* apiName, bool startFullScreen, uint32_t width,
                                uint32_t height, int32_t posX, int32_t posY) {
    QueryPerformanceCounter(&gCounterBase);
    QueryPerformanceFrequency(&gFrequency);
    mPacing.targetRate = 60;
    mTargetFps = 60;
    mDesiredLatency = 2;
    // Windows versions that do not know the high-resolution flag return null here, and an ordinary
    // timer takes over. Both kinds reset themselves when a wait succeeds, so SwapBuffersBegin can
    // set the timer anew for each frame.
    mTimer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (mTimer == nullptr) {
        mTimer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    }
    char title[512];
    std::snprintf(title, sizeof title, "%s (%s)", gameName, apiName);
    const std::wstring wideTitle = Widen(title);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);

    // A stored placement is fitted to the monitors there are now (a window far larger than the
    // screen cannot even be drawn into).
    EnumerateMonitors();
    std::vector<GfxMonitorRect> displays;
    for (const auto& m : mMonitors) {
        displays.push_back({m.bounds.left, m.bounds.top, m.bounds.right - m.bounds.left, m.bounds.bottom - m.bounds.top});
    }
    const GfxWindowPlacement fitted = FitWindowPlacement({posX, posY, width, height}, displays.data(), displays.size());
    RECT rect{0, 0, static_cast<LONG>(fitted.width), static_cast<LONG>(fitted.height)};
    // Grows the client rectangle to the outer one, so left and top turn negative. With 8-pixel
    // borders and a 31-pixel top, 640x480 becomes {-8, -31, 648, 488}, an outer size of 656x519.
    // Adding rect.left and rect.top to the position at creation then puts the client area, not the
    // frame, at mX, mY.
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    mWidth = static_cast<uint32_t>(rect.right - rect.left);
    mHeight = static_cast<uint32_t>(rect.bottom - rect.top);
    mX = fitted.x;
    mY = fitted.y;
    // On failure mMonitor still receives the primary monitor, if there is one, so the refresh rate
    // and full screen have something to work with.
    if (!FindMonitorForRect(mX, mY, static_cast<int32_t>(mWidth), static_cast<int32_t>(mHeight), &mMonitor)) {
        mX = 100;
        mY = 100;
    }
    // `this` travels as the creation parameter; WindowProc picks it up at WM_CREATE and stores it
    // with the window.
    mWindow = CreateWindowExW(0, kClassName, wideTitle.c_str(), WS_OVERLAPPEDWINDOW, mX + rect.left, mY + rect.top,
                              static_cast<int>(mWidth), static_cast<int>(mHeight), nullptr, nullptr, instance, this);
    // The factory functions are looked up by name, so the program also starts where one of them
    // does not exist. Either pointer may stay null; CreateFactoryAndDevice chooses between them.
    mDxgiModule = LoadLibraryW(L"dxgi.dll");
    if (mDxgiModule) {
        mCreateFactory1 = reinterpret_cast<void*>(GetProcAddress(mDxgiModule, "CreateDXGIFactory1"));
        mCreateFactory2 = reinterpret_cast<void*>(GetProcAddress(mDxgiModule, "CreateDXGIFactory2"));
    }
    ShowWindow(mWindow, SW_SHOW);
    UpdateWindow(mWindow);
    UpdateRefreshRate();
    if (startFullScreen) {
        // The second argument keeps the full-screen callback silent, as this is the starting state
        // and not a change.
        SwitchFullscreen(true, false);
    }
    DragAcceptFiles(mWindow, TRUE);
    // Registers for raw mouse input (generic desktop page, mouse usage). RIDEV_INPUTSINK delivers
    // it without focus too and needs a target window, so the WM_INPUT code checks the focus
    // itself.
    RAWINPUTDEVICE device{};
    device.usUsagePage = 1;
    device.usUsage = 2;
    device.dwFlags = RIDEV_INPUTSINK;
    device.hwndTarget = mWindow;
    RegisterRawInputDevices(&device, 1, sizeof device);
}

// Rebuilds the list from nothing on each call, so monitors that are gone do not linger.
void GfxWindowBackendDXGI::EnumerateMonitors() {
    std::vector<std::pair<HMONITOR, MONITORINFO>> found;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&found));
    mMonitors.clear();
    for (const auto& [handle, info] : found) {
        mMonitors.push_back({handle, info.rcMonitor, info.dwFlags == MONITORINFOF_PRIMARY});
    }
}

// Translates the records into the plain type of DxgiChoices and the choice back. `out` is written
// in either case: on false it holds the primary monitor, or an empty record if there is none.
bool GfxWindowBackendDXGI::FindMonitorForRect(int32_t x, int32_t y, int32_t width, int32_t height, MonitorRecord* out) {
    std::vector<Dxgi::Monitor> monitors;
    for (const auto& m : mMonitors) {
        monitors.push_back({reinterpret_cast<uintptr_t>(m.handle), m.bounds.left, m.bounds.top, m.bounds.right,
                            m.bounds.bottom, m.primary});
    }
    const Dxgi::MonitorChoice choice = Dxgi::FindMonitorForRect(monitors, x, y, width, height);
    out->handle = reinterpret_cast<HMONITOR>(choice.monitor.handle);
    out->bounds = {choice.monitor.left, choice.monitor.top, choice.monitor.right, choice.monitor.bottom};
    out->primary = choice.monitor.primary;
    return choice.found;
}

// If either query fails, the previous rate stays in force.
void GfxWindowBackendDXGI::UpdateRefreshRate() {
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(mMonitor.handle, &info)) {
        return;
    }
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsA(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) {
        mRefreshRate = mode.dmDisplayFrequency;
    }
}

void GfxWindowBackendDXGI::CheckMonitor() {
    MonitorRecord record;
    FindMonitorForRect(mX, mY, static_cast<int32_t>(mWidth), static_cast<int32_t>(mHeight), &record);
    // Moves and resizes arrive in quick succession during a drag, so the display settings are
    // queried again only when the window has changed monitors.
    if (record.handle != mMonitor.handle) {
        mMonitor = record;
        UpdateRefreshRate();
    }
}

LRESULT CALLBACK GfxWindowBackendDXGI::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Ties the window to its backend. Messages that arrive before this one find no pointer and get
    // the default handling below.
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    auto* self = reinterpret_cast<GfxWindowBackendDXGI*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(window, message, wParam, lParam);
}

LRESULT GfxWindowBackendDXGI::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The GUI sees each message first, whether or not the switch handles it, and cannot stop it
    // from going on.
    if (mGui) {
        mGui(window, message, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    }
    // Records the state before calling back, so a callback that asks GetMouseState sees the new
    // value. Indices run from 0 to 4: left, middle, right and the two extra buttons.
    auto button = [&](int b, bool down) {
        mButtons[b] = down;
        MouseButtonCallback cb = down ? mOnMouseDown : mOnMouseUp;
        if (cb) cb(b);
    };
    switch (message) {
        case WM_MOVE:
            // The signed cast matters on monitors left of or above the primary one: 0xFFF6 is -10,
            // not 65526.
            mX = static_cast<int16_t>(LOWORD(lParam));
            mY = static_cast<int16_t>(HIWORD(lParam));
            CheckMonitor();
            return 0;
        case WM_SIZE:
            // This is the client size; the outer size that Init stored lasts until the first
            // WM_SIZE.
            mWidth = LOWORD(lParam);
            mHeight = HIWORD(lParam);
            CheckMonitor();
            return 0;
        case WM_SETFOCUS:
            mHasFocus = true;
            ControllerUnblockGameInput(kBackgroundInputBlocker);
            // The cursor clip is shared by the whole desktop and may have been changed while
            // another window had the focus, so it is set again.
            if (mMouseCaptured) ConfineCursor();
            return 0;
        case WM_KILLFOCUS:
            // The setting is read at the moment the focus goes. The unblocking at WM_SETFOCUS does
            // not depend on it, so a change of the setting in between cannot leave the input
            // blocked.
            if (!Vev::ReadSetting(mCvars.get(), Vev::FrameworkSetting::kAllowBackgroundInputs)) {
                ControllerBlockGameInput(kBackgroundInputBlocker);
            }
            mHasFocus = false;
            return 0;
        case WM_CLOSE:
            // Not passing the message on keeps Windows from destroying the window here. It lives
            // until the destructor, and the main loop can finish by watching IsRunning.
            mRunning = false;
            return 0;
        case WM_ENDSESSION:
            // wParam is FALSE when the end of the session was called off.
            if (wParam == TRUE) mRunning = false;
            return 0;
        case WM_ACTIVATEAPP:
            // Sent on gaining and on losing activation. Keys let go in another program send no
            // WM_KEYUP here, so all are released at once.
            if (mOnAllKeysUp) mOnAllKeysUp();
            return 0;
        case WM_DISPLAYCHANGE:
            EnumerateMonitors();
            FindMonitorForRect(mX, mY, static_cast<int32_t>(mWidth), static_cast<int32_t>(mHeight), &mMonitor);
            // Asked for without comparing handles, unlike in CheckMonitor, because a mode change
            // can alter the rate of the same monitor.
            UpdateRefreshRate();
            return 0;
        case WM_INPUT: {
            if (mMouseCaptured && mHasFocus) {
                alignas(8) BYTE buffer[48];
                UINT size = sizeof buffer;
                // A packet that does not fit the buffer makes the call return -1 and is skipped.
                if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, buffer, &size,
                                    sizeof(RAWINPUTHEADER)) != static_cast<UINT>(-1)) {
                    const auto* raw = reinterpret_cast<const RAWINPUT*>(buffer);
                    if (raw->header.dwType == RIM_TYPEMOUSE) {
                        // Movement adds up until GetMouseDelta takes it and starts again from
                        // zero.
                        mRawDx += raw->data.mouse.lLastX;
                        mRawDy += raw->data.mouse.lLastY;
                    }
                }
            }
            // Further raw input already queued is read in one go instead of through one message
            // per packet.
            DrainRawInput();
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP: {
            KeyCallback cb = message == WM_KEYDOWN ? mOnKeyDown : mOnKeyUp;
            // Bits 16 to 24 hold the scan code and the extended-key flag, so right Ctrl gives
            // 0x11D and left Ctrl 0x1D. GetKeyName expects the same form. Holding a key repeats
            // WM_KEYDOWN, and with it the callback.
            if (cb) cb(static_cast<int32_t>((lParam >> 16) & 0x1FF));
            return 0;
        }
        case WM_MOUSEMOVE:
            if (!mMouseInside) {
                mMouseInside = true;
                // The first move after entering sets the reference, so the jump from outside does
                // not count as movement.
                TakeCursorReference();
            }
            return 0;
        case WM_LBUTTONDOWN: button(0, true); return 0;
        case WM_LBUTTONUP: button(0, false); return 0;
        case WM_MBUTTONDOWN: button(1, true); return 0;
        case WM_MBUTTONUP: button(1, false); return 0;
        case WM_RBUTTONDOWN: button(2, true); return 0;
        case WM_RBUTTONUP: button(2, false); return 0;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP: {
            const int high = HIWORD(wParam);
            // The extra buttons come as 1 and 2 and are stored as 3 and 4.
            if (high <= 2) button(high + 2, message == WM_XBUTTONDOWN);
            return 0;
        }
        case WM_MOUSEWHEEL:
            mWheelY = Dxgi::WheelSteps(static_cast<uint32_t>(wParam));
            return 0;
        case WM_MOUSEHWHEEL:
            mWheelX = Dxgi::WheelSteps(static_cast<uint32_t>(wParam));
            return 0;
        case WM_DROPFILES: {
            char path[256];
            DragQueryFileA(reinterpret_cast<HDROP>(wParam), 0, path, sizeof path);
            if (mFileDrop) mFileDrop->SetDroppedFile(path);
            return 0;
        }
        case WM_MOUSELEAVE:
            mMouseInside = false;
            mCursorReferenceValid = false;
            return 0;
        case WM_DPICHANGED: {
            // Windows suggests this rectangle for the new DPI; taking it keeps the window's
            // apparent size.
            const auto* r = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void GfxWindowBackendDXGI::DrainRawInput() {
    // Static, so the size it has once grown to serves later calls too.
    static std::vector<BYTE> buffer(192);
    for (;;) {
        // The call overwrites `size`, so it is set afresh in each round.
        UINT size = static_cast<UINT>(buffer.size());
        const UINT count = GetRawInputBuffer(reinterpret_cast<RAWINPUT*>(buffer.data()), &size, sizeof(RAWINPUTHEADER));
        if (count == static_cast<UINT>(-1)) {
            if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
                // Grows in steps and retries until at least the next packet fits.
                buffer.resize(buffer.size() + 192);
                continue;
            }
            std::fprintf(stderr, "Error: %lu\n", GetLastError());
            return;  // stop reading for this message rather than retrying without end
        }
        if (count == 0) {
            return;
        }
        size_t offset = 0;
        for (UINT i = 0; i < count; i++) {
            const auto* raw = reinterpret_cast<const RAWINPUT*>(buffer.data() + offset);
            // Packets that arrive without capture or focus are still taken off the queue, just not
            // counted, so old movement cannot show up later.
            if (mMouseCaptured && mHasFocus && raw->header.dwType == RIM_TYPEMOUSE) {
                mRawDx += raw->data.mouse.lLastX;
                mRawDy += raw->data.mouse.lLastY;
            }
            // Packets start on 8-byte boundaries: a size of 44 moves the offset on by 48.
            offset += (raw->header.dwSize + 7) & ~size_t{7};
        }
    }
}

void GfxWindowBackendDXGI::ConfineCursor() {
    // mX and mY are the client area's screen position, so this is its centre on the screen. At mX
    // = 100 and a width of 640 the cursor is held between 419 and 421. Movement is then read from
    // raw input instead of the cursor.
    const LONG cx = mX + static_cast<LONG>(mWidth / 2), cy = mY + static_cast<LONG>(mHeight / 2);
    RECT r{cx - 1, cy - 1, cx + 1, cy + 1};
    ClipCursor(&r);
}

void GfxWindowBackendDXGI::TakeCursorReference() {
    // An existing reference is kept, since replacing it would lose the movement since the last
    // GetMouseDelta.
    if (!mCursorReferenceValid && mMouseInside && !mMouseCaptured) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(mWindow, &p);
        mCursorRefX = p.x;
        mCursorRefY = p.y;
        mCursorReferenceValid = true;
    }
}

void GfxWindowBackendDXGI::SwitchFullscreen(bool enable, bool tell) {
    if (enable == mFullscreen) {
        return;
    }
    if (enable) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(mWindow, &placement);
        // Remembered for the way back, which restores a maximised window differently from a normal
        // one.
        mWasMaximised = placement.showCmd == SW_SHOWMAXIMIZED;
        SetWindowLongPtrW(mWindow, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        const RECT& b = mMonitor.bounds;
        mWidth = static_cast<uint32_t>(b.right - b.left);
        mHeight = static_cast<uint32_t>(b.bottom - b.top);
        // SWP_FRAMECHANGED makes Windows apply the new style; without it the old frame could stay
        // in effect.
        SetWindowPos(mWindow, nullptr, b.left, b.top, b.right - b.left, b.bottom - b.top, SWP_FRAMECHANGED);
        mFullscreen = true;
    } else {
        SetWindowLongPtrW(mWindow, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        if (mWasMaximised) {
            // Leaves position and size alone and just applies the frame; the maximising after it
            // sets the size.
            SetWindowPos(mWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
            ShowWindow(mWindow, SW_SHOWMAXIMIZED);
        } else {
            // The windowed placement comes from the configuration, not from what the window had
            // before full screen.
            mWidth = static_cast<uint32_t>(Vev::ReadSetting(mConfig.get(), Vev::FrameworkSetting::kWidth));
            mHeight = static_cast<uint32_t>(Vev::ReadSetting(mConfig.get(), Vev::FrameworkSetting::kHeight));
            mX = Vev::ReadSetting(mConfig.get(), Vev::FrameworkSetting::kPositionX);
            mY = Vev::ReadSetting(mConfig.get(), Vev::FrameworkSetting::kPositionY);
            // Just the answer counts here. The move and size messages from SetWindowPos bring
            // mMonitor up to date through CheckMonitor.
            MonitorRecord ignored;
            if (!FindMonitorForRect(mX, mY, static_cast<int32_t>(mWidth), static_cast<int32_t>(mHeight), &ignored)) {
                mX = 100;
                mY = 100;
            }
            RECT r{mX, mY, mX + static_cast<LONG>(mWidth), mY + static_cast<LONG>(mHeight)};
            AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
            SetWindowPos(mWindow, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
            ShowWindow(mWindow, SW_RESTORE);
        }
        mFullscreen = false;
    }
    // Told last, when the window and mFullscreen already have the new state.
    if (tell && mOnFullscreenChanged) {
        mOnFullscreenChanged(enable);
    }
}

void GfxWindowBackendDXGI::Close() { mRunning = false; }
void GfxWindowBackendDXGI::SetKeyboardCallbacks(KeyCallback down, KeyCallback up, AllKeysUpCallback allUp) {
    mOnKeyDown = down;
    mOnKeyUp = up;
    mOnAllKeysUp = allUp;
}
void GfxWindowBackendDXGI::SetMouseCallbacks(MouseButtonCallback down, MouseButtonCallback up) {
    mOnMouseDown = down;
    mOnMouseUp = up;
}
void GfxWindowBackendDXGI::SetFullscreenChangedCallback(FullscreenChangedCallback cb) { mOnFullscreenChanged = cb; }
void GfxWindowBackendDXGI::SetFullscreen(bool fullscreen) { SwitchFullscreen(fullscreen, true); }
void GfxWindowBackendDXGI::GetActiveWindowRefreshRate(uint32_t* rate) {
    *rate = static_cast<uint32_t>(static_cast<float>(mRefreshRate) + 0.5f);
}
// ShowCursor moves a counter, and the cursor is visible from 0 up. From -3, showing takes three
// calls (-2, -1, 0); it gives up after 15. Hiding counts down until the result is negative.
void GfxWindowBackendDXGI::SetCursorVisibility(bool visible) {
    if (visible) {
        for (int i = 0; i < 15 && ShowCursor(TRUE) < 0; i++) {
        }
    } else {
        while (ShowCursor(FALSE) >= 0) {
        }
    }
}
void GfxWindowBackendDXGI::SetMousePos(int32_t x, int32_t y) { SetCursorPos(x, y); }
void GfxWindowBackendDXGI::GetMousePos(int32_t* x, int32_t* y) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(mWindow, &p);
    *x = p.x;
    *y = p.y;
}
// While captured, returns the raw movement gathered since the last call. Otherwise it returns the
// cursor's distance from the reference and moves the reference there: 100 to 130 gives 30, and a
// second call without movement 0. With no reference the answer is 0.
void GfxWindowBackendDXGI::GetMouseDelta(int32_t* x, int32_t* y) {
    if (mMouseCaptured) {
        *x = mRawDx;
        *y = mRawDy;
        mRawDx = mRawDy = 0;
    } else if (mCursorReferenceValid) {
        int32_t cx, cy;
        GetMousePos(&cx, &cy);
        *x = cx - mCursorRefX;
        *y = cy - mCursorRefY;
        mCursorRefX = cx;
        mCursorRefY = cy;
    } else {
        *x = *y = 0;
    }
}
void GfxWindowBackendDXGI::GetMouseWheel(float* x, float* y) {
    *x = mWheelX;
    *y = mWheelY;
    // Reading consumes the steps, so one turn of the wheel is not reported twice.
    mWheelX = mWheelY = 0.0f;
}
// The range check comes first and keeps an unknown button from reading past the array.
bool GfxWindowBackendDXGI::GetMouseState(uint32_t button) { return button < 5 && mButtons[button]; }
void GfxWindowBackendDXGI::SetMouseCapture(bool capture) {
    mMouseCaptured = capture;
    if (capture) {
        ConfineCursor();
        SetCursorVisibility(false);
        SetCapture(mWindow);
        mCursorReferenceValid = false;
    } else {
        ClipCursor(nullptr);
        SetCursorVisibility(true);
        ReleaseCapture();
        // Works only because mMouseCaptured was cleared above: TakeCursorReference does nothing
        // during capture. Capturing dropped the old reference, so the next delta starts at the
        // cursor's present place.
        TakeCursorReference();
    }
}
bool GfxWindowBackendDXGI::IsMouseCaptured() { return mMouseCaptured; }
void GfxWindowBackendDXGI::GetDimensions(uint32_t* width, uint32_t* height, int32_t* posX, int32_t* posY) {
    *width = mWidth;
    *height = mHeight;
    *posX = mX;
    *posY = mY;
}
void GfxWindowBackendDXGI::SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) {
    mWidth = width;
    mHeight = height;
    mX = posX;
    mY = posY;
    // In full screen the numbers are stored and the window is left as it is.
    if (mWindow && !mFullscreen) {
        RECT r{posX, posY, posX + static_cast<LONG>(width), posY + static_cast<LONG>(height)};
        // The size given is that of the client area; the frame is added around it.
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(mWindow, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
    }
}
GfxMonitorRect GfxWindowBackendDXGI::GetPrimaryMonitorRect() {
    EnumerateMonitors();
    for (const auto& m : mMonitors) {
        if (m.primary) {
            return {m.bounds.left, m.bounds.top, m.bounds.right - m.bounds.left, m.bounds.bottom - m.bounds.top};
        }
    }
    // An empty rectangle means that no primary monitor was found.
    return {};
}
void GfxWindowBackendDXGI::HandleEvents() {
    MSG msg;
    // Takes all messages waiting for this thread without blocking, so it has to run on the thread
    // that created the window.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            mRunning = false;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool GfxWindowBackendDXGI::IsFrameReady() {
    const Dxgi::Clock clock{gFrequency.QuadPart, gCounterBase.QuadPart};
    Dxgi::FrameStatistics latest;
    DXGI_FRAME_STATISTICS stats{};
    const bool have = mSwapChain && SUCCEEDED(mSwapChain->GetFrameStatistics(&stats));
    if (have) {
        latest = {stats.PresentCount, stats.SyncRefreshCount, stats.SyncQPCTime.QuadPart};
    }
    // A failed query passes null; the decision then rests on the statistics gathered earlier.
    const bool draw = Dxgi::ShouldDrawFrame(mPacing, clock, have ? &latest : nullptr);
    // SwapBuffersEnd reads this to skip its wait for a frame that was never presented.
    mDroppedFrame = !draw;
    return draw;
}

void GfxWindowBackendDXGI::SwapBuffersBegin() {
    const bool vsync = Vev::ReadSetting(mCvars.get(), Vev::FrameworkSetting::kVsync);
    // The frame time in units of 100 ns: a rate of 60 gives 1,000,000,000 / 6,000 = 166,666, or
    // about 16.7 ms.
    const uint64_t frame100ns = 1'000'000'000ull / (static_cast<uint64_t>(mPacing.targetRate) * 100);
    const uint64_t due = TicksTo(mLastPresent, 10'000'000) + frame100ns;
    const uint64_t now100ns = TicksTo(Now(), 10'000'000);
    // Sleeps until 15,000 units (1.5 ms) before the due time, since a timer may wake late, and
    // leaves the rest to the loop below. At rate 60 and 4 ms after the last present, that is
    // 166,666 - 40,000 - 15,000 = 111,666 units, about 11.2 ms. A last present of 0 means there
    // was none yet, so nothing is waited for.
    if (mLastPresent != 0 && due > now100ns + 15'000 && mTimer) {
        LARGE_INTEGER relative;
        // A negative time is relative to now; a positive one would be an absolute date.
        relative.QuadPart = -static_cast<LONGLONG>(due - now100ns - 15'000);
        if (SetWaitableTimer(mTimer, &relative, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(mTimer, INFINITE);
        }
    }
    while (mLastPresent != 0 && TicksTo(Now(), 10'000'000) < due) {
        _mm_pause();
    }
    // Taken before Present, so time spent blocked in there counts towards the next frame's
    // interval.
    mLastPresent = Now();
    if (mSwapChain) {
        // DXGI accepts the tearing flag only together with a sync interval of 0.
        const HRESULT hr = mTearing && !vsync ? mSwapChain->Present(0, DXGI_PRESENT_ALLOW_TEARING)
                                              : mSwapChain->Present(vsync ? 1 : 0, 0);
        ThrowIfFailed(hr);
        UINT count = 0;
        if (SUCCEEDED(mSwapChain->GetLastPresentCount(&count))) {
            // Keyed by the same count that the frame statistics report, which lets ShouldDrawFrame
            // match the two and forget presents that are done.
            mPacing.pending[count] = vsync;
        }
    }
    mDroppedFrame = false;
}

void GfxWindowBackendDXGI::SwapBuffersEnd() {
    // Lowering the latency leaves surplus signals in the waitable object. Going from 3 to 2
    // therefore applies 1, waits up to three times to use them up, and then applies 2.
    // mDesiredLatency is changed for the moment because ApplyFrameLatency reads its value from
    // there.
    if (mDesiredLatency < mAppliedLatency) {
        const uint32_t previous = mAppliedLatency;
        const uint32_t desired = mDesiredLatency;
        mDesiredLatency = 1;
        ApplyFrameLatency(false);
        if (mLatencyObject) {
            for (uint32_t i = 0; i < previous; i++) {
                WaitForSingleObjectEx(mLatencyObject, 1000, TRUE);
            }
        }
        mDesiredLatency = desired;
        ApplyFrameLatency(false);
        return;
    }
    if (mDesiredLatency != mAppliedLatency) {
        ApplyFrameLatency(false);
    }
    // Each present that completes gives the object a signal. A dropped frame presented nothing, so
    // waiting for it could use up the whole second of the timeout.
    if (!mDroppedFrame && mLatencyObject) {
        WaitForSingleObjectEx(mLatencyObject, 1000, TRUE);
    }
}

void GfxWindowBackendDXGI::ApplyFrameLatency(bool setUp) {
    // mAppliedLatency stays as it was, so the wish is still open once a swap chain exists.
    if (!mSwapChain) {
        return;
    }
    DXGI_SWAP_CHAIN_DESC1 desc{};
    mSwapChain->GetDesc1(&desc);
    IDXGISwapChain2* chain2 = nullptr;
    // The limit can be set on the swap chain only if it was created with this flag; otherwise it
    // is set on the device.
    if ((desc.Flags & DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT) != 0 &&
        SUCCEEDED(mSwapChain->QueryInterface(__uuidof(IDXGISwapChain2), reinterpret_cast<void**>(&chain2)))) {
        ThrowIfFailed(chain2->SetMaximumFrameLatency(mDesiredLatency));
        // True just from CreateSwapChain: a new chain needs its wait handle fetched once, and the
        // first wait takes the signal for the first frame.
        if (setUp) {
            mLatencyObject = chain2->GetFrameLatencyWaitableObject();
            if (mLatencyObject) WaitForSingleObjectEx(mLatencyObject, 1000, TRUE);
        }
        chain2->Release();
    } else if (mDevice) {
        IDXGIDevice1* device1 = nullptr;
        ThrowIfFailed(mDevice->QueryInterface(__uuidof(IDXGIDevice1), reinterpret_cast<void**>(&device1)));
        ThrowIfFailed(device1->SetMaximumFrameLatency(mDesiredLatency));
        device1->Release();
    }
    mAppliedLatency = mDesiredLatency;
}

double GfxWindowBackendDXGI::GetTime() {
    return static_cast<double>(Now() - static_cast<uint64_t>(gCounterBase.QuadPart)) /
           static_cast<double>(gFrequency.QuadPart);
}
int32_t GfxWindowBackendDXGI::GetTargetFps() { return static_cast<int32_t>(mPacing.targetRate); }
void GfxWindowBackendDXGI::SetTargetFps(int32_t fps) {
    // A rate of zero would end up as a divisor in SwapBuffersBegin and ShouldDrawFrame.
    if (fps <= 0) {
        return;
    }
    // Must come before the new rate is stored, as it needs the old one to keep the timeline at the
    // same moment.
    mPacing.timeline = Dxgi::RescaleTimeline(mPacing.timeline, mPacing.targetRate, static_cast<uint32_t>(fps));
    mPacing.targetRate = static_cast<uint32_t>(fps);
    mTargetFps = fps;
}
// Takes effect at the next SwapBuffersEnd, which compares it with the applied value.
void GfxWindowBackendDXGI::SetMaxFrameLatency(int32_t latency) { mDesiredLatency = static_cast<uint32_t>(latency); }
const char* GfxWindowBackendDXGI::GetKeyName(int32_t keyCode) {
    // Shifts the code from the key callbacks back to where lParam carries it. The returned text
    // lives in this object and is overwritten by the next call.
    GetKeyNameTextA(keyCode << 16, mKeyName, sizeof mKeyName);
    return mKeyName;
}
bool GfxWindowBackendDXGI::CanDisableVsync() { return mTearing; }
bool GfxWindowBackendDXGI::IsRunning() { return mRunning; }
// Clears the pacing records alone; the window and the DXGI objects are released by the destructor.
void GfxWindowBackendDXGI::Destroy() {
    mPacing.statistics.clear();
    mPacing.pending.clear();
}
bool GfxWindowBackendDXGI::IsFullscreen() { return mFullscreen; }

void GfxWindowBackendDXGI::CreateFactoryAndDevice(bool debug, int, void* renderer, CreateDeviceFn createDevice) {
    // Stays a failure if neither factory function was found, so the check below throws.
    HRESULT hr = E_FAIL;
    if (mCreateFactory2) {
        using Fn = HRESULT(WINAPI*)(UINT, REFIID, void**);
        // The debug flag can be passed on this path only; CreateDXGIFactory1 takes no flags.
        hr = reinterpret_cast<Fn>(mCreateFactory2)(debug ? 1 : 0, __uuidof(IDXGIFactory2),
                                                   reinterpret_cast<void**>(&mFactory));
    } else if (mCreateFactory1) {
        using Fn = HRESULT(WINAPI*)(REFIID, void**);
        hr = reinterpret_cast<Fn>(mCreateFactory1)(__uuidof(IDXGIFactory2), reinterpret_cast<void**>(&mFactory));
    }
    ThrowIfFailed(hr);
    IDXGIFactory4* factory4 = nullptr;
    // The flip-discard effect arrived with the same Windows generation as IDXGIFactory4, so
    // finding the interface shows that it can be used.
    if (SUCCEEDED(mFactory->QueryInterface(__uuidof(IDXGIFactory4), reinterpret_cast<void**>(&factory4)))) {
        mFlipDiscard = true;
        IDXGIFactory5* factory5 = nullptr;
        if (SUCCEEDED(factory4->QueryInterface(__uuidof(IDXGIFactory5), reinterpret_cast<void**>(&factory5)))) {
            BOOL allow = FALSE;
            // Needs both a successful query and a yes in `allow`; CanDisableVsync reports the
            // result.
            mTearing = SUCCEEDED(factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allow, sizeof allow)) &&
                       allow;
            factory5->Release();
        }
        factory4->Release();
    }
    // The second attempt, with true, is made only when the first returns false.
    if (createDevice(renderer, false) || createDevice(renderer, true)) {
        return;
    }
    spdlog::default_logger_raw()->log(spdlog::source_loc{__FILE__, __LINE__, "CreateFactoryAndDevice"},
                                      spdlog::level::critical, "Creating D3D renderer failed. Exiting");
    throw Direct3DFatalError(static_cast<int32_t>(E_FAIL), "Creating the Direct3D 11 device failed.");
}

void GfxWindowBackendDXGI::CreateSwapChain(IUnknown* device, std::function<void()> beforeResize) {
    // Width and height stay 0, which makes DXGI take the window's client size; the actual values
    // are read back at the end.
    DXGI_SWAP_CHAIN_DESC1 desc{};
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 3;
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    // Version 6.2 is Windows 8, the first to support DXGI_SCALING_NONE; older systems stretch.
    version.dwMajorVersion = 6;
    version.dwMinorVersion = 2;
    const DWORDLONG mask = VerSetConditionMask(VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL),
                                                                  VER_MINORVERSION, VER_GREATER_EQUAL),
                                               VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    const bool windows8 = VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask);
    desc.Scaling = windows8 ? DXGI_SCALING_NONE : DXGI_SCALING_STRETCH;
    desc.SwapEffect = mFlipDiscard ? DXGI_SWAP_EFFECT_FLIP_DISCARD : DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
    desc.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    // Flags set here decide later paths: this one sends ApplyFrameLatency to the swap chain, and
    // the next permits the tearing presents of SwapBuffersBegin.
    if (mCreateFactory2) desc.Flags |= DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
    if (mTearing) desc.Flags |= DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING;
    // A window can have just one flip-model swap chain, so the old one has to go before the new
    // one is created.
    if (mSwapChain) {
        mSwapChain->Release();
        mSwapChain = nullptr;
    }
    ThrowIfFailed(mFactory->CreateSwapChainForHwnd(device, mWindow, &desc, nullptr, nullptr, &mSwapChain));
    // Turns off DXGI's own Alt+Enter handling, which would change the mode behind
    // SwitchFullscreen's back.
    ThrowIfFailed(mFactory->MakeWindowAssociation(mWindow, DXGI_MWA_NO_ALT_ENTER));
    if (mDevice) mDevice->Release();
    mDevice = device;
    // This reference is the backend's own and is given back by the destructor or the next
    // CreateSwapChain.
    mDevice->AddRef();
    mBeforeResize = std::move(beforeResize);
    // Has to follow the storing of mSwapChain and mDevice, since it works on one or the other.
    ApplyFrameLatency(true);
    DXGI_SWAP_CHAIN_DESC1 actual{};
    ThrowIfFailed(mSwapChain->GetDesc1(&actual));
    mSwapWidth = actual.Width;
    mSwapHeight = actual.Height;
}

}  // namespace Fast
