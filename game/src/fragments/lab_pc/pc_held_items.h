// The menu that takes the current creature's held item away and says where it goes: the
// destinations offered by the item and the cartridge's generation (full ones disabled), for a
// letter the question whether its text may be dropped, and the message of where the item went.
// Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"

// The destinations offered (codes of Pc_TakeHeldItem): a letter on a first-generation cartridge,
// a letter and another item on a second-generation one (rows without address: the overlay's data).
extern uint8_t gPcHeldMailCodesGen1[2];
extern uint8_t gPcHeldMailCodesGen2[5];
extern uint8_t gPcHeldItemCodesGen2[3];

struct PcHeldItemMenu {
    uint8_t panel, kindPanel;  // kindPanel kLabNoPanel while the second question is not up
    LabTitledList list, kindList;
    const char* choices[5];
    const char* kindChoices[2];
    char question[256], kindQuestion[256], storage[128];
    uint8_t codes[5];
    uint8_t count;
    uint8_t disabled[5];
    int16_t cursor, kindCursor;
    uint8_t item;
    bool mail;
    uint32_t done;
    uint32_t code;
    uint8_t textDropped;
};
extern PcHeldItemMenu* gPcHeldItemMenu;

// Opens the menu for the current creature's held item, or (one destination) takes it there at
// once, or (no room anywhere) shows 37/110; false when nothing could open (no room in the scratch
// heap or the panels).
bool Pc_OpenHeldItemMenu(uint8_t item);
void Pc_ApplyHeldItemChoice(uint32_t code);
void Pc_OpenHeldItemKindMenu();
// The message of message file 37 after the item went (its close runs the search check).
void Pc_ShowHeldItemMessage(int32_t entry);
