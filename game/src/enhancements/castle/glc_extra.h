// The castle's two extra trainers: extra 0 (an existing trainer identity of the game) and extra 1,
// the academy's host. Their 152-byte trainer records in the game's table format, their stages,
// the test switch PORT_GLC_EXTRA_TRAINER ("tov" extra 0, "murn" extra 1) that puts one of them
// into row 0 of the first castle room, and the final-stage note the announcer's opening takes.
// Game main thread.
//
//   uint8_t record[152];
//   enh_extra_trainer_record(1, second_round, record);
#pragma once

#include <cstdint>

constexpr int32_t kTrainerRecordBytes = 152;

// Builds an extra trainer's record for a round; 1 for an extra other than 0 or 1 or no record
// (nothing written), else 0.
int32_t enh_extra_trainer_record(int32_t extra, int32_t second_round, uint8_t* record);
// Stage 28 for extra 0, 27 for extra 1 (-1 otherwise).
int32_t enh_extra_trainer_stage(int32_t extra);
// The extra trainer the test switch names: -1 none (also for an unknown value), 0 or 1.
int32_t enh_extra_trainer_test_choice();
// With the test switch, tables 13 and 40 with at least one whole trainer get the extra trainer in
// row 0 (the second round's for table 40); 1 when the row was replaced.
int32_t enh_extra_trainer_test_table(void* table, int32_t n);
// With the test switch, the stage of room 5's first match is the extra trainer's.
int32_t enh_extra_trainer_test_stage(int32_t stage, int32_t room, int32_t match);
// Notes whether the coming castle battle is on stage 28; the announcer takes (and clears) it.
void enh_extra_stage_note(int32_t stage);
int32_t enh_extra_stage_take();
