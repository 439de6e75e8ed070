/*
 * Asks Windows for either Shift key; the top bit means down now.
 */
#include <windows.h>

#include "KeyboardStateSystem.h"

namespace Fast {

bool SystemShiftKeyHeld() {
    return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

}  // namespace Fast
