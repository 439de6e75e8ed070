// The memory screen on the party pick screen: with the trainer memory on, any C button opens a
// panel over the picture listing the coming round's trainers and, for the chosen one, what the
// memory knows of its team; the D-pad or C-up/C-down browse (wrapping), B, C-left or C-right close
// it. Every frame it posts a MemoryScreenSnapshot (port_enh's enh_post_memory_screen) that the
// memory screen overlay draws. Game main thread.
//
//   if (memory_screen_frame(player)) return;   // the panel took this frame's buttons
//
// The memory screen of the party pick screen (`memory_screen_frame`, with the trainer memory on):
// the coming round's trainers from the session's opponent table (read once per table, within its
// entry), C opens, the D-pad or C-up/C-down browse with wrapping, B, C-left or C-right close; while
// the panel shows, the screen gets no buttons; a visit more than 200 ms after the last frame builds
// the list again. Posts `MemoryScreenSnapshot` (`enh_post_memory_screen`). On building the list it
// registers in the picture store the met trainers' pictures (the first text of message file 76 +
// the trainer's text group names the archive 15 image; key image | file << 8; under the heap region
// "tmsg", popped on every path) and the 40 x 40 pictures of the creatures they showed (key
// 0x1000000 + species), both in 8-bit RGBA (`memory_picture_rgba`); archive 15 and the picture
// archives are opened for the moment when the shared asset context lacks them. The overlay window
// that draws the snapshot is `port_enh_gui`'s. Its tests also run on the booted kernel over a
// synthetic opponent table.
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
