// The naming keyboard (fragment36, heap region NAME): a character grid in a lab window with which
// the player types a short text. Modes: 0 a letter from the PC's chooser and 1 from its mail
// screen (32 characters in two lines of 16), 2 a box name (8), 3 a rule name (9). The PC opens it
// as a lab widget with Naming_Update and Naming_Draw as its steps; the rule editor calls the steps
// from its own loop. On OK (or B on an empty text in modes 2 and 3) the text goes into the caller's
// buffer and the finish callback runs; the caller closes its widget and calls Naming_Close. One
// keyboard at a time. Game main thread only.
//
//     char name[kBoxNameSize];
//     Naming_Open(2, name, sizeof name, BoxNamed);   // BoxNamed(record): Naming_Close() ...
//     each frame: Naming_Update(); ... Naming_Draw();
//
// The record, `Naming_Open` (the caller's buffer with its size: the stored text never runs past it,
// a character that would not fit whole ends it), the frame's input (typing, deleting, the caret
// keys, the cursor with its wraps: the last two columns never reach the bottom row), the stored
// text (a line feed before a letter's 17th character) and the drawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fragments/lab_library/lab_library.h"

constexpr int32_t kNamingColumns = 15;
constexpr int32_t kNamingMaxText = 32;
constexpr uint16_t kNamingSpace = 32;
constexpr uint16_t kNamingEmptyMark = 0xB7;

struct NamingRecord;
using NamingFinish = void (*)(NamingRecord*);

struct NamingRecord {
    int32_t mode;
    char* output;
    size_t outputSize;  // the caller's field: the stored text never runs past it
    NamingFinish finish;
    int16_t windowX, windowY;
    int16_t entryX, entryY;
    uint8_t maxLength;
    int16_t caret;
    uint16_t text[kNamingMaxText];
    int16_t column, row;  // row == gridRows: the bottom row (OK at columns 0-4, delete at 5-14)
    int16_t gridY;
    uint8_t gridRows;
    const uint16_t* grid;
    int16_t bottomY;
    int16_t hintX, caretMarkX;
    LabPulse caretPulse;
    uint8_t errorBlink;
    uint16_t soundMove, soundType, soundDelete, soundError, soundFinish;
    uint16_t ownGrid[9 * kNamingColumns];  // mode 2: the grid with the forbidden keys blanked
};

// The open keyboard, or null.
extern NamingRecord* gNaming;

// From the cartridge image (game_link.h): the grids gNamingGrid1 (7 rows), gNamingGrid2 (8 rows)
// and gNamingGrid4 (9 rows) by language, and the five codes a box name may not hold
// gNamingForbidden.

// Builds the keyboard for the mode over the caller's buffer of outputSize bytes. Null when the
// scratch heap has no room (the region pushed is popped again).
NamingRecord* Naming_Open(int32_t mode, char* output, size_t outputSize, NamingFinish finish);
void Naming_Close();
int16_t Naming_GetWindowX();
int16_t Naming_GetWindowY();
void Naming_Update();
void Naming_Draw();
// The registered entry: one character centred in a 16-pixel cell (font 4).
void fragment36(int32_t x, int32_t y, uint16_t code);

void Naming_InsertChar(uint16_t code);
void Naming_DeleteChar();
void Naming_StoreText();
void Naming_ResetCursor();
int16_t Naming_GetKeyX(int32_t column);
int16_t Naming_GetKeyY(int32_t row);
void Naming_InitPulse(LabPulse* pulse);
int16_t Naming_StepPulse(LabPulse* pulse);
