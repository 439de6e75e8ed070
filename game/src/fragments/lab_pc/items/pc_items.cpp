// PC screen 3: the item arrangement.
#include "fragments/lab_pc/items/pc_items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_pc/model/pc_commit.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/frame/pc_two_pane.h"
#include "fragments/lab_pc/model/pc_item_rules.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/items/pc_item_sort.h"
#include "fragments/lab_pc/frame/pc_leave.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Runs the screen where items are moved and exchanged between two panes, each showing one of four
// item lists. Input goes either to the command bar or to the active pane, and a sub-state says
// whether the player is browsing, placing a moved item, or picking the partner of an exchange.
// Moves and exchanges start an effect whose callback finishes the command, merges stacks and goes
// back to browsing. The quantity chooser and the list menu are scratch-heap panels that take the
// screen's focus and return it in their closed callbacks. The lists must be loaded before a pane
// is given one, because its cursor is sized from the list's count.
PcItemArrange* gPcItemArrange;
PcQuantityChooser* gPcQuantityChooser;
uint32_t gPcQuantityState;
PcItemListMenu* gPcItemListMenu;

namespace {

constexpr uint32_t kRegion = kPcItemArrangeRegion;
static_assert(kPcItemArrangeRegion == HeapTag("ARRI"));
constexpr int32_t kFile = 33;
constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010, kCLeft = 0x0002, kCRight = 0x0001;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int16_t kFirstRowY = 125, kRowHeight = 27;
// These are the values of the shared frame sub-state. In the placing and across states the active
// pane is already the other one, so leaving either state has to flip it back.
constexpr uint32_t kBrowse = 0, kPlace = 1, kPickInList = 2, kPickAcross = 3;
constexpr int32_t kMachineSection = 2;

// The frame's 76 numbers, in the frame's order.
constexpr int16_t kLayout[76] = {
    44,  373, 553, 76,  44,  72,  242, 296, 49,  105, 229, 255, 355, 72,  242, 296, 360, 105, 229,
    255, 52,  108, 223, 17,  52,  340, 223, 17,  363, 108, 223, 17,  363, 340, 223, 17,  289, 72,
    63,  38,  52,  125, 223, 26,  363, 125, 223, 26,  251, 79,  363, 79,  61,  112, 256, 112, 372,
    112, 567, 112, 136, 112, 154, 112, 154, 344, 174, 344, 447, 112, 465, 112, 465, 344, 485, 344,
};

LabCallback g_closed;
// Kept from the confirmation of a move until its finishing callback, which builds the inserted
// entry from this number and the chosen quantity.
uint8_t g_movingItem;

PcItemArrange* S() {
    return gPcItemArrange;
}

const char* Text(int32_t entry) {
    const char* t = Msg_Get(kFile, entry);
    return t != nullptr ? t : "";
}

uint16_t Pressed() {
    return Input_Pressed(0);
}

bool FirstGen() {
    return LabUi_IsFirstGenCart();
}

bool SecondGenBag(int32_t kind) {
    return kind == kPcItemBag && !FirstGen();
}

// A nonzero offset counts as scrolling as well, so a list is at rest only when all three fields
// are zero.
bool Scrolling(const LabScrollList& l) {
    return l.motion != 0 || l.stopRequest != 0 || l.offset != 0;
}

bool NeitherScrolling() {
    return !Scrolling(S()->lists[0]) && !Scrolling(S()->lists[1]);
}

int32_t Count(int32_t pane) {
    return Pc_ItemListCount(S()->kind[pane]);
}

void Notice(int32_t entry) {
    Pc_ShowNotice(Text(entry), &S()->countdown);
}

// With top 3, index 5 is row 2, while index 2 would be row -1 and becomes the off-screen marker.
// The marker lets effects be started for an entry that is not in view.
uint8_t RowOf(int32_t pane, int32_t index) {
    const LabScrollList& l = S()->lists[pane];
    const int32_t row = index - l.top;
    return row >= 0 && row < kPcItemRows ? uint8_t(row) : kPcFxOffScreen;
}

uint8_t CursorRow(int32_t pane) {
    return RowOf(pane, S()->lists[pane].selected);
}

void MakeCursor(int32_t pane) {
    PcItemArrange* s = S();
    // The hold time is scaled to the frame rate so that it lasts equally long in real time: 10
    // frames at 60 per second, 12 at 50.
    const int16_t held = int16_t(LabUi_Round(600.0f / float(Video_GetFrameRate())));
    LabScrollList& l = s->lists[pane];
    LabUi_InitScrollList(&l, uint16_t(Count(pane)), kPcItemRows, kFirstRowY, kRowHeight, 14, held, 32, 32,
                         s->barFocus != 0 ? 12 : 3852, kSoundEventLabCursor);
    LabUi_SetScrollDirections(&l, 3840, s->barFocus == 0 ? 1 : 0);
}

// The section of the entry at a list index of a pane (the second-generation bag's pockets).
int32_t SectionAt(int32_t pane, int32_t index) {
    const uint8_t* e = ItemList_GetEntry(S()->kind[pane], index);
    // The index is checked against the count because an open gap lets the cursor stand one past
    // the last entry. Such a place has no section and gives -1.
    return e != nullptr && index < Count(pane) ? Pc_ItemSection(e[0]) : -1;
}

int32_t SectionStart(int32_t section) {
    // Without loaded lists, or for a section outside 0 to 3 such as the -1 of an empty place, the
    // answer is 0 and the pocket arrays are not touched.
    return gItemLists != nullptr && section >= 0 && section < 4 ? gItemLists->pocket_starts[section] : 0;
}

int32_t SectionCount(int32_t section) {
    return gItemLists != nullptr && section >= 0 && section < 4 ? gItemLists->pocket_counts[section] : 0;
}

void MarkChanged(int32_t kind) {
    if (gItemLists != nullptr && kind >= 0 && kind < 4) {
        gItemLists->changed[kind] = 1;
    }
}

void Pc_CloseItemArrangement() {
    // The pointers are cleared before the callback runs, so a callback that opened a new
    // arrangement would not have its state wiped afterwards.
    gPcItemArrange = nullptr;
    gItemLists = nullptr;
    if (g_closed != nullptr) {
        g_closed();
    }
}

void CycleList(int32_t step) {
    PcItemArrange* s = S();
    const int32_t me = s->active, other = 1 - me;
    int32_t kind = s->kind[me];
    do {
        // Adding 4 keeps the remainder positive when stepping back: from 0 with step -1 the result
        // is 3. The loop steps past the list shown in the other pane, so the two panes never show
        // the same one. With 0 here and 1 opposite, a step forward gives 2.
        kind = (kind + step + 4) % 4;
    } while (kind == s->kind[other]);
    Pc_SetItemPaneList(me, kind);
}

void OpenLeaveDialog() {
    PcItemArrange* s = S();
    Sound_PlayEventEffect(kSoundEventLabBack);
    s->countdown = 2;
    // Only a detected change brings up the dialog that offers to save; otherwise the plain leave
    // question is enough. Both continue into the same closing step.
    if (Pc_DetectChanges(2) != 0) {
        Pc_OpenCartridgeWriteDialog(320, 240, Pc_CloseFrameSubPanes);
    } else {
        Pc_OpenLeaveDialog(320, 240, Pc_CloseFrameSubPanes);
    }
}

void BarInput() {
    PcItemArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        OpenLeaveDialog();
    } else if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(kSoundEventPcCommand);
        if (s->command == kPcItemCommandSort) {
            s->countdown = 2;
            PcItemSort_Open(s->kind[s->active], &s->lists[s->active], s->storageTitle);
        } else if (s->command == kPcItemCommandList) {
            s->countdown = 2;
            Pc_OpenItemListMenu(s->active);
        } else {
            // The remaining commands act on an entry, so focus drops into the list and the command
            // stays set for the browsing step to read when A is pressed there.
            s->barFocus = 0;
            Pc_SetPaneFocus(0, &s->barFocus, &s->lists[0], &s->lists[1]);
            LabUi_ResetScrollRepeat();
        }
    } else {
        LabUi_StepListCursor(&s->command, kPcItemCommands, nullptr);
    }
}

