// The small editors the registered-team editor opens over its page: digits (decimal or hexadecimal,
// at most 8), a scrolling list and the kana keyboard for names (at most 11 bytes). The keyboard
// (NameKeyboard_*) is also the VS record maker's: its key table, its row count and the maker's
// button set are a NameKeyboardKind; it takes two bytes as one character only for a kana pair or a
// port code, so Latin-1 names are never split. Each runs one step a frame on pad 1's
// pressed-or-repeated word and answers 0 go on, 1 confirmed, 2 cancelled. Game main thread only.
#pragma once

#include <cstdint>

struct RegFieldDigits {
    int16_t index;    // 0 the least significant digit
    uint16_t highest; // digits - 1 (0-7)
    int8_t digits[8]; // least significant first
    int32_t value;
};

struct RegFieldList {
    uint16_t cursor, top, rows, last;
};

// Text in the game's character set: a kana pair (both bytes 0xA1-0xFE) or a port code (lead
// 0x81-0x8F, second byte from 0x80) is one character of two bytes; every other non-zero byte is
// one character.
struct NameKeyboard {
    int16_t column, row;
    int16_t cursor;        // byte offset into the text
    char text[33];         // zero-ended
    uint16_t max_length;   // bytes
    bool line_break;       // a line break (code 10) may be entered once
};

// The keyboard's parameters: its key table (rows x 15 codes) and which buttons it has.
struct NameKeyboardKind {
    const uint16_t* keys;
    int16_t rows;
    // false: the team editor's (L voices, R half-voices, B cancels, C-left deletes);
    // true: the VS maker's (R voices, L half-voices, B deletes or at 0 cancels, C-down a line
    // break, C-left and C-right move, the half-voicing key works).
    bool maker;
};

struct RegFieldEditor {
    uint16_t x, y, width, height;
    uint16_t kind;  // 0 decimal digits, 1 hexadecimal digits, 2 name keyboard, 3 list
    RegFieldDigits digits;
    RegFieldList list;
    NameKeyboard keyboard;
};

// The team editor's key table (9 rows of 15 codes).
extern const uint16_t kRegTeamKeys[9 * 15];
constexpr NameKeyboardKind kRegTeamKeyboard = {kRegTeamKeys, 9, false};

// Digits: x, y, the digit count (1-8) and the value; its higher digits are dropped.
void DigitEditor_Open(RegFieldEditor* e, int32_t x, int32_t y, int32_t digits, int32_t base, int32_t value);
int32_t DigitEditor_HandleInput(RegFieldEditor* e, int32_t base, uint16_t repeated);
void DigitEditor_DrawDecimal(const RegFieldEditor* e);
void DigitEditor_DrawHex(const RegFieldEditor* e);

// List: rows shown, last position and the cursor (top centred on it, within the list).
void ListEditor_Open(RegFieldEditor* e, int32_t x, int32_t y, int32_t cells, int32_t rows, int32_t last, int32_t cursor);
int32_t ListEditor_HandleInput(RegFieldEditor* e, uint16_t repeated);

// Keyboard: the text (cut at the buffer) and its maximum length in bytes.
void NameKeyboard_Open(NameKeyboard* k, const char* text, int32_t max_length, bool line_break);
int32_t NameKeyboard_HandleInput(NameKeyboard* k, const NameKeyboardKind& kind, uint16_t repeated, uint16_t held);
// Enters a key's code at the cursor (the voicing keys voice the character before it).
void NameKeyboard_Enter(NameKeyboard* k, const NameKeyboardKind& kind, uint16_t code);
// The characters of a text: the byte length of the one at i (0 at the end), and how many stand
// before byte offset n.
int32_t NameText_CharLength(const char* text, int32_t i);
int32_t NameText_CountBefore(const char* text, int32_t n);
// The team editor's keyboard drawn at the editor's rectangle.
void NameKeyboard_Draw(const RegFieldEditor* e, const NameKeyboardKind& kind);
// A cursor bar in the editors' fill colour, corners inclusive.
void FieldEditor_Bar(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
