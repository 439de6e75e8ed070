// The mail screen's set-up, input, gaps and the finish of its exchange effects.
#include "fragments/lab_pc/mail/pc_mail.h"

#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_leave.h"
#include "fragments/lab_pc/frame/pc_two_list.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Runs a screen of two scrolling mailboxes and a command menu as a small state machine.
// PcMail_Update hands the pressed buttons to the menu or to the current mailbox; a chosen command
// may move gPcMailState into a placing or choosing state, where A starts an exchange effect. When
// a letter is moved, taken, given or put away, the mailboxes change as the effect ends in
// PcMail_EffectDone, which acts on the command still selected and returns to browsing. Dialogs and
// notices hold input back through the screen's busy counter. PcMail_Open has to succeed first,
// because the rest works on the record it allocates.
PcMailScreen* gPcMailScreen;
uint32_t gPcMailState;
// Set while a letter is being offered to a creature, so that PcMail_IsMarkedRow marks its row
// although the state is still browsing. PcMail_Open and PcMail_EffectDone clear it.
uint32_t gPcMailGivePending;
uint8_t gPcMailKindItems[10];
uint8_t gPcMailKindPictures[2][10];
uint8_t gPcMailKindColors[10][2][3];

namespace {

constexpr uint32_t kRegion = HeapTag("MAIL");
constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kPad = 0x0F00;
constexpr int32_t kMailFile = 35;
// Turns a side into an index of gPcMailLists. PcMail_List reads through it and PcMail_EffectDone
// inserts through it, so both have to use the same order.
constexpr int32_t kMailboxList[2] = {kPcCartMailbox, kPcConsoleMailbox};

// The two-list frame's layout: window and list rectangles, the titles, eight unused points, the
// scroll arrows of both lists.
constexpr int16_t kLayout[] = {
    44, 319, 553, 130, 44, 72, 242, 242, 49, 105, 229, 201, 355, 72, 242, 242, 360, 105, 229, 201,
    52, 108, 223, 17, 52, 286, 223, 17, 363, 108, 223, 17, 363, 286, 223, 17, 289, 72, 63, 38,
    52, 125, 223, 26, 363, 125, 223, 26, 251, 79, 363, 79, -1, -1, -1, -1, -1, -1, -1, -1,
    136, 112, 154, 112, 154, 290, 174, 290, 447, 112, 465, 112, 465, 290, 485, 290,
};

PcMailScreen* S() {
    return gPcMailScreen;
}

uint16_t Pressed() {
    return Input_Pressed(0);
}

// Both lists have to be at rest, not just the current one, because a move or an exchange reads the
// selected position of either side.
bool Idle() {
    for (const LabScrollList& l : S()->lists) {
        if (l.motion != 0 || l.stopRequest != 0 || l.offset != 0) {
            return false;
        }
    }
    return true;
}

int32_t Count(int32_t side) {
    const PcMailList* m = PcMail_List(side);
    return m != nullptr ? m->count : 0;
}

// A mailbox without records counts as full, so a move to it is refused before it starts. An open
// gap is not counted: 9 letters of 10 with a gap still leave room.
bool Full(int32_t side) {
    const PcMailList* m = PcMail_List(side);
    return m == nullptr || m->count >= m->capacity;
}

LabScrollList& Scroller(int32_t side) {
    return S()->lists[side];
}

// The row on screen of a list position of the current side, 255 when it is not among the six.
uint8_t RowOf(const LabScrollList& l, int32_t position) {
    // With top 3, position 5 is row 2, while position 9 would be row 6 and so counts as off
    // screen, as does a position above top.
    const int32_t row = position - l.top;
    return row >= 0 && row < kPcMailRows ? uint8_t(row) : kPcFxOffScreen;
}

void SwitchSides() {
    S()->side = uint8_t(1 - S()->side);
}

void SetMenuMode(bool on) {
    PcTwoList_SetMenuMode(on ? 1 : 0, &S()->menuMode, &S()->lists[0], &S()->lists[1]);
}

// The busy count is set after the notice opens. PcMail_Update then takes no input until
// PcMail_Draw has counted it down, which it does only while no panel is open.
void Refuse(int32_t entry) {
    Sound_PlayEventEffect(kSoundEventLabRefused);
    PcTwoList_ShowRefusal(Msg_Get(kMailFile, entry), &S()->busy);
    S()->busy = 2;
}

// Handed to both leave dialogs as their callback, so B in the menu does not close the windows
// itself.
void CloseScreen() {
    Pc_CloseWidgetRecord(2, 2);
    Pc_CloseWidgetRecord(3, 2);
}

// B is tested before A, so pressing both leaves. On a frame with neither, the current mailbox's
// scroller and the command cursor are both stepped.
void MenuInput(uint16_t pressed) {
    PcMailScreen* s = S();
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        s->busy = 2;
        if (PcBox_AnyChanged(7)) {
            Pc_OpenCartridgeWriteDialog(320, 240, CloseScreen);
        } else {
            Pc_OpenLeaveDialog(320, 240, CloseScreen);
        }
        return;
    }
    if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(kSoundEventPcCommand);
        // Taking and writing start in a dialog, straight from the menu. The other commands need a
        // row first, so they only pass the cursor to the mailbox, where the next A reaches
        // BrowseCommand.
        if (s->command == kPcMailTake || s->command == kPcMailWrite) {
            s->busy = 2;
            PcItemDialog_Open(s->command == kPcMailTake ? 5 : 3);
        } else {
            SetMenuMode(false);
            LabUi_ResetScrollRepeat();
        }
        return;
    }
    LabUi_UpdateScrollList(&Scroller(s->side));
    LabUi_StepListCursor(&s->command, kPcMailCommands, nullptr);
}

