// The creature list's sources dialog.
#include "fragments/lab_pc/list/pc_sources.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/save_records.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Edits a private copy of the source boxes' included flags and writes it back only on confirm.
// PcSources_Open reads the flags in, PcSources_Update sends input to the menu or to a box column,
// and each toggle starts a short mark animation that PcSources_Draw turns into a growing or
// shrinking tick. While a mark is moving, further toggles, confirm and B are ignored. The
// functions share gPcSourcesDlg, which must be set before the flags are copied and is cleared in
// PcSources_Closed, where the memory and the heap region are given back.
PcSourcesDlg* gPcSourcesDlg;

namespace {

constexpr uint32_t kRegion = HeapTag("LSBL");
constexpr uint16_t kA = 0x8000, kB = 0x4000, kLeft = 0x0200, kRight = 0x0100;
constexpr int32_t kListFile = 37;
constexpr int32_t kConfirm = 3;

const char* Text(int32_t entry) {
    const char* t = Msg_Get(kListFile, entry);
    return t != nullptr ? t : "";
}

// Group 1 is the cartridge and any other value means stored, here and in the three helpers below.
// The party has no array, so group 0 must not be passed.
uint8_t* GroupFlags(PcSourcesDlg* d, int32_t group) {
    return group == 1 ? d->cart : d->stored;
}
PcSourceMark* GroupMarks(PcSourcesDlg* d, int32_t group) {
    return group == 1 ? d->cartMarks : d->storedMarks;
}
uint8_t GroupCount(const PcSourcesDlg* d, int32_t group) {
    return group == 1 ? d->names.cartCount : d->names.storedCount;
}
LabChoiceColumn& GroupColumn(PcSourcesDlg* d, int32_t group) {
    return group == 1 ? d->boxList.columnA : d->boxList.columnB;
}
bool AnyIncluded(const uint8_t* flags, uint8_t count) {
    for (uint8_t i = 0; i < count; i++) {
        if (flags[i] != 0) {
            return true;
        }
    }
    return false;
}

void ClosePanels(PcSourcesDlg* d) {
    for (uint32_t i = 0; i < d->panelCount; i++) {
        LabUi_ClosePanel(d->panels[i]->index, 0);
    }
    gLabShared.screenVisible = 1;
}

// One ticked box is enough to make this a clear. Flags 1, 0, 1, 0 become all 0 and only marks 0
// and 2 move; the next press ticks all four and moves four marks. Every mark starts from rest
// because UpdateMenu calls this only while nothing is animating.
void ToggleGroup(PcSourcesDlg* d, int32_t group) {
    uint8_t* flags = GroupFlags(d, group);
    const uint8_t count = GroupCount(d, group);
    const uint8_t value = AnyIncluded(flags, count) ? 0 : 1;
    for (uint8_t i = 0; i < count; i++) {
        if (flags[i] != value) {
            flags[i] = value;
            PcSources_StartMark(&GroupMarks(d, group)[i], value != 0);
        }
    }
    PcSources_StartMark(&d->menuMarks[group], value != 0);
}

// The flags must reach the boxes before PcSearch_Apply rebuilds the list from them. The scroll
// position goes back to the top because an old one could lie beyond the end of a shorter list.
void Confirm(PcSourcesDlg* d) {
    Sound_PlayEventEffect(92);
    PcSources_CopyFlags(true);
    PcSearch_SetActive(0);
    PcSearch_Apply();
    LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
    ClosePanels(d);
}

void UpdateMenu(PcSourcesDlg* d, uint16_t pressed, bool resting) {
    if ((pressed & kA) != 0) {
        if (!resting) {
            return;
        }
        if (d->menuCursor == kConfirm) {
            Confirm(d);
            return;
        }
        Sound_PlayEventEffect(308);
        if (d->menuCursor == 0) {
            d->party ^= 1;
            PcSources_StartMark(&d->menuMarks[0], d->party != 0);
        } else {
            ToggleGroup(d, d->menuCursor);
        }
        return;
    }
    // An empty group cannot be entered, since its column has no row for the cursor. Right does
    // nothing special on the party and confirm rows.
    if ((pressed & kRight) != 0 && (d->menuCursor == 1 || d->menuCursor == 2) && GroupCount(d, d->menuCursor) > 0) {
        Sound_PlayEventEffect(70);
        d->menuMode = 0;
        return;
    }
    LabUi_StepListCursor(&d->menuCursor, 4, &d->menuDisabled);
}

void UpdateBoxes(PcSourcesDlg* d, uint16_t pressed, bool resting) {
    const int32_t group = d->menuCursor;
    LabChoiceColumn& column = GroupColumn(d, group);
    if ((pressed & kA) != 0) {
        if (resting && column.cursor >= 0 && column.cursor < GroupCount(d, group)) {
            Sound_PlayEventEffect(308);
            // The flip relies on flags being exactly 0 or 1, which PcSources_CopyFlags ensures
            // when it reads them. Only the box's own mark moves; the group's tick follows by
            // itself, as PcSources_Draw works it out from the flags.
            uint8_t& flag = GroupFlags(d, group)[column.cursor];
            flag ^= 1;
            PcSources_StartMark(&GroupMarks(d, group)[column.cursor], flag != 0);
        }
        return;
    }
    if ((pressed & kLeft) != 0) {
        Sound_PlayEventEffect(70);
        d->menuMode = 1;
        return;
    }
    LabUi_StepListCursor(&column.cursor, GroupCount(d, group), &column.disabled);
}

void Recolour(LabPanel* panel, uint8_t r, uint8_t g, uint8_t b) {
    panel->r = r;
    panel->g = g;
    panel->b = b;
}

// Entry 0 is the ticked image and entry 1 the unticked one, the reverse of their order in the
// sprite file, which is why the load table in PcSources_Open swaps each pair.
SpriteImage* Tick(const PcSourcesDlg* d, bool ticked) {
    return d->ticks[ticked ? 0 : 1];
}

}  // namespace

