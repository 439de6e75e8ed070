// The send-to-box dialog.
#include "fragments/lab_pc/list/pc_send_box.h"

#include <cstring>

#include "data/save_records.h"
#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/list/pc_list_effects.h"
#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Moves the creature of gPcCurrentEntry into another box through a two-step choice: a group menu
// on the left and, for rows 1 and 2, a column of boxes on the right. PcSendBox_Open fills both
// columns and their disabled flags, and the update, draw and send functions work on that state
// through gPcSendBoxDlg. Closing has two stages: ClosePanels starts it, then PcSendBox_Closed
// hands the stored result to the list as its focus flag and frees the dialog, so no pointer into
// the dialog may be kept past that callback.
PcSendBoxDlg* gPcSendBoxDlg;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr int32_t kListFile = 37, kRefusalFile = 31;

const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

// The null test must come first. It covers the entries FillGroup leaves empty when a group has
// fewer boxes than names.
bool Disabled(const PcSourceBox* box, const PcListEntry* e) {
    return box == nullptr || box == e->box || box->count >= box->capacity;
}

// The group's boxes in the source boxes' order, names, disabled flags; answers whether all are
// disabled; the column cursor goes to the first enabled box.
bool FillGroup(uint8_t group, uint8_t count, PcSourceBox** boxes, uint8_t* disabled, LabChoiceColumn* column,
               const PcListEntry* e) {
    uint8_t n = 0;
    for (uint16_t i = 0; i < gPcSourceBoxCount && n < count; i++) {
        if (gPcSourceBoxes[i]->group->kind == group) {
            boxes[n++] = gPcSourceBoxes[i];
        }
    }
    // An empty group never enters the loop below and keeps this true, so a count of 0 comes out as
    // a disabled group.
    bool all = true;
    // -1 stands for no enabled box found yet, so only the first enabled one sets the cursor. It
    // becomes 0 afterwards, and the column never keeps a negative row.
    column->cursor = -1;
    for (uint8_t i = 0; i < count; i++) {
        disabled[i] = Disabled(boxes[i], e) ? 1 : 0;
        all = all && disabled[i] != 0;
        if (disabled[i] == 0 && column->cursor < 0) {
            column->cursor = int16_t(i);
        }
    }
    if (column->cursor < 0) {
        column->cursor = 0;
    }
    column->count = count;
    // The first field tells whether anything is disabled: flags 0, 1, 0 give 1 because memchr
    // finds the 1, and flags 0, 0, 0 give 0. With a count of 0 memchr looks at nothing, and the 1
    // comes from all.
    column->disabled = {all || std::memchr(disabled, 1, count) != nullptr ? 1u : 0u, disabled};
    return all;
}

void ClosePanels(PcSendBoxDlg* d) {
    LabUi_ClosePanel(d->panel->index, 0);
    LabUi_ClosePanel(d->listPanel->index, 0);
    gLabShared.screenVisible = 1;
}

// Meaningful only with the menu cursor on row 1 or 2, since the party row would also answer the
// stored column. BoxAt follows the same rule, so a column and its boxes stay paired.
LabChoiceColumn& Column(PcSendBoxDlg* d) {
    return d->menuCursor == 1 ? d->boxList.columnA : d->boxList.columnB;
}
PcSourceBox* BoxAt(PcSendBoxDlg* d, int16_t i) {
    return d->menuCursor == 1 ? d->cartBoxes[i] : d->storedBoxes[i];
}

// Enters the box column by clearing menuMode, or shows a refusal and stays on the menu. The order
// of the tests matters: a letter bound for row 1 has been refused before the mail slots are looked
// at, so that test only concerns letters going to stored boxes.
void ChooseGroup(PcSendBoxDlg* d, bool own, bool stored, bool mail, bool first) {
    const int16_t row = d->menuCursor;
    Sound_PlayEventEffect(71);
    if (!first && mail && row == 1) {
        PcSendBox_ShowRefusal(15);
    } else if (first && mail && row != 2) {
        PcSendBox_ShowRefusal(16);
    } else if (!own && ((row == 2 && !stored) || (row == 1 && stored))) {
        // A creature that is not the player's own may not cross between the stored boxes and the
        // other side. From the party it may enter a cartridge box but not a stored one; from a
        // stored box it may only go to another stored box.
        PcSendBox_ShowRefusal(18);
    } else if (first || !mail) {
        d->menuMode = 0;
    } else if (row == 2 && !stored && !(Pc_FirstFreeMailSlot() < kPcMailSlots)) {
        // A free mail slot is needed only when the letter comes from outside the stored boxes.
        // Moving between two stored boxes skips this test.
        PcSendBox_ShowRefusal(17);
    } else {
        d->menuMode = 0;
    }
}

}  // namespace

