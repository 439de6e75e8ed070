// The on-screen console pad for touch screens: an analog stick, A, B and Start, the L, Z and R
// triggers, the four C buttons and the direction pad, drawn over the picture; the fingers on the
// screen become presses on the first player's pad. Off unless PORT_TOUCH_CONTROLS is a positive
// integer (read once).
//
// The frame pump calls touch_controls_update each time it updates the pads, with player 1's record
// after the control deck has filled it; the overlay only adds to it. Fingers come from SDL's touch
// devices; a finger-down event seen by the event watch becomes a tap that presses what lies under
// it for 70 ms, at least for the next update. Main thread, except the event watch, which shares
// only the tap list (under its lock).
#pragma once

#include <cstdint>
#include <vector>

#include <SDL3/SDL.h>

#include "libultra/os_cont.h"

namespace Vev {
class Gui;
}

// The per-pump update. On the first call with a GUI the "Touch controls" window is created, added
// and shown and the event watch registered, whether or not the overlay is on. gui may be null.
void touch_controls_update(OSContPad* pad, Vev::Gui* gui);
// The SDL event watch: a finger-down while the overlay is on queues a tap. Lets every event through.
bool touch_controls_on_event(void* userdata, SDL_Event* event);
// The console button bits under a point (pixels) of a width x height display.
uint16_t touch_controls_hit(float x, float y, float width, float height);

// A finger as SDL reports it: id and normalised 0-1 coordinates.
struct TouchFinger {
    uint64_t id;
    float x;
    float y;
};

// Tests: the fingers in place of SDL's devices (null: SDL's), the display size (0: the GUI's), and
// fresh state with PORT_TOUCH_CONTROLS read again.
void touch_controls_set_sources_for_tests(std::vector<TouchFinger> (*fingers)(), float width, float height);
void touch_controls_reset_for_tests();