bool ConsoleBoxesFacing() {
    const PcItemArrange* s = S();
    return (s->kind[0] == kPcItemBoxGen2 && s->kind[1] == kPcItemBoxGen1) ||
           (s->kind[0] == kPcItemBoxGen1 && s->kind[1] == kPcItemBoxGen2);
}

// The refusal of a move from the active pane (0 none).
int32_t MoveRefusal() {
    // The result is the number of the notice text to show. The first matching reason wins, so an
    // empty pane is reported before any mismatch between lists and cartridge.
    const PcItemArrange* s = S();
    const int32_t from = s->kind[s->active], to = s->kind[1 - s->active];
    if (Count(s->active) == 0) {
        return 5;
    }
    if (ConsoleBoxesFacing()) {
        return 16;
    }
    // Which box is off limits depends on the cartridge's generation, and each direction has its
    // own text: with a first-generation cartridge, moving into the second-generation box gives 12
    // and moving out of it gives 14.
    if (FirstGen()) {
        if (to == kPcItemBoxGen2) {
            return 12;
        }
        if (from == kPcItemBoxGen2) {
            return 14;
        }
    } else {
        if (to == kPcItemBoxGen1) {
            return 13;
        }
        if (from == kPcItemBoxGen1) {
            return 15;
        }
    }
    return Pc_IsItemBarredFromStorage() ? 9 : 0;
}