bool PcSendBox_Open() {
    PcListEntry* e = gPcCurrentEntry;
    auto* d = static_cast<PcSendBoxDlg*>(Heap_AllocScratch(sizeof(PcSendBoxDlg)));
    if (d == nullptr || e == nullptr || gPcSourceBoxCount == 0) {
        if (d != nullptr) {
            Heap_FreeScratch(d);
        }
        gLabShared.screenHasFocus = 1;
        return false;
    }
    std::memset(d, 0, sizeof *d);
    d->boxList.font = 4;
    d->boxList.spacing = 1;
    d->boxList.lineGap = 4;
    PcBoxNames_Read(&d->names);
    d->boxList.columnA.strings = d->names.cartLinks;
    d->boxList.columnB.strings = d->names.storedLinks;
    const bool cartOff = FillGroup(kPcGroupCartBoxes, d->names.cartCount, d->cartBoxes, d->cartDisabled, &d->boxList.columnA, e);
    const bool storedOff =
        FillGroup(kPcGroupStoredBoxes, d->names.storedCount, d->storedBoxes, d->storedDisabled, &d->boxList.columnB, e);
    const bool partyOff = Disabled(gPcSourceBoxes[0], e);
    d->menuDisabledFlags[0] = partyOff;
    d->menuDisabledFlags[1] = cartOff;
    d->menuDisabledFlags[2] = storedOff;
    d->menuDisabled = {1, d->menuDisabledFlags};
    d->menuMode = 1;
    d->menuCursor = 0;
    // The cursor starts on the first group that is not disabled. With the party full and a
    // cartridge box free it starts on row 1.
    if (partyOff) {
        d->menuCursor = 1;
        if (cartOff) {
            d->menuCursor = 2;
            if (storedOff) {
                // The dialog is not published in gPcSendBoxDlg yet and no panel exists, so freeing
                // it here is the whole cleanup.
                Heap_FreeScratch(d);
                Evolve_OpenMsgBox(Text(kListFile, 55), 380, 287, 4, 255, 170, 140, 2, 0, &gLabShared.screenHasFocus,
                                  &gLabShared.screenVisible, nullptr, nullptr);
                return false;
            }
        }
    }
    const uint8_t main = LabUi_OpenPanel(nullptr, 3, 167, 146, 0, 1, 220, 220, 180, PcSendBox_Update, PcSendBox_Draw,
                                         PcSendBox_Opened, PcSendBox_Closed, 2, 0);
    uint8_t list = kLabNoPanel;
    if (main < kLabPanelCount) {
        // With the party disabled the cursor starts on a box group, so the list panel opens in the
        // lit colour that PcSendBox_Update would give it.
        const uint8_t shade = partyOff ? 220 : 150;
        list = LabUi_OpenPanel(&d->boxList, kLabChoiceList, 347, Game_GetLanguage() != 0 ? 126 : 146, 0, 1, shade,
                               shade, uint8_t(partyOff ? 180 : 130), LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 2, 0);
    }
    if (list >= kLabPanelCount) {
        if (main < kLabPanelCount) {
            // Blanks the slot at once instead of starting a close, because the dialog is freed
            // just below.
            gLabPanels[main] = LabPanel{};
        }
        Heap_FreeScratch(d);
        gLabShared.screenHasFocus = 1;
        return false;
    }
    gPcSendBoxDlg = d;
    d->panel = &gLabPanels[main];
    d->listPanel = &gLabPanels[list];
    d->panel->w = 176;
    d->panel->h = 151;
    gLabShared.screenHasFocus = 0;
    // PcSendBox_Closed copies this into screenHasFocus, so leaving without a send returns the
    // focus to the list.
    d->result = 1;
    const int32_t width = PcGroupMenu_Init(d->menuTexts, kListFile, 44);
    d->menuWidth = uint16_t(width);
    return true;
}

void PcSendBox_Update() {
    PcSendBoxDlg* d = gPcSendBoxDlg;
    PcListEntry* e = gPcCurrentEntry;
    if (d == nullptr || e == nullptr || gPcFollowUp != 0) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    const bool own = Pc_IsOwnCreature(&e->record);
    const bool stored = e->box->group->kind == kPcGroupStoredBoxes;
    const bool mail = Item_IsMail(e->record.held_item);
    const bool first = LabUi_IsFirstGenCart();
    if (d->menuMode != 0) {
        if ((pressed & kB) != 0) {
            Sound_PlayEventEffect(72);
            ClosePanels(d);
            return;
        }
        if ((pressed & kA) != 0) {
            if (d->menuCursor != 0) {
                ChooseGroup(d, own, stored, mail, first);
            } else if (first && mail) {
                Sound_PlayEventEffect(71);
                PcSendBox_ShowRefusal(16);
            } else if (own || !stored) {
                PcSendBox_SendTo(gPcSourceBoxes[0]);
                return;
            } else {
                Sound_PlayEventEffect(71);
                PcSendBox_ShowRefusal(18);
            }
        } else {
            LabUi_StepListCursor(&d->menuCursor, 3, &d->menuDisabled);
        }
    } else if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        d->menuMode = 1;
    } else if ((pressed & kA) != 0) {
        // A on a disabled box does nothing, without sound or message. This also keeps a null box
        // away from PcSendBox_SendTo.
        if (PcSourceBox* box = BoxAt(d, Column(d).cursor); !Disabled(box, e)) {
            PcSendBox_SendTo(box);
            return;
        }
    } else {
        LabChoiceColumn& column = Column(d);
        LabUi_StepListCursor(&column.cursor, column.count, &column.disabled);
    }
    const bool onGroup = d->menuCursor != 0;
    d->listPanel->r = d->listPanel->g = uint8_t(onGroup ? 220 : 150);
    d->listPanel->b = uint8_t(onGroup ? 180 : 130);
}

