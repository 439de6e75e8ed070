// The box list's menus: the command menu of the creature under the cursor, the search and sort
// menus of the four column sets' headers, and the two-type search window. They change the list's
// search and sort (pc_search.h), rebuild it and hand over to the other windows. Game main thread
// only.
//
// The creature menu toggles the species and type-pair searches and offers the box choice, the
// creature's pages, the item chooser's use and give, the held-item menu and windows; its entries
// are disabled for a placeholder, an egg, nothing held, or no letter. The header menus hold the
// sort keys and directions, the gender, mail, colouring and virus searches (the virus entries
// exclude each other), the main menu's generation and rule-set searches, item use, sources and
// reset. The type window keeps a type in one slot and offers clear only while the type search is
// on. Every search change keeps the search before it and rebuilds the list.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"

constexpr int32_t kPcCreatureMenuEntries = 9;
constexpr int32_t kPcListMenuKinds = 9;
constexpr int32_t kPcTypeCount = 17;

struct PcListMenu {
    uint8_t panel;
    uint8_t tab, kind;
    uint8_t count;
    uint8_t done;  // 1 closed with its work done, 2 closed to open another window
    LabMenu menu;
    const char* strings[kPcCreatureMenuEntries];
    char texts[kPcCreatureMenuEntries][96];
    uint8_t disabled[kPcCreatureMenuEntries];
};
extern PcListMenu* gPcListMenu;

// The entries of each tab's header menus (kind 0-8; 0 entries: nothing opens). The gender menu is
// as long as the gender table, tab 3 kind 6 one entry while no creature has a virus state.
extern uint8_t gPcListMenuEntries[4][kPcListMenuKinds];
// The cursors the creature menu and the main menu start on.
extern int16_t gPcCreatureMenuCursor, gPcMainMenuCursor;
// The type window's order of the 17 types (a row without address: the resident type table).
extern uint8_t gPcTypeOrder[kPcTypeCount];

// The menu of the current creature (gPcCurrentEntry) at the row's y; false when nothing opened.
bool Pc_OpenCreatureMenu(int32_t species, int32_t y);
void Pc_CreatureMenuUpdate();
void Pc_CloseCreatureMenu(int32_t result);
// A header's menu; false when nothing opened (no entries, no room or no panel).
bool Pc_OpenListMenu(int32_t tab, int32_t kind);
void Pc_ListMenuUpdate();
void Pc_ApplySortOrder(uint32_t key, uint32_t direction);
void Pc_ApplyFilterChoice();
void Pc_CloseListMenu(int32_t result);
int32_t Pc_ListMenuEntryCount(int32_t tab, int32_t kind);
int32_t Pc_GetListMenuX(int32_t tab, int32_t kind);

struct PcTypeFilter {
    uint8_t panel;
    LabScrollList list;
    uint8_t slots[2];  // 255 empty
    uint8_t focus;     // 0 the slots and buttons, 1 the type list
    int16_t button;    // 0, 1 the slots, 2 OK, 3 clear
    uint8_t slot;      // the slot the list fills
};
extern PcTypeFilter* gPcTypeFilter;

bool Pc_OpenTypeFilter();
void Pc_TypeFilterUpdate();
void Pc_TypeFilterDraw();
void Pc_ToggleTypeChoice();
void Pc_StoreTypeChoice(bool clear);
void Pc_SetTypeFilterFocus(int32_t focus);
void Pc_CloseTypeFilter();
