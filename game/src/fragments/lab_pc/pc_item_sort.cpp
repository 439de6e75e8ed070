// The item sort and box choice dialogs.
#include "fragments/lab_pc/pc_item_sort.h"

#include <cstdio>
#include <cstring>

#include "data/rules.h"
#include "data/save_records.h"
#include "fragments/lab_pc/pc_creatures.h"
#include "fragments/lab_pc/pc_records.h"
#include "fragments/lab_pc/pc_share.h"
#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/utilities.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Runs two dialogs: one sorts an item list in place, the other picks the party or a box for one
// pane. Each keeps its state on the scratch heap behind a global pointer, set once its panels are
// open, and its main panel's close callback frees that state and returns the focus. A sort
// reorders pairs of item id and quantity, then moves the scroller so that the selection follows
// its item. The box choice switches between a group menu and the box list of the chosen group, and
// hands the result to Pc_SelectListInPane.
PcItemSortDlg* gPcItemSortDlg;
PcBoxChoiceDlg* gPcBoxChoiceDlg;
// An item's index in the table is its place in the sorted list.
uint8_t gPcItemOrderA[250];
uint8_t gPcItemOrderB[250];

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kRight = 0x0100, kLeft = 0x0200;
constexpr int32_t kSortFile = 33, kBoxFile = 32;

const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

// An id of 0 or one that is not in the table yields 0, the same place as the table's first entry.
// With a repeated id the first index counts.
int32_t IndexIn(const uint8_t* table, int32_t id) {
    for (int32_t i = 0; i < 250; i++) {
        if (table[i] == id && id != 0) {
            return i;
        }
    }
    return 0;
}

// Whether entry a goes before entry b: the lower order value, then the larger quantity.
bool Before(const uint8_t* a, const uint8_t* b, PcItemOrder order) {
    const int32_t oa = order(a[0]), ob = order(b[0]);
    return oa != ob ? oa < ob : a[1] > b[1];
}

// Stable: equal entries keep their order.
void SortRun(uint8_t (*entries)[2], int32_t count, PcItemOrder order) {
    for (int32_t i = 1; i < count; i++) {
        // Copied out because the shifting below overwrites slot i. With places 5, 2, 9 the key 2
        // pushes 5 up one slot and lands at index 0; 9 then stays put.
        const uint8_t key[2] = {entries[i][0], entries[i][1]};
        int32_t j = i - 1;
        while (j >= 0 && Before(key, entries[j], order)) {
            entries[j + 1][0] = entries[j][0];
            entries[j + 1][1] = entries[j][1];
            j--;
        }
        entries[j + 1][0] = key[0];
        entries[j + 1][1] = key[1];
    }
}

// Way 1 is the dialog's second row, any other value the first. The table is picked by the run's
// first entry, so the run must not be empty.
PcItemOrder OrderFor(int32_t way, const uint8_t* first) {
    const bool second = PcItems_IsSecondTable(first);
    if (way == 1) {
        return second ? SpeciesOrder4_PlaceOf : SpeciesOrder2_PositionOf;
    }
    return second ? PcItemSort_PositionB : PcItemSort_PositionA;
}

// The state stays valid here: it is freed by PcBoxChoice_Closed, the main panel's callback. The
// list panel's callbacks do nothing.
void CloseBoxChoice(PcBoxChoiceDlg* d) {
    LabUi_ClosePanel(d->panel->index, 0);
    LabUi_ClosePanel(d->listPanel->index, 0);
    gLabShared.screenVisible = 1;
}

// A group's names and disabled boxes (those shown on either side); the column cursor after the
// leading disabled ones.
void FillChoiceGroup(PcBoxChoiceDlg* d, uint8_t group, PcBoxRef left, PcBoxRef right) {
    const bool cart = group == kPcGroupCartBoxes;
    const uint8_t count = cart ? d->names.cartCount : d->names.storedCount;
    uint8_t* disabled = cart ? d->cartDisabled : d->storedDisabled;
    LabChoiceColumn& column = cart ? d->boxList.columnA : d->boxList.columnB;
    bool any = false;
    for (uint8_t i = 0; i < count; i++) {
        // A box on show in either pane can't be picked again. With cartridge boxes 0 and 1 on
        // show, the cursor starts on 2.
        disabled[i] = (left.group == group && left.index == i) || (right.group == group && right.index == i);
        any = any || disabled[i] != 0;
    }
    column.strings = cart ? d->names.cartLinks : d->names.storedLinks;
    column.count = count;
    column.disabled = {any ? 1u : 0u, disabled};
    column.cursor = 0;
    while (column.cursor < count && disabled[column.cursor] != 0) {
        column.cursor++;
    }
    // With no box free, or no boxes at all, the cursor rests on row 0; PcBoxChoice_Update refuses
    // A there.
    if (column.cursor >= count) {
        column.cursor = 0;
    }
}

}  // namespace

