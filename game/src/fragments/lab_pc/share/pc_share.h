// The other PC share's calls that this share's screens make: the box, mail and item loaders, the
// creature and column menus, the bag dialog's creature pick, the held-item exchange's start, the
// item rules, the moves of creatures and held items, the item lists' places, the two-list frame
// and the two-list screens' rows. The PC's windows are its widget records (pc_widgets.h), a screen
// hands back to the menu with Pc_CloseSubScreen (pc_entry.h), the leave dialogs are the PC's
// (pc_leave.h), and the model answers the ownership and mail-slot questions (pc_model.h).
// pc_share_handovers.cpp hands over to the PC's sections (the model's loaders and questions, the
// chooser, the menus, the two-pane frame's windows, of whose picture only the windows' frames are
// drawn); pc_share_moves.cpp moves creatures and letters in the working model; pc_share_items.cpp
// gives the item lists' places and the bag dialog's records; pc_two_list.cpp draws the two-list
// frame's titled lists and cursor and shows its refusals; the rows are the arrangements' (the
// creature row in creatures/pc_creatures_draw.cpp, the box label and count in boxes/pc_boxes.cpp)
// and the sent effect is the effects' (effects/pc_effects.cpp). Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_creature_info/creature_info.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/entry/pc_entry.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "fragments/lab_pc/entry/pc_widgets.h"
#include "pending/pending.h"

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
// Moves a creature's entry into a box at a position (the box's count: its end); the sent effect
// (kind 1) fades the current creature's new source label in on its list row and gives the list
// its focus back when it ends (false when it could not start; effects/pc_effects.h).
void PcBox_MoveCreature(PcListEntry* entry, PcSourceBox* box, int32_t position);
bool PcFx_StartSent();
// The item lists of kinds 0-3 (the places of PcItems_LoadCartridgeItems) as the PC screens
// loaded them, null before; a changed list is marked through PcItems_MarkChanged, which the
// commit's detector reads; the second-generation bag's pocket 1-3 (items, balls, machines: its
// entries, answers its count); whether the list holding an entry uses the second order table.
PcItemPlace* PcItems_GetPlace(int32_t kind);
void PcItems_MarkChanged(int32_t kind);
int32_t PcItems_GetBagPocket(int32_t pocket, uint8_t (**entries)[2]);
bool PcItems_IsSecondTable(const uint8_t* entry);
// The two-list screens' titled list in its panel (title and choices; the caller draws the
// cursor); nothing while the panel is not open.
void PcTwoList_DrawTitledList(LabTitledList* list);
// The two-list screens' rows, in the text colour set: a creature (nickname, level), an item entry
// (item id, quantity) with the quantity shown, a box's label and its creature count (right-aligned
// on x).
void PcBox_DrawCreatureRow(int32_t x, int32_t y, const CreatureRecord* record);
void PcItem_DrawRow(int32_t x, int32_t y, const uint8_t* entry, int32_t quantity);
void PcBox_DrawLabel(int32_t x, int32_t y, const char* text);
void PcBox_DrawCount(int32_t x, int32_t y, int32_t count);
// The item screen's state (0 browsing) and the quantity chosen for a transfer.
extern uint32_t gPcTwoListState;
extern uint8_t gPcItemTransferQuantity;
// The two-list screen frame of the mail, item and box screens: its layout values, commands and
// command row height, and the closed action of its windows; the menu mode (1 the command menu has
// the cursor; the scrollers take the d-pad while it is 0); a refusal's message box at (320, 240)
// (busy 2 while it is open; the caller plays the refusal's sound; nothing and a "[lab] no free
// panel" line without a panel); the windows' animation step, the frame's drawing and the mail
// screen's cursor (on its command row in menu mode, else on its mailbox's row).
void PcTwoList_Setup(const int16_t* layout, int32_t commands, int32_t rowHeight, LabCallback closed);
void PcTwoList_SetMenuMode(int32_t on, uint32_t* mode, LabScrollList* a, LabScrollList* b);
void PcTwoList_ShowRefusal(const char* text, uint8_t* busy);
void PcTwoList_StepWindows();
void PcTwoList_DrawFrameOnly();
void PcTwoList_DrawMenuFrame();
void PcTwoList_DrawScreen();
void PcTwoList_DrawCursor();
// The bag dialog (purposes 0-2 the list's pockets, 3-5 the mail screen's), the item it gives, the
// menu where a letter's item goes, the letter-writing keyboard, the notice that a creature now
// holds an item, and the item-list records of the bag dialog: the list's two (room for every
// item entry) and the mail screen's three (its letters' items, then room for every creature
// entry twice), from the screen's pool (pc_list.h's PcItemPocket).
void PcItemDialog_Open(int32_t purpose);
void PcItemPick_SetItem(int32_t item);
void PcItem_PutAwayMenu(int32_t item);
void PcMailWrite_Open(int32_t mode);
void PcNotice_Holds(int16_t x, int16_t y, const char* nickname, const char* item);
void PcMail_AllocPockets(void* pool, void* a, void* b, void* c);
// Opens the evolution and move-learning screen for the current creature (1 level gain, 2-7 items).
void PcEvolve_Start(int32_t cause);
