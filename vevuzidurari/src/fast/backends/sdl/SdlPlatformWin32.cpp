// Windows only: the waitable timer of the frame pacing and the window subclassing that ends the
// backend when Windows shuts down or the user logs off.

#include <windows.h>

#include <SDL3/SDL.h>

#include "SdlPlatform.h"

namespace Fast {
namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;  // newer than mingw-w64 10's headers
#endif

HANDLE g_timer = nullptr;
WNDPROC g_sdlWndProc = nullptr;

// Creates the timer on first use and keeps it for later sleeps; null when neither kind can be
// created.
HANDLE PacingTimer() {
    if (g_timer == nullptr) {
        g_timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        // Systems that refuse the high-resolution flag get an ordinary timer. Both kinds reset
        // themselves once a wait is satisfied.
        if (g_timer == nullptr) {
            g_timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
        }
    }
    return g_timer;
}

LRESULT CALLBACK BackendWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam is FALSE when the session end was cancelled, and the backend then keeps running.
    if (message == WM_ENDSESSION && wParam == TRUE) {
        if (auto* running = reinterpret_cast<bool*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))) {
            *running = false;
        }
        return 0;
    }
    // Answered by the system's default handling, so SDL's procedure does not see this message.
    if (message == WM_GETDPISCALEDSIZE) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return CallWindowProcA(g_sdlWndProc, hwnd, message, wParam, lParam);
}

}  // namespace

void SdlPlatformSleep(uint64_t ticks) {
    HANDLE timer = PacingTimer();
    if (timer == nullptr) {
        // Whole milliseconds only, rounded down: 166667 ticks sleep 16 ms.
        Sleep(static_cast<DWORD>(ticks / 10000));
        return;
    }
    LARGE_INTEGER due;
    // A negative due time is relative to now, in the same 100 ns units as `ticks`.
    due.QuadPart = -static_cast<LONGLONG>(ticks);
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    WaitForSingleObject(timer, INFINITE);
}

void SdlPlatformAttachWindow(SDL_Window* window, bool* running) {
    auto hwnd = static_cast<HWND>(
        SDL_GetPointerProperty(SDL_GetWindowProperties(window), SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr));
    if (hwnd == nullptr) {
        return;
    }
    PacingTimer();
    // The previous procedure is kept because BackendWndProc passes it the messages it does not
    // handle.
    g_sdlWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BackendWndProc)));
    // The window stores the bare pointer, so `running` must stay valid as long as messages can
    // arrive.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(running));
}

}  // namespace Fast