// ---- Item sort ----

int32_t PcItemSort_PositionA(int32_t id) {
    return IndexIn(gPcItemOrderA, id);
}

int32_t PcItemSort_PositionB(int32_t id) {
    return IndexIn(gPcItemOrderB, id);
}

// Equal pairs are ordered by address, so the result is 0 only when both pointers are the same
// entry.
int32_t PcItemSort_CompareEntries(const uint8_t* a, const uint8_t* b, PcItemOrder order) {
    if (Before(a, b, order)) {
        return -1;
    }
    if (Before(b, a, order)) {
        return 1;
    }
    return a < b ? -1 : a > b ? 1 : 0;
}

void PcItemSort_Swap16(uint16_t* a, uint16_t* b) {
    const uint16_t t = *a;
    *a = *b;
    *b = t;
}

// Swaps the values behind the pointers and leaves the pointer array as it was. A compare result of
// 0 stops the move, and a count below 2 does nothing.
void PcItemSort_InsertionSort(uint16_t** items, int32_t count, int32_t (*compare)(const uint16_t*, const uint16_t*)) {
    for (int32_t i = 1; i < count; i++) {
        for (int32_t j = i; j > 0 && compare(items[j], items[j - 1]) < 0; j--) {
            PcItemSort_Swap16(items[j], items[j - 1]);
        }
    }
}

void PcItemSort_SortList(int32_t way) {
    PcItemSortDlg* d = gPcItemSortDlg;
    if (d == nullptr) {
        return;
    }
    PcItemPlace* place = PcItems_GetPlace(d->kind);
    if (place == nullptr) {
        return;
    }
    LabScrollList* scroller = d->scroller;
    const int32_t selected = scroller != nullptr ? scroller->selected : 0;
    // The selection is remembered by value, because its index means nothing after the sort. A
    // selection past the last entry leaves zeros.
    uint8_t remembered[2] = {0, 0};
    if (selected >= 0 && selected < place->count) {
        remembered[0] = place->entries[selected][0];
        remembered[1] = place->entries[selected][1];
    }
    struct Run {
        uint8_t (*entries)[2];
        int32_t count;
    } runs[2] = {{place->entries, place->count}, {nullptr, 0}};
    int32_t runCount = 1;
    // Here the bag has two pockets, each sorted as a run of its own so that no item crosses from
    // one to the other.
    if (d->kind == 0 && !LabUi_IsFirstGenCart()) {
        runCount = 0;
        for (int32_t pocket = 1; pocket <= 2; pocket++) {
            uint8_t (*entries)[2] = nullptr;
            const int32_t count = PcItems_GetBagPocket(pocket, &entries);
            runs[runCount++] = {entries, count};
        }
    }
    for (int32_t r = 0; r < runCount; r++) {
        // A run of fewer than two entries is left alone and does not mark the place as changed; a
        // longer one does, even if it was in order already.
        if (runs[r].entries == nullptr || runs[r].count < 2) {
            continue;
        }
        place->changed = 1;
        SortRun(runs[r].entries, runs[r].count, OrderFor(way, runs[r].entries[0]));
    }
    if (scroller == nullptr) {
        return;
    }
    // The default is the row after the last entry, so a selection resting there stays there. Among
    // identical pairs the first match is taken.
    int32_t now = place->count;
    for (int32_t i = 0; i < place->count; i++) {
        if (place->entries[i][0] == remembered[0] && place->entries[i][1] == remembered[1]) {
            now = i;
            break;
        }
    }
    // Moving top and selected by the same amount keeps the item on the same screen row: top 2 and
    // selected 4, with the item now at 9, give top 7 and selected 9. The top may leave the list
    // this way (item now at 0 gives -2), so the scroller is settled last.
    const int32_t shift = now - selected;
    scroller->top = int16_t(scroller->top + shift);
    scroller->selected = int16_t(now);
    LabUi_SettleScrollList(scroller);
}