bool PcSources_Open() {
    // This push is paired with one pop on each way out: the two failures below and, after a
    // successful opening, PcSources_Closed. A new early return needs its own pop.
    Heap_PushRegion(kRegion);
    auto* d = static_cast<PcSourcesDlg*>(Heap_AllocScratch(sizeof(PcSourcesDlg)));
    if (d == nullptr) {
        Heap_PopRegion(kRegion);
        gLabShared.screenHasFocus = 1;
        return false;
    }
    std::memset(d, 0, sizeof *d);
    Sprite_LoadFile(18);
    constexpr int32_t kTicks[4] = {1, 0, 3, 2};
    for (int i = 0; i < 4; i++) {
        d->ticks[i] = Sprite_Get(18, kTicks[i]);
    }
    const bool firstGen = LabUi_IsFirstGenCart();
    d->panelCount = firstGen ? 3 : 2;
    PcBoxNames_Read(&d->names);
    d->boxList.wide = 1;
    d->boxList.columnA = {d->names.cartLinks, d->names.cartCount, 0, {0, nullptr}};
    d->boxList.columnB = {d->names.storedLinks, d->names.storedCount, 0, {0, nullptr}};
    d->boxList.font = 4;
    d->boxList.spacing = 1;
    d->boxList.lineGap = 4;
    // The opening is delayed only when other panels are still open, and the same delay goes to
    // each panel so that they start together.
    const uint8_t delay = LabUi_CountOpenPanels() > 0 ? 2 : 0;
    const uint8_t main = LabUi_OpenPanel(nullptr, 3, 167, 146, 0, 1, 220, 220, 180, PcSources_Update, PcSources_Draw,
                                         PcSources_Opened, PcSources_Closed, delay, 0);
    uint8_t list = kLabNoPanel, notice = kLabNoPanel;
    if (main < kLabPanelCount) {
        list = LabUi_OpenPanel(&d->boxList, kLabChoiceList, 373, Game_GetLanguage() != 0 ? 126 : 146, 0, 1, 150, 150,
                               130, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, delay, 0);
    }
    // The notice is tried only after the list got its slot. On other cartridges it stays
    // kLabNoPanel, and the check below does not ask for it.
    if (firstGen && list < kLabPanelCount) {
        d->noticeText = Text(54);
        LabUi_InitMenu(&d->notice, 0, &d->noticeText, 1, 8, 1, 6, 15, 18, 13, 16, 0, 0, nullptr);
        notice = LabUi_OpenPanel(&d->notice, kLabMenu, 368, 317, 2, 1, 150, 150, 130, LabUi_Nop, LabUi_Nop, LabUi_Nop,
                                 LabUi_Nop, delay, 0);
    }
    const bool opened = main < kLabPanelCount && list < kLabPanelCount && (!firstGen || notice < kLabPanelCount);
    if (!opened) {
        // Give back the slots taken before the pool ran out, at once.
        for (uint8_t slot : {main, list, notice}) {
            if (slot < kLabPanelCount) {
                gLabPanels[slot] = LabPanel{};
            }
        }
        Heap_FreeScratch(d);
        Heap_PopRegion(kRegion);
        gLabShared.screenHasFocus = 1;
        return false;
    }
    // Published before the calls below because PcSources_CopyFlags and PcSources_UpdateConfirm
    // work through the global and would do nothing without it.
    gPcSourcesDlg = d;
    d->panels[0] = &gLabPanels[main];
    d->panels[1] = &gLabPanels[list];
    if (firstGen) {
        d->panels[2] = &gLabPanels[notice];
    }
    d->panels[0]->w = 202;
    d->panels[0]->h = 167;
    gLabShared.screenHasFocus = 0;
    PcSources_CopyFlags(false);
    d->menuMode = 1;
    d->menuCursor = kConfirm;
    // Only the confirm entry of these flags is ever set, by PcSources_UpdateConfirm. The party and
    // both groups can always be reached, even when a group is empty.
    d->menuDisabled = {1, d->menuDisabledFlags};
    PcSources_UpdateConfirm();
    return true;
}

