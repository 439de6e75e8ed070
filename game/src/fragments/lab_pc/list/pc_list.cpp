// The creature list's set-up, input and header geometry.
#include "fragments/lab_pc/list/pc_list.h"

#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/frame/pc_leave.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/list/pc_sources.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Runs a scrolling table of creatures around one screen record that lives in a heap region of its
// own. PcList_Open pushes the region, loads the data and opens the window; PcList_OnClosed drops
// the record and hands the region's tag on for closing. In between, PcList_Update runs any
// countdown first, then passes the buttons to the handler chosen by gPcScreenStatus, and animates
// the window whether or not input was taken. The handlers share gPcListScroll for the cursor,
// gPcColumnSet for the visible columns and gPcCurrentEntry for the creature acted on.
PcListScreen* gPcListScreen;
uint8_t gPcColumnSet;
// Must agree with the non-zero entries of each kWidths row, since header movement counts fields
// from here while positions are summed from the widths.
uint8_t gPcSetColumnCount[kPcColumnSets] = {5, 7, 4, 5};

namespace {

constexpr uint32_t kRegion = HeapTag("LIST");
constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCLeft = 0x0002, kCRight = 0x0001;
constexpr int32_t kListFile = 37, kRefusalFile = 31;
constexpr int16_t kBoxX = 380, kBoxY = 287;

// Each set's widths add up to 424, so with the first column at x 168 every set ends at x 592. Keep
// that sum when changing a width; a zero marks an unused column.
constexpr uint8_t kWidths[kPcColumnSets][kPcSetColumns] = {
    {104, 64, 64, 96, 96, 0, 0},
    {48, 56, 64, 64, 64, 64, 64},
    {106, 106, 106, 106, 0, 0, 0},
    {52, 88, 104, 120, 60, 0, 0},
};
// (file, entry) of each set column's header text.
constexpr uint8_t kHeaderTexts[kPcColumnSets][kPcSetColumns][2] = {
    {{13, 24}, {13, 25}, {37, 4}, {13, 18}, {13, 19}},
    {{13, 26}, {13, 2}, {13, 3}, {13, 4}, {13, 6}, {13, 7}, {13, 5}},
    {{37, 5}, {37, 6}, {37, 7}, {37, 8}},
    {{13, 9}, {13, 10}, {13, 27}, {13, 8}, {37, 40}},
};

uint16_t Pressed() {
    return Input_Pressed(0);
}

// PcList_Update keeps stepping the scroller until all three are zero, so no button is acted on
// while the list rests between two rows.
bool ScrollerIdle() {
    const LabScrollList& s = gPcListScroll;
    return s.motion == 0 && s.stopRequest == 0 && s.offset == 0;
}

// Null when the list is empty, so callers check it before use.
PcListEntry* CursorEntry() {
    return PcList_EntryAt(gPcListScroll.selected);
}

// The row on screen of a list position, 255 off screen.
uint8_t ScreenRow(int32_t position) {
    // With the top at 5, position 7 is row 2, while position 4 gives -1 and so 255. A first pick
    // that has since been scrolled away ends up as 255 this way.
    const int32_t row = position - gPcListScroll.top;
    return row >= 0 && row < kPcListRows ? uint8_t(row) : 255;
}

// The message box is given the address of screenHasFocus, the same flag that must be 1 before
// TakesInput lets the list react again.
void Refuse(int32_t entry) {
    Sound_PlayEventEffect(kSoundEventLabConfirm);
    Evolve_OpenMsgBox(Msg_Get(kRefusalFile, entry), kBoxX, kBoxY, 4, 220, 220, 180, 0, 0,
                      &gLabShared.screenHasFocus, nullptr, nullptr, nullptr);
}

bool HoldsMail(const PcListEntry* e) {
    return Item_IsMail(e->record.held_item);
}
uint8_t GroupOf(const PcListEntry* e) {
    return e->box->group->kind;
}

// The message of file 31 that refuses a held-item exchange, 0 when it may go ahead.
int32_t MailRefusal(const PcListEntry* first, const PcListEntry* second) {
    // The items cross over: the first creature's mail ends up in the second's group and the other
    // way round, so each mail is tested against the opposite creature's group.
    const bool mailF = HoldsMail(first), mailS = HoldsMail(second);
    const uint8_t groupF = GroupOf(first), groupS = GroupOf(second);
    // With a first-generation cartridge, mail may only go to a creature in the stored boxes.
    if (LabUi_IsFirstGenCart()) {
        if ((mailF && groupS != kPcGroupStoredBoxes) || (mailS && groupF != kPcGroupStoredBoxes)) {
            return 16;
        }
        return 0;
    }
    // Otherwise the cartridge's boxes are the group that cannot receive mail.
    if ((mailF && groupS == kPcGroupCartBoxes) || (mailS && groupF == kPcGroupCartBoxes)) {
        return 15;
    }
    // A free mail slot matters only when mail enters the stored boxes from outside and none comes
    // back. If both creatures hold mail, the exchange is one for one and needs no further slot.
    const bool storedF = groupF == kPcGroupStoredBoxes, storedS = groupS == kPcGroupStoredBoxes;
    const bool mailIntoStorage = (storedF && !storedS && !mailF && mailS) || (storedS && !storedF && !mailS && mailF);
    if (mailIntoStorage && !(Pc_FirstFreeMailSlot() < kPcMailSlots)) {
        return 17;
    }
    return 0;
}

void PickSecondCreature() {
    PcListScreen* s = gPcListScreen;
    PcListEntry* second = CursorEntry();
    PcListEntry* first = PcList_EntryAt(s->firstPick);
    // Besides an empty position, this turns down the creature already picked first and an egg. The
    // pick stays open afterwards, so another row can be tried.
    if (second == nullptr || first == nullptr || gPcListScroll.selected == s->firstPick || PcEntry_IsEgg(second)) {
        Sound_PlayEventEffect(kSoundEventLabRefused);
        return;
    }
    if (const int32_t refusal = MailRefusal(first, second); refusal != 0) {
        Refuse(refusal);
        return;
    }
    // The record is not freed here; it is handed to PcItemSwap_Start, which is also what cancels
    // the pick when given null.
    auto* record = static_cast<PcHeldSwap*>(Heap_AllocScratch(sizeof(PcHeldSwap)));
    if (record == nullptr) {
        Sound_PlayEventEffect(kSoundEventLabRefused);
        return;
    }
    std::memset(record, 0, sizeof *record);
    record->first = first;
    record->second = second;
    // Rows are taken at this moment, as the list may have scrolled since the first pick; that one
    // can be 255.
    record->firstRow = ScreenRow(s->firstPick);
    record->secondRow = ScreenRow(gPcListScroll.selected);
    PcItemSwap_Start(record);
    gPcCurrentEntry = second;
}

void BrowseRows(uint16_t pressed) {
    PcListScreen* s = gPcListScreen;
    if ((pressed & kA) != 0) {
        PcListEntry* e = CursorEntry();
        if (e == nullptr) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        Sound_PlayEventEffect(kSoundEventLabConfirm);
        // Both the entry and its position are stored before the menu opens. PickSecondCreature
        // later finds the first creature again through firstPick.
        gPcCurrentEntry = e;
        s->firstPick = gPcListScroll.selected;
        PcCreatureMenu_Open(e->record.species, gPcListScroll.cursorY);
        return;
    }
    // Up leaves the rows only from the very first entry with the list at rest; on any other row it
    // scrolls.
    const bool upAtTop = (pressed & kUp) != 0 && gPcListScroll.selected == 0 && gPcListScroll.offset == 0;
    if ((pressed & kR) != 0 || upAtTop) {
        Sound_PlayEventEffect(kSoundEventPcSwitchPane);
        PcList_SetRowMode(false);
        // R returns to whichever header field was last selected, while Up selects field 1.
        if (upAtTop) {
            s->header = 1;
        }
        return;
    }
    LabUi_UpdateScrollList(&gPcListScroll);
}

void BrowseHeaders(uint16_t pressed) {
    PcListScreen* s = gPcListScreen;
    // L goes back to the rows with the cursor where it was, whereas Down from field 1 puts it on
    // the topmost visible row.
    if ((pressed & kL) != 0) {
        Sound_PlayEventEffect(kSoundEventPcSwitchPane);
        PcList_SetRowMode(true);
    } else if (s->header == 1 && (pressed & kDown) != 0) {
        PcList_SetRowMode(true);
        LabUi_SetScrollPosition(&gPcListScroll, gPcListScroll.top, gPcListScroll.top);
    } else if ((pressed & kA) != 0) {
        // Field 0 is no column: A on it leaves the screen, and on the other fields it opens the
        // column menu.
        if (s->header == 0) {
            Sound_PlayEventEffect(kSoundEventLabBack);
            PcList_Leave();
        } else {
            Sound_PlayEventEffect(kSoundEventLabConfirm);
            PcColumnMenu_Open(gPcColumnSet, s->header);
        }
    } else if ((pressed & (kLeft | kRight)) != 0) {
        // Two fixed fields precede the set's columns. Set 0 has 5 + 2 = 7 fields, so left from
        // field 0 gives (0 - 1 + 7) % 7 = 6, the last column.
        const int32_t fields = gPcSetColumnCount[gPcColumnSet] + 2;
        const int32_t step = (pressed & kRight) != 0 ? 1 : -1;
        s->header = int8_t((s->header + step + fields) % fields);
        Sound_PlayEventEffect(kSoundEventLabCursor);
    }
}

void Browse(uint16_t pressed) {
    if ((pressed & kB) != 0) {
        // With a search active, B only undoes the search; a second press is needed to leave.
        if (gPcSearchActive != 0) {
            Sound_PlayEventEffect(kSoundEventLabReset);
            PcSearch_RestoreState();
        } else {
            Sound_PlayEventEffect(kSoundEventLabBack);
            PcList_Leave();
        }
    } else if ((pressed & (kCLeft | kCRight)) != 0) {
        PcList_CycleColumnSet((pressed & kCLeft) != 0 ? -1 : 1);
    } else if (gPcListScreen->rowMode != 0) {
        BrowseRows(pressed);
    } else {
        BrowseHeaders(pressed);
    }
}

// Ends with pickResult 2 on B and 1 on an accepted creature. A refused creature changes nothing,
// so the choice goes on.
void PickForItem(uint16_t pressed) {
    PcListScreen* s = gPcListScreen;
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        PcItemPick_End(0);
        s->pickResult = 2;
    } else if ((pressed & (kCLeft | kCRight)) != 0) {
        PcList_CycleColumnSet((pressed & kCLeft) != 0 ? -1 : 1);
    } else if ((pressed & kA) != 0) {
        PcListEntry* e = CursorEntry();
        if (e == nullptr || !PcItem_CanUseOn(e, PcItemPick_GetItem())) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        Sound_PlayEventEffect(kSoundEventLabConfirm);
        gPcCurrentEntry = e;
        PcItemPick_End(1);
        s->pickResult = 1;
    } else {
        LabUi_UpdateScrollList(&gPcListScroll);
    }
}

