// PC screen 1: the creature arrangement.
#include "fragments/lab_pc/creatures/pc_creatures.h"

#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/frame/pc_two_pane.h"
#include "fragments/lab_pc/frame/pc_leave.h"
#include "fragments/lab_pc/effects/pc_marks.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "fragments/lab_pc/model/pc_commit.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "data/save_records.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Drives the two-pane creature screen: each pane shows one list, named by a source and a group,
// and a command bar decides what A does to the creature under the cursor. Opening it loads the
// lists into a pool and hands a table of step functions to the shared two-pane frame, which
// Pc_RunCreatureArrangement runs. Input handlers check a command, refuse it with a notice or
// change gPcFrameSubState to wait for a second choice. Once both ends are known they start an
// effect whose completion callback, Pc_FinishCreatureCommand, settles lists and returns to
// browsing. All handlers share gPcArrange, so it must be set before any of them runs.
PcArrange* gPcArrange;

namespace {

constexpr uint32_t kRegion = kPcArrangeRegion;
static_assert(kPcArrangeRegion == HeapTag("ARRM"));
// Set on opening and called last in Pc_OnArrangeClosed; null means nobody is told.
LabCallback g_closed;
constexpr int32_t kFile = 32, kRefusalFile = 31;
constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010, kCLeft = 0x0002, kCRight = 0x0001;
constexpr uint8_t kRows = 6;
constexpr int16_t kFirstRowY = 125, kRowHeight = 27;

// The frame's 76 numbers, in the frame's order.
constexpr int16_t kLayout[76] = {
    44,  319, 553, 130, 63,  72,  213, 242, 68,  105, 203, 201, 360, 72,  213, 242, 365, 105, 203,
    201, 71,  108, 197, 17,  71,  286, 197, 17,  368, 108, 197, 17,  368, 286, 197, 17,  289, 72,
    63,  38,  71,  125, 197, 26,  368, 125, 197, 26,  244, 79,  370, 79,  80,  112, 249, 112, 379,
    112, 548, 112, 144, 112, 162, 112, 162, 290, 182, 290, 443, 112, 461, 112, 461, 290, 481, 290,
};

PcArrange* S() {
    return gPcArrange;
}

// A missing message becomes an empty string, so callers can pass the result on without a null
// test.
const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

uint16_t Pressed() {
    return Input_Pressed(0);
}

// A list counts as scrolling while it moves, has a stop pending or rests between two rows.
bool Scrolling(const LabScrollList& l) {
    return l.motion != 0 || l.stopRequest != 0 || l.offset != 0;
}

bool NeitherScrolling() {
    return !Scrolling(S()->lists[0]) && !Scrolling(S()->lists[1]);
}

// shown[pane] is a pair: element 0 is the source, element 1 the group inside it.
int32_t SourceOf(int32_t pane) {
    return S()->shown[pane][0];
}

// A pane without a list counts as empty, so the count tests in the handlers also cover a missing
// list.
int32_t Count(int32_t pane) {
    const PcSourceBox* b = Pc_PaneList(pane);
    return b != nullptr ? b->count : 0;
}

bool HoldsMail(const PcListEntry* e) {
    return e != nullptr && Item_IsMail(e->record.held_item);
}

void Notice(int32_t file, int32_t entry) {
    Pc_ShowNotice(Text(file, entry), &S()->countdown);
}

// The verdict of Pc_CheckCreatureTransfer indexes the table of {file, entry} pairs: 1 shows 32/14
// and 2 shows 31/16. Verdict 0 and values outside 1 to 5 show nothing.
void NoticeVerdict(int32_t verdict) {
    static constexpr int32_t kNotices[6][2] = {{0, 0}, {32, 14}, {31, 16}, {31, 15}, {31, 18}, {31, 17}};
    if (verdict >= 1 && verdict <= 5) {
        Notice(kNotices[verdict][0], kNotices[verdict][1]);
    }
}

// Turns a list index into a visible row for the effects. With top 4, index 6 is row 2, while index
// 10 would be row 6 and gives kPcFxOffScreen.
uint8_t RowOf(int32_t pane, int32_t index) {
    const LabScrollList& l = S()->lists[pane];
    const int32_t row = index - l.top;
    return row >= 0 && row < kRows ? uint8_t(row) : kPcFxOffScreen;
}

uint8_t CursorRow(int32_t pane) {
    return RowOf(pane, S()->lists[pane].selected);
}

void MakeCursor(int32_t pane) {
    // A fixed time expressed in frames: 600 / 60 gives 10 frames, 600 / 50 gives 12.
    const int16_t held = int16_t(LabUi_Round(600.0f / float(Video_GetFrameRate())));
    LabScrollList& l = S()->lists[pane];
    // 3852 is 12 plus the 3840 that the next call passes as its mask, so both calls depend on
    // barFocus in the same way. Set barFocus before building a cursor.
    LabUi_InitScrollList(&l, uint16_t(Count(pane)), kRows, kFirstRowY, kRowHeight, 14, held, 32, 32,
                         S()->barFocus != 0 ? 12 : 3852, kSoundEventLabCursor);
    LabUi_SetScrollDirections(&l, 3840, S()->barFocus == 0 ? 1 : 0);
}

// gPcArrange is cleared before the callback runs, so the callback already sees the arrangement as
// closed and may set up another screen.
void Pc_OnArrangeClosed() {
    CreatureInfo_Free();
    gPcReleaseConfirmed = nullptr;
    gPcArrange = nullptr;
    if (g_closed != nullptr) {
        g_closed();
    }
}

// The lists in cycle order: the party, the cartridge's boxes, the console's.
int32_t CycleLists(uint8_t (*out)[2]) {
    int32_t n = 0;
    for (uint8_t source = 0; source < 3; source++) {
        // Groups are taken until the first one without a list, and the party stops after group 0.
        // The result is at most 1 + 2 * 32 pairs, which is the size of the caller's array.
        for (uint8_t group = 0; group < 32 && Pc_GetList(source, group) != nullptr; group++) {
            out[n][0] = source;
            out[n][1] = group;
            n++;
            if (source == 0) {
                break;
            }
        }
    }
    return n;
}

// Moves the active pane to the next list in the direction of step, passing over the one the other
// pane shows. If no other list is free, the walk comes back to the current list and selects it
// again, which rebuilds its cursor.
void CycleList(int32_t step) {
    PcArrange* s = S();
    uint8_t lists[1 + 2 * 32][2];
    const int32_t n = CycleLists(lists);
    if (n < 2) {
        return;
    }
    const int32_t me = s->active, other = 1 - me;
    int32_t at = 0;
    for (int32_t i = 0; i < n; i++) {
        if (lists[i][0] == s->shown[me][0] && lists[i][1] == s->shown[me][1]) {
            at = i;
        }
    }
    for (int32_t turn = 0; turn < n; turn++) {
        // Adding n keeps the index from going negative: with 3 lists, index 0 and step -1 give (0
        // - 1 + 3) % 3 = 2.
        at = (at + step + n) % n;
        if (!(lists[at][0] == s->shown[other][0] && lists[at][1] == s->shown[other][1])) {
            break;
        }
    }
    Pc_SelectListInPane(me, lists[at][0], lists[at][1]);
}

void OpenLeaveDialog() {
    PcArrange* s = S();
    Sound_PlayEventEffect(kSoundEventLabBack);
    s->countdown = 2;
    // The order sets the priority: the healthy-creature case wins even when there are changes as
    // well, and the plain leave dialog remains for when neither applies.
    if (Pc_ListHasNoHealthyCreature()) {
        Pc_OpenLeaveSaveDialog(320, 240, Pc_CloseFrameSubPanes);
    } else if (Pc_DetectChanges(7) != 0) {
        Pc_OpenCartridgeWriteDialog(320, 240, Pc_CloseFrameSubPanes);
    } else {
        Pc_OpenLeaveDialog(320, 240, Pc_CloseFrameSubPanes);
    }
}

// B is tested before A, so pressing both in one frame opens the leave dialog. A on the lists
// command opens the box choice for both panes; on another command it gives the focus to the panes.
void BarInput() {
    PcArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        OpenLeaveDialog();
    } else if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(kSoundEventPcCommand);
        if (s->command == kPcCommandLists) {
            s->countdown = 2;
            PcBoxChoice_Open(s->active, PcBoxRef{s->shown[0][0], s->shown[0][1]},
                                     PcBoxRef{s->shown[1][0], s->shown[1][1]});
        } else {
            s->barFocus = 0;
            Pc_SetPaneFocus(0, &s->barFocus, &s->lists[0], &s->lists[1]);
            LabUi_ResetScrollRepeat();
        }
    } else {
        LabUi_StepListCursor(&s->command, kPcArrangeCommands, nullptr);
    }
}

