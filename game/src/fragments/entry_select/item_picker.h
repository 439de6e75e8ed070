// The entry select's held-item chooser: the items the source offers in rows of two cells (the first
// row only the no-item entry), the ones the creature may not hold greyed, the item under the cursor
// described, in three windows; opened by the creature card and by the team panel's assignment,
// member after member. It opens with a walk to the first free item from the last chosen position
// (once round the list, stopping at item 0; a position past a shorter list starts at entry 1); the
// cursor and the scroll glide. Item-class colours have no row in the map: the names are white.
#pragma once

#include <cstdint>

#include "fragments/menu_library/menu_library.h"

struct MenuRectList;

struct ItemPicker {
    int32_t stay_open;
    int16_t x, y;
    int16_t column, row;  // the cursor in the visible window
    int16_t previous_column, previous_row;
    MenuItemList list;
    uint32_t blocked[kMenuItemSetWords];
    float scroll_bar;
    float appear;  // 0-4
    int16_t top_row;
    int16_t answer;  // an item, or -2 cancelled
    int16_t last_chosen;
    uint8_t scroll_counter;
    uint8_t glide_counter;
    uint8_t rows;
    uint8_t glide_length;
    uint8_t scroll_length;
    uint8_t state;
    uint8_t port;
    int16_t previous_top;
};

enum : uint8_t {
    kItemPickerHidden = 0,
    kItemPickerInput = 1,
    kItemPickerGlide = 2,
    kItemPickerScroll = 3,
    kItemPickerAppearing = 4,
    kItemPickerAnswered = 5,
};

// The list built from the item set; cursor and scroll at the start, last chosen position 1.
void ItemPicker_Init(ItemPicker* p, int32_t x, int32_t y, int32_t controller, const uint32_t* set);
// Opens on the initial item (a blocked one or none: the first free item walking from the last
// chosen position, at most once round the list and never past item 0).
void ItemPicker_Open(ItemPicker* p, int32_t initial, const uint32_t* blocked, int32_t stay_open);
void ItemPicker_Close(ItemPicker* p);
// -1 while open; then -2 cancelled or the item (the cursor's position kept as the last chosen).
int32_t ItemPicker_GetResult(ItemPicker* p);
// The cursor cell's item; -1 for the empty cell or past the end.
int32_t ItemPicker_GetCursorItem(const ItemPicker* p);
// The list entry of cell c (-1 the empty cell or past the end).
int32_t ItemPicker_CellEntry(const ItemPicker* p, int32_t cell);
void ItemPicker_Update(ItemPicker* p, MenuRectList* lists);
// One frame's input (the controller's pressed-or-repeated word) in state 1.
void ItemPicker_HandleInput(ItemPicker* p, uint16_t buttons);
void ItemPicker_Draw(ItemPicker* p, const MenuRectList* lists);
