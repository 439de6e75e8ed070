// Screen 20 (the console's fragment44_207AF0) and the lists behind it: the book shelf builds a
// letter group or a category of the first or the second generation's items; the page shows them
// four to a row, with the name and description of the item under the cursor and, for a machine,
// its move's type, power, PP and accuracy.
//
// The item lists the shelf builds (a letter group, or a category by the item words' bits; the
// machines' category puts two empty cells before the hidden machines; items whose progress flag is
// clear are left out) and screen 20, the items four to a row with the name and description of the
// one under the cursor and, for a machine, its move's type, power (the dash below 2), PP and
// accuracy. A machine number without a move (item 190, items 250-254 of the second generation)
// shows as a plain item. The rows (498) and the scratch list (255) are never written past. The
// title formats, the fallback texts and the fifteen decoration tags are rows without address
// (`gLibraryItem*`).
#include "fragments/murns_vintari_academy/items/library_items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/save_records.h"
#include "data/species.h"
#include "fragments/murns_vintari_academy/items/academy_book_shelf.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Builds a flat array of rows and shows it as a grid of four columns. The Library_Build functions
// clear the array, append items in order and leave a zero row after the last; Library_InitItemList
// counts up to that row, so a list must be built before the screen opens. Library_UpdateItemList
// moves cursor and scroll and refreshes the details when the cell changes, and
// Library_DrawItemList paints the names at the resulting offset. Cursor and drawing share one
// index: four times the row plus the column.
ItemRow ItemRows[kItemRows];
uint8_t ItemScratch[kItemScratch];
// 0 for a letter group, 2 for a category; picks the title's text entry and string variable in
// Library_ShowItemDetails.
uint16_t ItemTitleMode;
char ItemTitle[256];
int16_t ItemColumn, ItemCursorRow, ItemCellCount, ItemCount;
AcademyScroll ItemScroll;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_207AF0";
constexpr uint16_t kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kFormatBytes = 32;
enum ItemFormat { kGroupFormat, kCategoryFormat, kGen1CategoryFormat };
enum Generation { kFirstGeneration = 2, kSecondGeneration = 3 };

// Progress-gated items and their flag bits.
struct GatedItem {
    uint8_t item;
    uint8_t bit;
};
constexpr GatedItem kGatedItems[6] = {{70, 0x08}, {115, 0x10}, {116, 0x04}, {129, 0x20}, {187, 0x01}, {189, 0x02}};

using Work = LibraryItemListWork;

Work& W() {
    return *Academy_Work<Work>();
}

TextInlineImage g_images[7];

// The rows being built: the next free row, kept short of the last (the end).
int32_t g_row;
// Remembers that a row was dropped, so End reports a cut once per list and not once per item.
bool g_cut;

int32_t Generation() {
    return gAcademyBookShelf.book == kFirstGeneration ? kFirstGeneration : kSecondGeneration;
}

// Copies a fixed 32-byte text and adds the terminator it may lack. Name (0) and description (1)
// have separate static buffers, so fetching one leaves the other intact.
const char* Fallback(int32_t n) {
    static char texts[2][kFormatBytes + 1];
    std::memcpy(texts[n], &gLibraryItemFallbackTexts[n * kFormatBytes], kFormatBytes);
    texts[n][kFormatBytes] = '\0';
    return texts[n];
}

void FormatTitle(int32_t format, const char* text) {
    const char* f = reinterpret_cast<const char*>(&gLibraryItemTitleFormats[format * kFormatBytes]);
    // The format's length is bounded by its 32-byte slot, since a full slot has no terminator.
    const std::string s(f, strnlen(f, kFormatBytes));
    std::string result = s;
    // Replaces the first %s by hand: "x %s y" with "B" gives "x B y". A null text leaves the place
    // empty, and a format without %s is kept as it is.
    const size_t at = s.find("%s");
    if (at != std::string::npos) {
        result = s.substr(0, at) + (text != nullptr ? text : "") + s.substr(at + 2);
    }
    std::snprintf(ItemTitle, sizeof ItemTitle, "%s", result.c_str());
}

void Begin() {
    // Clearing the whole array is what ends the list: the row after the last appended one reads as
    // item 0.
    std::memset(ItemRows, 0, sizeof ItemRows);
    g_row = 0;
    g_cut = false;
}

void End() {
    if (g_cut) {
        std::fprintf(stderr, "[academy] item list cut at %d rows\n", kItemRows - 1);
    }
}

