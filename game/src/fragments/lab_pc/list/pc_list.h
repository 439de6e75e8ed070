// The PC's creature list: every creature of the chosen sources in 14 visible rows with a row
// number, the species name and one of four column sets (overview, stats, moves, trainer data).
// From it the player opens a row's creature menu, sorts and narrows the list through the column
// headers, exchanges held items between two creatures and picks the creature a bag item is used
// on. The PC's dispatcher calls PcList_Update once a frame while its screen state is 0 and
// PcList_Draw from its frame draw. Game main thread only.
//
// The list opens its window into the sources dialog. In row mode and header mode the header fields
// wrap, and a smaller set pulls the field back. B goes through the PC's leave dialogs
// (frame/pc_leave.h): the three choices when no party creature can fight, the saving dialog when
// something changed, else the plain question. The held-item exchange's second pick refuses a letter
// going into a cartridge box, outside the stored boxes on a first-generation cartridge, or into
// full storage. The list runs the two evolution countdowns (base/pc_share.h). The row and group
// colours stand for the overlay's data, which the image gives only with the overlay's range.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/model/pc_records.h"

struct HeapPool;

constexpr int32_t kPcColumnSets = 4;
constexpr int32_t kPcSetColumns = 7;

struct PcListScreen {
    uint64_t rowMode;  // 1 the cursor is on the rows, 0 on the column headers
    int8_t header;     // 0 the back field, 1 the name column, 2 and up the set's columns
    uint8_t widths[kPcColumnSets][kPcSetColumns];
    const char* headerTexts[kPcColumnSets * kPcSetColumns + 5];
    uint8_t digitWidths[3];  // "9", "99", "999" in font 4
    int16_t firstPick;       // list position of the first creature of a held-item exchange
    LabPulse virusPulse[2];
    PcItemPocket pockets[2];
    SpriteImage* sprites[3];  // files 192, 243 and 28
    uint8_t pickResult;  // 1 a creature was picked for the bag item, 2 the pick was given up
};

// The 24-byte record of a held-item exchange: the two creatures and their rows on screen (255 off
// screen).
struct PcHeldSwap {
    PcListEntry* first;
    PcListEntry* second;
    uint8_t firstRow, secondRow;
    uint8_t pad[6];
};

extern PcListScreen* gPcListScreen;
extern uint8_t gPcColumnSet;  // 0-3
// Columns per set (5, 7, 4, 5).
extern uint8_t gPcSetColumnCount[kPcColumnSets];

// False, with nothing open and the region popped, when the pool or its record finds no room.
bool PcList_Open();
void PcList_Update();
void PcList_Draw();
void PcList_OnClosed();
void PcList_StartClose();
void* PcList_GetPocket(int32_t pocket);
void PcList_Leave();
void PcList_SetRowMode(bool on);
// -1 the previous set, +1 the next.
void PcList_CycleColumnSet(int32_t step);
int32_t PcList_GetColumnX(int32_t field);
int32_t PcList_GetColumnWidth(int32_t field);
void PcList_DrawNumberCell(int32_t x, int32_t y, int32_t width, uint16_t value);
void PcList_DrawSourceLabel(int32_t x, int32_t y, const PcListEntry* entry, uint8_t alpha = 255);
void PcList_DrawMoveCell(int32_t x, int32_t y, uint8_t move, uint8_t alpha);
// The list area's clips: the column range cut at x 252 while choosing a creature for an item, and
// a row's rectangle (20 high) inside y 147-426.
void PcList_ClipColumnRange(int32_t* x, int32_t* w);
void PcList_ClipRowRange(int32_t row, int32_t* y, int32_t* h);
// The creature of a list row (position), or null.
PcListEntry* PcList_EntryAt(int32_t position);