bool PcItemSort_Open(int32_t kind, LabScrollList* scroller, const char* name) {
    auto* d = static_cast<PcItemSortDlg*>(Heap_AllocScratch(sizeof(PcItemSortDlg)));
    if (d == nullptr) {
        return false;
    }
    std::memset(d, 0, sizeof *d);
    d->kind = kind;
    d->scroller = scroller;
    // Kinds 0, 2 and 3 have fixed names; for the others the caller's name is used, or an empty
    // text when it is null.
    const char* listName = kind == 3   ? Text(kSortFile, 21)
                           : kind == 2 ? Text(kSortFile, 20)
                           : kind == 0 ? Text(kSortFile, LabUi_IsFirstGenCart() ? 17 : 18)
                                       : (name != nullptr ? name : "");
    Msg_SetStringVar(74, listName);
    std::snprintf(d->title, sizeof d->title, "%s", Text(kSortFile, 27));
    d->ways[0] = Text(kSortFile, 28);
    d->ways[1] = Text(kSortFile, 29);
    // The menu supplies the cursor, while the content below is what gets drawn; both list the same
    // two ways.
    LabUi_InitMenu(&d->menu, 0, d->ways, 2, 8, 1, 6, 0, 0, 0, 0, 0, 0, nullptr);
    d->content.title = d->title;
    d->content.titleFont = 4;
    d->content.titleSpacing = 1;
    d->content.titleGap = 4;
    d->content.strings = d->ways;
    d->content.count = 2;
    d->content.listFont = 8;
    d->content.listSpacing = 1;
    d->content.listGap = 6;
    const uint8_t slot = LabUi_OpenPanel(&d->content, kLabTitledList, 320, 240, 4, 1, 220, 220, 180, PcItemSort_Update,
                                         PcItemSort_Draw, PcItemSort_Opened, PcItemSort_Closed, 0, 0);
    // Nothing global has changed yet, so freeing the state is enough.
    if (slot >= kLabPanelCount) {
        Heap_FreeScratch(d);
        return false;
    }
    d->panel = &gLabPanels[slot];
    gPcItemSortDlg = d;
    gLabShared.screenHasFocus = 0;
    return true;
}

void PcItemSort_Update() {
    PcItemSortDlg* d = gPcItemSortDlg;
    if (d == nullptr) {
        return;
    }
    const uint16_t pressed = Input_PlayerPad[0]->pressed;
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        LabUi_ClosePanel(d->panel->index, 0);
        gLabShared.screenVisible = 1;
    } else if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(68);
        // The cursor row is the way to sort. The scroller given at opening is written here, so it
        // must outlive the dialog.
        PcItemSort_SortList(d->menu.cursor);
        LabUi_ClosePanel(d->panel->index, 0);
        gLabShared.screenVisible = 1;
    } else {
        LabUi_StepListCursor(&d->menu.cursor, 2, nullptr);
    }
}

void PcItemSort_Draw() {
    PcItemSortDlg* d = gPcItemSortDlg;
    if (d == nullptr) {
        return;
    }
    PcTwoList_DrawTitledList(&d->content);
    // The distance between rows, which the cursor frame must share with the drawn list.
    const int32_t row = Text_GetFontHeight(8) + d->content.listGap;
    LabUi_DrawCursorFrame(d->panel->state == kLabPanelOpen, d->content.listX, d->content.listY + row * d->menu.cursor,
                          d->content.listWidth, Text_GetFontHeight(8), 5, 5);
}

void PcItemSort_Opened() {
    Input_SetRepeatSource(Input_PlayerPad[0]);
    gLabShared.screenVisible = 0;
}

void PcItemSort_Closed() {
    Input_SetRepeatSource(Input_PlayerPad[0]);
    gLabShared.screenHasFocus = 1;
    if (gPcItemSortDlg != nullptr) {
        Heap_FreeScratch(gPcItemSortDlg);
        gPcItemSortDlg = nullptr;
    }
}

// ---- Box choice ----

