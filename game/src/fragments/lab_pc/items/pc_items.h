// The item arrangement (PC screen 3, region ARRI): two item lists side by side in the two-pane
// frame, each one of the cartridge's bag (kind 0), the cartridge's item storage (1) and the
// console's two item boxes (2 second-generation numbers, 3 first-generation ones), with five
// commands: choose the list, move some or all of a stack into the other list (the quantity
// chooser), exchange inside a list or with the other list, and sort. The second-generation bag
// keeps its four pockets in order (items, balls, machines by number, key items). Changes stay in
// the item lists until the saving choice of the leave dialog. Game main thread only.
//
// The panes' lists cycle with C-left and C-right or come through the list menu (the kinds on screen
// disabled). The refusals 33/5-33/16 are checked in their order. A stack of more than one moves
// through the quantity chooser: it starts at the largest movable quantity, goes up from it to 1 and
// down from 1 to it, holds the tens at the limits, at most 99. The place is chosen in the other
// list (in a second-generation bag only inside the item's pocket; a machine goes to its number's
// place at once); the moves and exchanges run through the PC's item marks and the stacks are merged
// after each; then come the sort question and, on B, the leave dialogs. The picture
// (pc_items_draw.cpp) shows quantities on the rows (none for key items) and counts ("n/20" for a
// first-generation bag, none for a second-generation one). The pocket tabs' file is 20 for a
// third-edition cartridge whose kept byte (func_800606F4) is set, else 19.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"

struct HeapPool;

constexpr uint32_t kPcItemArrangeRegion = 0x41525249;  // "ARRI"
constexpr int16_t kPcItemCommands = 5;
enum PcItemCommand : int16_t {
    kPcItemCommandList = 0,
    kPcItemCommandMove = 1,
    kPcItemCommandExchangeIn = 2,
    kPcItemCommandExchangeAcross = 3,
    kPcItemCommandSort = 4,
};
// The item lists' kinds.
constexpr int32_t kPcItemBag = 0, kPcItemStorage = 1, kPcItemBoxGen2 = 2, kPcItemBoxGen1 = 3;
constexpr uint8_t kPcItemRows = 8;

struct PcItemArrange {
    uint8_t active;     // 0 the left pane, 1 the right
    uint32_t barFocus;  // 1 while the command rows have the input
    int16_t command;
    int32_t kind[2];  // each pane's list kind
    LabScrollList lists[2];
    char storageTitle[64];
    uint8_t countdown;  // 2 after a notice, a dialog or a menu; the frame counts it down
    uint32_t gap[2];
    int16_t gapTop[2], gapSelected[2];  // the cursor before the insertion row opened
    int16_t picked;
    int16_t firstAllowed, lastAllowed;  // the moving item's section in a second-generation bag
    uint16_t tabFile;                   // the pocket tabs' sprite file
    uint32_t listMenuOpen;
};
extern PcItemArrange* gPcItemArrange;

// The quantity chooser: 0 closed, 1 choosing, 2 chosen (the chosen quantity is
// gPcItemTransferQuantity).
struct PcQuantityChooser {
    LabPanel* panel;
    int16_t textX, unitsX, tensX;
    int16_t value;
    uint8_t maximum;
    uint16_t wobble;
    uint8_t digit;  // 1 the units, 0 the tens
    LabCallback continuation;
};
extern PcQuantityChooser* gPcQuantityChooser;
extern uint32_t gPcQuantityState;

struct PcItemListMenu {
    LabPanel* panel;
    LabMenu menu;
    const char* entries[4];
    uint8_t disabled[4];
    LabDisabledSet disabledSet;
    uint8_t pane;
};
extern PcItemListMenu* gPcItemListMenu;

// The menu's opener of screen 3, closed (its region still pushed) calling the PC's closing routine
// of the arrangements: false, nothing kept and a "[lab]" line, when there is no room.
bool Pc_OpenItemArrangement(LabCallback closed);
void Pc_RunItemArrangement();
void Pc_DrawItemArrangement();

int32_t Pc_ItemListCount(int32_t kind);
// The count shown for a list: its capacity as the screen shows it (50, 250, 20 for a
// first-generation bag), 0 for the second-generation bag, which shows no count.
int32_t Pc_ItemListShownCapacity(int32_t kind);
void Pc_SetItemPaneList(int32_t pane, int32_t kind);
// The entry at the first visible row (0), under the cursor (1) or at the picked index (3).
uint8_t* Pc_GetPaneItemEntry(int32_t which, int32_t pane);
void Pc_SetItemGap(int32_t pane, bool on);
void Pc_PickItemForMove();
void Pc_ConfirmItemMove();
void Pc_FinishItemCommand();
bool Pc_IsItemBarredFromStorage();
bool Pc_ListHasPocket(int32_t pane, int32_t pocket);
int32_t Pc_GetBagMachineCount(int32_t item, int32_t pane);
bool Pc_WouldMachineOverflow();
int32_t Pc_GetCursorPocketSection();
// The bag's section (0 items, 1 balls, 2 machines, 3 key items) of an item; 0 on a
// first-generation cartridge.
int32_t Pc_ItemSection(int32_t item);
void Pc_JumpToPocketStart(int32_t pane, int32_t pocket);
void Pc_JumpToMachineSlot(int32_t pane, int32_t item);
// False, with the screen keeping the focus, when the scratch heap or the panels have no room.
bool Pc_OpenItemListMenu(int32_t pane);
bool Pc_OpenQuantityChooser(int32_t pane, int32_t cursorY, int32_t maximum, LabCallback continuation);
void Pc_CloseQuantityChooser();

// Drawing (pc_items_draw.cpp).
void Pc_DrawItemRow(int32_t x, int32_t y, const uint8_t* entry, int32_t quantity);
void Pc_DrawItemRowBars(int32_t pane, int32_t rows);
void Pc_DrawItemRows(int32_t pane, int32_t rows);
void Pc_DrawItemCounts();
void Pc_DrawItemPaneCount(int32_t pane);
void Pc_DrawItemArrangementHelp();
void Pc_DrawPocketTabs();
void Pc_DrawPocketName();
void Pc_DrawListChoiceHelp();
void Pc_DrawQuantityChooser();
// The row's bar colour and whether its text is grey.
uint16_t Pc_ItemRowBarColour(int32_t pane, int32_t row, bool* grey);
bool Pc_IsItemRowMarked(int32_t pane, int32_t row);
