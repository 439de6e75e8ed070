// The item sort dialog of the PC's item screens (an item list sorted in place one of two ways with
// the cursor kept on its item) and the creature arrangement's list choice (the party, a cartridge
// box or a console box for the active pane; the lists already on screen disabled). Game main
// thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/pc_sources.h"

using PcItemOrder = int32_t (*)(int32_t id);

struct PcItemSortDlg {
    LabPanel* panel;
    LabTitledList content;
    LabMenu menu;
    const char* ways[2];
    char title[128];
    int32_t kind;
    LabScrollList* scroller;
    PcItemOrder order;
};
extern PcItemSortDlg* gPcItemSortDlg;
// The overlay's two item order tables (250 ids each; an id's index, 0 absent): A for the first
// group of item lists, B for the second.
extern uint8_t gPcItemOrderA[250];
extern uint8_t gPcItemOrderB[250];

// A list of the creature arrangement: group 0 party, 1 cartridge boxes, 2 stored boxes.
struct PcBoxRef {
    uint8_t group;
    uint8_t index;
};

struct PcBoxChoiceDlg {
    uint8_t side;
    uint32_t menuMode;  // 1 on the group menu, 0 in a box column
    int16_t menuCursor;
    uint8_t menuDisabledFlags[3];
    LabDisabledSet menuDisabled;
    const char* menuTexts[3];
    uint16_t menuWidth;
    int16_t partyCountX;
    LabChoiceList boxList;
    PcBoxNames names;
    uint8_t cartDisabled[kPcSourceBoxesMax];
    uint8_t storedDisabled[kPcSourceBoxesMax];
    LabPanel* panel;
    LabPanel* listPanel;
};
extern PcBoxChoiceDlg* gPcBoxChoiceDlg;

// False when the scratch heap or the panels have no room (nothing opens, the screen keeps the focus).
bool PcItemSort_Open(int32_t kind, LabScrollList* scroller, const char* name);
void PcItemSort_Update();
void PcItemSort_Draw();
void PcItemSort_Opened();
void PcItemSort_Closed();
void PcItemSort_SortList(int32_t way);
int32_t PcItemSort_PositionA(int32_t id);
int32_t PcItemSort_PositionB(int32_t id);
// Order value, then the larger quantity first, then memory order.
int32_t PcItemSort_CompareEntries(const uint8_t* a, const uint8_t* b, PcItemOrder order);
void PcItemSort_InsertionSort(uint16_t** items, int32_t count, int32_t (*compare)(const uint16_t*, const uint16_t*));
void PcItemSort_Swap16(uint16_t* a, uint16_t* b);

// Opens on the pane's side; A on an enabled list shows it in the pane (Pc_SelectListInPane). False
// when the scratch heap or the panels have no room (one "[lab] no free panel" line for the panels).
bool Pc_OpenNamedChoiceWindow(uint8_t pane, PcBoxRef left, PcBoxRef right);
void PcBoxChoice_Update();
void PcBoxChoice_Draw();
void PcBoxChoice_Opened();
void PcBoxChoice_Closed();
void PcBoxChoice_Close();
