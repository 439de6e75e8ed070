// The memory screen on the party pick screen: with the trainer memory on, any C button opens a
// panel over the picture listing the coming round's trainers and, for the chosen one, what the
// memory knows of its team; the D-pad or C-up/C-down browse (wrapping), B, C-left or C-right close
// it. Every frame it posts a MemoryScreenSnapshot (port_enh's enh_post_memory_screen) that the
// memory screen overlay draws. Game main thread.
//
//   if (memory_screen_frame(player)) return;   // the panel took this frame's buttons
#pragma once

#include <cstdint>

// 1 when the panel used this frame's buttons (the player's pressed and repeat words are cleared).
int32_t memory_screen_frame(int32_t player);

// A 16-bit RGBA 5551 picture (big-endian words, as the cartridge holds them) to 8-bit RGBA words
// (red in the low byte): a channel c becomes c x 255 / 31, alpha 255 or 0.
void memory_picture_rgba(const uint8_t* pixels, int32_t count, uint32_t* out);

// Tests: the list (count, selection) and the panel's fade position; forgets the tables read.
int32_t memory_screen_count(int32_t* selected);
int32_t memory_screen_position();
void memory_screen_reset_for_tests();
// Benchmarks: the list of these trainers' memory keys (at most 8) as if built on this call's
// screen visit, the panel fully open or closed, without a session or a cartridge.
struct TrainerKey;
void memory_screen_list_for_tests(const TrainerKey* keys, int32_t count, bool open);