// Checks that the command can be done before any state changes, so a refusal leaves the side, the
// gap and gPcMailState as they were.
void BrowseCommand() {
    PcMailScreen* s = S();
    const int32_t side = s->side;
    switch (s->command) {
        case kPcMailMove:
            if (Count(side) == 0) {
                Refuse(10);
            } else if (Full(1 - side)) {
                Refuse(11);
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                gPcMailState = kPcMailPlaceMoved;
                // From here s->side is the destination, while the local side still names the
                // source. The gap therefore opens in the mailbox that receives the letter.
                SwitchSides();
                PcMail_SetGap(s->side, true);
            }
            break;
        case kPcMailReorder:
            // With fewer than two letters there is no other row to choose.
            if (Count(side) < 2) {
                Refuse(12);
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                gPcMailState = kPcMailPlaceReordered;
                // The picked position is kept apart because the selection goes on moving to choose
                // the target row.
                s->picked = Scroller(side).selected;
            }
            break;
        case kPcMailExchange:
            // Both sides need a letter, but no room is checked: a one-for-one exchange leaves both
            // counts as they were.
            if (Count(0) == 0 || Count(1) == 0) {
                Refuse(13);
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                gPcMailState = kPcMailChooseExchange;
                SwitchSides();
            }
            break;
        case kPcMailGive:
            if (Count(side) == 0) {
                Refuse(15);
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                s->busy = 2;
                // The letter stays in its mailbox while the creature is picked.
                // PcMail_AfterCreaturePick then starts effect 18, and the hand-over happens in
                // PcMail_EffectDone.
                gPcMailGivePending = 1;
                PcItemPick_SetItem(PcMail_GetMail(1, side)->item);
                PcItemDialog_Open(4);
            }
            break;
        case kPcMailPutAway:
            if (Count(side) == 0) {
                Refuse(14);
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                s->busy = 2;
                PcItem_PutAwayMenu(PcMail_GetMail(1, side)->item);
            }
            break;
        default: break;
    }
}

