// The creature arrangement's list choice: the party, a cartridge box or a console box for the
// active pane, with the lists already on screen disabled.
//
// The party, when a pane shows it, cannot be chosen either. A shows the choice in the pane; B in a
// side list goes back to the three lists.
#include <cstdio>
#include <cstring>

#include "fragments/lab_pc/creatures/pc_creatures.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "graphics/text.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Runs a window of two panels over one dialog record: a menu of three groups, and beside it the
// boxes of the group under the cursor. The menu's panel does all updating and drawing for both.
// PcBoxChoice_Open takes the record from the scratch heap and PcBoxChoice_Closed gives it back,
// and in between this pointer is set. The arrangement has no focus for that whole time, but is
// hidden only from PcBoxChoice_Opened until closing begins.
PcBoxChoiceDlg* gPcBoxChoiceDlg;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr int32_t kBoxFile = 32;

// Leaves the record to PcBoxChoice_Closed, since it is still read here after the first panel is
// told to close. The screen is visible again at once, while its focus returns only in
// PcBoxChoice_Closed.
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
    // With the left pane on cartridge box 0 and the right on console box 3, the cartridge column
    // disables only box 0 and starts at 1, and the console column disables only box 3 and starts
    // at 0. The count must not exceed kPcSourceBoxesMax, the length of the flag arrays.
    for (uint8_t i = 0; i < count; i++) {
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
    // An empty column, or one with every box disabled, starts at 0; PcBoxChoice_Update then
    // refuses A by testing the count and the flag.
    if (column.cursor >= count) {
        column.cursor = 0;
    }
}

}  // namespace

bool PcBoxChoice_Open(uint8_t side, PcBoxRef left, PcBoxRef right) {
    auto* d = static_cast<PcBoxChoiceDlg*>(Heap_AllocScratch(sizeof(PcBoxChoiceDlg)));
    if (d == nullptr) {
        return false;
    }
    // Zeroing also leaves the flags of the two box groups clear, so only the party can be disabled
    // in the menu.
    std::memset(d, 0, sizeof *d);
    d->side = side;
    d->menuMode = 1;
    const bool partyShown = left.group == kPcGroupParty || right.group == kPcGroupParty;
    d->menuDisabledFlags[0] = partyShown;
    d->menuDisabled = {1, d->menuDisabledFlags};
    d->menuCursor = partyShown ? 1 : 0;
    // When the party is disabled the cursor starts on the cartridge group, so the list panel opens
    // in the lit colour that PcBoxChoice_Update gives it for a box group.
    const uint8_t shade = partyShown ? 220 : 150, blue = partyShown ? 180 : 130;
    const int32_t width = PcGroupMenu_Init(d->menuTexts, kBoxFile, 16);
    d->menuWidth = uint16_t(width);
    int16_t x = int16_t(side != 0 ? 468 : 169), y = 104;
    const uint16_t w = uint16_t(width + 31), h = 101;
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
        gLabPanels[main].w = w;
        gLabPanels[main].h = h;
        // The list opens on the menu's free side: left of it for the right pane, 4 pixels past its
        // right edge for the left pane.
        const int16_t lx = int16_t(side != 0 ? x - 5 : x + w + 4);
        list = LabUi_OpenPanel(&d->boxList, kLabChoiceList, lx, 104, side != 0 ? 2 : 0, 1, shade, shade, blue, LabUi_Nop,
                               LabUi_Nop, LabUi_Nop, LabUi_Nop, 0, 0);
    }
    // Also taken when the menu's panel failed, as list then still holds kLabNoPanel. The menu's
    // slot is emptied directly instead of being closed, and the record is freed here; the global
    // pointer and the focus have not been touched yet.
    if (list >= kLabPanelCount) {
        if (main < kLabPanelCount) {
            gLabPanels[main] = LabPanel{};
        }
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(d);
        return false;
    }
    d->panel = &gLabPanels[main];
    d->listPanel = &gLabPanels[list];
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
    const uint16_t pressed = Input_Pressed(0);
    // Cursor 0, the party, also lands on column B, but the column is used only in box mode, which
    // the party row never enters.
    LabChoiceColumn& column = d->menuCursor == 1 ? d->boxList.columnA : d->boxList.columnB;
    if (d->menuMode != 0) {
        if ((pressed & kB) != 0) {
            Sound_PlayEventEffect(kSoundEventLabBack);
            CloseBoxChoice(d);
            return;
        }
        if ((pressed & kA) != 0) {
            Sound_PlayEventEffect(kSoundEventLabConfirm);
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
        Sound_PlayEventEffect(kSoundEventLabBack);
        d->menuMode = 1;
    } else if ((pressed & kA) != 0) {
        // A on an empty column or a disabled box does nothing, not even a sound, and the window
        // stays open.
        if (column.count > 0 && (column.disabled.active == 0 || column.disabled.flags[column.cursor] == 0)) {
            Sound_PlayEventEffect(kSoundEventLabConfirm);
            // The menu's cursor doubles as the source: 1 is the cartridge boxes and 2 the stored
            // boxes, so the order of the menu must match the group numbers.
            Pc_SelectListInPane(d->side, uint8_t(d->menuCursor), uint8_t(column.cursor));
            CloseBoxChoice(d);
            return;
        }
    } else {
        LabUi_StepListCursor(&column.cursor, column.count, &column.disabled);
    }
    // The list is lit as soon as the menu's cursor is on a box group, before A moves the input
    // into it.
    const bool onGroup = d->menuCursor != 0;
    d->listPanel->r = d->listPanel->g = uint8_t(onGroup ? 220 : 150);
    d->listPanel->b = uint8_t(onGroup ? 180 : 130);
}

void PcBoxChoice_Draw() {
    PcBoxChoiceDlg* d = gPcBoxChoiceDlg;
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
        // The counts are matched to the names by order alone: the third box of the kind gets the
        // third row, 40 pixels below the first. The boxes must therefore stand in the model in the
        // same order as in the names.
        uint8_t seen = 0;
        for (uint16_t b = 0; b < gPcSourceBoxCount; b++) {
            const PcSourceBox* box = gPcSourceBoxes[b];
            if (box->group->kind == d->menuCursor && seen < column.count) {
                LabUi_DrawFraction(list->x + list->w - 64, list->y + 12 + 20 * seen++, 0, 0, box->count, box->capacity);
            }
        }
    }
    // While the panels are opening or closing neither cursor is active; once open, only the one
    // that has the input is.
    const bool active = p->state == kLabPanelOpen;
    LabUi_DrawCursorFrame(active && d->menuMode != 0, p->x + 15, p->y + 13 + 26 * d->menuCursor, d->menuWidth, 20, 5, 5);
    if (d->menuMode == 0) {
        LabUi_DrawCursorFrame(active, list->x + 19, list->y + 6 + 20 * column.cursor, d->boxList.contentWidth + 10, 26, 0,
                              0);
    }
}

void PcBoxChoice_Opened() {
    // Restarting the repeat keeps a direction held since the arrangement from carrying on in the
    // menu; PcBoxChoice_Closed does the same on the way back.
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void PcBoxChoice_Closed() {
    Input_RestartDpadRepeat();
    gLabShared.screenHasFocus = 1;
    if (gPcBoxChoiceDlg != nullptr) {
        Heap_FreeScratch(gPcBoxChoiceDlg);
        gPcBoxChoiceDlg = nullptr;
    }
}

// Closes the window without a choice; does nothing when none is open.
void PcBoxChoice_Close() {
    if (gPcBoxChoiceDlg != nullptr) {
        CloseBoxChoice(gPcBoxChoiceDlg);
    }
}
