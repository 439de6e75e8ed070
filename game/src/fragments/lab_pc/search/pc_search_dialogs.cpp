// The level-range and move search dialogs of the creature list.
#include "fragments/lab_pc/search/pc_search_dialogs.h"

#include <cstring>

#include "data/rules.h"
#include "data/species.h"
#include "fragments/lab_pc/effects/pc_marks.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Runs two dialogs that edit the search over the creature list, and hands a creature to the
// information pages. Each dialog gets its record and panel from OpenDialog, then works on its own
// copy of the levels or moves; gPcSearchCriteria is written only when a button is confirmed.
// Confirming saves the old search, sets the criterion, applies it and closes. Closing has two
// stages: CloseDialog shows the list and closes the panel, and the closed callback frees the
// record, clears the global pointer and returns the focus. Nothing may use the record after that.
PcLevelDlg* gPcLevelDlg;
PcMoveDlg* gPcMoveDlg;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kListFile = 37;
// Indexed by field % 3, while field / 3 selects the level: field 4 is the second level's tens,
// with step 10.
constexpr int16_t kSteps[3] = {100, 10, 1};

uint16_t Pressed() {
    return Input_Pressed(0);
}
uint16_t Held() {
    return Input_Held(0);
}

// The dialogs' last two rows, "apply" and "clear"; clear is dimmed while the criterion is off.
void DrawApplyAndClear(int32_t x, int32_t apply_y, int32_t clear_y, bool active) {
    const char* apply = Msg_Get(kListFile, 50);
    const char* clear = Msg_Get(kListFile, 51);
    Text_DrawAligned(x, apply_y, 1, apply != nullptr ? apply : "");
    // Only the alpha drops to 100. The full colour is set again below so that text drawn later is
    // not dimmed too.
    if (!active) {
        Text_SetColor(255, 255, 255, 100);
    }
    Text_DrawAligned(x, clear_y, 1, clear != nullptr ? clear : "");
    Text_SetColor(255, 255, 255, 255);
}

// The dialog's end: the list draws again at once; the closed callback gives the focus back.
void CloseDialog(LabPanel* panel) {
    LabUi_ClosePanel(panel->index, 0);
    gLabShared.screenVisible = 1;
}

// After a confirmed search: applied, the list at its top.
void ApplyFromTop() {
    PcSearch_Apply();
    LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
}

// Wraps only from the exact limit and otherwise stops there. Up by 10 from 95 gives 105, cut to
// 100, and the next step up gives 1. Down by 10 from 5 gives 1, and the next step down gives 100.
int16_t StepLevel(int16_t value, int16_t step, bool up) {
    if (up) {
        if (value == 100) {
            return 1;
        }
        value = int16_t(value + step);
    } else {
        if (value == 1) {
            return 100;
        }
        value = int16_t(value - step);
    }
    return value < 1 ? 1 : (value > 100 ? 100 : value);
}

// A dialog's record from the scratch heap in a panel of kind 3 at (x, y) with the target size;
// null, with the focus given back to the list, when either has no room.
template <typename Dialog>
Dialog* OpenDialog(int16_t x, int16_t y, uint8_t delay, uint16_t w, uint16_t h, LabCallback update, LabCallback draw,
                   LabCallback opened, LabCallback closed) {
    auto* d = static_cast<Dialog*>(Heap_AllocScratch(sizeof(Dialog)));
    if (d == nullptr) {
        gLabShared.screenHasFocus = 1;
        return nullptr;
    }
    // Dialog has to be plain data, since the record is cleared bytewise and no constructor runs.
    // The caller sets its global pointer only after this function returns, which is why the
    // callbacks check it for null.
    std::memset(d, 0, sizeof *d);
    const uint8_t slot = LabUi_OpenPanel(nullptr, 3, x, y, 0, 1, 220, 220, 180, update, draw, opened, closed, delay, 0);
    if (slot >= kLabPanelCount) {
        // Without a panel no closed callback will free the record, so it is freed here.
        Heap_FreeScratch(d);
        gLabShared.screenHasFocus = 1;
        return nullptr;
    }
    d->panel = &gLabPanels[slot];
    d->panel->w = w;
    d->panel->h = h;
    return d;
}