// A and B count only while both lists are at rest. A handled button returns before the scroller
// step at the end, so the selection does not move in the frame that uses it.
void MailboxInput(uint16_t pressed) {
    PcMailScreen* s = S();
    const bool idle = Idle();
    const bool a = idle && (pressed & kA) != 0, b = idle && (pressed & kB) != 0;
    switch (gPcMailState) {
        case kPcMailBrowsing:
            if (b) {
                Sound_PlayEventEffect(kSoundEventLabBack);
                SetMenuMode(true);
                Input_RestartDpadRepeat();
                return;
            }
            if (a) {
                BrowseCommand();
                return;
            }
            break;
        case kPcMailPlaceMoved:
            if (b) {
                Sound_PlayEventEffect(kSoundEventLabBack);
                // The gap closes before the sides switch because s->side still names the receiving
                // mailbox. The letter has not left its own mailbox yet, so nothing has to be put
                // back.
                PcMail_SetGap(s->side, false);
                SwitchSides();
                gPcMailState = kPcMailBrowsing;
                return;
            }
            if (a) {
                PcMail_StartEffect(15, true);
                return;
            }
            break;
        case kPcMailPlaceReordered:
            if (b) {
                Sound_PlayEventEffect(kSoundEventLabBack);
                gPcMailState = kPcMailBrowsing;
                return;
            }
            if (a) {
                // The picked row itself is no valid target; the state stays, so another row can
                // still be chosen.
                if (Scroller(s->side).selected == s->picked) {
                    Sound_PlayEventEffect(kSoundEventLabRefused);
                } else {
                    PcMail_StartEffect(16, true);
                }
                return;
            }
            break;
        case kPcMailChooseExchange:
            if (b) {
                Sound_PlayEventEffect(kSoundEventLabBack);
                SwitchSides();
                gPcMailState = kPcMailBrowsing;
                return;
            }
            if (a) {
                PcMail_StartEffect(17, true);
                return;
            }
            break;
        case kPcMailPlaceHeld:
            // PcMail_Update switches sides only while browsing, so this state does it itself and
            // takes the gap along: closed on the old side, then opened on the new one. It tests
            // the raw buttons and so also works while a list scrolls.
            if ((s->side == 0 && (pressed & kR) != 0) || (s->side == 1 && (pressed & kL) != 0)) {
                Sound_PlayEventEffect(kSoundEventPcSwitchPane);
                PcMail_SetGap(s->side, false);
                SwitchSides();
                PcMail_SetGap(s->side, true);
                return;
            }
            if (b) {
                Sound_PlayEventEffect(kSoundEventLabBack);
                PcMail_SetGap(s->side, false);
                gPcMailState = kPcMailBrowsing;
                SetMenuMode(true);
                return;
            }
            if (a) {
                // The gap opens in a full mailbox too, since the player may still switch sides.
                // Room is therefore checked only here, when the place is confirmed.
                if (Full(s->side)) {
                    Refuse(17);
                } else {
                    PcMail_StartEffect(19, true);
                }
                return;
            }
            break;
        default: break;
    }
    LabUi_UpdateScrollList(&Scroller(s->side));
}

// The current side's scroller back on its mailbox's letters.
void Recount() {
    // Count leaves out a gap, so the caller has to clear the side's gap flag first, or the list
    // would lack the row that the gap takes up.
    LabScrollList& l = Scroller(S()->side);
    LabUi_SetScrollCount(&l, uint16_t(Count(S()->side)), kPcMailRows);
    LabUi_SettleScrollList(&l);
}

// Finishes the give command for gPcCurrentEntry. A missing entry, box, group or letter, a group
// that is neither stored nor party, or no free stored place ends it before anything is changed.
void GiveToCurrentCreature(MailRecord* letter) {
    PcListEntry* e = gPcCurrentEntry;
    if (e == nullptr || e->box == nullptr || e->box->group == nullptr || letter == nullptr) {
        return;
    }
    const uint8_t kind = e->box->group->kind;
    int32_t list = 0, place = 0;
    if (kind == kPcGroupStoredBoxes) {
        place = Pc_FirstFreeMailSlot();
        if (place >= kPcMailSlots) {
            return;
        }
        list = kPcSlotMail;
        // The place is stored plus one: place 0 becomes 1 and place 4 becomes 5. That leaves 0
        // free for a creature without a stored letter, the value written for party members and
        // when a letter is taken.
        e->record.reserved31 = uint8_t(place + 1);
    } else if (kind == kPcGroupParty) {
        list = kPcPartyMail;
        place = e->position;
        e->record.reserved31 = 0;
    } else {
        return;
    }
    // The item is read for the notice and for held_item before Pc_InsertMail rehouses the letter,
    // while the pointer still refers to it.
    PcNotice_Holds(320, 240, e->record.nickname, Item_GetName(letter->item));
    e->record.held_item = letter->item;
    e->box->modified = 1;
    Pc_InsertMail(letter, list, place);
}

}  // namespace

// Null means that the mailbox has no records, so callers have to test the result. Only the lowest
// bit of side is used, which keeps the index within the two mailboxes.
PcMailList* PcMail_List(int32_t side) {
    PcMailList& m = gPcMailLists[kMailboxList[side & 1]];
    return m.records != nullptr ? &m : nullptr;
}