// The cause of an evolution item's check by its effect class.
int32_t ItemCause(int32_t item) {
    // Tried from the top, so an item with several of these effects gets the cause of the first
    // match; one with none gets 7.
    constexpr struct {
        uint32_t effect;
        int32_t cause;
    } kCauses[] = {{1024, 2}, {2048, 3}, {4096, 4}, {8192, 5}, {0x4000, 6}};
    for (const auto& c : kCauses) {
        if (PcItem_HasEffect(item, c.effect)) {
            return c.cause;
        }
    }
    return 7;
}

// True while a countdown runs (nothing else happens on those frames).
bool StepCountdowns() {
    // The evolution countdown comes first and holds the item countdown still while it runs. Set to
    // 3, it only counts on two calls and starts the evolution on the third, which still returns
    // true and so takes no input.
    if (gPcEvolveCountdown != 0) {
        if (--gPcEvolveCountdown == 0) {
            PcEvolve_Start(1);
        }
        return true;
    }
    if (gPcItemCountdown != 0) {
        if (--gPcItemCountdown == 0) {
            const int32_t item = PcItemPick_GetItem();
            PcEvolve_Start(ItemCause(item));
            PcItem_Apply(gPcCurrentEntry, item);
        }
        return true;
    }
    return false;
}

// Input waits until the window is fully open, both header redraw counters have reached zero, the
// list has the focus and the swap effect has ended.
bool TakesInput() {
    const LabPanel* window = Pc_GetWidgetRecord(0);
    return window != nullptr && window->state == kLabPanelOpen && gPcHeaderRedraw[0] == 0 && gPcHeaderRedraw[1] == 0 &&
           gLabShared.screenHasFocus == 1 && gLabSwapFx.framesLeft == 0;
}

}  // namespace