// Saving has to come first, or the saved search would already hold the new range. A range of 20 to
// 50 sets sort key 1 with 1, 50 to 20 sets it with 0, and two equal levels leave the sorting
// alone. Clearing puts the range back to 1 to 100 and does not touch the sorting either.
void LevelConfirm(PcLevelDlg* d) {
    PcSearch_SaveState();
    if (d->button == 0) {
        Sound_PlayEventEffect(kSoundEventPcCommand);
        gPcSearchCriteria.levelFrom = uint8_t(d->values[0]);
        gPcSearchCriteria.levelTo = uint8_t(d->values[1]);
        PcSearch_SetCriteria(kPcByLevel, true);
        if (d->values[1] < d->values[0]) {
            PcSearch_SetSortKey(1, 0);
        } else if (d->values[0] < d->values[1]) {
            PcSearch_SetSortKey(1, 1);
        }
    } else {
        Sound_PlayEventEffect(kSoundEventLabReset);
        gPcSearchCriteria.levelFrom = 1;
        gPcSearchCriteria.levelTo = 100;
        PcSearch_SetCriteria(kPcByLevel, false);
    }
    ApplyFromTop();
    CloseDialog(d->panel);
}

}  // namespace

// ---- The level range ----

bool PcLevelDlg_Open() {
    auto* d = OpenDialog<PcLevelDlg>(167, 146, 2, 272, 126, PcLevelDlg_Update, PcLevelDlg_Draw, PcLevelDlg_Opened,
                                     PcLevelDlg_Closed);
    if (d == nullptr) {
        return false;
    }
    gPcLevelDlg = d;
    d->values[0] = gPcSearchCriteria.levelFrom;
    d->values[1] = gPcSearchCriteria.levelTo;
    // The columns follow from the widths of a digit and of the separator. With w = 10 and t = 12
    // the first digits stand at 182, 193 and 204, the separator at 218 and the second digits at
    // 234, 245 and 256, which leaves 4 pixels on both sides of the separator.
    const int32_t w = Text_MeasureString(8, 0, "9");
    const char* separator = Msg_Get(kListFile, 49);
    const int32_t t = Text_MeasureString(4, 0, separator != nullptr ? separator : "");
    for (int i = 0; i < 3; i++) {
        d->digitX[0][i] = int16_t(182 + i * (w + 1));
        d->digitX[1][i] = int16_t(3 * w + t + 192 + i * (w + 1));
    }
    d->separatorX = int16_t(3 * w + 188);
    // Starts on the ones of the first level.
    d->field = 2;
    d->button = 0;
    d->blink = 0;
    return true;
}

void PcLevelDlg_Update() {
    PcLevelDlg* d = gPcLevelDlg;
    if (d == nullptr) {
        return;
    }
    const uint16_t pressed = Pressed(), held = Held();
    // Moves the arrows while idle: the 16-bit counter is back at 0 after eight steps of 8192.
    // Holding up or down keeps it at 0, so the arrows rest while a level is being changed.
    d->blink = (held & (kUp | kDown)) != 0 ? 0 : uint16_t(d->blink + 8192);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        CloseDialog(d->panel);
        return;
    }
    if ((pressed & kA) != 0) {
        // A acts only on the buttons. On a digit it is swallowed, and the return also skips any
        // direction pressed with it.
        if (d->field == 6) {
            LevelConfirm(d);
        }
        return;
    }
    const uint16_t dir = LabUi_ReadPadDirection();
    const int16_t field = d->field, button = d->button;
    if (dir == kLeft) {
        // The seven fields form a ring: left from 0 goes to the buttons at 6, and right from 6
        // goes back to 0.
        d->field = int16_t(field == 0 ? 6 : field == 3 ? 2 : field == 6 ? 5 : field - 1);
    } else if (dir == kRight) {
        d->field = int16_t(field == 2 ? 3 : field == 5 ? 6 : field == 6 ? 0 : field + 1);
    } else if (dir == kUp || dir == kDown) {
        if (field == 6) {
            // Clear can be reached only while the level criterion is on, so without it the cursor
            // stays on apply.
            if (PcSearch_IsLevelActive()) {
                d->button = int16_t(d->button ^ 1);
            }
        } else if ((held & (kLeft | kRight)) == 0) {
            int16_t& value = d->values[field / 3];
            value = StepLevel(value, kSteps[field % 3], dir == kUp);
        }
    }
    // Only a moved cursor is compared here, so changing a level does not play this sound.
    if (d->field != field || d->button != button) {
        Sound_PlayEventEffect(kSoundEventLabCursor);
    }
}