// While a gap is open on the side, the selected position is the gap's own. Kind 1 then gives the
// letter that is shown just below the gap, or null when the gap is last.
MailRecord* PcMail_GetMail(int32_t kind, int32_t side) {
    PcMailList* m = PcMail_List(side);
    if (m == nullptr || S() == nullptr) {
        return nullptr;
    }
    const LabScrollList& l = S()->lists[side & 1];
    const int32_t at = kind == 0 ? l.top : kind == 3 ? S()->picked : l.selected;
    return at >= 0 && at < m->count ? &m->records[at] : nullptr;
}

// Pockets 3, 4 and 5 map to entries 0, 1 and 2 of the screen's array; another number gives null.
void* PcMail_GetPocket(int32_t pocket) {
    if (S() == nullptr || pocket < 3 || pocket > 5) {
        return nullptr;
    }
    return &S()->pockets[pocket - 3];
}

// Builds the screen inside its own heap region, so each failure path has to pop that region again.
// The record is published in gPcMailScreen before the loading starts, and input begins in the
// command menu on side 0.
bool PcMail_Open() {
    Heap_PushRegion(kRegion);
    HeapPool* pool = Heap_CreatePool(0x20000, 0);
    auto* s = pool != nullptr ? static_cast<PcMailScreen*>(Heap_PoolAlloc(pool, sizeof(PcMailScreen))) : nullptr;
    if (s == nullptr) {
        Heap_PopRegion(kRegion);
        return false;
    }
    std::memset(s, 0, sizeof *s);
    gPcMailScreen = s;
    for (int32_t file : {kMailFile, 9, 11}) {
        Msg_LoadFile(file);
    }
    Sprite_LoadFile(195);
    for (int k = 0; k < 10; k++) {
        for (int band = 0; band < 2; band++) {
            s->pictures[k][band] = Sprite_Get(195, gPcMailKindPictures[band][k]);
        }
    }
    Sprite_LoadFile(56);
    s->gameIcon = Sprite_Get(56, 0);
    PcBox_LoadAll(pool);
    PcItems_LoadCartridgeItems(pool);
    PcMail_LoadAll(pool);
    PcMail_AllocPockets(pool, &s->pockets[0], &s->pockets[1], &s->pockets[2]);
    s->side = 0;
    s->menuMode = 1;
    s->command = 0;
    s->busy = 0;
    s->gap[0] = s->gap[1] = 0;
    // The value shrinks as the frame rate grows: 10 at 60 frames a second, 20 at 30.
    const int16_t held = int16_t(LabUi_Round(600.0f / float(Video_GetFrameRate())));
    for (int side = 0; side < 2; side++) {
        // This has to follow PcMail_LoadAll, because Count gives 0 for a mailbox whose records are
        // not there yet.
        LabUi_InitScrollList(&s->lists[side], uint16_t(Count(side)), kPcMailRows, 125, 27, 14, held, 32, 32, 0x000C, kSoundEventLabCursor);
    }
    gPcMailState = kPcMailBrowsing;
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    gPcMailGivePending = 0;
    PcTwoList_Setup(kLayout, kPcMailCommands, 34, PcMail_OnClosed);
    // The frame's set-up is judged by whether record 3 exists. The screen pointer is cleared
    // before the region is popped, so no later call works on a record from that region.
    if (Pc_GetWidgetRecord(3) == nullptr) {
        // No room for the frame's windows: nothing opens.
        gPcMailScreen = nullptr;
        Pc_ForgetLists();
        Heap_PopRegion(kRegion);
        return false;
    }
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    return true;
}

// The pointer is cleared before the sub-screen is closed, so a second call finds null and does not
// close it again.
void PcMail_OnClosed() {
    PcMailScreen* s = gPcMailScreen;
    gPcMailScreen = nullptr;
    if (s != nullptr) {
        Pc_CloseSubScreen(kPcScreenMail, kRegion);
    }
}

