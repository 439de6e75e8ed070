// The creature list's two search dialogs that need more than a menu choice: the level range,
// entered digit by digit, and up to four moves picked from the list of all moves. Both run as lab
// panels; while one is up the list neither draws nor reads the pad. Game main thread only.
//
// The level range: two levels entered digit by digit, up at 100 giving 1 and down at 1 giving 100;
// apply sets the range and sorts by level the way it runs, clear needs the criterion. The moves:
// four slots over the moves in the second order table (without 165, or only moves up to 164 on a
// first-generation cartridge); a move stays only in the slot chosen last; applying with no move
// clears the criterion. Both save the search before they change it and leave the list at its top; B
// changes nothing.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "fragments/lab_library/lab_library.h"

struct PcLevelDlg {
    LabPanel* panel;
    int16_t values[2];  // the first and the second level
    int16_t digitX[2][3];
    int16_t separatorX;
    int16_t field;   // 0-2 the first value's hundreds, tens, ones; 3-5 the second's; 6 the buttons
    int16_t button;  // 0 apply, 1 clear
    uint16_t blink;
};
extern PcLevelDlg* gPcLevelDlg;

constexpr int32_t kPcMoveSlots = 4;
struct PcMoveDlg {
    LabScrollList list;
    uint32_t slotMode;  // 1 on the slots and the buttons, 0 in the move list
    int16_t slot;       // 0-3 the slots, 4 apply, 5 clear
    uint8_t moves[kPcMoveSlots];
    uint8_t count;       // 164 on a first-generation cartridge, else 250
    uint8_t order[251];  // the moves in list order
    LabPulse pulse;
    LabPanel* panel;
};
extern PcMoveDlg* gPcMoveDlg;

// Both answer false when there is no room (scratch heap or panels): nothing opens and the list
// gets its focus back.
bool PcLevelDlg_Open();
void PcLevelDlg_Update();
void PcLevelDlg_Draw();
void PcLevelDlg_Opened();
void PcLevelDlg_Closed();
bool PcMoveDlg_Open();
void PcMoveDlg_Update();
void PcMoveDlg_Draw();
void PcMoveDlg_Opened();
void PcMoveDlg_Closed();
void PcMoveDlg_Close();
bool PcMoveDlg_AllChosen();
bool PcMoveDlg_IsChosen(uint8_t move);
void PcMoveDlg_SetSlotMode(uint32_t on);
void PcMoveDlg_ToggleMove();
bool PcMoveDlg_StoreMoves();

// The creature information pages for a listed creature: the list is hidden while they show and
// takes the pad again once they have closed.
void PcInfo_Show(CreatureRecord* record);
void PcInfo_Opened();
void PcInfo_Finish();
void PcInfo_Closed();