void PcSources_OpenFromWindow() {
    PcSources_Open();
}

void PcSources_Update() {
    PcSourcesDlg* d = gPcSourcesDlg;
    if (d == nullptr) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    // Sampled before the input is handled, so a toggle made in this update does not block itself
    // but does block the presses after it.
    const bool resting = !PcSources_IsAnimating();
    // B closes without PcSources_CopyFlags(true), and so the boxes keep the flags they had on
    // opening.
    if ((pressed & kB) != 0 && resting) {
        Sound_PlayEventEffect(72);
        ClosePanels(d);
        return;
    }
    if (d->menuMode != 0) {
        UpdateMenu(d, pressed, resting);
    } else {
        UpdateBoxes(d, pressed, resting);
    }
    // Confirm may have started the closing just above. The global is compared first, so that d is
    // not read once the dialog is gone.
    if (gPcSourcesDlg != d || d->panels[0]->state == kLabPanelClosing) {
        return;
    }
    const bool onGroup = d->menuCursor == 1 || d->menuCursor == 2;
    if (onGroup) {
        Recolour(d->panels[1], 220, 220, 180);
    } else {
        Recolour(d->panels[1], 150, 150, 130);
    }
    if (d->panelCount == 3) {
        if (d->menuCursor == 2) {
            Recolour(d->panels[2], 255, 170, 140);
        } else {
            Recolour(d->panels[2], 150, 150, 130);
        }
    }
    PcSources_UpdateConfirm();
    // Stepping comes after the input, so a mark started in this update already takes its first
    // step now.
    PcSources_StepAllMarks();
}

void PcSources_Opened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void PcSources_Closed() {
    PcSourcesDlg* d = gPcSourcesDlg;
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
    // Without a dialog there is nothing to free and no region of this window to pop.
    if (d == nullptr) {
        return;
    }
    gPcSourcesDlg = nullptr;
    Heap_FreeScratch(d);
    Heap_PopRegion(kRegion);
}

// Pairs boxes and flags purely by order: kinds 0, 1, 1, 2 map to party, cart[0], cart[1] and
// stored[0]. Reading and writing walk the same way, so the list of source boxes must not change
// while the dialog is open.
void PcSources_CopyFlags(bool write) {
    PcSourcesDlg* d = gPcSourcesDlg;
    if (d == nullptr) {
        return;
    }
    uint8_t next[3] = {};
    for (uint16_t i = 0; i < gPcSourceBoxCount; i++) {
        PcSourceBox* box = gPcSourceBoxes[i];
        const uint8_t group = box->group->kind;
        uint8_t* flag = nullptr;
        if (group == kPcGroupParty) {
            flag = &d->party;
        } else if (group <= kPcGroupStoredBoxes && next[group] < GroupCount(d, group)) {
            flag = &GroupFlags(d, group)[next[group]++];
        }
        if (flag == nullptr) {
            continue;
        }
        if (write) {
            box->included = *flag;
        } else {
            *flag = box->included != 0 ? 1 : 0;
        }
    }
}

bool PcSources_AnyCartBox() {
    return gPcSourcesDlg != nullptr && AnyIncluded(gPcSourcesDlg->cart, gPcSourcesDlg->names.cartCount);
}

