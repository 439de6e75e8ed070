// The other PC share's calls that this share's screens make: the box, mail and item loaders, the
// creature and column menus, the bag dialog's creature pick, the held-item exchange's start, the
// item rules, the moves of creatures and held items, the item lists' places and the two-list
// frame. The PC's windows are its widget records (pc_widgets.h), a screen hands back to the menu
// with Pc_CloseSubScreen (pc_screens.h), and the model answers the ownership and mail-slot
// questions (model/pc_model.h).
// The calls that hand over to the PC's sections (the model's loaders and questions, the chooser,
// the menus, the two-pane frame's windows) go through the share's hook table, which the entry
// fills with its hand-overs (entry/pc_handovers.cpp) and the tests with recording fakes; a call
// left unset does nothing and answers null, false or 0 (pc_share_calls.cpp). pc_share_moves.cpp
// moves creatures and letters in the working model; pc_share_items.cpp gives the item lists'
// places and the bag dialog's records. The two-list frame's titled list, refusal and box rows are
// the frame's (frame/pc_two_list.h). Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_creature_info/creature_info.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/base/pc_screens.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "pending/pending.h"

// The hand-overs, each the call of the same name below.
struct PcShareHooks {
    void (*loadBoxes)(void* pool) = nullptr;
    void (*loadMail)(void* pool) = nullptr;
    bool (*partyHasNoHealthy)() = nullptr;
    bool (*anyChanged)(uint32_t classes) = nullptr;
    void (*openCreatureMenu)(int32_t species, int32_t y) = nullptr;
    void (*openColumnMenu)(int32_t set, int32_t header) = nullptr;
    void (*startItemSwap)(void* record) = nullptr;
    void (*endItemPick)(int32_t picked) = nullptr;
    void (*deliverItemPick)(int32_t picked) = nullptr;
    int32_t (*pickItem)() = nullptr;
    bool (*canUseItemOn)(const PcListEntry* entry, int32_t item) = nullptr;
    bool (*itemHasEffect)(int32_t item, uint32_t classes) = nullptr;
    void (*applyItem)(PcListEntry* entry, int32_t item) = nullptr;
    void (*noticeDropped)(const char* nickname) = nullptr;
    void (*noticeFreeMailSlots)(int16_t x, int16_t y) = nullptr;
    void (*drawItemRow)(int32_t x, int32_t y, const uint8_t* entry, int32_t quantity) = nullptr;
    void (*setUpTwoList)(const int16_t* layout, int32_t commands, int32_t rowHeight, LabCallback closed) = nullptr;
    void (*setTwoListMenuMode)(int32_t on, uint32_t* mode, LabScrollList* a, LabScrollList* b) = nullptr;
    void (*stepTwoListWindows)() = nullptr;
    void (*drawTwoListFrameOnly)() = nullptr;
    void (*drawTwoListMenuFrame)() = nullptr;
    void (*drawTwoListScreen)() = nullptr;
    void (*openItemDialog)(int32_t purpose) = nullptr;
    void (*setPickItem)(int32_t item) = nullptr;
    void (*openPutAwayMenu)(int32_t item) = nullptr;
    void (*openMailWriter)(int32_t mode) = nullptr;
    void (*noticeHolds)(int16_t x, int16_t y, const char* nickname, const char* item) = nullptr;
    void (*startEvolution)(int32_t cause) = nullptr;
};
// Each hand-over with the name of the function that fills it, where a set of functions of those
// names (the entry's hand-overs, the tests' fakes) fills a table named `hooks`:
//     PcShareHooks hooks;
//     PC_SHARE_HOOK_NAMES(PC_SHARE_FILL_ONE)
#define PC_SHARE_HOOK_NAMES(X) \
    X(loadBoxes, LoadBoxes) \
    X(loadMail, LoadMail) \
    X(partyHasNoHealthy, PartyHasNoHealthy) \
    X(anyChanged, AnyChanged) \
    X(openCreatureMenu, OpenCreatureMenu) \
    X(openColumnMenu, OpenColumnMenu) \
    X(startItemSwap, StartItemSwap) \
    X(endItemPick, EndItemPick) \
    X(deliverItemPick, DeliverItemPick) \
    X(pickItem, PickItem) \
    X(canUseItemOn, CanUseItemOn) \
    X(itemHasEffect, ItemHasEffect) \
    X(applyItem, ApplyItem) \
    X(noticeDropped, NoticeDropped) \
    X(noticeFreeMailSlots, NoticeFreeMailSlots) \
    X(drawItemRow, DrawItemRow) \
    X(setUpTwoList, SetUpTwoList) \
    X(setTwoListMenuMode, SetTwoListMenuMode) \
    X(stepTwoListWindows, StepTwoListWindows) \
    X(drawTwoListFrameOnly, DrawTwoListFrameOnly) \
    X(drawTwoListMenuFrame, DrawTwoListMenuFrame) \
    X(drawTwoListScreen, DrawTwoListScreen) \
    X(openItemDialog, OpenItemDialog) \
    X(setPickItem, SetPickItem) \
    X(openPutAwayMenu, OpenPutAwayMenu) \
    X(openMailWriter, OpenMailWriter) \
    X(noticeHolds, NoticeHolds) \
    X(startEvolution, StartEvolution)
#define PC_SHARE_FILL_ONE(field, function) hooks.field = function;
#define PC_SHARE_COUNT_ONE(field, function) +1
static_assert(sizeof(PcShareHooks) == (0 PC_SHARE_HOOK_NAMES(PC_SHARE_COUNT_ONE)) * sizeof(void (*)()),
              "every hand-over is named in PC_SHARE_HOOK_NAMES");
const PcShareHooks& PcShare_GetHooks();
void PcShare_SetHooks(const PcShareHooks& hooks);

