// The seeded Challenge Cup: each division of the random-team cup gets a 32-bit seed, shown and
// typed as eight hexadecimal digits on the cup select's division list, and every team of the
// division is drawn from a value mixed from that seed, the round and the side. The entry's state
// goes to the seed entry overlay through enh_post_seed_entry when it changed. Game main thread.
//
//   if (seeded_cup_input(challenge, pad.pressed, pad.repeat) == 0) { ...the screen's own input... }
//   seeded_cup_publish();
#pragma once

#include <cstdint>

#include "sound/sound_events.h"

// 1 while the hook took the buttons (entering, or Z starting the entry).
int32_t seeded_cup_input(int32_t is_challenge_cup, uint16_t pressed, uint16_t repeated);
void seeded_cup_publish();
void seeded_cup_division_start(int32_t is_challenge_cup);
void seeded_cup_reset();
// The generator's seed of a team: the game's value without a started division.
uint32_t seeded_cup_roll(uint32_t value, uint8_t round, int32_t trainer);
void seeded_cup_log_team(const void* team);
// The mix of a division seed, a round and a side (1 an opponent's team).
uint32_t seeded_cup_mix(uint32_t division_seed, uint8_t round, int32_t trainer);
// The UI cue of the entry: a sound event of the game (sound/sound_events.h names them).
void sound_play_ui_cue(int32_t cue);