void PcLevelDlg_Draw() {
    PcLevelDlg* d = gPcLevelDlg;
    if (d == nullptr) {
        return;
    }
    Text_Begin();
    Text_SetFont(4, 0);
    const char* title = Msg_Get(kListFile, 48);
    Text_DrawAligned(178, 157, 0, title != nullptr ? title : "");
    const char* separator = Msg_Get(kListFile, 49);
    Text_DrawAligned(d->separatorX, 197, 0, separator != nullptr ? separator : "");
    Text_SetFont(8, 0);
    for (int v = 0; v < 2; v++) {
        uint8_t digits[3];
        LabUi_SplitDigits(digits, uint16_t(d->values[v]), true);
        for (int i = 0; i < 3; i++) {
            // The digits are read from the back because column 0 is the hundreds and the array
            // holds the ones first. The remainder keeps the character between '0' and '9'.
            const char text[2] = {char('0' + digits[2 - i] % 10), 0};
            Text_DrawAligned(d->digitX[v][i], 195, 0, text);
        }
    }
    Text_SetFont(8, 1);
    DrawApplyAndClear(379, 195, 231, PcSearch_IsLevelActive());
    Text_End();
    LabUi_DrawThinBorder(336, 190, 87, 30, 2);
    LabUi_DrawThinBorder(336, 226, 87, 30, 2);
    if (d->field == 6) {
        LabUi_DrawCursorFrame(true, 333, 187 + 36 * d->button, 93, 36, 0, 0);
    } else {
        const int32_t x = d->digitX[d->field / 3][d->field % 3];
        // The same offset is added to the upper arrow and taken from the lower one, so the two
        // move towards each other and apart, by at most 2 pixels each.
        const int32_t t = LabUi_Round(2.0f * Math_Sin(d->blink));
        LabUi_DrawArrow(x, 185 + t, 0);
        LabUi_DrawArrow(x, 216 - t, 1);
    }
}

void PcLevelDlg_Opened() {
    LabUi_ResetPadRepeat();
    gLabShared.screenVisible = 0;
}

void PcLevelDlg_Closed() {
    Input_RestartDpadRepeat();
    gLabShared.screenHasFocus = 1;
    if (gPcLevelDlg != nullptr) {
        Heap_FreeScratch(gPcLevelDlg);
        gPcLevelDlg = nullptr;
    }
}

// ---- The moves ----

bool PcMoveDlg_Open() {
    auto* d = OpenDialog<PcMoveDlg>(167, 124, 0, 367, 326, PcMoveDlg_Update, PcMoveDlg_Draw, PcMoveDlg_Opened,
                                    PcMoveDlg_Closed);
    if (d == nullptr) {
        return false;
    }
    // Has to be set before PcMoveDlg_SetSlotMode below, which reaches the record through this
    // pointer.
    gPcMoveDlg = d;
    std::memcpy(d->moves, gPcSearchCriteria.moves, kPcMoveSlots);
    const bool firstGen = LabUi_IsFirstGenCart();
    // Serves first as the limit for filling order, which keeps n inside the array, and is then
    // replaced by the number of moves really found. The list length and the drawing use that
    // second value.
    d->count = firstGen ? 164 : 250;
    uint32_t n = 0;
    for (int32_t position = 1; position <= 251 && n < d->count; position++) {
        const int32_t move = SpeciesOrder2_AtPosition(position);
        if (move == 0 || (firstGen ? move > 164 : move == 165)) {
            continue;
        }
        d->order[n++] = uint8_t(move);
    }
    d->count = uint8_t(n);
    // Spreads 540 per second over the frames, so the rate does not depend on the video mode: 60
    // frames give 9 each.
    const int16_t held = int16_t(LabUi_Round(540.0f / float(Video_GetFrameRate())));
    LabUi_InitScrollList(&d->list, d->count, 10, 187, 23, 12, held, 46, 46, 0x000C, kSoundEventLabCursor);
    LabUi_InitPulse(&d->pulse, 0, 255, 120, 0, 10, 0, 10);
    d->slot = 0;
    PcMoveDlg_SetSlotMode(1);
    return true;
}

bool PcMoveDlg_AllChosen() {
    const PcMoveDlg* d = gPcMoveDlg;
    for (uint8_t m : d->moves) {
        if (m == 0) {
            return false;
        }
    }
    return true;
}

// Move 0 marks an empty slot, so it has to be ruled out, or any empty slot would count as a match.
bool PcMoveDlg_IsChosen(uint8_t move) {
    for (uint8_t m : gPcMoveDlg->moves) {
        if (m == move && move != 0) {
            return true;
        }
    }
    return false;
}

