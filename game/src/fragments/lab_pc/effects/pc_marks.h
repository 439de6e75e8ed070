// The PC's launchers of other overlays' screens on the current creature (the evolution screen and
// the creature information pages) and its timed marks: the move-order mark the information pages
// run when two moves change places, the list-label mark that fades a box list's label from the
// list the creature came from to the one it is in now, and the fade every PC row animation uses.
// A mark is the lab library's exchange effect: it lasts the integer part of half the frame rate
// (30 frames at 60 Hz, 25 at 50 Hz) and its data change happens on the frame on which the counter
// is at half. Game main thread only.
//
// The information pages are those of fragments/lab_creature_info/. The move-order mark fades the
// two moves' icons, PP and names over the pages and resets their choice at its end.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "fragments/lab_library/lab_library.h"

// The half length and the fade: round((counter - half) x 255 / half), within -255..255 (255 at the
// start, 0 at the turning point).
void Pc_GetMarkFade(int16_t* half, int16_t* value);
// The alpha a mark draws with: the fade in the first half, its negation in the second.
uint8_t Pc_MarkAlpha();
// The shared row list, then a black primitive colour with LOD fraction (255 - alpha) / 2.
void Pc_EmitMarkFade();

// Runs the evolution screen on the current creature (mode: its cause). Answers the widgets-idle
// flag's address (cleared), or null when the screen has no room (nothing opened).
uint32_t* Pc_OpenEvolution(int32_t mode);
// Opens the information pages on the record in a mode (4 release); answers the widgets-idle flag.
uint32_t* Pc_OpenCreatureInfo(CreatureRecord* record, int32_t mode);
extern int32_t gPcInfoMode;
// The creature the information pages show (the move-order mark exchanges its moves).
extern CreatureRecord* gPcInfoCreature;
// Runs when the pages close after a release question answered yes (the creature arrangement's).
extern LabCallback gPcReleaseConfirmed;

// The move-order mark: slots a and b of the shown creature exchange their moves and PP at the
// turning point. False when the scratch heap has no room (the moves exchanged at once).
bool Pc_StartMoveSwapMark(uint8_t a, uint8_t b, uint8_t c);
// The list-label mark: from the old list (source, index) to the current creature's list, at the
// label's place.
struct PcLabelMark {
    uint8_t source, index;
    int16_t x, y, width;
};
bool Pc_StartListLabelMark(uint8_t source, uint8_t index, int16_t x, int16_t y, int16_t width);