void BrowseInput() {
    PcArrange* s = S();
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
    // This is null for an empty list, so the cases below test Count(me) before they use the
    // record.
    PcListEntry* e = Pc_GetSelectedCreature(1, me);
    switch (s->command) {
        case kPcCommandInfo:
        case kPcCommandRelease:
            if (Count(me) == 0) {
                Notice(kFile, s->command == kPcCommandInfo ? 11 : 12);
            } else if (s->command == kPcCommandRelease && HoldsMail(e)) {
                Notice(kFile, 15);
            } else {
                gPcCurrentEntry = e;
                s->countdown = 2;
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                // Release goes through the same window with mode 4. The removal starts later, in
                // ReleaseStart, reached through the gPcReleaseConfirmed hook.
                Pc_OpenCreatureInfo(&e->record, s->command == kPcCommandInfo ? 0 : 4);
            }
            break;
        case kPcCommandMove: {
            const PcSourceBox* to = Pc_PaneList(other);
            if (Count(me) == 0) {
                Notice(kFile, 8);
            } else if (to == nullptr || to->count >= to->capacity) {
                Notice(kFile, 13);
            } else if (const int32_t verdict = Pc_CheckCreatureTransfer(e); verdict != 0) {
                // The verdict must be taken before active flips, because Pc_CheckCreatureTransfer
                // derives the direction from active and the rules from the sub-state.
                NoticeVerdict(verdict);
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                gPcFrameSubState = kPcArrangeMove;
                // From here on active is the destination pane, where the player chooses the
                // insertion row; the source pane keeps its cursor on the creature to move.
                s->active = uint8_t(other);
                Pc_SetCreatureGap(other, true);
            }
            break;
        }
        case kPcCommandExchangeIn:
            if (Count(me) < 2) {
                Notice(kFile, 9);
            } else {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                gPcFrameSubState = kPcArrangePickInList;
                // The first creature is remembered by index, since the cursor itself goes on to
                // choose the second one.
                s->picked = s->lists[me].selected;
            }
            break;
        case kPcCommandExchangeAcross:
            if (Count(me) == 0 || Count(other) == 0) {
                // Verdict 5 cannot come up here: whether a mail slot is needed depends on both
                // creatures, so it is tested in PickAcrossInput once the partner is known.
                Notice(kFile, 10);
            } else if (const int32_t verdict = Pc_CheckCreatureTransfer(e); verdict >= 1 && verdict <= 4) {
                NoticeVerdict(verdict);
            } else if (verdict == 0) {
                Sound_PlayEventEffect(kSoundEventLabConfirm);
                gPcFrameSubState = kPcArrangePickAcross;
                s->active = uint8_t(other);
            }
            break;
        default:
            break;
    }
}