// The mode and the list's directions change together: 0x0F00 is all four direction bits, enabled
// only in the move list. Set the mode through here and not in the field directly.
void PcMoveDlg_SetSlotMode(uint32_t on) {
    PcMoveDlg* d = gPcMoveDlg;
    d->slotMode = on;
    LabUi_SetScrollDirections(&d->list, 0x0F00, on == 0);
}

// Returns to the slots first, so even a selection outside the list leaves list mode, with no slot
// changed. Picking the move the slot already holds empties it and keeps the cursor there; any
// other move replaces the content.
void PcMoveDlg_ToggleMove() {
    PcMoveDlg* d = gPcMoveDlg;
    const uint8_t m = d->list.selected >= 0 && d->list.selected < d->count ? d->order[d->list.selected] : 0;
    PcMoveDlg_SetSlotMode(1);
    if (d->slot < 0 || d->slot >= kPcMoveSlots || m == 0) {
        return;
    }
    bool put = false;
    if (d->moves[d->slot] == m) {
        d->moves[d->slot] = 0;
        Sound_PlayEventEffect(kSoundEventLabBack);
    } else {
        d->moves[d->slot] = m;
        Sound_PlayEventEffect(kSoundEventLabConfirm);
        put = true;
    }
    // Removes the move from the other slots. This must happen before the test for four chosen
    // moves: with 1, 2, 3, 4 and move 1 put in slot 1, the result is 0, 1, 3, 4, so the cursor
    // goes on to slot 2 and not to apply.
    for (int i = 0; i < kPcMoveSlots; i++) {
        if (i != d->slot && d->moves[i] == m) {
            d->moves[i] = 0;
        }
    }
    if (PcMoveDlg_AllChosen()) {
        d->slot = 4;
    } else if (put) {
        d->slot = int16_t(d->slot + 1);
    }
}

// Closes the gaps, so 0, 45, 0, 33 is stored as 45, 33, 0, 0. The result says whether there was
// any move, and the caller passes it on as the criterion's on or off state.
bool PcMoveDlg_StoreMoves() {
    const PcMoveDlg* d = gPcMoveDlg;
    uint8_t stored[kPcMoveSlots] = {};
    int n = 0;
    for (uint8_t m : d->moves) {
        if (m != 0) {
            stored[n++] = m;
        }
    }
    std::memcpy(gPcSearchCriteria.moves, stored, kPcMoveSlots);
    return n > 0;
}

void PcMoveDlg_Close() {
    if (gPcMoveDlg != nullptr) {
        CloseDialog(gPcMoveDlg->panel);
    }
}

void PcMoveDlg_Update() {
    PcMoveDlg* d = gPcMoveDlg;
    if (d == nullptr) {
        return;
    }
    const uint16_t pressed = Pressed();
    if (d->slotMode == 0) {
        // A and B count only while the list stands still on a row. During a scroll they are
        // ignored and the list goes on updating.
        const bool idle = d->list.motion == 0 && d->list.stopRequest == 0 && d->list.offset == 0;
        if (idle && (pressed & kB) != 0) {
            Sound_PlayEventEffect(kSoundEventLabBack);
            PcMoveDlg_SetSlotMode(1);
        } else if (idle && (pressed & kA) != 0) {
            PcMoveDlg_ToggleMove();
        } else {
            LabUi_UpdateScrollList(&d->list);
        }
        return;
    }
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        PcMoveDlg_Close();
        return;
    }
    if ((pressed & kA) != 0) {
        if (d->slot < kPcMoveSlots) {
            Sound_PlayEventEffect(kSoundEventLabConfirm);
            LabUi_ResetScrollRepeat();
            PcMoveDlg_SetSlotMode(0);
            return;
        }
        // Must run before PcMoveDlg_StoreMoves, which overwrites the moves in gPcSearchCriteria.
        // That call is an argument of PcSearch_SetCriteria, so the moves are in place when the
        // criterion is set.
        PcSearch_SaveState();
        if (d->slot == 4) {
            Sound_PlayEventEffect(kSoundEventPcCommand);
            PcSearch_SetCriteria(kPcByMoves, PcMoveDlg_StoreMoves());
        } else {
            Sound_PlayEventEffect(kSoundEventLabReset);
            std::memset(gPcSearchCriteria.moves, 0, kPcMoveSlots);
            PcSearch_SetCriteria(kPcByMoves, false);
        }
        ApplyFromTop();
        PcMoveDlg_Close();
        return;
    }
    // Six rows include clear; with five the cursor ends at apply, so clear cannot be reached while
    // the criterion is off.
    LabUi_StepListCursor(&d->slot, PcSearch_IsMovesActive() ? 6 : 5, nullptr);
}

