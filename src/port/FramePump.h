#pragma once

// The main thread's frame pump and the draw-and-present of every picture.
//
// engine_pump_frame runs between task drains: it shows a failed save once and the notices about
// the player's files over the picture, tells the main loop
// whether the window is open, and at most once per console frame handles the window's events.
// engine_draw_and_present draws one display list through the window and presents it, with the
// developer switches for list checking, window tests, pacing traces and the frame-rate title.
// Main thread only; engine_presented_frames may be read anywhere.

#include <cstdint>

#include "fast/Fast3dWindow.h"
#include "libultra/os_cont.h"

// False once the window is closed.
bool engine_pump_frame();
// How long a notice about the player's files fades over the picture, in seconds of drawn time.
constexpr float kFileNoticeSeconds = 30.0f;
// How long a held notice stays at full strength after its teller last raised or kept it up.
constexpr float kFileNoticeHoldSeconds = 2.0f;
// Shows each notice handed over (RecordFileNotice) once on the window's game overlay, which wraps
// it to the window's width, and the held ones (HoldFileNotice) while their tellers keep them up;
// they wait while there is no window. The pump calls it, and the launcher's loop while the
// launcher is open.
void engine_show_file_notices();
// The four pad records (80 bytes) that the last pump cleared and let the control deck write; the
// runtime's pad snapshot takes them from here. Main thread.
OSContPad* engine_pump_pads();

// The developer switches over the pad record of a pump that handles events, once the control deck
// and the touch controls wrote it and before it is published: PORT_KEYTEST counts these pumps and
// at the 60th of every 120 presses a key for the first window (released at the 70th: arrow up,
// left, right, down and X in turn, from the 60th pump on), which a later pump's events hand to the
// controls; PORT_TRACE_PADS prints "[pad] button 0x%04x" whenever pad 1's button mask changes.
void engine_pump_pad_switches(const OSContPad* pads);

// Whether a pump at now handles events, given the last pump that did, the host time of the next
// retrace (0 when unknown) and the retrace period in ns.
bool engine_pump_due(int64_t now, int64_t lastPump, int64_t due, int64_t period);
// The earliest time after which engine_pump_due can turn true for these values (it never does
// before it).
int64_t engine_pump_next_due(int64_t lastPump, int64_t due, int64_t period);
// When the main loop next has to run for the pump: its next due time or the next retrace,
// whichever comes first (it may lie in the past).
int64_t engine_pump_wake_ns(int64_t now);

// Draws a game frame (inBetween false) or an in-between picture; true when something was drawn
// and presented or the draw step ran. replacements may be null.
bool engine_draw_and_present(const void* displayList, const Fast::MatrixReplacements* replacements, bool inBetween,
                             bool shot);
// A game frame with no replacements.
void engine_draw_frame(const void* displayList);
// In-between pictures drawn into one open frame, and the frame's end.
bool engine_draw_extra_picture(const void* displayList, const Fast::MatrixReplacements& replacements);
void engine_finish_extra_pictures();
// Whether the interpreter must draw this list even when frames may be dropped.
bool engine_must_draw(const void* displayList);

// Pictures a second the window presents while the frame interpolation draws at a higher rate
// (60 otherwise); the interpolation sets it at every graphics task.
void engine_set_picture_rate(int rate);

uint64_t engine_presented_frames();
// Raised for one drawn frame by PORT_DRAWLOG with a pending stop frame; read by the interpreter.
bool engine_draw_trace_active();

// PORT_VALIDATE_DL: walks a host display list (16-byte commands) and reports the first fault:
// an invalid opcode, a G_DL to null, an unreadable host pointer or command. Nested lists are
// walked down to depth 24, at most 200,000 commands per list, 20 messages per run.
void engine_check_display_list(const void* displayList, int depth);

void engine_update_fps_title();
void engine_debug_draw_delay();
void engine_debug_minimize(uint64_t retrace);

// Tests: fresh pump state (message budget, switches, resize cursor, quit flag).
void engine_frame_reset_for_tests();