void PcSendBox_Opened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

// The result has to be read before the dialog is freed. Without a dialog the list gets its focus
// anyway.
void PcSendBox_Closed() {
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = gPcSendBoxDlg != nullptr ? gPcSendBoxDlg->result : 1;
    PcSendBox_Free();
}

void PcSendBox_Free() {
    if (gPcSendBoxDlg != nullptr) {
        Heap_FreeScratch(gPcSendBoxDlg);
        gPcSendBoxDlg = nullptr;
    }
}

// Only starts the closing. The memory stays until PcSendBox_Closed runs, and Update and Draw may
// still use it.
void PcSendBox_Close() {
    if (gPcSendBoxDlg != nullptr) {
        ClosePanels(gPcSendBoxDlg);
    }
}

void PcSendBox_ShowRefusal(int32_t entry) {
    PcSendBoxDlg* d = gPcSendBoxDlg;
    Evolve_OpenMsgBox(Text(kRefusalFile, entry), 380, 287, 4, 255, 170, 140, 2, 1,
                      d != nullptr ? &d->panel->updateOn : nullptr, nullptr, Evolve_MsgBoxOpened, LabUi_Nop);
}

void PcSendBox_SendTo(PcSourceBox* box) {
    PcSendBoxDlg* d = gPcSendBoxDlg;
    Sound_PlayEventEffect(93);
    Sound_PlayEventEffect(99);
    gPcColumnSet = 0;
    // The effect gives the list its focus back; without it the closing does.
    const bool shown = PcFx_StartSent();
    // The box's count before the move is the index just past its last creature, so the creature is
    // appended: with 12 inside it goes to index 12.
    PcBox_MoveCreature(gPcCurrentEntry, box, box->count);
    if (d != nullptr) {
        d->result = shown ? 0 : 1;
        ClosePanels(d);
    }
}

void PcSendBox_Draw() {
    PcSendBoxDlg* d = gPcSendBoxDlg;
    PcListEntry* e = gPcCurrentEntry;
    if (d == nullptr || e == nullptr) {
        return;
    }
    const uint8_t group = e->box->group->kind;
    // The name of the group the creature is in goes into the string variable before the title is
    // fetched. A kind above 2 falls back to entry 0, which keeps the index inside menuTexts.
    Msg_SetStringVar(37, d->menuTexts[group > 2 ? 0 : group]);
    Text_Begin();
    Text_SetFont(4, 1);
    Text_SetLineSpacing(20);
    Text_DrawAligned(178, 157, 0, Text(kListFile, 43));
    Text_SetFont(8, 1);
    LabUi_DrawTextList(182, 209, 0, d->menuTexts, 3, 6, &d->menuDisabled);
    const bool onGroup = d->menuCursor != 0;
    const LabPanel* list = d->listPanel;
    if (onGroup) {
        const LabChoiceColumn& column = Column(d);
        Text_SetFont(4, 1);
        LabUi_DrawTextList(list->x + 24, list->y + 12, 0, column.strings, column.count, 4, &column.disabled);
    }
    Text_End();
    const PcSourceBox* party = gPcSourceBoxes[0];
    SpriteText_PrintF(Text_MeasureString(8, 0, d->menuTexts[0]) + 188, 215, 0, "%d/%d", party->count, party->capacity);
    if (onGroup) {
        const LabChoiceColumn& column = Column(d);
        for (int i = 0; i < column.count; i++) {
            const PcSourceBox* box = BoxAt(d, int16_t(i));
            if (box != nullptr) {
                LabUi_DrawFraction(list->x + list->w - 64, list->y + 12 + 20 * i, 0, 0, box->count, box->capacity);
            }
        }
    }
    const bool active = d->panel->state == kLabPanelOpen;
    if (d->menuMode != 0) {
        LabUi_DrawCursorFrame(active, 182, 209 + 26 * d->menuCursor, d->menuWidth, 20, 5, 5);
    } else {
        LabUi_DrawCursorFrame(false, 177, 204 + 26 * d->menuCursor, d->menuWidth + 10, 30, 0, 0);
        // Rows are 20 pixels apart and the frame starts 6 above the text: row 3 has its text at
        // list->y + 72 and its frame at list->y + 66.
        LabUi_DrawCursorFrame(active, list->x + 19, list->y + 6 + 20 * Column(d).cursor, d->boxList.contentWidth + 10, 26,
                              0, 0);
    }
}