void MoveInput() {
    PcArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        // The gap belongs to the destination pane, so it has to be closed before active returns to
        // the source.
        Pc_SetCreatureGap(s->active, false);
        s->active = uint8_t(1 - s->active);
        gPcFrameSubState = kPcArrangeBrowse;
    } else if ((pressed & kA) != 0) {
        const int32_t source = 1 - s->active;
        PcListEntry* e = Pc_GetSelectedCreature(1, source);
        Sound_PlayEventEffect(kSoundEventPcAct);
        Sound_PlayEventEffect(kSoundEventPcMark);
        // Nothing moves in the model here; Pc_FinishCreatureCommand inserts the creature when the
        // effect calls back.
        PcFx_StartCreatureCross(e, CursorRow(0), CursorRow(1), uint8_t(source), Pc_FinishCreatureCommand);
    } else {
        LabUi_UpdateScrollList(&s->lists[s->active]);
    }
}

void PickInListInput() {
    PcArrange* s = S();
    const uint16_t pressed = Pressed();
    const int32_t me = s->active;
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        gPcFrameSubState = kPcArrangeBrowse;
    } else if ((pressed & kA) != 0) {
        // A creature cannot be exchanged with itself; the refusal leaves the sub-state alone, so
        // the player can go on choosing.
        if (s->lists[me].selected == s->picked) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        PcListEntry* a = Pc_GetSelectedCreature(3, me);
        PcListEntry* b = Pc_GetSelectedCreature(1, me);
        Sound_PlayEventEffect(kSoundEventPcAct);
        Sound_PlayEventEffect(kSoundEventPcMark);
        // The picked creature may have scrolled out of view by now, in which case RowOf passes
        // kPcFxOffScreen for it.
        PcFx_StartCreatureReorder(a, b, RowOf(me, s->picked), CursorRow(me), uint8_t(me), Pc_FinishCreatureCommand);
    } else {
        LabUi_UpdateScrollList(&s->lists[me]);
    }
}