void PcBox_LoadAll(void* pool);
void PcMail_LoadAll(void* pool);
void PcItems_AllocPockets(void* pool, void* pocketA, void* pocketB);
bool PcParty_HasNoHealthy();
// Whether changes of the given classes (7 all) are pending.
bool PcBox_AnyChanged(uint32_t classes);
void PcCreatureMenu_Open(int32_t species, int32_t y);
void PcColumnMenu_Open(int32_t set, int32_t header);
// Starts the held-item exchange with a 24-byte record, or cancels it (status word 2) with null.
void PcItemSwap_Start(void* record);
// Ends the bag dialog's creature pick (1 picked); hands the pick back to the bag dialog.
void PcItemPick_End(int32_t picked);
void PcItemPick_Deliver(int32_t picked);
// The bag item the pick is for.
int32_t PcItemPick_GetItem();
// Whether the item can be used on the creature (never on eggs or placeholders); whether it has
// one of the effect classes (8 level, 16 HP, 32 Attack, 64 Defense, 128 Speed, 256 Special,
// 1024-8192 and 0x4000 evolution causes); applies it.
bool PcItem_CanUseOn(const PcListEntry* entry, int32_t item);
bool PcItem_HasEffect(int32_t item, uint32_t classes);
void PcItem_Apply(PcListEntry* entry, int32_t item);
// Moves the letters of two creatures' held mail between the mail lists and marks them modified
// (the callers exchange the item bytes themselves); set when such a move put a letter into the
// game's storage.
void PcItem_ExchangeHeld(PcListEntry* a, PcListEntry* b);
extern uint32_t gPcMailMoved;
// Notices: why the current creature left the list; the free stored mail places at (x, y).
void PcList_NoticeDropped(const char* nickname);
void PcMail_NoticeFreeSlots(int16_t x, int16_t y);
// Moves a creature's entry into a box at a position (the box's count: its end).
void PcBox_MoveCreature(PcListEntry* entry, PcSourceBox* box, int32_t position);
// The item lists of kinds 0-3 (the places of PcItems_LoadCartridgeItems) as the PC screens
// loaded them, null before; a changed list is marked through PcItems_MarkChanged, which the
// commit's detector reads; the second-generation bag's pocket 1-3 (items, balls, machines: its
// entries, answers its count); whether the list holding an entry uses the second order table.
PcItemPlace* PcItems_GetPlace(int32_t kind);
void PcItems_MarkChanged(int32_t kind);
int32_t PcItems_GetBagPocket(int32_t pocket, uint8_t (**entries)[2]);
bool PcItems_IsSecondTable(const uint8_t* entry);
// The two-list screens' item row, in the text colour set: the entry's item id with the quantity
// shown.
void PcItem_DrawRow(int32_t x, int32_t y, const uint8_t* entry, int32_t quantity);
// The item screen's state (0 browsing) and the quantity chosen for a transfer.
extern uint32_t gPcTwoListState;
extern uint8_t gPcItemTransferQuantity;
// The two-list screen frame of the mail, item and box screens: its layout values, commands and
// command row height, and the closed action of its windows; the menu mode (1 the command menu has
// the cursor; the scrollers take the d-pad while it is 0); the windows' animation step and the
// frame's drawing.
void PcTwoList_Setup(const int16_t* layout, int32_t commands, int32_t rowHeight, LabCallback closed);
void PcTwoList_SetMenuMode(int32_t on, uint32_t* mode, LabScrollList* a, LabScrollList* b);
void PcTwoList_StepWindows();
void PcTwoList_DrawFrameOnly();
void PcTwoList_DrawMenuFrame();
void PcTwoList_DrawScreen();
// The bag dialog (purposes 0-2 the list's pockets, 3-5 the mail screen's), the item it gives, the
// menu where a letter's item goes, the letter-writing keyboard, the notice that a creature now
// holds an item, and the item-list records of the bag dialog: the list's two (room for every
// item entry) and the mail screen's three (its letters' items, then room for every creature
// entry twice), from the screen's pool.
void PcItemDialog_Open(int32_t purpose);
void PcItemPick_SetItem(int32_t item);
void PcItem_PutAwayMenu(int32_t item);
void PcMailWrite_Open(int32_t mode);
void PcNotice_Holds(int16_t x, int16_t y, const char* nickname, const char* item);
void PcMail_AllocPockets(void* pool, void* a, void* b, void* c);
// Opens the evolution and move-learning screen for the current creature (1 level gain, 2-7 items).
void PcEvolve_Start(int32_t cause);

// An item-list record of the bag dialog: room for the entries it lists for one purpose (item
// entries, or creature entries for the mail screen's receivers and holders) and their marks, from
// the screen's pool (PcItems_AllocPockets, PcMail_AllocPockets); the dialog fills it as it opens.
// Empty (no room) when the pool had none.
struct PcItemPocket {
    void** entries;
    uint8_t* marks;
    uint16_t capacity;
    uint16_t count;
};
// An item window holds every entry of the bag (114), the cartridge's storage (50) and both console
// item boxes (250 each).
constexpr int32_t kPcItemWindowEntries = 664;

// PC screen status words (gPcScreenStatus, fragments/lab_growth/evolve.h).
enum PcScreenStatus : uint32_t {
    kPcBrowsing = 0,
    kPcSecondCreature = 1,
    kPcExchangeCancelled = 2,
    kPcBagItemPick = 3,
    kPcMessageBoxOpen = 4,
};
// Frames until the list's level-gain evolution check and its bag item's evolution check start
// (the list's effects and the chooser set them, the list counts them down).
extern uint8_t gPcEvolveCountdown;
extern uint8_t gPcItemCountdown;
