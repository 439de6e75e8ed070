#pragma once

// What the keyboard itself says, for the decisions made at start before any key event has come:
// a key held down since before the program started is known to the window system at once, but to
// SDL only once its events tell of it (SDL's modifier state after the first event pump misses it).
// Main thread, SDL's video started.

namespace Fast {

// Whether a Shift key is held down now: SDL's modifier state, or the window system's own key state
// (X11's key map through the first SDL window's display; Windows' asynchronous key state).
bool ShiftKeyHeld();

}  // namespace Fast