void AppendRow(int32_t generation, int32_t item) {
    // The last row is never filled, so a zero row remains as the end even in a full list.
    if (g_row >= kItemRows - 1) {
        g_cut = true;
        return;
    }
    ItemRow& r = ItemRows[g_row++];
    if (item == kItemEmpty) {
        r = {kItemEmpty, 0, nullptr, nullptr};
        return;
    }
    const bool second = generation == kSecondGeneration;
    r.item = uint8_t(item);
    r.move = uint8_t(Library_ItemMachineMove(generation, item));
    // Items count from 1 and text entries from 0. A machine takes its move's description from file
    // 7; other items use the description file of their generation.
    r.name = Msg_Get(second ? 8 : 10, item - 1);
    r.description = r.move != 0 ? Msg_Get(7, r.move - 1) : Msg_Get(second ? 9 : 11, item - 1);
}

uint16_t Word(int32_t table, int32_t index) {
    const int16_t* words = gAcademyWordTables.words[table];
    // A missing table or an index outside it reads as 0, which FillScratch treats like a
    // separator.
    if (words == nullptr || index < 0 || uint32_t(index) >= gAcademyWordTables.count[table]) {
        return 0;
    }
    return uint16_t(words[index]);
}

// Copies a word table's items into the scratch list: separators are skipped, two non-positive
// words in a row end it, and it holds at most 255 items.
void FillScratch(int32_t table) {
    std::memset(ItemScratch, 0, sizeof ItemScratch);
    const uint32_t n = gAcademyWordTables.words[table] != nullptr ? gAcademyWordTables.count[table] : 0;
    int32_t count = 0;
    bool last_empty = false;
    for (uint32_t i = 0; i < n && count < kItemScratch; i++) {
        const int16_t w = int16_t(Word(table, int32_t(i)));
        if (w <= 0) {
            // For 5, -1, 9, -1, -1, 7 the scratch list becomes 5, 9: a single separator is
            // skipped, the second in a row stops the copy, and 7 is not reached.
            if (last_empty) {
                break;
            }
            last_empty = true;
            continue;
        }
        last_empty = false;
        ItemScratch[count++] = uint8_t(w);
    }
}

ItemRow* AppendItems(int32_t generation, ItemRow* rows, const int16_t* masks, uint16_t mask, int32_t length) {
    // Continues at the given row, which must point into ItemRows. It takes its items from
    // ItemScratch, so FillScratch has to run first, and it does not clear the rows, so several
    // calls can build one list. The result is the next free row.
    g_row = int32_t(rows - ItemRows);
    for (int32_t i = 0; i < kItemScratch && ItemScratch[i] != 0; i++) {
        const int32_t item = ItemScratch[i];
        // The mask word of item n is at n - 1. An item beyond the table gets 0 and so matches no
        // mask.
        const uint16_t word = masks != nullptr && item - 1 < length ? uint16_t(masks[item - 1]) : 0;
        if ((word & mask) != 0 && !Library_IsItemHidden(item)) {
            AppendRow(generation, item);
        }
    }
    return &ItemRows[g_row];
}

void BuildCategory(int32_t generation, int32_t names, int32_t masks, uint16_t mask, uint16_t second_mask) {
    FillScratch(names);
    Begin();
    const int16_t* words = gAcademyWordTables.words[masks];
    const int32_t length = words != nullptr ? int32_t(gAcademyWordTables.count[masks]) : 0;
    ItemRow* next = AppendItems(generation, ItemRows, words, mask, length);
    if (second_mask != 0) {
        g_row = int32_t(next - ItemRows);
        // With 50 items before them, the blanks fill cells 50 and 51, and the second part starts
        // at cell 52, the first column of row 13.
        AppendRow(generation, kItemEmpty);
        AppendRow(generation, kItemEmpty);
        AppendItems(generation, &ItemRows[g_row], words, second_mask, length);
    }
    End();
}

const ItemRow& CursorRow() {
    // Row 2, column 3 is cell 11. The cursor may stand on a cell after the last item in a short
    // final row; that cell is item 0, and its details are the fallback texts.
    const int32_t i = 4 * ItemCursorRow + ItemColumn;
    static const ItemRow kEnd{};
    return i >= 0 && i < kItemRows ? ItemRows[i] : kEnd;
}

}  // namespace

bool Library_IsItemHidden(int32_t item) {
    for (const GatedItem& g : kGatedItems) {
        if (g.item == item) {
            // An item is hidden while its bit is clear. With flags 0x04 item 116 shows and item
            // 115, which needs 0x10, does not; items not in the table are not gated.
            return (Progress_GetFlags() & g.bit) == 0;
        }
    }
    return false;
}

