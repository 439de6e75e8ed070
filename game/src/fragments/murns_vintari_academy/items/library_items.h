// The reference library's item section: the list builders the book shelf calls (a letter group or
// a category of either generation's items) and the item list page (screen 20), four names to a
// row with the name, description and, for a machine, its move's facts of the item under the
// cursor. The rows and the scratch list are never written past; a machine whose number has no
// move is shown as a plain item. Word tables and item data come from the cartridge. Game main
// thread only.
#pragma once

#include <cstdint>

#include "fragments/murns_vintari_academy/frame/academy.h"

struct ItemRow {
    uint8_t item;  // 0 ends the list, 255 an empty cell
    uint8_t move;  // the move a machine item teaches, 0 for the others
    const char* name;
    const char* description;
};
static_assert(sizeof(ItemRow) == 24);
constexpr int32_t kItemRows = 498, kItemScratch = 255;
constexpr uint8_t kItemEmpty = 255;
extern ItemRow ItemRows[kItemRows];
extern uint8_t ItemScratch[kItemScratch];
extern uint16_t ItemTitleMode;  // 0 a letter group, 2 a category
extern char ItemTitle[256];
extern int16_t ItemColumn, ItemCursorRow, ItemCellCount, ItemCount;
extern AcademyScroll ItemScroll;  // the list's scroll, kept while the shelf is open

// Whether an item is left out of the lists: its progress flag is clear.
bool Library_IsItemHidden(int32_t item);
bool Library_IsQuesselOnlyItem(int32_t item);
// The move a machine item of a generation (3 second, 2 first) teaches; 0 for other items and for
// a machine number without a move.
int32_t Library_ItemMachineMove(int32_t generation, int32_t item);

void Library_BuildItemLetterList(int32_t group, int32_t table);
void Library_BuildGen2LetterList(int32_t group);
void Library_BuildGen1LetterList(int32_t group);
void Library_BuildGen2CategoryList(int32_t category);
void Library_BuildGen1CategoryList(int32_t shift, int32_t entry);
// Append the scratch's items whose word in `masks` (length words, by item - 1) has a bit of
// `mask`, from `rows` on; answer the next free row.
ItemRow* Library_AppendGen2Items(ItemRow* rows, const int16_t* masks, uint16_t mask, int32_t length);
ItemRow* Library_AppendGen1Items(ItemRow* rows, const int16_t* masks, uint16_t mask, int32_t length);

void Library_ResetItemList();
void Library_ShowItemDetails(const ItemRow* row);
void Library_InitItemList();
int32_t Library_UpdateItemList();
void Library_DrawItemList();

struct LibraryItemListWork {
    int16_t frames;
    int16_t cursor_x, cursor_y;
    uint8_t pp, accuracy;
    UiNode* window;  // it_w
    UiNode* title;
    UiNode* book;
    UiNode* caption;  // c_mg
    UiNode* move_box;  // onof
    UiNode* type;
    UiNode* move_name;  // w_h_
    UiNode* pictures[2];  // pic0, pic1
    UiNode* bar_ends[2];  // r_l_, r_r_
    UiNode* decorations[15];
    AcademyScaledSprite arrows[2];  // ya_u, ya_s
    AcademyBar title_bar;
    char power_text[32], pp_text[32], accuracy_text[32];
    char name[256], description[256];
};
