#pragma once

// Short pauses of two port additions to the pad: the stick as D-pad (per axis) and the extra LZ
// button as Z. Game code where the stick or LZ has a use of its own pauses them for the next two
// pad reads. The counters are plain bytes: every caller runs on a game thread under the run token.
// The getters the game's kernel calls (enh_analog_to_digital_axes, enh_mobile_brevast_enabled) are
// units of their own (EnhAxes.cpp, MobileBrevast.cpp), so that the game's tests can fake them.
//
//   enh_pause_analog_to_digital(1);   // the horizontal axis stays a stick for two reads
//   enh_pause_lz();                   // LZ is dropped, not turned into Z, for two reads

#include <cstdint>

// Bit 0 pauses the horizontal axis, bit 1 the vertical one.
void enh_pause_analog_to_digital(int32_t axes);
void enh_pause_lz();
// pad_read's tick, once per read before it copies the pads (installed by the engine set-up with
// pad_set_hold_tick): counts the pauses down, keeps the axis mask of this read (bit 0 horizontal,
// bit 1 vertical, clear while paused) and answers 1 when LZ is dropped in this read.
int enh_pad_hold_tick();
// The mask kept at the last tick (3 before any).
int32_t enh_input_axis_mask();
// The game's pad update: the mask of axes to turn into D-pad bits, 0 while the addition is off
// (EnhAxes.cpp, its own unit, so that the game's tests can put a fake in its place).
int32_t enh_analog_to_digital_axes();

// Tests: counters 0, mask 3.
void enh_input_reset_for_tests();