int32_t ExchangeAcrossRefusal() {
    const PcItemArrange* s = S();
    const int32_t me = s->active, other = 1 - me;
    if (Count(me) == 0 || Count(other) == 0) {
        return 7;
    }
    // Pockets cannot be mixed, so the other pane must hold at least one item of the same section.
    // Without this check the player could enter the across state and find every choice refused
    // there.
    if (!FirstGen() && (s->kind[0] == kPcItemBag || s->kind[1] == kPcItemBag)) {
        const uint8_t* e = Pc_GetPaneItemEntry(1, me);
        if (e == nullptr || !Pc_ListHasPocket(other, Pc_ItemSection(e[0]))) {
            return 7;
        }
    }
    if (ConsoleBoxesFacing()) {
        return 16;
    }
    if (FirstGen() && (s->kind[0] == kPcItemBoxGen2 || s->kind[1] == kPcItemBoxGen2)) {
        return 12;
    }
    if (!FirstGen() && (s->kind[0] == kPcItemBoxGen1 || s->kind[1] == kPcItemBoxGen1)) {
        return 13;
    }
    return Pc_IsItemBarredFromStorage() ? 9 : 0;
}

void BrowseInput() {
    PcItemArrange* s = S();
    const uint16_t pressed = Pressed();
    const int32_t me = s->active, other = 1 - me;
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        Pc_SetPaneFocus(1, &s->barFocus, &s->lists[0], &s->lists[1]);
        LabUi_ResetScrollRepeat();
        return;
    }
    if ((pressed & kA) == 0) {
        LabUi_UpdateScrollList(&s->lists[me]);
        return;
    }
    switch (s->command) {
        case kPcItemCommandMove: {
            if (const int32_t refusal = MoveRefusal(); refusal != 0) {
                Notice(refusal);
                return;
            }
            const uint8_t* e = Pc_GetPaneItemEntry(1, me);
            // The amount is limited by the room in the destination and by one full stack. The
            // entry exists here because the refusal check has already turned away an empty pane.
            const int32_t room = std::min<int32_t>(ItemList_RoomFor(e[0], e[1], s->kind[other]), kItemListStack);
            if (room <= 0) {
                Notice(8);
            } else if (e[1] == 1) {
                gPcItemTransferQuantity = 1;
                // State 0 tells the placing and confirming steps that there is no chooser panel to
                // close. A single item needs no question about the amount.
                gPcQuantityState = 0;
                Pc_PickItemForMove();
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                Pc_OpenQuantityChooser(me, kFirstRowY + kRowHeight * CursorRow(me), room, Pc_PickItemForMove);
            }
            break;
        }
        case kPcItemCommandExchangeIn: {
            // Only the second-generation bag is divided, so section -1 stands for an undivided
            // list. Within the bag the pocket itself needs two entries, because an exchange may
            // not leave it.
            const bool bag = SecondGenBag(s->kind[me]);
            const int32_t section = bag ? SectionAt(me, s->lists[me].selected) : -1;
            if (bag && section == kMachineSection) {
                Notice(10);
            } else if (Count(me) < 2 || (bag && SectionCount(section) < 2)) {
                Notice(6);
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                gPcFrameSubState = kPickInList;
                // The list index is kept, not the screen row, so the mark stays right while the
                // list scrolls to the second entry.
                s->picked = s->lists[me].selected;
            }
            break;
        }
        case kPcItemCommandExchangeAcross: {
            if (const int32_t refusal = ExchangeAcrossRefusal(); refusal != 0) {
                Notice(refusal);
                return;
            }
            const uint8_t* picked = Pc_GetPaneItemEntry(1, me);
            gPcFrameSubState = kPickAcross;
            // From here until the exchange finishes or is cancelled, the active pane is the one
            // where the partner is chosen.
            s->active = uint8_t(other);
            if (SecondGenBag(s->kind[other])) {
                const int32_t wanted = Pc_ItemSection(picked[0]);
                // The cursor is moved only when it is outside the needed pocket, so a place
                // already chosen in the right pocket is kept.
                if (SectionAt(other, s->lists[other].selected) != wanted) {
                    Pc_JumpToPocketStart(other, wanted);
                }
            }
            Sound_PlayEventEffect(kSoundEventLabConfirm);
            break;
        }
        default:
            break;
    }
}

void PlaceInput() {
    PcItemArrange* s = S();
    const uint16_t pressed = Pressed();
    const int32_t me = s->active;
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        // Closing the gap also puts the destination's cursor and top back where they were before
        // the move began.
        Pc_SetItemGap(me, false);
        s->active = uint8_t(1 - me);
        gPcFrameSubState = kBrowse;
        // State 2 means the amount was confirmed but its panel is still up. The screen gives up
        // its focus until the chooser's closed callback returns it, so it takes no input while the
        // panel goes away.
        if (gPcQuantityState == 2) {
            Pc_CloseQuantityChooser();
            gLabShared.screenHasFocus = 0;
        }
    } else if ((pressed & kA) != 0) {
        const int32_t at = s->lists[me].selected;
        if (SecondGenBag(s->kind[me]) && (at < s->firstAllowed || at > s->lastAllowed)) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        Pc_ConfirmItemMove();
    } else {
        LabUi_UpdateScrollList(&s->lists[me]);
    }
}

