// Colour variants (gEnhancements.HueChoice: 0 off, 1 any angle, 2 angles kept inside the species'
// own range): the player's choice of each creature's hue angle and of whether it is shown shiny,
// made in the species viewer's picker and applied wherever the game asks for a creature's hue or
// shiny look. The choices live in port_enh's two stores beside the save (HueChoices.h). Battles
// show the shiny look in force when each turn record was written. Game threads under the run token.
//
// With the setting off, or a record whose species is 0 or 252 and above, every hook answers the
// game's own value. Ring slots above 29 and sides above 1 are ignored.
//
//   angle = hue_model_value(record, species, game_angle);     // Model_GetHueShift
//   if (hue_is_shiny(record)) ...                              // models, pictures, portraits
//   hue_picker_begin(); changed = hue_picker_input(record, pad);  hue_picker_draw(x, y, w, h, record);
#pragma once

#include <cstdint>

struct InputPad;

// The angle to use (1/64 degree): the stored one for the creature, else the game's; under setting
// 2 moved to the nearer bound of a limited species range. PORT_HUE_LOG logs each new creature once
// (64 at most per run).
int32_t hue_model_value(const void* record, int32_t species, int32_t game_angle);
// The stored shiny choice, else `game_value`; the game value without a record.
bool hue_shiny_shown(const void* record, int32_t game_value);
// hue_shiny_shown with the DV test as the game's value; false without a record.
bool hue_is_shiny(const void* record);

// The turn record of ring slot `slot` (-1: the current pair) notes how side's creature is shown:
// 0 as its DVs say, 1 not shiny, 2 shiny.
void hue_battle_record(int32_t slot, int32_t side, const void* record);
// A ring slot starts: its two notes cleared (-1: the current pair).
void hue_battle_clear(int32_t slot);
// The presentation plays a slot: its pair becomes the current one (a slot above 29 clears it).
void hue_battle_play(int32_t slot);
// The shiny look of side's creature in the presentation: the current note, else the game's flag.
int32_t hue_battle_shiny(int32_t side, int32_t game_flag);

// The picker, in the species viewer's frame: begin keeps the stick's horizontal axis and LZ free
// of the pad additions for the next two reads; input handles LZ (shiny), Z (back to the game's
// angle), L and R (15-degree steps), the D-pad and the stick (one-degree steps) and answers 1 when
// the creature's look changed; draw draws the picker box.
void hue_picker_begin();
int32_t hue_picker_input(const void* record, const InputPad* pad);
void hue_picker_draw(int32_t x, int32_t y, int32_t width, int32_t height, const void* record);

// Tests: the notes, the stick's remainder, the pending save and the log.
void hue_reset_for_tests();