bool PcSources_AnyStoredBox() {
    return gPcSourcesDlg != nullptr && AnyIncluded(gPcSourcesDlg->stored, gPcSourcesDlg->names.storedCount);
}

void PcSources_UpdateConfirm() {
    PcSourcesDlg* d = gPcSourcesDlg;
    if (d != nullptr) {
        d->menuDisabledFlags[kConfirm] = d->party == 0 && !PcSources_AnyCartBox() && !PcSources_AnyStoredBox();
    }
}

bool PcSources_IsAnimating() {
    const PcSourcesDlg* d = gPcSourcesDlg;
    if (d == nullptr) {
        return false;
    }
    for (const PcSourceMark& m : d->menuMarks) {
        if (m.direction != 0) {
            return true;
        }
    }
    // Goes over the full arrays instead of the group counts. Unused marks were zeroed on opening
    // and are never started, so they read as resting.
    for (int i = 0; i < kPcSourceBoxesMax; i++) {
        if (d->cartMarks[i].direction != 0 || d->storedMarks[i].direction != 0) {
            return true;
        }
    }
    return false;
}

// The mark must be resting at step 0. Started with direction 1 while at step 2, it would miss both
// turning tests of PcSources_StepMark and keep growing.
void PcSources_StartMark(PcSourceMark* mark, bool included) {
    mark->direction = included ? 1 : 255;
}

// Runs a mark out to 2 or -2 and back in four calls. A tick going in steps 1, 2, 1, 0; one going
// out steps -1, -2, -1, 0. The tests use the step before the change: passing from 1 to 2 turns the
// direction round, and passing from 1 back to 0 ends it.
void PcSources_StepMark(PcSourceMark* mark) {
    const int8_t previous = mark->step;
    if (mark->direction == 1) {
        mark->step = int8_t(previous + 1);
        if (previous == 1) {
            mark->direction = 255;
        } else if (previous == -1) {
            mark->direction = 0;
        }
    } else if (mark->direction == 255) {
        mark->step = int8_t(previous - 1);
        if (previous == -1) {
            mark->direction = 1;
        } else if (previous == 1) {
            mark->direction = 0;
        }
    }
}

void PcSources_StepAllMarks() {
    PcSourcesDlg* d = gPcSourcesDlg;
    if (d == nullptr) {
        return;
    }
    for (PcSourceMark& m : d->menuMarks) {
        PcSources_StepMark(&m);
    }
    for (int i = 0; i < kPcSourceBoxesMax; i++) {
        PcSources_StepMark(&d->cartMarks[i]);
        PcSources_StepMark(&d->storedMarks[i]);
    }
}

// Grows or shrinks the image by grow pixels on every side, so its centre stays put. The steps are
// texels per pixel with 1024 as one: an image 16 wide with grow 6 is drawn 28 wide with a step of
// 585, and with grow -6 it is 4 wide with a step of 4096.
void PcSources_DrawScaledMark(SpriteImage* image, int32_t x, int32_t y, int32_t grow) {
    if (image == nullptr) {
        return;
    }
    const int32_t iw = Sprite_GetWidth(image), ih = Sprite_GetHeight(image);
    const int32_t w = iw + 2 * grow, h = ih + 2 * grow;
    // A small image can shrink to nothing, for example 12 wide with grow -6, and the divisions
    // below need a size above 0.
    if (w <= 0 || h <= 0) {
        return;
    }
    const int32_t dsdx = LabUi_Round(1024.0f * float(iw) / float(w));
    const int32_t dtdy = LabUi_Round(1024.0f * float(ih) / float(h));
    Sprite_LoadTexture(image);
    Gfx_TexRectTile(x - grow, y - grow, w, h, 0, 0, dsdx, dtdy, 0, 0);
}