bool Library_IsQuesselOnlyItem(int32_t item) {
    return item == 70 || item == 115 || item == 116 || item == 129;
}

int32_t Library_ItemMachineMove(int32_t generation, int32_t item) {
    const LibrarySources& s = gLibrarySources;
    // The amount subtracted grows by one at 196 and again at 221: 191 gives machine 1, 195 and 196
    // both give 5, 220 and 221 both give 29, and 249 gives 57.
    if (generation == kSecondGeneration) {
        // Item 190 has no machine; 250-254 give numbers past the machine table, which answers 0.
        const int32_t machine = item >= 191 && item <= 195   ? item - 190
                                : item >= 196 && item <= 220 ? item - 191
                                : item >= 221 && item <= 254 ? item - 192
                                                             : 0;
        if (machine == 0) {
            return 0;
        }
        // A function set in gLibrarySources takes precedence over the built-in machine table.
        return s.machine_move != nullptr ? s.machine_move(machine) : Machine_GetMove(machine);
    }
    // Here the hidden machines come first in item order but are numbered after the others: 196
    // gives 51 and 200 gives 55, while 201 gives 1 and 250 gives 50.
    const int32_t machine = item >= 196 && item <= 200 ? item - 145 : item >= 201 && item <= 254 ? item - 200 : 0;
    if (machine == 0) {
        return 0;
    }
    return s.machine_gen1_move != nullptr ? s.machine_gen1_move(machine) : MachineGen1_GetMove(machine);
}

void Library_BuildItemLetterList(int32_t group, int32_t table) {
    ItemTitleMode = 0;
    FormatTitle(kGroupFormat, Msg_Get(59, 199 + group));
    Begin();
    // Steps over `group` lists to reach the wanted one. The walk below stops at a negative word or
    // at the room left in the table, whichever comes first; words outside 1 to 255 are passed over
    // without ending it.
    const int16_t* list = Academy_SkipLists(gAcademyWordTables.words[table], group);
    const int32_t room = list != nullptr ? AcademyLib_ListRoom(list) : 0;
    const int32_t generation = table == 6 ? kSecondGeneration : kFirstGeneration;
    for (int32_t i = 0; i < room && list[i] >= 0; i++) {
        const int32_t item = list[i];
        if (item >= 1 && item <= 255 && !Library_IsItemHidden(item)) {
            AppendRow(generation, item);
        }
    }
    End();
}

void Library_BuildGen2LetterList(int32_t group) {
    Library_BuildItemLetterList(group, 6);
}

void Library_BuildGen1LetterList(int32_t group) {
    Library_BuildItemLetterList(group, 12);
}

void Library_BuildGen2CategoryList(int32_t category) {
    ItemTitleMode = 2;
    FormatTitle(kCategoryFormat, Msg_Get(59, 210 + category));
    if (category == 1) {
        // The machines' topic joins two bits. The shelf's seven topics use shifts 0 to 6, so
        // 0x0100, which would be shift 7, does not clash with another topic.
        BuildCategory(kSecondGeneration, 6, 7, 0x4000, 0x0100);
    } else {
        // Topic bits run down from the top: category 3 selects 0x1000.
        BuildCategory(kSecondGeneration, 6, 7, uint16_t(0x8000 >> (category & 15)), 0);
    }
}

void Library_BuildGen1CategoryList(int32_t shift, int32_t entry) {
    ItemTitleMode = 2;
    FormatTitle(kGen1CategoryFormat, Msg_Get(59, entry));
    if (shift == 0) {
        BuildCategory(kFirstGeneration, 12, 13, 0x8000, 0x0200);
    } else {
        // The left book's topics 1 to 3 follow the shift, giving 0x4000, 0x2000 and 0x1000. Topic
        // 4 breaks the row and takes 0x0400 instead of 0x0800.
        BuildCategory(kFirstGeneration, 12, 13, shift == 4 ? 0x0400 : uint16_t(0x8000 >> (shift & 15)), 0);
    }
}

ItemRow* Library_AppendGen2Items(ItemRow* rows, const int16_t* masks, uint16_t mask, int32_t length) {
    return AppendItems(kSecondGeneration, rows, masks, mask, length);
}

ItemRow* Library_AppendGen1Items(ItemRow* rows, const int16_t* masks, uint16_t mask, int32_t length) {
    return AppendItems(kFirstGeneration, rows, masks, mask, length);
}