bool Pc_OpenNamedChoiceWindow(uint8_t side, PcBoxRef left, PcBoxRef right) {
    auto* d = static_cast<PcBoxChoiceDlg*>(Heap_AllocScratch(sizeof(PcBoxChoiceDlg)));
    if (d == nullptr) {
        return false;
    }
    std::memset(d, 0, sizeof *d);
    d->side = side;
    d->menuMode = 1;
    // The party can't be chosen while either pane shows it; its row is then disabled and the
    // cursor starts on row 1.
    const bool partyShown = left.group == kPcGroupParty || right.group == kPcGroupParty;
    d->menuDisabledFlags[0] = partyShown;
    d->menuDisabled = {1, d->menuDisabledFlags};
    d->menuCursor = partyShown ? 1 : 0;
    // The list panel starts dimmed when the cursor is on the party row, with the same two shades
    // that PcBoxChoice_Update sets later.
    const uint8_t shade = partyShown ? 220 : 150, blue = partyShown ? 180 : 130;
    const int32_t width = PcGroupMenu_Init(d->menuTexts, kBoxFile, 16);
    d->menuWidth = uint16_t(width);
    int16_t x = int16_t(side != 0 ? 468 : 169), y = 104;
    const uint16_t w = uint16_t(width + 31), h = 101;
    // The corner is worked out here, since the list's position and the party count depend on it.
    LabUi_ApplyAnchor(1, w, h, &x, &y);
    PcBoxNames_Read(&d->names);
    FillChoiceGroup(d, kPcGroupCartBoxes, left, right);
    FillChoiceGroup(d, kPcGroupStoredBoxes, left, right);
    d->boxList.font = 4;
    d->boxList.spacing = 1;
    d->boxList.lineGap = 4;
    const uint8_t main = LabUi_OpenPanel(nullptr, 3, x, y, 0, 1, 220, 220, 180, PcBoxChoice_Update, PcBoxChoice_Draw,
                                         PcBoxChoice_Opened, PcBoxChoice_Closed, 0, 0);
    uint8_t list = kLabNoPanel;
    if (main < kLabPanelCount) {
        // This panel is opened without content, so its size is written by hand.
        gLabPanels[main].w = w;
        gLabPanels[main].h = h;
        // The list goes beside the menu, to the right for side 0: a menu at x 100 that is 151 wide
        // puts it at 255. For the other side it is placed from x - 5 with anchor 2.
        const int16_t lx = int16_t(side != 0 ? x - 5 : x + w + 4);
        list = LabUi_OpenPanel(&d->boxList, kLabChoiceList, lx, 104, side != 0 ? 2 : 0, 1, shade, shade, blue, LabUi_Nop,
                               LabUi_Nop, LabUi_Nop, LabUi_Nop, 0, 0);
    }
    if (list >= kLabPanelCount) {
        if (main < kLabPanelCount) {
            // Clearing the record drops the panel without running PcBoxChoice_Closed, so the state
            // is freed once, below, and the focus is left as it was.
            gLabPanels[main] = LabPanel{};
        }
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(d);
        return false;
    }
    d->panel = &gLabPanels[main];
    d->listPanel = &gLabPanels[list];
    // The 21 is the text's inset of 15 used in PcBoxChoice_Draw plus a gap of 6. Font and spacing
    // must match those of the menu text.
    d->partyCountX = int16_t(Text_MeasureString(8, 1, d->menuTexts[0]) + x + 21);
    gPcBoxChoiceDlg = d;
    gLabShared.screenHasFocus = 0;
    return true;
}