void PickAcrossInput() {
    PcArrange* s = S();
    const uint16_t pressed = Pressed();
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        s->active = uint8_t(1 - s->active);
        gPcFrameSubState = kPcArrangeBrowse;
    } else if ((pressed & kA) != 0) {
        PcListEntry* partner = Pc_GetSelectedCreature(1, s->active);
        // The second half of the check: active is now the partner's pane, so source and
        // destination are reversed compared with the check in BrowseInput. A refusal keeps the
        // player in this sub-state to try another partner.
        if (const int32_t verdict = Pc_CheckCreatureTransfer(partner); verdict != 0) {
            NoticeVerdict(verdict);
            return;
        }
        Sound_PlayEventEffect(kSoundEventPcAct);
        Sound_PlayEventEffect(kSoundEventPcMark);
        // The creatures go in pane order, 0 then 1, whichever was picked first. Both cursors are
        // valid because just the active pane's list scrolls during the pick.
        PcFx_StartCreatureExchange(Pc_GetSelectedCreature(1, 0), Pc_GetSelectedCreature(1, 1), CursorRow(0),
                                   CursorRow(1), Pc_FinishCreatureCommand);
    } else {
        LabUi_UpdateScrollList(&s->lists[s->active]);
    }
}

// The model placed a letter in the console's mail slots: the slots left.
void MaybeShowFreeSlots() {
    if (gPcMailUsedNotice == 0) {
        return;
    }
    // Cleared as soon as it is seen, so one placed letter gives one notice.
    gPcMailUsedNotice = 0;
    Msg_SetNumberVar(4, Pc_CountFreeMailSlots());
    char text[256];
    Msg_Format(text, sizeof text, kRefusalFile, 19);
    Pc_ShowNotice(text, &S()->countdown);
}

// Starts the removal effect only; the entry stays in its list until Pc_FinishCreatureCommand
// removes it.
void ReleaseStart() {
    PcArrange* s = S();
    PcListEntry* e = Pc_GetSelectedCreature(1, s->active);
    Sound_PlayEventEffect(kSoundEventPcMark);
    PcFx_StartCreatureRemoval(e, CursorRow(s->active), s->active, Pc_FinishCreatureCommand);
}

}  // namespace

