// The send-to-box dialog of a list row's creature menu: the party, the cartridge's boxes or the
// game's stored boxes on the left, the chosen group's boxes on the right, moves the mail and
// ownership rules forbid refused with a message, and the move started with its effect. Game main
// thread only.
//
// The creature's own box and full boxes are disabled (a group with no place left is disabled, and a
// message tells when there is nowhere to go). The send puts the creature at the end of the chosen
// box with its letter, both boxes marked modified so that the saving choice writes it; then its new
// source label fades in on its row (list/pc_list_effects.h), and the effect gives the list its
// focus back.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "fragments/lab_pc/list/pc_sources.h"

struct PcSendBoxDlg {
    LabPanel* panel;
    LabPanel* listPanel;
    LabChoiceList boxList;
    PcBoxNames names;
    uint8_t cartDisabled[kPcSourceBoxesMax];
    uint8_t storedDisabled[kPcSourceBoxesMax];
    PcSourceBox* cartBoxes[kPcSourceBoxesMax];
    PcSourceBox* storedBoxes[kPcSourceBoxesMax];
    uint32_t menuMode;  // 1 on the group menu, 0 in a box column
    int16_t menuCursor;  // 0 party, 1 cartridge boxes, 2 stored boxes
    uint8_t menuDisabledFlags[3];
    LabDisabledSet menuDisabled;
    const char* menuTexts[3];
    uint16_t menuWidth;
    uint32_t result;  // 1 while nothing was sent, 0 once the creature was sent with its effect
};
extern PcSendBoxDlg* gPcSendBoxDlg;

// False when nothing opened: no room (the list gets its focus back), or no place the creature
// could go (a message box tells so).
bool PcSendBox_Open();
void PcSendBox_Update();
void PcSendBox_Draw();
void PcSendBox_Opened();
void PcSendBox_Closed();
void PcSendBox_Free();
void PcSendBox_Close();
void PcSendBox_ShowRefusal(int32_t entry);
void PcSendBox_SendTo(PcSourceBox* box);