// The range check also covers the firstPick value -1, which means nothing has been picked.
PcListEntry* PcList_EntryAt(int32_t position) {
    return position >= 0 && position < gPcListCount ? gPcList[position] : nullptr;
}

// Returns false with the region popped again if the pool, the screen record or the window record
// cannot be had.
bool PcList_Open() {
    Heap_PushRegion(kRegion);
    HeapPool* pool = Heap_CreatePool(0x20000, 0);
    auto* s = pool != nullptr ? static_cast<PcListScreen*>(Heap_PoolAlloc(pool, sizeof(PcListScreen))) : nullptr;
    if (s == nullptr) {
        Heap_PopRegion(kRegion);
        return false;
    }
    std::memset(s, 0, sizeof *s);
    gPcListScreen = s;
    constexpr uint16_t kSprites[3] = {192, 243, 28};
    for (int i = 0; i < 3; i++) {
        Sprite_LoadFile(kSprites[i]);
        s->sprites[i] = Sprite_Get(kSprites[i], 0);
    }
    // The files must be loaded before the Msg_Get calls below look up the header texts.
    for (int32_t file : {kListFile, 9, 11, 69, 13, 12, kRefusalFile}) {
        Msg_LoadFile(file);
    }
    for (int set = 0; set < kPcColumnSets; set++) {
        for (int col = 0; col < kPcSetColumns; col++) {
            const uint8_t* t = kHeaderTexts[set][col];
            // Set columns start at index 5, after the fixed fields' texts: with seven columns per
            // set, set 2 column 3 is 2 * 7 + 3 + 5 = 22. File number 0 marks a column without a
            // header.
            s->headerTexts[set * kPcSetColumns + col + 5] = t[0] != 0 ? Msg_Get(t[0], t[1]) : nullptr;
        }
    }
    s->headerTexts[1] = Msg_Get(kListFile, 3);
    PcBox_LoadAll(pool);
    PcSearch_Init(pool);
    PcItems_LoadCartridgeItems(pool);
    PcMail_LoadAll(pool);
    PcItems_AllocPockets(pool, &s->pockets[0], &s->pockets[1]);
    if (Pc_AllocWidgetRecords(1) == nullptr) {
        // The screen pointer and the lists refer to memory from the pool, so they are dropped
        // before the region goes.
        gPcListScreen = nullptr;
        Pc_ForgetLists();
        Heap_PopRegion(kRegion);
        return false;
    }
    Pc_OpenWidgetRecord(0, 40, 72, 563, 383, PcSources_OpenFromWindow, PcList_OnClosed, 0);
    gPcScreenStatus = kPcBrowsing;
    s->rowMode = 1;
    s->header = 1;
    std::memcpy(s->widths, kWidths, sizeof kWidths);
    gPcColumnSet = 0;
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    // A non-zero counter here also keeps TakesInput false until it has run down.
    gPcHeaderRedraw[0] = 2;
    gPcHeaderRedraw[1] = 0;
    gPcEvolveCountdown = 0;
    gPcItemCountdown = 0;
    s->firstPick = -1;
    // Widths of one, two and three digits in font 4, measured once here.
    const char* digits[3] = {"9", "99", "999"};
    for (int i = 0; i < 3; i++) {
        s->digitWidths[i] = uint8_t(Text_MeasureString(4, 0, digits[i]));
    }
    const int32_t rate = Video_GetFrameRate();
    // Needs the final gPcListCount, so it comes after the boxes are loaded. The scroll step is
    // scaled to the frame rate to keep the speed: 480 / 60 = 8 per frame, and 480 / 50 = 9.6
    // before rounding.
    LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10,
                         int16_t(LabUi_Round(480.0f / float(rate))), 56, 56, 0x0F0C, kSoundEventLabCursor);
    const uint8_t phase = uint8_t(LabUi_Round(float(rate) * 10.0f / 60.0f));
    // The two pulses share their timing but have 0 and 100 exchanged, so they run opposite to each
    // other.
    LabUi_InitPulse(&s->virusPulse[0], 0, 0, 100, 0, phase, 0, phase);
    LabUi_InitPulse(&s->virusPulse[1], 0, 100, 0, 0, phase, 0, phase);
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    return true;
}