void PcMail_Update() {
    PcMailScreen* s = S();
    if (s == nullptr) {
        return;
    }
    // Input waits for the list window and the effect; the windows animate every frame, also
    // while they open and close.
    const LabPanel* window = Pc_GetWidgetRecord(2);
    const bool listOpen = window != nullptr && window->state == kLabPanelOpen;
    if (listOpen && gLabSwapFx.framesLeft == 0 && s->busy == 0 && gLabShared.screenHasFocus == 1) {
        const uint16_t pressed = Pressed();
        const bool switchSides = (s->side == 0 && (pressed & kR) != 0) || (s->side == 1 && (pressed & kL) != 0);
        // Side 0 answers only to R and side 1 only to L. This comes before the menu test, so the
        // sides can also be switched while the cursor is on the commands.
        if (Idle() && gPcMailState == kPcMailBrowsing && switchSides) {
            Sound_PlayEventEffect(kSoundEventPcSwitchPane);
            SwitchSides();
            LabUi_ResetScrollRepeat();
        } else if (s->menuMode != 0) {
            MenuInput(pressed);
        } else {
            MailboxInput(pressed);
        }
    }
    PcTwoList_StepWindows();
}

// Adds or removes one empty row at the selection. A call that would not change the flag returns at
// once, since shifting the selection twice would misplace it. In an empty mailbox the gap is
// simply row 0.
void PcMail_SetGap(int32_t side, bool on) {
    PcMailScreen* s = S();
    if (s == nullptr || (s->gap[side] != 0) == on) {
        return;
    }
    s->gap[side] = on ? 1 : 0;
    LabScrollList& l = s->lists[side];
    const int32_t count = Count(side);
    LabUi_SetScrollCount(&l, uint16_t(count + (on ? 1 : 0)), kPcMailRows);
    if (count > 0) {
        int16_t top = l.top, selected = l.selected;
        if (on) {
            // The gap opens below the selected letter: with 5 letters and letter 2 selected, the
            // list has 6 positions and the gap is at 3. With top 0 and selection 5, the gap at 6
            // would be out of sight, so top becomes 1.
            selected++;
            if (selected - top >= kPcMailRows) {
                top++;
            }
        } else if (selected > 0) {
            // Closing steps back to the letter above the gap, and scrolls up by one when that
            // letter lies above the first visible row.
            selected--;
            if (selected < top) {
                top--;
            }
        }
        LabUi_SetScrollPosition(&l, top, selected);
    }
    LabUi_SettleScrollList(&l);
}

// Describes the effect by two letters, their rows and their sides, and names PcMail_EffectDone as
// its finish. The screen has to be open, because S() is used untested here.
bool PcMail_StartEffect(uint32_t kind, bool sound) {
    PcMailScreen* s = S();
    const int32_t side = s->side, other = 1 - side;
    const LabScrollList& mine = s->lists[side];
    const LabScrollList& theirs = s->lists[other];
    PcFxMailPair fx{};
    switch (kind) {
        case 16:
            // A reorder stays within one mailbox, so both sides are the same and the two rows are
            // the picked and the selected one.
            fx = {PcMail_GetMail(3, side), PcMail_GetMail(1, side), RowOf(mine, s->picked), RowOf(mine, mine.selected),
                  uint8_t(side), uint8_t(side)};
            break;
        case 18:
            // The letter leaves the lists, so it has no target letter and no target row.
            fx = {PcMail_GetMail(1, side), nullptr, RowOf(mine, mine.selected), kPcFxOffScreen, uint8_t(side),
                  uint8_t(other)};
            break;
        case 19:
            // The incoming letter is not in either mailbox yet, so only the row of the gap is
            // given.
            fx = {nullptr, nullptr, RowOf(mine, mine.selected), kPcFxOffScreen, uint8_t(side), uint8_t(other)};
            break;
        default:
            // BrowseCommand has already switched sides, so the first letter comes from the other
            // side. Only an exchange (17) has a second letter; for a move the selected row here is
            // the gap.
            fx = {PcMail_GetMail(1, other), kind == 17 ? PcMail_GetMail(1, side) : nullptr,
                  RowOf(theirs, theirs.selected), RowOf(mine, mine.selected), uint8_t(other), uint8_t(side)};
            break;
    }
    if (sound) {
        Sound_PlayEventEffect(kSoundEventPcAct);
    }
    Sound_PlayEventEffect(kSoundEventPcMark);
    return PcFx_StartMailEffect(kind, fx, PcMail_EffectDone);
}

