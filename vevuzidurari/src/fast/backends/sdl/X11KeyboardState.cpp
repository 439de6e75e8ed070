/*
 * Reads Shift from the X server's key map over SDL's own connection, taken from the first SDL
 * window. Another driver or no window gives false.
 */
#include <SDL3/SDL.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>
#include <initializer_list>

#include "KeyboardStateSystem.h"

namespace Fast {

bool SystemShiftKeyHeld() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return false;
    }
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    Display* display = nullptr;
    if (windows != nullptr && count > 0) {
        display = static_cast<Display*>(
            SDL_GetPointerProperty(SDL_GetWindowProperties(windows[0]), SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr));
    }
    // Frees only the array; the windows stay SDL's.
    SDL_free(windows);
    if (display == nullptr) {
        return false;
    }
    // The server's state of every key, one bit per key code.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (const KeySym shift : {XK_Shift_L, XK_Shift_R}) {
        const KeyCode code = XKeysymToKeycode(display, shift);
        // Code 0 means no key carries the symbol. Otherwise code 50, say, is byte 6, bit 2.
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace Fast