void Library_ResetItemList() {
    // Without this a shorter list could open with the cursor beyond its end.
    ItemColumn = 0;
    ItemCursorRow = 0;
    ItemScroll = {};
}

void Library_ShowItemDetails(const ItemRow* row) {
    Work& w = W();
    std::snprintf(w.name, sizeof w.name, "%s", row->name != nullptr ? row->name : Fallback(0));
    std::snprintf(w.description, sizeof w.description, "%s",
                  row->description != nullptr ? row->description : Fallback(1));
    // The range alone is not enough: a number in it without a move is shown as a plain item.
    const bool machine = row->item >= 190 && row->item <= 254 && row->move != 0;
    if (machine) {
        const int32_t m = row->move;
        Academy_SetNodeBits(w.pictures[0], kUiVisible, false);
        Academy_SetNodeBits(w.pictures[1], kUiVisible, true);
        Academy_SetTextEntry(w.move_name, 6, m - 1, kWhere);
        Academy_SetNodeBits(w.move_name, kUiDraws, true);
        Academy_SetNodeBits(w.move_box, kUiVisible, true);
        Academy_SetNodeBits(w.type, kUiDraws, true);
        const int32_t power = Move_GetPower(m);
        w.pp = uint8_t(Move_GetBasePp(m));
        w.accuracy = uint8_t(Library_AccuracyPercent(Move_GetAccuracy(m)));
        Library_FormatPp(w.pp_text, int32_t(sizeof w.pp_text), w.pp);
        Library_FormatAccuracy(w.accuracy_text, int32_t(sizeof w.accuracy_text), w.accuracy);
        if (power < 2) {
            std::snprintf(w.power_text, sizeof w.power_text, "%s", Msg_Get(59, 70) != nullptr ? Msg_Get(59, 70) : "");
        } else {
            Library_FormatPower(w.power_text, int32_t(sizeof w.power_text), power);
        }
        Msg_SetStringVar(48, w.power_text);
        Msg_SetStringVar(47, Library_TypeName(Library_MoveTypeIndex(m)));
    } else {
        Academy_SetNodeBits(w.move_box, kUiVisible, false);
        Academy_SetNodeBits(w.type, kUiDraws, false);
        Academy_SetNodeBits(w.move_name, kUiDraws, false);
        Academy_SetNodeBits(w.pictures[0], kUiVisible, true);
        Academy_SetNodeBits(w.pictures[1], kUiVisible, false);
    }
    // The two title entries read different string variables, so the variable set and the entry
    // chosen must change together.
    if (ItemTitleMode == 2) {
        Msg_SetStringVar(67, ItemTitle);
        Academy_SetTextEntry(w.title, 59, 218, kWhere);
    } else {
        Msg_SetStringVar(61, ItemTitle);
        Academy_SetTextEntry(w.title, 59, 217, kWhere);
    }
    Msg_SetStringVar(49, w.pp_text);
    Msg_SetStringVar(50, w.accuracy_text);
    Msg_SetNumberVar(2, ItemCount);
    if (Generation() == kSecondGeneration) {
        // Switched on again for each item, because an earlier one may have hidden it. For the
        // first generation the caption keeps the entry given in Library_InitItemList.
        Academy_SetNodeBits(w.caption, kUiDraws, true);
        if (Library_IsQuesselOnlyItem(row->item)) {
            Academy_SetTextEntry(w.caption, 59, 275, kWhere);
            if (Library_ShowsQuessel() == 0) {
                Academy_SetNodeBits(w.caption, kUiDraws, false);
            }
        } else {
            Academy_SetTextEntry(w.caption, 59, 273, kWhere);
        }
    }
}