void PcList_Update() {
    PcListScreen* s = gPcListScreen;
    if (s == nullptr) {
        return;
    }
    // StepCountdowns stands first so that countdowns advance even while input is blocked.
    if (!StepCountdowns() && TakesInput()) {
        if (!ScrollerIdle()) {
            LabUi_UpdateScrollList(&gPcListScroll);
        } else {
            const uint16_t pressed = Pressed();
            if (gPcScreenStatus == kPcBrowsing) {
                Browse(pressed);
            } else if (gPcScreenStatus == kPcSecondCreature) {
                if ((pressed & kB) != 0) {
                    Sound_PlayEventEffect(kSoundEventLabBack);
                    // Null instead of a record gives up the exchange.
                    PcItemSwap_Start(nullptr);
                } else if ((pressed & kA) != 0) {
                    PickSecondCreature();
                } else {
                    LabUi_UpdateScrollList(&gPcListScroll);
                }
            } else if (gPcScreenStatus == kPcBagItemPick) {
                PickForItem(pressed);
            }
        }
    }
    // The record is fetched anew because the input handled above may have changed the window.
    if (LabPanel* window = Pc_GetWidgetRecord(0)) {
        LabUi_AnimatePanel(window);
    }
}

// The pointer is cleared before the sub-screen is closed, so a repeated call does nothing and
// PcList_Update returns at once.
void PcList_OnClosed() {
    PcListScreen* s = gPcListScreen;
    gPcListScreen = nullptr;
    if (s != nullptr) {
        Pc_CloseSubScreen(kPcScreenList, kRegion);
    }
}