// Null when the arrangement is not open or when Pc_GetList has no list for the pair.
PcSourceBox* Pc_PaneList(int32_t pane) {
    return S() != nullptr ? Pc_GetList(S()->shown[pane][0], S()->shown[pane][1]) : nullptr;
}

void Pc_SelectListInPane(int32_t pane, uint8_t source, uint8_t group) {
    if (S() == nullptr) {
        return;
    }
    // The pair must be stored before MakeCursor, which takes its entry count from the list now
    // shown.
    S()->shown[pane][0] = source;
    S()->shown[pane][1] = group;
    S()->gap[pane] = 0;
    MakeCursor(pane);
}

// which selects the index: 0 the top row, 1 the cursor, anything else the picked entry. The
// arrangement must be open. The result is null past the end, as with the cursor on a gap row after
// the last entry: 5 entries, index 5.
PcListEntry* Pc_GetSelectedCreature(int32_t which, int32_t pane) {
    const PcSourceBox* b = Pc_PaneList(pane);
    const LabScrollList& l = S()->lists[pane];
    const int32_t index = which == 0 ? l.top : which == 1 ? l.selected : S()->picked;
    if (b == nullptr || index < 0 || index >= b->count) {
        return nullptr;
    }
    return b->entries[index];
}

// Returns 0 when the creature may go from the active pane to the other one, otherwise the first
// rule that refuses it: 1 unfit for a first-generation cartridge, 2 or 3 a letter that may not go
// there, 4 not an own creature, 5 no free mail slot. It reads active, command and the sub-state,
// so callers must set or keep them accordingly.
int32_t Pc_CheckCreatureTransfer(const PcListEntry* e) {
    const PcArrange* s = S();
    if (s == nullptr || e == nullptr || s->barFocus != 0) {
        return 0;
    }
    const int32_t from = SourceOf(s->active), to = SourceOf(1 - s->active);
    const bool first = LabUi_IsFirstGenCart();
    const bool mail = HoldsMail(e);
    const uint32_t sub = gPcFrameSubState;
    // While browsing, the command decides whether rules apply at all: release looks at the letter
    // alone, and commands that move nothing between panes pass. In the pick sub-states the rules
    // below always run.
    if (sub == kPcArrangeBrowse) {
        if (s->command == kPcCommandRelease) {
            return mail ? (first ? 2 : 3) : 0;
        }
        if (s->command != kPcCommandMove && s->command != kPcCommandExchangeAcross) {
            return 0;
        }
    }
    if (first && from == kPcGroupStoredBoxes && to != kPcGroupStoredBoxes && !LabUi_FitsFirstGen(&e->record)) {
        return 1;
    }
    if (!first && mail && to == kPcGroupCartBoxes) {
        return 3;
    }
    if (first && mail && to != kPcGroupStoredBoxes) {
        return 2;
    }
    // The inequality is true when exactly one end is the console's boxes: party to cartridge box
    // passes, party to console or back is refused.
    if (!Pc_IsOwnCreature(&e->record) && ((from == kPcGroupStoredBoxes) != (to == kPcGroupStoredBoxes))) {
        return 4;
    }
    bool oneMore = false;
    if (sub == kPcArrangeBrowse && s->command == kPcCommandMove) {
        // A letter already in the console's boxes needs no new slot, so a move counts only when it
        // enters from outside.
        oneMore = mail && !first && from != kPcGroupStoredBoxes && to == kPcGroupStoredBoxes;
    } else if (sub == kPcArrangePickAcross && !first) {
        // In this sub-state e is the partner in the active pane, and mine waits in the other pane
        // to go the opposite way. If both hold letters, or neither does, no extra slot is counted.
        const PcListEntry* mine = Pc_GetSelectedCreature(1, 1 - s->active);
        const bool mineMail = HoldsMail(mine);
        // The one with the letter goes to the other pane's source.
        oneMore = mail != mineMail && ((mail && to == kPcGroupStoredBoxes) || (mineMail && from == kPcGroupStoredBoxes));
    }
    if (oneMore && Pc_CountFreeMailSlots() == 0) {
        return 5;
    }
    return 0;
}