void Library_InitItemList() {
    Work& w = W();
    w = {};
    for (const int32_t file : {8, 10, 9, 11, 59, 7, 6}) {
        Msg_LoadFile(file);
    }
    for (const int32_t file : {55, 323, 56}) {
        Sprite_LoadFile(uint16_t(file));
    }
    Text_ClearInlineImages(g_images, 7);
    Text_SetInlineImageTable(g_images, 7);
    Text_SetInlineImage(0, Sprite_Get(55, 0), nullptr, 0);
    Text_SetInlineImage(1, Library_ShowsQuessel() != 0 ? Sprite_Get(55, 1) : Sprite_Get(323, 0), nullptr, 0);
    const int32_t entries[5] = {2, 5, 4, 1, 7};
    for (int32_t i = 0; i < 5; i++) {
        Text_SetInlineImage(2 + i, Sprite_Get(56, entries[i]), nullptr, 0);
    }
    Academy_LoadTree(119);
    UiNode* tree = Academy_GetTree(119);
    AcademyLib_WalkTree(tree);
    ItemCellCount = ItemCount = 0;
    // Blank cells count for the layout but not for the number shown. 50 items, two blanks and
    // seven more items give 59 cells and a count of 57.
    for (int32_t i = 0; i < 2 * 248 && ItemRows[i].item != 0; i++) {
        ItemCellCount++;
        if (ItemRows[i].item != kItemEmpty) {
            ItemCount++;
        }
    }
    auto find = [tree](const char* tag) { return AcademyLib_FindNode(tree, AcademyLib_Tag(tag)); };
    w.title = find("titl");
    Academy_SetTextEntry(w.title, 59, 217, kWhere);
    w.book = find("book");
    Academy_SetNodeBits(find("bun2"), kUiDraws, false);
    Academy_SetTextEntry(find("slif"), 59, 209, kWhere);
    // The callbacks receive the work buffers' addresses, so Library_ShowItemDetails changes the
    // text by rewriting the buffers, without touching these nodes.
    Ui_SetNodeCallback(find("item"), Academy_Callback(Academy_DrawTextBufferNode), reinterpret_cast<uint64_t>(w.name));
    Ui_SetNodeCallback(find("bun_"), Academy_Callback(Academy_DrawTextBufferNode),
                       reinterpret_cast<uint64_t>(w.description));
    w.move_box = find("onof");
    w.type = find("type");
    w.move_name = find("w_h_");
    w.caption = find("c_mg");
    Academy_SetTextEntry(w.caption, 59, Generation() == kSecondGeneration ? 273 : 274, kWhere);
    UiNode* colours = find("picc");
    for (int32_t i = 0; i < 2; i++) {
        w.pictures[i] = find(i == 0 ? "pic0" : "pic1");
        Ui_SetNodeCallback(w.pictures[i], Academy_Callback(AcademyLib_CopyNodeColorsCallback),
                           reinterpret_cast<uint64_t>(colours));
        Academy_SetNodeBits(w.pictures[i], kUiVisible, false);
    }
    w.window = find("it_w");
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_s"), &w.arrows[1]);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    w.bar_ends[0] = find("r_l_");
    w.bar_ends[1] = find("r_r_");
    for (int32_t i = 0; i < 15; i++) {
        w.decorations[i] = gLibraryItemDecorationTags[i] != 0 ? AcademyLib_FindNode(tree, gLibraryItemDecorationTags[i]) : nullptr;
    }
    for (const char* tag : {"ers0", "ers1", "ers2", "ers3"}) {
        Ui_SetNodeCallback(find(tag), Academy_Callback(AcademyLib_FillNodeCallback), 0xFFF1);
    }
    // Needs the nodes and ItemCount from above, since it sets both the visible parts and the count
    // variable.
    Library_ShowItemDetails(&CursorRow());
    const int32_t height = w.window != nullptr ? w.window->height : 0;
    // The scroll position is the list's (cleared by the shelf with the cursor), the layout the page's.
    const AcademyScroll kept = ItemScroll;
    // The second argument is the last row: 59 cells give 58 / 4 = 14. An empty list gives -1 / 4,
    // which is cut to 0.
    AcademyLib_InitScroll(&ItemScroll, (ItemCellCount - 1) / 4, 20, height / 20 - 1, 8);
    ItemScroll.offset = kept.offset;
    ItemScroll.first_row = kept.first_row;
}