void PcList_StartClose() {
    Pc_CloseWidgetRecord(0, 2);
}

// Pocket 2 is the second one; any other number gives the first. Null while the list is not open.
void* PcList_GetPocket(int32_t pocket) {
    if (gPcListScreen == nullptr) {
        return nullptr;
    }
    return &gPcListScreen->pockets[pocket == 2 ? 1 : 0];
}

void PcList_Leave() {
    // The order decides the dialog: a party with no healthy creature takes precedence over
    // unwritten box changes. Each dialog gets PcList_StartClose as its callback.
    if (PcParty_HasNoHealthy()) {
        Pc_OpenLeaveSaveDialog(kBoxX, kBoxY, PcList_StartClose);
    } else if (PcBox_AnyChanged(7)) {
        Pc_OpenCartridgeWriteDialog(kBoxX, kBoxY, PcList_StartClose);
    } else {
        Pc_OpenLeaveDialog(kBoxX, kBoxY, PcList_StartClose);
    }
}

void PcList_SetRowMode(bool on) {
    PcListScreen* s = gPcListScreen;
    // Asking for the mode already active does nothing, so the repeat state is reset only on a real
    // change.
    if (s == nullptr || (s->rowMode != 0) == on) {
        return;
    }
    s->rowMode = on ? 1 : 0;
    if (on) {
        LabUi_SetScrollDirections(&gPcListScroll, 0x0F00, 1);
        LabUi_ResetScrollRepeat();
    } else {
        LabUi_SetScrollDirections(&gPcListScroll, 0x0F00, 0);
        Input_RestartDpadRepeat();
    }
}

void PcList_CycleColumnSet(int32_t step) {
    // Adding the number of sets keeps the sum from going negative: from set 0, step -1 gives (0 -
    // 1 + 4) % 4 = 3.
    gPcColumnSet = uint8_t((gPcColumnSet + step + kPcColumnSets) % kPcColumnSets);
    Sound_PlayEventEffect(kSoundEventLabPage);
    if (PcListScreen* s = gPcListScreen) {
        // The new set may have fewer columns. Going from set 1 on field 8 to set 2, whose last
        // field is 4 + 1 = 5, moves the selection to 5.
        const int32_t last = gPcSetColumnCount[gPcColumnSet] + 1;
        if (s->header > last) {
            s->header = int8_t(last);
        }
    }
}

int32_t PcList_GetColumnX(int32_t field) {
    if (field <= 0) {
        return 48;
    }
    if (field == 1) {
        return 78;
    }
    int32_t x = 168;
    // Sums the widths of the columns before the field: in set 0, field 4 starts at 168 + 104 + 64
    // = 336. One field past the last column yields the right edge, 592.
    for (int32_t i = 0; i < field - 2 && i < kPcSetColumns; i++) {
        x += kWidths[gPcColumnSet][i];
    }
    return x;
}

int32_t PcList_GetColumnWidth(int32_t field) {
    if (field <= 0) {
        return 30;
    }
    if (field == 1) {
        return 88;
    }
    // Fields beyond the table have width 0, as do a set's unused columns.
    return field - 2 < kPcSetColumns ? kWidths[gPcColumnSet][field - 2] : 0;
}

void PcList_ClipColumnRange(int32_t* x, int32_t* w) {
    // While a creature is being picked for an item, columns are cut at x 252. In set 0, field 2 at
    // 168 shrinks from 104 to 84, and field 3 at 272 gets width 0.
    if (gPcScreenStatus == kPcBagItemPick && *x + *w > 252) {
        *w = *x < 252 ? 252 - *x : 0;
    }
}

void PcList_ClipRowRange(int32_t row, int32_t* y, int32_t* h) {
    // The visible area runs from 147 to 426 inclusive, 280 pixels or 14 rows of 20. At offset 5,
    // row 0 starts at 142 and is cut to 147-161, height 15, while row 14 shows 422-426, height 5.
    // At offset 0, row 14 starts below the area and gets height 0.
    int32_t top = 147 + row * 20 - gPcListScroll.offset;
    int32_t bottom = top + 19;
    if (top < 147) {
        top = 147;
    }
    if (bottom > 426) {
        bottom = 426;
    }
    *y = top;
    *h = bottom >= top ? bottom - top + 1 : 0;
}