void PcSources_Draw() {
    PcSourcesDlg* d = gPcSourcesDlg;
    if (d == nullptr) {
        return;
    }
    Text_Begin();
    Text_SetFont(4, 0);
    Text_DrawAligned(178, 157, 0, Text(42));
    if (gPcSourceBoxCount > 0) {
        const PcSourceBox* party = gPcSourceBoxes[0];
        Text_SetFont(8, 0);
        // The party's name is drawn at 208, so its measured width plus 214 leaves 6 pixels before
        // the count in every language.
        const int32_t x = Text_MeasureString(8, 0, Text(44)) + 214;
        Text_DrawFormat(x, 195, "%d/%d", party->count, party->capacity);
    }
    const bool onGroup = d->menuCursor == 1 || d->menuCursor == 2;
    Text_SetFont(8, 1);
    for (int i = 0; i < 3; i++) {
        Text_DrawAligned(208, 189 + 26 * i, 0, Text(44 + i));
    }
    // Fades the confirm text while it is disabled. The colour is set back right after it, or the
    // box names would be faded too.
    if (d->menuDisabledFlags[kConfirm] != 0) {
        Text_SetColor(255, 255, 255, 100);
    }
    Text_DrawAligned(264, 272, 1, Text(47));
    Text_SetColor(255, 255, 255, 255);
    const LabPanel* list = d->panels[1];
    if (onGroup) {
        const LabChoiceColumn& column = GroupColumn(d, d->menuCursor);
        Text_SetFont(4, 1);
        LabUi_DrawTextList(list->x + 24, list->y + 12, 0, column.strings, column.count, 4, nullptr);
    }
    if (d->panelCount == 3 && d->menuCursor == 2) {
        Text_SetFont(8, 1);
        Text_DrawAligned(d->panels[2]->x + 15, d->panels[2]->y + 13, 0, d->noticeText);
    }
    Text_End();
    if (onGroup) {
        const int32_t group = d->menuCursor;
        const LabChoiceColumn& column = GroupColumn(d, group);
        for (int i = 0; i < column.count; i++) {
            int32_t capacity = 0, count = 0;
            uint8_t seen = 0;
            for (uint16_t b = 0; b < gPcSourceBoxCount; b++) {
                const PcSourceBox* box = gPcSourceBoxes[b];
                // Finds the i-th box of the group. The kind is tested first, so seen counts only
                // boxes of this group: with kinds 0, 1, 1, 2, 2, group 2 and row 1 give index 4. A
                // row without a box is drawn as 0 of 0.
                if (box->group->kind == group && seen++ == i) {
                    count = box->count;
                    capacity = box->capacity;
                    break;
                }
            }
            LabUi_DrawFraction(list->x + list->w - 64, list->y + 12 + 20 * i, 0, 0, count, capacity);
        }
        LabUi_DrawArrow(348, 191 + 26 * group, 5);
        // These heights are the list panel's opening y, 126 or 146 by language, plus 11. They do
        // not follow the panel, so moving it in PcSources_Open means changing them too.
        const int32_t markY = (Game_GetLanguage() != 0 ? 137 : 157) + 20 * column.cursor;
        LabUi_DrawArrow(381, markY, 5);
    }
    for (int i = 0; i < 3; i++) {
        // A group shows as ticked as soon as one of its boxes is, which matches ToggleGroup:
        // pressing A on a ticked group clears it.
        const bool ticked = i == 0 ? d->party != 0 : AnyIncluded(GroupFlags(d, i), GroupCount(d, i));
        // Three pixels a step, so a mark reaches at most 6 pixels larger or smaller on each side.
        const int32_t g = 3 * d->menuMarks[i].step;
        PcSources_DrawScaledMark(Tick(d, ticked), 182, 189 + 26 * i, g);
    }
    // Box ticks are drawn only while the cursor is in the column. Marks started from the menu
    // still run unseen, in step with the group's own mark.
    if (onGroup && d->menuMode == 0) {
        const int32_t group = d->menuCursor;
        for (int i = 0; i < GroupCount(d, group); i++) {
            PcSources_DrawScaledMark(Tick(d, GroupFlags(d, group)[i] != 0), list->x + 6, list->y + 12 + 20 * i,
                                     3 * GroupMarks(d, group)[i].step);
        }
    }
    const bool active = d->panels[0]->state == kLabPanelOpen;
    if (d->menuMode != 0) {
        if (d->menuCursor == kConfirm) {
            LabUi_DrawCursorFrame(active, 226, 262, 78, 40, 0, 0);
        } else {
            LabUi_DrawCursorFrame(active, 177, 184 + 26 * d->menuCursor, 156, 30, 0, 0);
        }
    } else {
        // The column is entered only from row 1 or 2, and the menu cursor does not move while in
        // it, so the group is valid here.
        const LabChoiceColumn& column = GroupColumn(d, d->menuCursor);
        LabUi_DrawCursorFrame(active, list->x + 19, list->y + 6 + 20 * column.cursor, d->boxList.contentWidth + 10, 26,
                              0, 0);
    }
}
