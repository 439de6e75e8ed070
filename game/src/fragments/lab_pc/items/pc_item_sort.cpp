// The item sort and box choice dialogs.
#include "fragments/lab_pc/items/pc_item_sort.h"

#include <cstdio>
#include <cstring>

#include "data/rules.h"
#include "data/save_records.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/frame/pc_two_list.h"
#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Sorts one of the PC's item lists in place from a small two-choice dialog. Opening the dialog
// takes the input focus from the screen, and its update step turns A into a sort by the chosen row
// and B into a plain close. The sort works on two-byte entries, item number then quantity, and
// afterwards moves the caller's scroll list so that the cursor stays on the entry it was on. The
// dialog record lives on the scratch heap, is reached through one global pointer, and is freed
// when the panel reports that it has closed.
PcItemSortDlg* gPcItemSortDlg;
uint8_t gPcItemOrderA[250];
uint8_t gPcItemOrderB[250];

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kRight = 0x0100, kLeft = 0x0200;
constexpr int32_t kSortFile = 33;

const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

// An id that is not in the table gives 0, the same answer as the id stored at index 0, so callers
// cannot tell the two apart. Id 0 never matches, which keeps zero filler in a table from being
// found.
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
    // With equal order values, quantities 5 and 3 put the 5 first. Two entries equal in both are
    // not before each other, and the sort's stability rests on that.
    const int32_t oa = order(a[0]), ob = order(b[0]);
    return oa != ob ? oa < ob : a[1] > b[1];
}

// Stable: equal entries keep their order.
void SortRun(uint8_t (*entries)[2], int32_t count, PcItemOrder order) {
    for (int32_t i = 1; i < count; i++) {
        // The entry is copied out because the shifting below overwrites its place. For quantities
        // 3, 5, 1 of one item, the 5 passes the 3, then the 1 stops at once, giving 5, 3, 1.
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

// The first entry decides the table for its whole run, so a run must not be empty and must hold
// item numbers of one kind.
PcItemOrder OrderFor(int32_t way, const uint8_t* first) {
    const bool second = PcItems_IsSecondTable(first);
    if (way == 1) {
        return second ? SpeciesOrder4_PlaceOf : SpeciesOrder2_PositionOf;
    }
    return second ? PcItemSort_PositionB : PcItemSort_PositionA;
}

}  // namespace

// ---- Item sort ----

int32_t PcItemSort_PositionA(int32_t id) {
    return IndexIn(gPcItemOrderA, id);
}

int32_t PcItemSort_PositionB(int32_t id) {
    return IndexIn(gPcItemOrderB, id);
}

int32_t PcItemSort_CompareEntries(const uint8_t* a, const uint8_t* b, PcItemOrder order) {
    if (Before(a, b, order)) {
        return -1;
    }
    if (Before(b, a, order)) {
        return 1;
    }
    // The address settles a full tie, so two different entries of one array never compare equal.
    return a < b ? -1 : a > b ? 1 : 0;
}

void PcItemSort_Swap16(uint16_t* a, uint16_t* b) {
    const uint16_t t = *a;
    *a = *b;
    *b = t;
}

void PcItemSort_InsertionSort(uint16_t** items, int32_t count, int32_t (*compare)(const uint16_t*, const uint16_t*)) {
    for (int32_t i = 1; i < count; i++) {
        for (int32_t j = i; j > 0 && compare(items[j], items[j - 1]) < 0; j--) {
            // The values behind the pointers are swapped and the pointer array stays as it is, so
            // the storage itself ends up sorted in the order the pointers visit it.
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
    uint8_t remembered[2] = {0, 0};
    // The entry is remembered by value, since its index means nothing once the list is sorted. An
    // empty list leaves the pair at zero.
    if (selected >= 0 && selected < place->count) {
        remembered[0] = place->entries[selected][0];
        remembered[1] = place->entries[selected][1];
    }
    struct Run {
        uint8_t (*entries)[2];
        int32_t count;
    } runs[2] = {{place->entries, place->count}, {nullptr, 0}};
    int32_t runCount = 1;
    if (d->kind == 0 && !LabUi_IsFirstGenCart()) {
        runCount = 0;
        // Each pocket becomes a run of its own, so a sort never carries an entry over a pocket's
        // border.
        for (int32_t pocket = 1; pocket <= 2; pocket++) {
            uint8_t (*entries)[2] = nullptr;
            const int32_t count = PcItems_GetBagPocket(pocket, &entries);
            runs[runCount++] = {entries, count};
        }
    }
    for (int32_t r = 0; r < runCount; r++) {
        if (runs[r].entries == nullptr || runs[r].count < 2) {
            continue;
        }
        // The mark is set before sorting and without comparing, so a list that was already in
        // order counts as changed too.
        PcItems_MarkChanged(d->kind);
        SortRun(runs[r].entries, runs[r].count, OrderFor(way, runs[r].entries[0]));
    }
    if (scroller == nullptr) {
        return;
    }
    int32_t now = place->count;
    for (int32_t i = 0; i < place->count; i++) {
        // Number and quantity must both match. If two entries are identical the cursor lands on
        // the first of them.
        if (place->entries[i][0] == remembered[0] && place->entries[i][1] == remembered[1]) {
            now = i;
            break;
        }
    }
    // Shifting the top by the same amount keeps the cursor on its screen row: top 0 and selected 2
    // with the entry now at 9 become top 7 and selected 9. The top can leave the list's range
    // here, so the settling call has to follow.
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
    // Kind 1 has no text of its own here and takes the name passed by the caller, or an empty one
    // for null.
    const char* listName = kind == 3   ? Text(kSortFile, 21)
                           : kind == 2 ? Text(kSortFile, 20)
                           : kind == 0 ? Text(kSortFile, LabUi_IsFirstGenCart() ? 17 : 18)
                                       : (name != nullptr ? name : "");
    Msg_SetStringVar(74, listName);
    std::snprintf(d->title, sizeof d->title, "%s", Text(kSortFile, 27));
    d->ways[0] = Text(kSortFile, 28);
    d->ways[1] = Text(kSortFile, 29);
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
    // A slot at or past the panel count means that no panel was free. The global pointer is still
    // unset then, so only the local record has to be released.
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
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        LabUi_ClosePanel(d->panel->index, 0);
        gLabShared.screenVisible = 1;
    } else if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(68);
        // The sort runs before the panel is closed because it needs the dialog record, which the
        // closed callback frees. The cursor row, 0 or 1, is the sort way.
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
    // One row is the font height plus the list gap, so cursor 1 puts the frame exactly one such
    // step below the list's top.
    const int32_t row = Text_GetFontHeight(8) + d->content.listGap;
    LabUi_DrawCursorFrame(d->panel->state == kLabPanelOpen, d->content.listX, d->content.listY + row * d->menu.cursor,
                          d->content.listWidth, Text_GetFontHeight(8), 5, 5);
}

void PcItemSort_Opened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void PcItemSort_Closed() {
    Input_RestartDpadRepeat();
    gLabShared.screenHasFocus = 1;
    if (gPcItemSortDlg != nullptr) {
        // Clearing the pointer along with the free makes the update and draw steps return early if
        // they are called again.
        Heap_FreeScratch(gPcItemSortDlg);
        gPcItemSortDlg = nullptr;
    }
}
