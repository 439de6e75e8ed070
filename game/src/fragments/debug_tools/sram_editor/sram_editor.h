// The SRAM editor (fragment78, heap region "SRED"; entry SramEditor_Run at 0x8F900020): the battery
// RAM of the Game Boy cartridge in controller 1's Transfer Pak (GbCart_ReadRam) as a hexadecimal
// dump of 16 rows of 8 bytes, single bytes changed in a RAM image with the two-digit byte editor
// and the whole image written back on Write (GbCart_WriteRam, between the same-cartridge check and
// GbCart_EndAccess). Always slot 0. The menu is Edit, Write, Exit in a ring (R the character view);
// browsing moves by C (2,048 and 128 bytes) and the d-pad, whose edges scroll by 8. The menu's and
// browsing's repeat accelerates (10, then 3, 2, 1 frames, then every frame), A and B too. Without a
// usable cartridge nothing is read or written. Game main thread only.
#pragma once

#include <cstdint>

struct SramEditorButton {
    uint16_t kind;  // 0 leave, 2 write, 3 edit; other kinds are not drawn
    uint16_t x, y;
    uint16_t unused[3];
    uint8_t up, down, left, right;  // the neighbours
    char label[18];
};

extern const SramEditorButton kSramEditorButtons[3];

constexpr int32_t kSramEditorLeave = 0, kSramEditorWrite = 2, kSramEditorEdit = 3;

struct SramEditorState {
    uint8_t ram[0x10000];  // the RAM image (the rest past a 32 KiB RAM keeps its contents)
    int32_t kind;          // the cartridge's at the start
    int32_t top, top_limit;
    int32_t row, column, cursor;  // cursor = top + 8 row + column
    int32_t mode;    // 0 menu, 1 browse, 2 byte edit
    int32_t button;  // 0-2
    bool char_view;
    int16_t digit_index;
    uint16_t highest_digit;
    int8_t digits[2];  // digit 0 the low nibble
    int32_t value;
    int32_t cell_x, cell_y;
    int16_t countdown, step;  // the menu's and browse's key repeat
};

extern SramEditorState gSramEditor;

// The entry (its arguments are not read): runs the whole tool, answers 0.
uint32_t SramEditor_Run(uint64_t unused_a, uint64_t unused_b);
// Mode 0, Edit, the page at 0; the RAM read from slot 0 (64 KiB for kind 7, else 32 KiB).
void SramEditor_Start();
// The RAM's size for the cartridge kind.
uint32_t SramEditor_RamSize(int32_t kind);
// The accelerating key repeat: one button bit (the first in priority order) or 0.
uint16_t SramEditor_ReadPadRepeat(uint16_t held, uint16_t pressed);
// One frame of the menu on the repeat's bit: 0 to leave, else 1.
int32_t SramEditor_HandleMenu(uint16_t bit);
void SramEditor_HandleBrowse(uint16_t bit);
// One frame of the byte editor (the d-pad's repeat, newly pressed): 1 confirmed, 2 cancelled, 0.
int32_t SramEditor_HandleByteEdit(uint16_t dpad, uint16_t pressed);
void SramEditor_DrawPage();
void SramEditor_DrawByteEdit();
void SramEditor_Loop();