// Branches on s->command, not on the kind of effect, so the command must not change while an
// effect runs; PcMail_Update takes no input until then. The state is reset even when the screen is
// gone.
void PcMail_EffectDone() {
    PcMailScreen* s = S();
    Sound_PlayEventEffect(kSoundEventPcActDone);
    LabUi_ResetScrollRepeat();
    gPcMailState = kPcMailBrowsing;
    gPcMailGivePending = 0;
    if (s == nullptr) {
        return;
    }
    const int32_t side = s->side;
    switch (s->command) {
        case kPcMailMove: {
            MailRecord* letter = PcMail_GetMail(1, 1 - side);
            const int16_t at = s->lists[side].selected;
            // The flag is cleared without PcMail_SetGap because the letter fills the gap: 4
            // letters plus the gap already gave the scroller 5 positions, and the insertion makes
            // that 5 letters.
            s->gap[side] = 0;
            if (letter != nullptr) {
                Pc_InsertMail(letter, kMailboxList[side], at);
            }
            // Back to the source side, so that the Recount below corrects the list that gave up
            // the letter.
            SwitchSides();
            break;
        }
        case kPcMailExchange: SwitchSides(); break;
        case kPcMailTake: {
            PcListEntry* e = gPcCurrentEntry;
            MailRecord* letter = e != nullptr ? Pc_FindMailOfCreature(e) : nullptr;
            s->gap[side] = 0;
            if (letter != nullptr) {
                // A letter whose item is not mail takes over the creature's held item. This has to
                // happen before held_item is cleared below.
                if (!Item_IsMail(letter->item)) {
                    letter->item = e->record.held_item;
                }
                e->record.reserved31 = 0;
                e->record.held_item = 0;
                e->box->modified = 1;
                Pc_InsertMail(letter, kMailboxList[side], s->lists[side].selected);
            }
            // Also needed when no letter was found, as it removes the gap's extra position from
            // the scroller.
            Recount();
            SetMenuMode(true);
            break;
        }
        case kPcMailGive: GiveToCurrentCreature(PcMail_GetMail(1, side)); break;
        case kPcMailPutAway:
            Evolve_OpenMsgBox(Msg_Get(kMailFile, 24), 320, 240, 4, 219, 220, 180, 0, 0, &gLabShared.screenHasFocus,
                              nullptr, nullptr, nullptr);
            Pc_DeleteMail(PcMail_GetMail(1, side));
            break;
        default: break;
    }
    // These commands take a letter out of the mailbox that is now current, so its scroller has to
    // be brought down to the new count.
    if (s->command == kPcMailMove || s->command == kPcMailGive || s->command == kPcMailPutAway) {
        Recount();
    }
    // Both commands can have opened a notice above, so input waits for it.
    if (s->command == kPcMailGive || s->command == kPcMailPutAway) {
        s->busy = 2;
    }
}

// Starts the choice of a place for a letter that comes from outside the mailboxes. The menu gives
// up the cursor and the gap opens on the current side, whether or not it is full.
void PcMail_BeginPlaceHeld() {
    PcMailScreen* s = S();
    if (s == nullptr) {
        return;
    }
    gPcMailState = kPcMailPlaceHeld;
    SetMenuMode(false);
    PcMail_SetGap(s->side, true);
}

// Continues with the command that asked for a creature. Giving takes the focus back, which
// PcMail_Update requires for input, and starts the mark without its first sound.
void PcMail_AfterCreaturePick() {
    PcMailScreen* s = S();
    if (s == nullptr) {
        return;
    }
    if (s->command == kPcMailGive) {
        gLabShared.screenHasFocus = 1;
        PcMail_StartEffect(18, false);
    } else if (s->command == kPcMailWrite) {
        PcMailWrite_Open(1);
    }
}

void PcMail_ShowItemLeaving() {
    if (S() != nullptr) {
        PcMail_StartEffect(18, false);
    }
}

void PcMail_PlayConfirmSound() {
    if (S() != nullptr) {
        Sound_PlayEventEffect(S()->command == kPcMailWrite ? kSoundEventPcCommand : kSoundEventPcAct);
    }
}

// After a move or an exchange has switched sides, the chosen letter lies on the side that is not
// current. That is why those two states mark the other list, while a reorder marks the picked row
// of the current one.
bool PcMail_IsMarkedRow(int32_t side, int32_t position) {
    const PcMailScreen* s = S();
    if (s == nullptr) {
        return false;
    }
    const bool current = side == s->side;
    switch (gPcMailState) {
        case kPcMailBrowsing: return current && gPcMailGivePending != 0 && position == s->lists[side].selected;
        case kPcMailPlaceReordered: return current && position == s->picked;
        case kPcMailPlaceMoved:
        case kPcMailChooseExchange: return !current && position == s->lists[side].selected;
        default: return false;
    }
}