int32_t Library_UpdateItemList() {
    Work& w = W();
    AcademyScroll& r = ItemScroll;
    AcademyLib_MarkScreenStill();
    // The book, the decorations and the bar ends stay for two updates and are switched off from
    // the third on.
    if (++w.frames >= 3) {
        Academy_SetNodeBits(w.book, kUiDraws, false);
        for (UiNode* d : w.decorations) {
            Academy_SetNodeBits(d, kUiDraws, false);
        }
        Academy_SetNodeBits(w.bar_ends[0], kUiVisible, false);
        Academy_SetNodeBits(w.bar_ends[1], kUiVisible, false);
    }
    // Noted before the scroll is stepped. If the list was moving, held keys count instead of
    // repeated ones, so holding up or down moves on without waiting for the next repeat.
    const bool was_moving = r.direction != 0;
    AcademyLib_StepScroll(&r, ItemCursorRow);
    if ((Academy_Pressed() & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        return 19;
    }
    const int16_t column = ItemColumn, row = ItemCursorRow;
    const uint16_t repeated = Academy_Repeated();
    const uint16_t vertical = was_moving ? Input_Held(0) : repeated;
    // Sideways movement wins over vertical movement in the same frame, and the row can change only
    // while the scroll is at rest.
    if ((repeated & kRight) != 0 && ItemColumn < 3) {
        ItemColumn++;
        Academy_PlaySound(kSoundEventCursor);
    } else if ((repeated & kLeft) != 0 && ItemColumn > 0) {
        ItemColumn--;
        Academy_PlaySound(kSoundEventCursor);
    } else if (r.direction == 0) {
        if ((vertical & kUp) != 0 && ItemCursorRow > 0) {
            ItemCursorRow--;
            Academy_PlaySound(kSoundEventCursor);
        } else if ((vertical & kDown) != 0 && ItemCursorRow < r.last_row) {
            ItemCursorRow++;
            Academy_PlaySound(kSoundEventCursor);
        }
        if (ItemCursorRow != row) {
            // Stepped a second time so that the scroll can answer the new row in this frame.
            AcademyLib_StepScroll(&r, ItemCursorRow);
        }
    }
    if (ItemColumn != column || ItemCursorRow != row) {
        Library_ShowItemDetails(&CursorRow());
    }
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    // A second, slower follow keeps the row among nine rows from the top.
    if (ItemCursorRow < r.first_row) {
        // Moves one row at a time until the cursor lies between first_row and first_row + 8.
        r.first_row--;
    } else if (ItemCursorRow > r.first_row + 8) {
        r.first_row++;
    }
    // A row is 20 pixels and the offset moves by 4, so this follow alone takes five frames a row.
    // The direction stays set on the frame that reaches the target and is cleared on the next,
    // which is what lets the cursor move again.
    const int32_t target = r.first_row * 20;
    if (r.offset > target) {
        r.offset = int16_t(std::max(r.offset - 4, target));
        r.direction = -1;
    } else if (r.offset < target) {
        r.offset = int16_t(std::min(r.offset + 4, target));
        r.direction = 1;
    } else {
        r.direction = 0;
    }
    return 20;
}

void Library_DrawItemList() {
    Work& w = W();
    if (w.window == nullptr) {
        return;
    }
    const AcademyScroll& r = ItemScroll;
    const int32_t x = w.window->x, y = w.window->y;
    AcademyLib_SetScissorCorners(x - 3, y, x + w.window->width, y + w.window->height);
    AcademyLib_ApplyScissor();
    Text_Begin();
    Text_SetFont(4, 0);
    Text_SetColor(255, 255, 255, 255);
    static constexpr int32_t kColumnX[4] = {6, 136, 266, 396};
    bool ended = false;
    // Runs to the last row inclusive: with 59 cells, i goes from 0 to 14. The first zero cell ends
    // both loops, which also covers an empty list.
    for (int32_t i = 0; !ended && i - 1 < (ItemCellCount - 1) / 4; i++) {
        for (int32_t k = 0; k < 4; k++) {
            const int32_t index = 4 * i + k;
            const ItemRow& cell = index < kItemRows ? ItemRows[index] : ItemRow{};
            if (cell.item == 0) {
                ended = true;
                break;
            }
            // Blanks keep their place but draw nothing. Rows from first_row - 1 to first_row + 10
            // are drawn, a margin round the nine followed rows for those sliding in or out.
            if (cell.item == kItemEmpty || i <= r.first_row - 2 || i >= r.first_row + 11) {
                continue;
            }
            Text_DrawFormat(x + kColumnX[k], y + 4 + 20 * i - r.offset, "%s", cell.name != nullptr ? cell.name : "");
        }
    }
    Text_End();
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    Library_DrawScrollArrows(&r, ItemCursorRow, w.arrows);
    // The frame's position is renewed at rest only, so it stands still while the names slide
    // beneath it. Column 2 gives x + 256, ten pixels left of that column's text at x + 266.
    if (r.direction == 0) {
        w.cursor_x = int16_t(ItemColumn * 130 + x - 4);
        w.cursor_y = int16_t(ItemCursorRow * 20 + y - r.offset - 6);
    }
    // Drawn after the scissor is reset, because in the first column the frame begins at x - 4,
    // outside the list's clip at x - 3.
    Window_DrawCursorCorners(w.cursor_x, w.cursor_y, 130, 36);
}
