#pragma once

// The window system's own key state: X11KeyboardState.cpp (Xlib), KeyboardStateWin32.cpp.

namespace Fast {

// Whether a Shift key is down now as the window system knows it; false where it cannot be asked
// (another video driver, no window yet).
bool SystemShiftKeyHeld();

}  // namespace Fast