void Pc_SetCreatureGap(int32_t pane, bool on) {
    PcArrange* s = S();
    LabScrollList& l = s->lists[pane];
    // Asking for the state it already has must do nothing: opening twice would overwrite the saved
    // position with the shifted one.
    if (on == (s->gap[pane] != 0)) {
        return;
    }
    s->gap[pane] = on ? 1 : 0;
    const int32_t count = Count(pane);
    // The insertion row opens below the cursor's entry (on the last visible row the list scrolls);
    // closing it puts the cursor back where it was.
    if (on) {
        s->gapTop[pane] = l.top;
        s->gapSelected[pane] = l.selected;
    }
    // The count grows before the position is set, because the new row may lie just past the old
    // end: with 5 entries and the cursor on 4, row 5 exists only once the count is 6.
    LabUi_SetScrollCount(&l, uint16_t(count + (on ? 1 : 0)), kRows);
    if (on && count > 0) {
        const int16_t selected = int16_t(s->gapSelected[pane] + 1);
        // With top 2 and the cursor on 7, the new row 8 is 8 - 2 = 6 rows down, outside the 6
        // visible ones, so top becomes 3. With the cursor on 4, row 5 fits and top stays 2.
        const int16_t top = selected - s->gapTop[pane] >= kRows ? int16_t(s->gapTop[pane] + 1) : s->gapTop[pane];
        LabUi_SetScrollPosition(&l, top, selected);
    } else if (!on) {
        LabUi_SetScrollPosition(&l, s->gapTop[pane], s->gapSelected[pane]);
    }
}

// Completion callback of the effects started above. It changes the creature lists itself for
// release and move alone; for the exchanges it just restores the browsing state.
void Pc_FinishCreatureCommand() {
    PcArrange* s = S();
    Sound_PlayEventEffect(s->command == kPcCommandRelease ? kSoundEventPcReleased : kSoundEventPcActDone);
    LabUi_ResetScrollRepeat();
    gPcFrameSubState = kPcArrangeBrowse;
    switch (s->command) {
        case kPcCommandRelease:
            if (PcListEntry* e = Pc_GetSelectedCreature(1, s->active)) {
                Pc_RemoveCreature(e);
            }
            break;
        case kPcCommandExchangeAcross:
            s->active = 0;
            break;
        case kPcCommandMove: {
            const int32_t dest = s->active, source = 1 - dest;
            // The creature and the target index are both read before the insertion, which changes
            // the lists they are looked up in.
            PcListEntry* e = Pc_GetSelectedCreature(1, source);
            const int32_t at = s->lists[dest].selected;
            if (e != nullptr) {
                Pc_InsertCreature(e, Pc_PaneList(dest), at);
            }
            // The gap flag is cleared directly, as Pc_SetCreatureGap would put the cursor back to
            // its saved place. The new creature fills the gap row, so the count stays the same: 5
            // + 1 gap before, 6 entries after.
            s->gap[dest] = 0;
            LabUi_SetScrollCount(&s->lists[dest], uint16_t(Count(dest)), kRows);
            s->active = uint8_t(source);
            break;
        }
        default:
            break;
    }
    // active is the pane that lost a creature in both cases. Its count shrinks, and a cursor on
    // the last entry would point past the end, so the list is settled again.
    if (s->command == kPcCommandRelease || s->command == kPcCommandMove) {
        LabScrollList& l = s->lists[s->active];
        LabUi_SetScrollCount(&l, uint16_t(Count(s->active)), kRows);
        LabUi_SettleScrollList(&l);
    }
    MaybeShowFreeSlots();
}