void PickInListInput() {
    PcItemArrange* s = S();
    const uint16_t pressed = Pressed();
    const int32_t me = s->active;
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        gPcFrameSubState = kBrowse;
    } else if ((pressed & kA) != 0) {
        const int32_t at = s->lists[me].selected;
        // An entry cannot be exchanged with itself, and in the second-generation bag both entries
        // must share a section. The refusal leaves the state alone, so the player can go on
        // choosing.
        if (at == s->picked ||
            (SecondGenBag(s->kind[me]) && SectionAt(me, at) != SectionAt(me, s->picked))) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        Sound_PlayEventEffect(kSoundEventPcAct);
        Sound_PlayEventEffect(kSoundEventPcMark);
        MarkChanged(s->kind[me]);
        PcFx_StartItemReorder(Pc_GetPaneItemEntry(3, me), Pc_GetPaneItemEntry(1, me), RowOf(me, s->picked),
                              CursorRow(me), uint8_t(me));
    } else {
        LabUi_UpdateScrollList(&s->lists[me]);
    }
}

void PickAcrossInput() {
    PcItemArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        s->active = uint8_t(1 - s->active);
        gPcFrameSubState = kBrowse;
    } else if ((pressed & kA) != 0) {
        // The same test ran before the active pane was switched and covered the first item. Here
        // it looks the other way and covers the partner, which would travel into the first pane.
        if (Pc_IsItemBarredFromStorage()) {
            Notice(9);
            return;
        }
        uint8_t* a = Pc_GetPaneItemEntry(1, 0);
        uint8_t* b = Pc_GetPaneItemEntry(1, 1);
        if (a == nullptr || b == nullptr) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        // The cursor can leave the pocket it was sent to, so the sections are compared again at
        // the moment of choosing.
        if ((SecondGenBag(s->kind[0]) || SecondGenBag(s->kind[1])) && Pc_ItemSection(a[0]) != Pc_ItemSection(b[0])) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        if (Pc_WouldMachineOverflow()) {
            Notice(11);
            return;
        }
        // Both lists are marked only after the last refusal, so a turned-down exchange does not
        // count as a change.
        MarkChanged(s->kind[0]);
        MarkChanged(s->kind[1]);
        Sound_PlayEventEffect(kSoundEventPcAct);
        Sound_PlayEventEffect(kSoundEventPcMark);
        PcFx_StartItemExchange(a, b, CursorRow(0), CursorRow(1), Pc_FinishItemCommand);
    } else {
        LabUi_UpdateScrollList(&s->lists[s->active]);
    }
}

// ---- The quantity chooser ----

