// The library's tuning menu and debug text: up to three pages (gMgTune) of labelled numbers on a
// grid of 38 x 19 cells of 7 x 10 pixels (column c at x 28 + 7c, row r at y 25 + 10r), 96 items a
// page with five read-only status items on each; MgTune_Update reads controller 3: the page keys,
// the stick's cursor with its dead zone and wrap, A and B raising and lowering the digit under it
// within the item's limits (integers by whole steps, clamped before they are stored); MgTune_Draw
// draws it. The small debug font's text and number drawing (MgDebug_*) writes three commands a
// glyph; a label is read to 16 bytes at most; float-to-integer conversions saturate. The font's
// set-up list (gMgDebugFontList, which loads its texture) has no console address: a list without
// its end is not called, so the glyphs draw with whatever texture is loaded. Games register their
// rows at set-up (MgLib_ResetState, then MgTune_AddItem, negative pages included); the menu's
// update and draw are called by whoever shows it, and no game calls them. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/display_list.h"

enum MgTuneType : uint8_t {
    kMgTuneFree = 0,
    kMgTuneLabel = 1,
    kMgTuneS8 = 2,
    kMgTuneU8 = 3,
    kMgTuneS16 = 4,
    kMgTuneU16 = 5,
    kMgTuneS32 = 6,
    kMgTuneU32 = 7,
    kMgTuneS32b = 8,
    kMgTuneU32b = 9,
    kMgTuneF32 = 10,
    kMgTuneF64 = 11,
};

struct MgTuneItem {
    uint8_t label_col, label_row;
    const char* label;  // may be null; read to kMgTuneLabelMax bytes at most
    uint8_t value_col, value_row;  // the cell of the units digit
    uint8_t type;
    uint8_t digits;    // left of the point, the units digit included
    uint8_t decimals;  // after the point
    void* value;
    const void* min;
    const void* max;  // equal limits: read-only
};

constexpr int32_t kMgTuneColumns = 38;
constexpr int32_t kMgTuneRows = 19;
constexpr int32_t kMgTuneCells = kMgTuneColumns * kMgTuneRows;
constexpr int32_t kMgTuneItemsPerPage = 96;
constexpr int32_t kMgTunePages = 3;
constexpr size_t kMgTuneLabelMax = 16;

struct MgTunePage {
    int16_t cells[kMgTuneCells];  // item numbers, -1 free
    MgTuneItem items[kMgTuneItemsPerPage];
};

struct MgTuneMenu {
    int32_t page;  // 0..2 shown, -1 hidden
    int32_t saved_page;
    float cursor_x, cursor_y;
    int32_t cursor_cell, cursor_col, cursor_row;  // -1 outside the grid
    float shown_x, shown_y;
    MgTunePage pages[kMgTunePages];
};

extern MgTuneMenu gMgTune;

void MgLib_ResetState();
// 0, or -1 a value cell outside the grid, -2 a value cell taken, -3 no free slot, -4 no such page.
int32_t MgTune_AddItem(int32_t page, int32_t label_col, int32_t label_row, const char* label, int32_t value_col,
                       int32_t value_row, int32_t type, int32_t digits, int32_t decimals, void* value,
                       const void* min, const void* max);
void MgTune_Update();
void MgTune_Draw(Gfx** list);
int32_t MgTune_CellAtPoint(int32_t x, int32_t y);
int32_t MgTune_CellIndex(int32_t column, int32_t row);

// The debug font's glyph of a character, -1 when it has none.
int32_t MgDebug_Glyph(char c);
void MgDebug_BeginText(Gfx** list);
void MgDebug_DrawText(Gfx** list, int32_t x, int32_t y, const char* text);
void MgDebug_BeginDrawText(Gfx** list, int32_t x, int32_t y, const char* text);
void MgDebug_DrawInt(Gfx** list, int32_t x, int32_t y, int32_t n);
void MgDebug_BeginDrawInt(Gfx** list, int32_t x, int32_t y, int32_t n);
void MgDebug_DrawIntRight(Gfx** list, int32_t x, int32_t y, int32_t n);
void MgDebug_DrawIntWidth(Gfx** list, int32_t x, int32_t y, int32_t n, int32_t width);
void MgDebug_BeginDrawIntWidth(Gfx** list, int32_t x, int32_t y, int32_t n, int32_t width);
void MgDebug_DrawFloat(Gfx** list, int32_t x, int32_t y, double value, int32_t decimals);
// Into a buffer of at least 12 bytes (width + 1 for the width form, at most 32); returns the length.
int32_t MgDebug_FormatInt(char* buffer, int32_t n);
int32_t MgDebug_FormatIntWidth(char* buffer, int32_t n, int32_t width);
