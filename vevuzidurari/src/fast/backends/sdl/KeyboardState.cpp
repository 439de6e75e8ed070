/*
 * Reports Shift as held when either SDL or the window system does.
 */
#include "fast/KeyboardState.h"

#include <SDL3/SDL.h>

#include "KeyboardStateSystem.h"

namespace Fast {

bool ShiftKeyHeld() {
    return (SDL_GetModState() & SDL_KMOD_SHIFT) != 0 || SystemShiftKeyHeld();
}

}  // namespace Fast
