// The species grid of the rule screens: the 251 species in six columns, of which six rows are
// held at a time in a ring (row r in slot r mod 6), each row with six picture buffers. Both
// screens keep one; the viewer steers its target itself, the editor by its row cursor.
#pragma once

#include <cstdint>

#include "data/rules.h"

constexpr int32_t kGridColumns = 6;
constexpr int32_t kGridSlots = 6;
constexpr int32_t kGridRows = 42;
constexpr int32_t kGridRowHeight = 61;
constexpr uint32_t kGridPictureSize = 3200;

// The order modes: species ids ascending, the first species order, the second species order.
constexpr uint8_t kGridOrderById = 0;
constexpr uint8_t kGridOrderFirst = 1;
constexpr uint8_t kGridOrderSecond = 2;
constexpr uint8_t kGridOrderCount = 3;

struct SpeciesGridRow {
    uint32_t present;  // set when the rows are filled, never cleared
    uint8_t allowed;   // bit j: the species of column j is not 0 and allowed
    uint8_t species[kGridColumns];
    uint16_t species16[kGridColumns];
    uint16_t loaded[kGridColumns];  // the species whose picture each buffer holds
    uint8_t pictures[kGridColumns][kGridPictureSize];
};

struct SpeciesGrid {
    int16_t offset;  // of the ring's top row within its 61 pixels, -60 to 0
    uint16_t target;
    uint16_t eased;
    uint8_t frames;
    uint8_t column;      // editor only
    uint8_t row_cursor;  // editor only
    int8_t first_row;
    uint8_t order_mode;
    uint8_t order[kGridRows * kGridColumns];  // entry 251 is 0: the last row has five species
    uint8_t ring_top;
    SpeciesGridRow rows[kGridSlots];
};

// Fills the order for a mode (anything else counts as by id) and then the rows in view.
void SpeciesGrid_SetOrder(SpeciesGrid* grid, uint8_t mode, const RulesRecord* rules);
// Fills the six slots from the first row on and marks them present.
void SpeciesGrid_FillRows(SpeciesGrid* grid, const RulesRecord* rules);
// One frame of easing towards the target; the slots the view passes are refilled and every
// row's allowed mask is recomputed.
void SpeciesGrid_Scroll(SpeciesGrid* grid, const RulesRecord* rules);
// The slot of a row (0-5).
inline int32_t SpeciesGrid_SlotOf(int32_t row) {
    return ((row % kGridSlots) + kGridSlots) % kGridSlots;
}

// The picture of each present cell whose species differs from its buffer's is loaded into it by
// `load` (false leaves the buffer marked as before); returns the number loaded.
using GridPictureLoader = bool (*)(int32_t species, uint8_t* buffer, void* context);
int32_t SpeciesGrid_LoadPictures(SpeciesGrid* grid, GridPictureLoader load, void* context);

// Up and down with hold acceleration from pad 1's held and newly pressed words: -1 up, 1 down,
// 0 nothing. Held C buttons move every 2 frames; a held direction again 9 frames after its press
// and then every 4.
int32_t SpeciesGrid_HoldStep(uint8_t* counter, uint16_t held, uint16_t pressed);