void ChooserUpdate() {
    PcQuantityChooser* c = gPcQuantityChooser;
    if (c == nullptr || gPcQuantityState != 1) {
        return;
    }
    const InputPad& pad = Input_ReadPad(0);
    if ((pad.pressed & kA) != 0) {
        // The panel stays open in state 2 while the player picks the destination, and the state
        // check above keeps it from reading input meanwhile. The amount and the focus are set
        // first because the continuation may go straight on to confirm the move.
        gPcQuantityState = 2;
        gPcItemTransferQuantity = uint8_t(c->value);
        gLabShared.screenHasFocus = 1;
        if (c->continuation != nullptr) {
            c->continuation();
        }
        return;
    }
    if ((pad.pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        // The screen's focus is not returned here but in the closed callback, which also frees the
        // record.
        gPcQuantityState = 0;
        LabUi_ClosePanel(c->panel->index, 0);
        return;
    }
    if ((pad.pressed & kLeft) != 0 && c->digit == 1) {
        c->digit = 0;
        Sound_PlayEventEffect(kSoundEventLabCursor);
        LabUi_ResetPadRepeat();
    } else if ((pad.pressed & kRight) != 0 && c->digit == 0) {
        c->digit = 1;
        Sound_PlayEventEffect(kSoundEventLabCursor);
        LabUi_ResetPadRepeat();
    }
    // While left or right is held, up and down are ignored, so a diagonal press cannot change the
    // digit and the value together.
    const bool sideways = (pad.held & (kLeft | kRight)) != 0;
    const uint16_t direction = sideways ? 0 : LabUi_ReadPadDirection();
    const int32_t step = c->digit == 1 ? 1 : 10;
    int32_t value = c->value;
    if (direction == kUp) {
        // A step stops at the limit first and wraps only from there. With maximum 99 and the tens
        // digit chosen, 95 goes up to 99 and the next press gives 1; going down, 5 stops at 1 and
        // then wraps to 99.
        value = value == c->maximum ? 1 : std::min<int32_t>(value + step, c->maximum);
    } else if (direction == kDown) {
        value = value == 1 ? c->maximum : std::max<int32_t>(value - step, 1);
    }
    if (value != c->value) {
        c->value = int16_t(value);
        Sound_PlayEventEffect(kSoundEventLabCursor);
    }
    // The sum wraps at 16 bits, so adding 0x2000 comes round after eight frames. Holding up or
    // down keeps it at zero.
    c->wobble = (pad.held & (kUp | kDown)) != 0 ? 0 : uint16_t(c->wobble + 0x2000);
}

void ChooserOpened() {}

void ChooserClosed() {
    if (gPcQuantityChooser != nullptr) {
        Heap_FreeScratch(gPcQuantityChooser);
        gPcQuantityChooser = nullptr;
    }
    gPcQuantityState = 0;
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    // This is where the screen gets its focus back on every way of closing the chooser, whether by
    // B, by cancelling the placement or by a confirmed move.
    gLabShared.screenHasFocus = 1;
}

// ---- The list menu ----

void ListMenuClose() {
    PcItemListMenu* m = gPcItemListMenu;
    LabUi_ClosePanel(m->panel->index, 0);
    // The screen is shown again as soon as closing starts, but its focus waits for the closed
    // callback.
    gLabShared.screenVisible = 1;
    if (S() != nullptr) {
        S()->listMenuOpen = 0;
    }
}

void ListMenuUpdate() {
    PcItemListMenu* m = gPcItemListMenu;
    if (m == nullptr || m->panel->state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Pressed();
    if ((pressed & kA) != 0) {
        // The rows of the two lists already on screen are disabled, which keeps the panes on
        // different lists.
        if (m->disabled[m->menu.cursor] != 0) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        Sound_PlayEventEffect(kSoundEventLabConfirm);
        // The row number is used directly as the list kind, so the menu's entries must stay in the
        // order of the kinds.
        Pc_SetItemPaneList(m->pane, m->menu.cursor);
        ListMenuClose();
    } else if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        ListMenuClose();
    } else {
        LabUi_StepListCursor(&m->menu.cursor, 4, &m->disabledSet);
    }
}

void ListMenuClosed() {
    if (gPcItemListMenu != nullptr) {
        Heap_FreeScratch(gPcItemListMenu);
        gPcItemListMenu = nullptr;
    }
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

}  // namespace

int32_t Pc_ItemListCount(int32_t kind) {
    return ItemList_GetCount(kind);
}

int32_t Pc_ItemListShownCapacity(int32_t kind) {
    switch (kind) {
        case kPcItemBag: return FirstGen() ? 20 : 0;
        case kPcItemStorage: return 50;
        default: return 250;
    }
}

int32_t Pc_ItemSection(int32_t item) {
    // First-generation lists are not divided and put every item in section 0.
    return FirstGen() ? 0 : ItemList_PocketIndex(Item_GetPocket(item));
}

void Pc_SetItemPaneList(int32_t pane, int32_t kind) {
    PcItemArrange* s = S();
    if (s == nullptr || kind < 0 || kind > 3) {
        return;
    }
    // The kind is stored first because the new cursor takes its count from it. Any gap is dropped,
    // since the saved position belongs to the previous list.
    s->kind[pane] = kind;
    s->gap[pane] = 0;
    MakeCursor(pane);
}

uint8_t* Pc_GetPaneItemEntry(int32_t which, int32_t pane) {
    const PcItemArrange* s = S();
    const LabScrollList& l = s->lists[pane];
    // The selector is 0 for the top entry, 1 for the one under the cursor, and any other value for
    // the picked one. An index outside the list gives null, which also covers an open gap at the
    // end.
    const int32_t index = which == 0 ? l.top : which == 1 ? l.selected : s->picked;
    return index >= 0 && index < Count(pane) ? ItemList_GetEntry(s->kind[pane], index) : nullptr;
}

void Pc_SetItemGap(int32_t pane, bool on) {
    PcItemArrange* s = S();
    LabScrollList& l = s->lists[pane];
    // Asking for the state the pane is already in does nothing. Opening twice would otherwise
    // overwrite the saved position with the shifted one.
    if (on == (s->gap[pane] != 0)) {
        return;
    }
    s->gap[pane] = on ? 1 : 0;
    const int32_t count = Count(pane);
    if (on) {
        s->gapTop[pane] = l.top;
        s->gapSelected[pane] = l.selected;
    }
    LabUi_SetScrollCount(&l, uint16_t(count + (on ? 1 : 0)), kPcItemRows);
    if (on && count > 0) {
        // The cursor goes to the place just below the old selection: with top 0 and selected 3 it
        // moves to 4. If that would fall past the last visible row, the top moves down by one as
        // well.
        const int16_t selected = int16_t(s->gapSelected[pane] + 1);
        const int16_t top =
            selected - s->gapTop[pane] >= kPcItemRows ? int16_t(s->gapTop[pane] + 1) : s->gapTop[pane];
        LabUi_SetScrollPosition(&l, top, selected);
    } else if (!on) {
        // The saved position is restored only after the count has been lowered, so the list has
        // its real length again by then.
        LabUi_SetScrollPosition(&l, s->gapTop[pane], s->gapSelected[pane]);
    }
}

void Pc_JumpToPocketStart(int32_t pane, int32_t pocket) {
    LabScrollList& l = S()->lists[pane];
    const int16_t at = int16_t(SectionStart(pocket));
    // The pocket's start goes to the top row unless too few entries follow it; then the top stops
    // at the last full page. A list shorter than the page keeps top 0.
    const int16_t top = int16_t(std::clamp<int32_t>(at, 0, std::max<int32_t>(0, l.count - l.rows)));
    LabUi_SetScrollPosition(&l, top, at);
}

void Pc_JumpToMachineSlot(int32_t pane, int32_t item) {
    LabScrollList& l = S()->lists[pane];
    const int16_t at = int16_t(ItemList_FindMachineSlot(item));
    // Four rows are left above the slot where possible: slot 10 gives top 6, while slot 2 gives
    // top 0.
    const int16_t top = int16_t(std::clamp<int32_t>(at - 4, 0, std::max<int32_t>(0, l.count - l.rows)));
    LabUi_SetScrollPosition(&l, top, at);
}

void Pc_PickItemForMove() {
    PcItemArrange* s = S();
    const int32_t source = s->active, dest = 1 - source;
    const uint8_t* e = Pc_GetPaneItemEntry(1, source);
    gPcFrameSubState = kPlace;
    s->active = uint8_t(dest);
    // The gap opens before the pocket checks below, as these move the cursor and the saved
    // position has to be the one from before the move.
    Pc_SetItemGap(dest, true);
    if (e != nullptr && SecondGenBag(s->kind[dest])) {
        const int32_t section = Pc_ItemSection(e[0]);
        s->firstAllowed = int16_t(SectionStart(section));
        // The last allowed place is one past the pocket's last entry, because an item may also be
        // inserted after it. A pocket starting at 5 with 3 entries allows 5 to 8.
        s->lastAllowed = int16_t(SectionStart(section) + SectionCount(section));
        if (section == kMachineSection) {
            // In this section the player does not choose the place. The slot is looked up from the
            // item number and the move is confirmed at once, without waiting for another press.
            Pc_JumpToMachineSlot(dest, e[0]);
            Pc_ConfirmItemMove();
            return;
        }
        if (SectionAt(dest, s->lists[dest].selected) != section) {
            Pc_JumpToPocketStart(dest, section);
        }
    }
    Sound_PlayEventEffect(kSoundEventLabConfirm);
}

void Pc_ConfirmItemMove() {
    PcItemArrange* s = S();
    const int32_t dest = s->active, source = 1 - dest;
    uint8_t* e = Pc_GetPaneItemEntry(1, source);
    if (e == nullptr) {
        return;
    }
    // The item number is noted now because the finishing callback does not read the source entry
    // again.
    g_movingItem = e[0];
    uint8_t quantity[2] = {};
    // The array is indexed by pane and holds the stack's full quantity on the source side and 0 on
    // the other, as the effect takes its numbers in pane order.
    quantity[source] = e[1];
    MarkChanged(s->kind[0]);
    MarkChanged(s->kind[1]);
    Sound_PlayEventEffect(kSoundEventPcAct);
    Sound_PlayEventEffect(kSoundEventPcMark);
    PcFx_StartItemTransfer(e, CursorRow(0), CursorRow(1), uint8_t(source), quantity[0], quantity[1],
                           Pc_FinishItemCommand);
    // A chooser left open since the amount was confirmed is closed with the move. For a single
    // item the state is 0 and there is no panel.
    if (gPcQuantityState == 2) {
        Pc_CloseQuantityChooser();
        gPcQuantityState = 0;
    }
}

void Pc_FinishItemCommand() {
    PcItemArrange* s = S();
    Sound_PlayEventEffect(kSoundEventPcActDone);
    // Only a move inserts an entry here. After an exchange this branch is skipped and just the
    // merging and cursor work below remains.
    if (gPcFrameSubState == kPlace) {
        const int32_t dest = s->active, source = 1 - dest;
        const uint8_t entry[2] = {g_movingItem, gPcItemTransferQuantity};
        ItemList_InsertEntry(s->kind[dest], entry, s->lists[dest].selected);
        // The flag is cleared directly, since closing the gap the usual way would put the cursor
        // back on its old place and not on the inserted item. The loop below sets the count anew.
        s->gap[dest] = 0;
        // A whole stack that moved leaves an empty entry behind.
        ItemList_RemoveEmpty(s->kind[source]);
    }
    for (int32_t pane = 0; pane < 2; pane++) {
        LabScrollList& l = s->lists[pane];
        // Merging can shorten a list, so the count is taken after it and the cursor is settled
        // last. Both panes are handled because a command can change either one.
        Pc_MergeItemStacks(s->kind[pane], l.selected);
        LabUi_SetScrollCount(&l, uint16_t(Count(pane)), kPcItemRows);
        LabUi_SettleScrollList(&l);
    }
    LabUi_ResetScrollRepeat();
    gPcFrameSubState = kBrowse;
    // A move or an exchange across ran with the other pane active, so the flip brings the cursor
    // back to the pane where the command began.
    s->active = uint8_t(1 - s->active);
}

bool Pc_IsItemBarredFromStorage() {
    const PcItemArrange* s = S();
    // Only the two box kinds refuse such items, so moves between the bag and the storage pass. An
    // empty place under the cursor is not barred.
    const int32_t other = s->kind[1 - s->active];
    if (other != kPcItemBoxGen2 && other != kPcItemBoxGen1) {
        return false;
    }
    const uint8_t* e = Pc_GetPaneItemEntry(1, s->active);
    return e != nullptr && Pc_ItemHasClass(e, kPcItemKey);
}

bool Pc_ListHasPocket(int32_t pane, int32_t pocket) {
    for (int32_t i = 0, n = Count(pane); i < n; i++) {
        if (SectionAt(pane, i) == pocket) {
            return true;
        }
    }
    return false;
}

int32_t Pc_GetBagMachineCount(int32_t item, int32_t pane) {
    const int32_t start = SectionStart(kMachineSection), end = start + SectionCount(kMachineSection);
    // The second bound guards against a pocket range that reaches past the pane's count. An item
    // that is not found counts as 0.
    for (int32_t i = start; i < end && i < Count(pane); i++) {
        const uint8_t* e = ItemList_GetEntry(S()->kind[pane], i);
        if (e != nullptr && e[0] == item) {
            return e[1];
        }
    }
    return 0;
}

bool Pc_WouldMachineOverflow() {
    const PcItemArrange* s = S();
    if (FirstGen()) {
        return false;
    }
    for (int32_t bag = 0; bag < 2; bag++) {
        if (s->kind[bag] != kPcItemBag) {
            continue;
        }
        const uint8_t* incoming = Pc_GetPaneItemEntry(1, 1 - bag);
        const uint8_t* replaced = Pc_GetPaneItemEntry(1, bag);
        // The incoming quantity joins what the bag already holds, and the sum must stay below 100:
        // 40 onto 59 makes 99 and passes, 41 makes 100 and is refused. If the entry given away is
        // the same item, the exchange replaces that stack and the sum does not apply.
        if (incoming != nullptr && replaced != nullptr && Pc_ItemSection(incoming[0]) == kMachineSection &&
            incoming[0] != replaced[0] && incoming[1] + Pc_GetBagMachineCount(incoming[0], bag) >= 100) {
            return true;
        }
    }
    return false;
}

int32_t Pc_GetCursorPocketSection() {
    const PcItemArrange* s = S();
    const int32_t me = s->active;
    const LabScrollList& l = s->lists[me];
    int32_t at = l.selected;
    if (s->gap[me] != 0) {
        // While placing inside the allowed range, the answer is the section of the item being
        // moved, read from the other pane. The gap itself has no entry to ask.
        if (gPcFrameSubState == kPlace && at >= s->firstAllowed && at <= s->lastAllowed) {
            return SectionAt(1 - me, s->lists[1 - me].selected);
        }
        // A cursor standing past the last entry steps back by one to reach a real entry.
        if (at - l.top == kPcItemRows - 1 || at >= Count(me)) {
            at--;
        }
    }
    // An empty list would give -1, so the result is raised to 0 and callers can rely on a section
    // that is never negative.
    return std::max<int32_t>(SectionAt(me, at), 0);
}

bool Pc_OpenQuantityChooser(int32_t pane, int32_t cursorY, int32_t maximum, LabCallback continuation) {
    auto* c = static_cast<PcQuantityChooser*>(Heap_AllocScratch(sizeof(PcQuantityChooser)));
    if (c == nullptr) {
        return false;
    }
    std::memset(c, 0, sizeof *c);
    const int32_t w9 = Text_MeasureString(8, 1, "9"), wt = Text_MeasureString(8, 1, Text(30));
    const int32_t content = 2 * w9 + wt;
    const uint16_t w = uint16_t(content + 31), h = 61;
    // The box grows to the left as the text gets wider, because the content's width is taken off x
    // and added to w. In the left pane a content of 60 gives x 195 and width 91, and the right
    // edge stays at 286.
    int16_t x = int16_t((pane == 1 ? 566 : 255) - content);
    int16_t y = int16_t(cursorY + 27);
    if (cursorY > 260) {
        y = int16_t(cursorY - 2);
        LabUi_ApplyAnchor(6, w, h, &x, &y);
    }
    const uint8_t slot = LabUi_OpenPanel(nullptr, 3, x, y, 0, 1, 220, 220, 180, ChooserUpdate, Pc_DrawQuantityChooser,
                                         ChooserOpened, ChooserClosed, 2, 0);
    if (slot >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(c);
        return false;
    }
    // The panel was opened without content to measure, so its size is written in afterwards.
    gLabPanels[slot].w = w;
    gLabPanels[slot].h = h;
    c->panel = &gLabPanels[slot];
    c->textX = int16_t(x + 13);
    // One pixel is left between the label and the tens digit, and another between the two digits.
    // The 2 in the next line is the sum of both.
    c->tensX = int16_t(c->textX + wt + 1);
    c->unitsX = int16_t(c->textX + wt + w9 + 2);
    // The limit is kept between 1 and a full stack, so the stepping code always has a valid value
    // to wrap to. The chooser starts at the maximum, which makes a plain A move as much as fits.
    c->maximum = uint8_t(std::clamp(maximum, 1, int32_t(kItemListStack)));
    c->value = c->maximum;
    c->digit = 1;
    c->continuation = continuation;
    gPcQuantityChooser = c;
    gPcQuantityState = 1;
    gLabShared.screenHasFocus = 0;
    return true;
}

void Pc_CloseQuantityChooser() {
    if (gPcQuantityChooser != nullptr) {
        LabUi_ClosePanel(gPcQuantityChooser->panel->index, 0);
    }
}

bool Pc_OpenItemListMenu(int32_t pane) {
    PcItemArrange* s = S();
    auto* m = static_cast<PcItemListMenu*>(Heap_AllocScratch(sizeof(PcItemListMenu)));
    if (m == nullptr) {
        return false;
    }
    std::memset(m, 0, sizeof *m);
    m->pane = uint8_t(pane);
    m->entries[0] = Text(FirstGen() ? 17 : 18);
    m->entries[1] = s->storageTitle;
    m->entries[2] = Text(20);
    m->entries[3] = Text(21);
    // The kinds serve as row numbers here, matching the order of the entries above.
    m->disabled[s->kind[0]] = 1;
    m->disabled[s->kind[1]] = 1;
    // The set and the menu point into this same record, so it has to live until the panel has
    // closed; the closed callback frees it.
    m->disabledSet = {1, m->disabled};
    LabUi_InitMenu(&m->menu, 0, m->entries, 4, 8, 1, 6, 15, 18, 13, 16, 0, 0, &m->disabledSet);
    const uint8_t slot = LabUi_OpenPanel(&m->menu, kLabMenu, int16_t(pane == 1 ? 474 : 163), 104, 0, 1, 220, 220, 180,
                                         ListMenuUpdate, LabUi_Nop, LabUi_Nop, ListMenuClosed, 0, 0);
    if (slot >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(m);
        return false;
    }
    m->panel = &gLabPanels[slot];
    gPcItemListMenu = m;
    s->listMenuOpen = 1;
    gLabShared.screenVisible = 0;
    gLabShared.screenHasFocus = 0;
    return true;
}

bool Pc_OpenItemArrangement(LabCallback closed) {
    g_closed = closed;
    // Each failing path below pops this region again before returning false, so the caller gets
    // the heap back as it was.
    Heap_PushRegion(kRegion);
    HeapPool* pool = Heap_CreatePool(81920, 0);
    auto* s = pool != nullptr ? static_cast<PcItemArrange*>(Heap_PoolAlloc(pool, sizeof(PcItemArrange))) : nullptr;
    if (s == nullptr) {
        std::fprintf(stderr, "[lab] the item arrangement has no room; back to the menu\n");
        Heap_PopRegion(kRegion);
        return false;
    }
    std::memset(s, 0, sizeof *s);
    gPcItemArrange = s;
    for (int32_t file : {33, 9, 11}) {
        Msg_LoadFile(file);
    }
    Sprite_LoadFile(28);
    s->tabFile = func_800606F4(gLabShared.port) != 0 ? 20 : 19;
    Sprite_LoadFile(s->tabFile);
    // The lists have to be in place before the panes are set up, because each pane's cursor asks
    // for its list's count.
    if (ItemList_Load(pool) == nullptr) {
        std::fprintf(stderr, "[lab] the item arrangement has no room; back to the menu\n");
        gPcItemArrange = nullptr;
        Heap_PopRegion(kRegion);
        return false;
    }
    s->active = 0;
    // The bar focus is set before the panes as well, since building a cursor reads it to choose
    // the buttons and directions the list follows.
    s->barFocus = 1;
    s->command = 0;
    Pc_SetItemPaneList(0, kPcItemBag);
    Pc_SetItemPaneList(1, kPcItemStorage);
    gPcFrameSubState = kBrowse;
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    gPcQuantityState = 0;
    PcFrameLayout layout;
    // The table is copied over the layout byte for byte, so its numbers must keep the order and
    // the 16-bit size of the structure's fields.
    std::memcpy(&layout, kLayout, sizeof layout);
    if (!Pc_OpenTwoPaneFrame(layout, kPcItemCommands, 34, Pc_CloseItemArrangement)) {
        std::fprintf(stderr, "[lab] the item arrangement has no room; back to the menu\n");
        gPcItemArrange = nullptr;
        // The lists were loaded by this point, so this failure has to drop them too, which the
        // earlier ones did not need.
        Pc_ForgetLists();
        Heap_PopRegion(kRegion);
        return false;
    }
    // The string variable is filled before the storage title is formatted, so that the title can
    // take the name from it.
    Msg_SetStringVar(21, gLabShared.trainerName);
    Msg_Format(s->storageTitle, sizeof s->storageTitle, kFile, 19);
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    return true;
}

void Pc_RunItemArrangement() {
    // The table is built once and holds plain function pointers. The lambda captures nothing, so
    // it can be one of them, and it reads the screen's state through the globals like the other
    // steps.
    static const PcTwoPaneSteps kSteps = {
        kBrowse, Pressed, NeitherScrolling, CycleList, BarInput, [](uint32_t sub_state) {
            switch (sub_state) {
                case kPlace: PlaceInput(); break;
                case kPickInList: PickInListInput(); break;
                case kPickAcross: PickAcrossInput(); break;
                // Browsing is the fallback, so a sub-state without a handler of its own still lets
                // the player move and press B.
                default: BrowseInput(); break;
            }
        }};
    Pc_RunTwoPaneFrame(S(), false, kSteps);
}
