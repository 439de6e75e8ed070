// The leave dialogs of the PC screens, opened by B (on the arrangement screens' command rows, in
// the list and in the mail screen): a plain yes-or-no question when nothing changed; three choices
// (save and leave, leave without saving, stay) when something did; and the same three choices asked
// while the cartridge's party has no creature that can fight. The saving choice writes the
// cartridge and the console save, waiting out a failed write until the cartridge is back; B after a
// failed attempt gives up, reloads the slot from its file and asks again with the changes kept in
// the working model. A leaving answer calls the screen's continuation. One dialog at a time; its
// record lives in the scratch heap until its widget has closed. Game main thread only.
//
// Which of the three choices are disabled is the overlay's table gPcLeaveSaveDisabled, a row of the
// link map without an address (none disabled). The saving dialog pulses its question and waits a
// random delay before its write loop; while the cartridge is out it shows the status box, and it
// writes again three frames after the cartridge is back.
#pragma once

#include <cstdint>

#include "fragments/cart_save/cart_retry.h"
#include "fragments/lab_library/lab_library.h"

// What the continuation of a closed dialog sees: 0 stay, otherwise leave.
struct PcLeaveDialog {
    uint8_t panel;
    uint8_t kind;  // 0 plain, 1 save, 2 write
    LabTitledList list;
    const char* choices[3];
    LabDisabledSet disabled;
    int16_t cursor;
    uint32_t answer;
    LabCallback continuation;
    char markup[64];
    char question[256];
    LabPulse pulse;
    uint8_t stage, delay, status;
    CartRetry retry;  // the write session: its attempts, waiting for the cartridge, counting down
    uint8_t hideChoices;
};

// The open dialog, or null.
extern PcLeaveDialog* gPcLeaveDialog;

// Each answers the address of the widgets-idle flag (cleared), or null when nothing opened (no
// scratch room, or a full panel pool: one "[lab] no free panel" line).
uint32_t* Pc_OpenLeaveDialog(int16_t x, int16_t y, LabCallback continuation);
uint32_t* Pc_OpenLeaveSaveDialog(int16_t x, int16_t y, LabCallback continuation);
uint32_t* Pc_OpenCartridgeWriteDialog(int16_t x, int16_t y, LabCallback continuation);