void PcBoxChoice_Update() {
    PcBoxChoiceDlg* d = gPcBoxChoiceDlg;
    if (d == nullptr) {
        return;
    }
    const uint16_t pressed = Input_PlayerPad[0]->pressed;
    // Bound before the menu cursor can move, but used only in list mode, where that cursor stays
    // put.
    LabChoiceColumn& column = d->menuCursor == 1 ? d->boxList.columnA : d->boxList.columnB;
    if (d->menuMode != 0) {
        if ((pressed & kB) != 0) {
            Sound_PlayEventEffect(72);
            CloseBoxChoice(d);
            return;
        }
        if ((pressed & kA) != 0) {
            Sound_PlayEventEffect(71);
            // The party has no list to pick from, so it is selected at once; rows 1 and 2 move the
            // input into their box list.
            if (d->menuCursor == 0) {
                Pc_SelectListInPane(d->side, kPcGroupParty, 0);
                CloseBoxChoice(d);
                return;
            }
            d->menuMode = 0;
        } else {
            LabUi_StepListCursor(&d->menuCursor, 3, &d->menuDisabled);
        }
    } else if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        // B in the list goes back to the group menu and leaves the dialog open.
        d->menuMode = 1;
    } else if ((pressed & kA) != 0) {
        // An empty column or a disabled row ignores A without a sound.
        if (column.count > 0 && (column.disabled.active == 0 || column.disabled.flags[column.cursor] == 0)) {
            Sound_PlayEventEffect(71);
            // The menu row doubles as the group number and the list row as the box index, so the
            // rows must keep the order of the groups and of their boxes.
            Pc_SelectListInPane(d->side, uint8_t(d->menuCursor), uint8_t(column.cursor));
            CloseBoxChoice(d);
            return;
        }
    } else {
        LabUi_StepListCursor(&column.cursor, column.count, &column.disabled);
    }
    const bool onGroup = d->menuCursor != 0;
    d->listPanel->r = d->listPanel->g = uint8_t(onGroup ? 220 : 150);
    d->listPanel->b = uint8_t(onGroup ? 180 : 130);
}

void PcBoxChoice_Draw() {
    PcBoxChoiceDlg* d = gPcBoxChoiceDlg;
    // The first source box is read below as the party, so there must be at least one.
    if (d == nullptr || gPcSourceBoxCount == 0) {
        return;
    }
    const LabPanel* p = d->panel;
    const PcSourceBox* party = gPcSourceBoxes[0];
    LabUi_DrawFraction(d->partyCountX, p->y + 19, 0, 0, party->count, party->capacity);
    Text_Begin();
    Text_SetFont(8, 1);
    LabUi_DrawTextList(p->x + 15, p->y + 13, 0, d->menuTexts, 3, 6, &d->menuDisabled);
    const bool onGroup = d->menuCursor != 0;
    const LabChoiceColumn& column = d->menuCursor == 1 ? d->boxList.columnA : d->boxList.columnB;
    const LabPanel* list = d->listPanel;
    if (onGroup) {
        Text_SetFont(4, 1);
        LabUi_DrawTextList(list->x + 24, list->y + 12, 0, column.strings, column.count, 4, &column.disabled);
    }
    Text_End();
    if (onGroup) {
        uint8_t seen = 0;
        for (uint16_t b = 0; b < gPcSourceBoxCount; b++) {
            const PcSourceBox* box = gPcSourceBoxes[b];
            // Boxes of all groups share one array; seen counts those of this group, so that each
            // fill lands beside its name. With the party, two cartridge boxes and one stored box,
            // row 2 finds its box at b = 3 and prints it on the first line. The 20 must match the
            // height of a name row.
            if (box->group->kind == d->menuCursor && seen < column.count) {
                LabUi_DrawFraction(list->x + list->w - 64, list->y + 12 + 20 * seen++, 0, 0, box->count, box->capacity);
            }
        }
    }
    const bool active = p->state == kLabPanelOpen;
    // In list mode this frame is switched off and the one below marks the box row instead.
    LabUi_DrawCursorFrame(active && d->menuMode != 0, p->x + 15, p->y + 13 + 26 * d->menuCursor, d->menuWidth, 20, 5, 5);
    if (d->menuMode == 0) {
        LabUi_DrawCursorFrame(active, list->x + 19, list->y + 6 + 20 * column.cursor, d->boxList.contentWidth + 10, 26, 0,
                              0);
    }
}

void PcBoxChoice_Opened() {
    Input_SetRepeatSource(Input_PlayerPad[0]);
    gLabShared.screenVisible = 0;
}

// Runs for a choice and a cancel alike, and is where the state is freed.
void PcBoxChoice_Closed() {
    Input_SetRepeatSource(Input_PlayerPad[0]);
    gLabShared.screenHasFocus = 1;
    if (gPcBoxChoiceDlg != nullptr) {
        Heap_FreeScratch(gPcBoxChoiceDlg);
        gPcBoxChoiceDlg = nullptr;
    }
}

// Lets other code dismiss the dialog without a selection; does nothing when none is open.
void PcBoxChoice_Close() {
    if (gPcBoxChoiceDlg != nullptr) {
        CloseBoxChoice(gPcBoxChoiceDlg);
    }
}