// Gives the file-local ReleaseStart an external name for the gPcReleaseConfirmed hook; despite its
// name it opens no window.
void Pc_OpenCreatureInfoFromArrangement() {
    ReleaseStart();
}

// Returns false after popping its region again if the pool or the frame cannot be made; closed is
// then not called from here. On success, closing ends in Pc_OnArrangeClosed.
bool Pc_OpenCreatureArrangement(LabCallback closed) {
    g_closed = closed;
    Heap_PushRegion(kRegion);
    fragment37();
    gPcReleaseConfirmed = Pc_OpenCreatureInfoFromArrangement;
    HeapPool* pool = Heap_CreatePool(0x20000, 0);
    auto* s = pool != nullptr ? static_cast<PcArrange*>(Heap_PoolAlloc(pool, sizeof(PcArrange))) : nullptr;
    if (s == nullptr) {
        std::fprintf(stderr, "[lab] the creature arrangement has no room; back to the menu\n");
        CreatureInfo_Free();
        gPcReleaseConfirmed = nullptr;
        Heap_PopRegion(kRegion);
        return false;
    }
    std::memset(s, 0, sizeof *s);
    // Must be set before the panes are selected below, since Pc_SelectListInPane returns without
    // effect while it is null.
    gPcArrange = s;
    for (void*& p : s->pictures) {
        p = Heap_PoolAlloc(pool, kCreaturePictureBytes);
    }
    Msg_LoadFile(kFile);
    // The lists have to be loaded before a pane selects one, because the cursor is built from the
    // list's count.
    Pc_LoadCreatureLists(pool);
    PcItems_LoadCartridgeItems(pool);
    Pc_LoadMailLists(pool);
    s->active = 0;
    // The screen starts on the command bar; this comes before the selections because MakeCursor
    // reads it.
    s->barFocus = 1;
    s->command = 0;
    Pc_SelectListInPane(0, kPcGroupParty, 0);
    Pc_SelectListInPane(1, kPcGroupCartBoxes, 0);
    gPcFrameSubState = kPcArrangeBrowse;
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    PcFrameLayout layout;
    // Copies the table byte for byte, so PcFrameLayout must hold the same int16_t values in the
    // same order and be no larger than their 152 bytes.
    std::memcpy(&layout, kLayout, sizeof layout);
    if (!Pc_OpenTwoPaneFrame(layout, kPcArrangeCommands, 34, Pc_OnArrangeClosed)) {
        std::fprintf(stderr, "[lab] the creature arrangement has no room; back to the menu\n");
        gPcArrange = nullptr;
        // The lists were loaded from a pool made inside this region, so they are forgotten before
        // the region is popped.
        Pc_ForgetLists();
        Heap_PopRegion(kRegion);
        return false;
    }
    Pc_MeasureLevelWidths(s->widths);
    LabUi_InitPulse(&s->pulse, Pc_ScaleFrames(43), 255, 0, uint8_t(Pc_ScaleFrames(5)), uint8_t(Pc_ScaleFrames(8)),
                    uint8_t(Pc_ScaleFrames(30)), uint8_t(Pc_ScaleFrames(8)));
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    return true;
}

void Pc_RunCreatureArrangement() {
    static const PcTwoPaneSteps kSteps = {
        kPcArrangeBrowse, Pressed, NeitherScrolling, CycleList, BarInput, [](uint32_t sub_state) {
            switch (sub_state) {
                case kPcArrangeMove: MoveInput(); break;
                case kPcArrangePickInList: PickInListInput(); break;
                case kPcArrangePickAcross: PickAcrossInput(); break;
                // Browsing is the default, so an unexpected sub-state also ends up in the browse
                // handler.
                default: BrowseInput(); break;
            }
        }};
    Pc_RunTwoPaneFrame(S(), false, kSteps);
}
