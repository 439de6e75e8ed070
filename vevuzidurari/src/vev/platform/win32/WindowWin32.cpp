// Windows' side of a program window: the window subclassing that clears the running flag when
// Windows shuts down or the user logs off (SDL does not report the end of the session there).

#include <windows.h>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

WNDPROC gOriginalProc = nullptr;

LRESULT CALLBACK SessionWatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENDSESSION && wParam == TRUE) {
        if (auto* running = reinterpret_cast<bool*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))) {
            *running = false;
        }
        return 0;
    }
    if (message == WM_GETDPISCALEDSIZE) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return CallWindowProcA(gOriginalProc, hwnd, message, wParam, lParam);
}

}  // namespace

void WatchSessionEnd(void* nativeWindow, bool* running) {
    auto hwnd = static_cast<HWND>(nativeWindow);
    if (hwnd == nullptr) {
        return;
    }
    gOriginalProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SessionWatchProc)));
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(running));
}

}  // namespace Vev::Platform