void PcMoveDlg_Draw() {
    PcMoveDlg* d = gPcMoveDlg;
    if (d == nullptr) {
        return;
    }
    for (int i = 0; i < kPcMoveSlots; i++) {
        LabUi_DrawThinBorder(182, 167 + 38 * i, 156, 32, 2);
    }
    LabUi_DrawThinBorder(216, 321, 87, 30, 2);
    LabUi_DrawThinBorder(216, 357, 87, 30, 2);
    LabUi_DrawFrame(348, 167, 168, 269);
    Text_Begin();
    Text_SetFont(4, 0);
    const char* title = Msg_Get(kListFile, 53);
    Text_DrawAligned(178, 135, 0, title != nullptr ? title : "");
    // While the list is between two rows an eleventh is drawn, because the offset moves the rows
    // up and uncovers part of the next. The loop still stops at the end of the list.
    const int32_t rows = d->list.offset != 0 ? 11 : 10;
    for (int32_t r = 0; r < rows && d->list.top + r < d->count; r++) {
        const uint8_t m = d->order[d->list.top + r];
        uint8_t colour[3];
        LabUi_GetTypeColor(colour, uint8_t(Move_GetType(m)));
        Text_SetColor(colour[0], colour[1], colour[2], 255);
        const char* name = Move_GetName(m);
        Text_DrawAligned(391, 190 + 23 * r - d->list.offset, 0, name != nullptr ? name : "");
    }
    for (int i = 0; i < kPcMoveSlots; i++) {
        const uint8_t m = d->moves[i];
        const char* name = m != 0 ? Move_GetName(m) : Msg_Get(kListFile, 56);
        if (m != 0) {
            uint8_t colour[3];
            LabUi_GetTypeColor(colour, uint8_t(Move_GetType(m)));
            Text_SetColor(colour[0], colour[1], colour[2], 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        Text_DrawAligned(260, 173 + 38 * i, 1, name != nullptr ? name : "");
    }
    // The last slot may have left its type colour set, and DrawApplyAndClear draws "apply" in
    // whatever colour is current.
    Text_SetColor(255, 255, 255, 255);
    DrawApplyAndClear(259, 326, 362, PcSearch_IsMovesActive());
    Text_End();
    if (d->slotMode != 0) {
        if (d->slot < kPcMoveSlots) {
            LabUi_DrawCursorFrame(true, 177, 162 + 38 * d->slot, 166, 42, 0, 0);
        } else {
            LabUi_DrawCursorFrame(true, 211, 172 + 36 * (d->slot - 4), 97, 40, 0, 0);
        }
    } else {
        // In the move list two frames are drawn: the first follows the list's cursor, and the
        // second marks the slot that the chosen move will go to.
        LabUi_DrawCursorFrame(true, 348, d->list.cursorY - 3, 168, 28, 0, 0);
        LabUi_DrawCursorFrame(false, 177, 162 + 38 * d->slot, 166, 42, 0, 0);
    }
}

void PcMoveDlg_Opened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void PcMoveDlg_Closed() {
    Input_RestartDpadRepeat();
    gLabShared.screenHasFocus = 1;
    if (gPcMoveDlg != nullptr) {
        Heap_FreeScratch(gPcMoveDlg);
        gPcMoveDlg = nullptr;
    }
}

// ---- The information pages ----

void PcInfo_Show(CreatureRecord* record) {
    fragment37();
    // Only the pointer is kept, so the record has to stay in place while the pages are open.
    gPcInfoCreature = record;
    CreatureInfo_Open(0, record, PcInfo_Opened, PcInfo_Closed, PcInfo_Finish, Pc_StartMoveSwapMark, 2, 0);
}

void PcInfo_Opened() {
    gLabShared.screenVisible = 0;
}

// The list is drawn again from here, but it gets the pad back only in PcInfo_Closed.
void PcInfo_Finish() {
    gLabShared.screenVisible = 1;
    gPcHeaderRedraw[0] = 2;
}

void PcInfo_Closed() {
    gLabShared.screenHasFocus = 1;
    CreatureInfo_Free();
}
