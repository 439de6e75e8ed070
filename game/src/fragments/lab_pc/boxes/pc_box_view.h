// The box view of the box arrangement: one box's creatures as a grid of six columns by five rows
// of cells, each with the creature's 40 x 40 picture, nickname, level, gender sign and a mark for a
// held item. A on a creature opens the information pages on it; B closes the view. Its resources
// live in the heap region PIUP, which the box arrangement pushes when it opens and pops when it
// closes. Game main thread only.
//
// The pictures come from a bump arena of one box's capacity; the cells past the capacity are grey.
// The cursor wraps on every edge. The information pages open over the hidden view.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "kernel/heap.h"

constexpr int32_t kPcBoxViewColumns = 6, kPcBoxViewRows = 5;

struct PcBoxView {
    uint8_t panel;  // the view's panel slot; kLabNoPanel while closed
    int16_t column, row;
    uint8_t capacity;  // pictures the arena holds: one box's
    LabPulse pulse;
    uint32_t combine;
    PcSourceBox* box;
    HeapArena* arena;
    void* pictures[20];
    SpriteImage* heldMark;
    SpriteImage* levelLabel;
    SpriteImage* unreadableMark;
};
extern PcBoxView* gPcBoxView;

// Pushes PIUP and sets the view up: its record, the picture arena, sprite files 154, 241, 243.
// False (PIUP popped) without scratch room.
bool Pc_OpenBoxView();
void Pc_CloseBoxView();
// Opens the view on a box; false (nothing opened, one "[lab] no free panel" line) with every panel
// in use.
bool Pc_ShowBox(PcSourceBox* box);
void Pc_OpenBoxViewCreature(CreatureRecord* record);
void Pc_BoxViewUpdate();
void Pc_BoxViewDraw();
// The cell's colour: below the capacity 0x09A9, else 0x39CF.
uint16_t Pc_BoxViewCellColour(int32_t cell);
