// The held-item menu of the PC.
#include "fragments/lab_pc/pc_held_items.h"

#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/pc_frame.h"
#include "fragments/lab_pc/pc_item_rules.h"
#include "fragments/lab_pc/pc_model.h"
#include "fragments/lab_pc/pc_search.h"
#include "fragments/lab_pc/pc_search_menus.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/utilities.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Takes the held item off the current creature through a menu panel, plus a second question panel
// for a letter whose text would be lost. Pc_OpenHeldItemMenu builds the state on the scratch heap
// and publishes it in gPcHeldItemMenu, which the panel callbacks share. A choice moves the item at
// once in Pc_ApplyHeldItemChoice and marks the state done; MenuClosed later frees the state and
// shows the result. Closing that message runs SearchCheck, which gives the list its focus back, so
// focus stays away from the choice until the message is gone.
uint8_t gPcHeldMailCodesGen1[2] = {1, 4};
uint8_t gPcHeldMailCodesGen2[5] = {0, 1, 2, 3, 4};
// Row and code are tied: MenuUpdate turns a row of this table into its code by adding 2, so the
// order here must stay in step with it.
uint8_t gPcHeldItemCodesGen2[3] = {2, 3, 4};
// Null while no menu is up.
PcHeldItemMenu* gPcHeldItemMenu;

namespace {

constexpr int32_t kFile = 37;
constexpr uint16_t kA = 0x8000, kB = 0x4000;

const char* Text(int32_t entry) {
    const char* t = Msg_Get(kFile, entry);
    return t != nullptr ? t : "";
}

const char* ItemName(uint8_t item) {
    const char* n = Item_GetName(item);
    return n != nullptr ? n : "";
}

PcHeldItemMenu* M() {
    return gPcHeldItemMenu;
}

bool FirstGen() {
    return LabUi_IsFirstGenCart();
}

// The text of a destination code (37/(103 + code); the storage's with the trainer's name).
const char* DestinationText(PcHeldItemMenu* m, uint32_t code) {
    // For code 3 the result points into the menu's own buffer, so it dies with the menu;
    // MenuClosed copies the text before freeing.
    if (code == 3) {
        Msg_SetStringVar(21, gLabShared.trainerName);
        Msg_Format(m->storage, sizeof m->storage, kFile, 106);
        return m->storage;
    }
    return Text(int32_t(103 + code));
}

// A null disabled pointer marks the set inactive, so no row is greyed.
void DrawBox(const LabPanel& p, const LabTitledList& list, const char* const* strings, uint16_t count,
             const uint8_t* disabled, int16_t cursor, bool active) {
    PcTextBox box{};
    box.x = p.drawX;
    box.y = p.drawY;
    box.w = int16_t(p.drawW);
    box.h = int16_t(p.drawH);
    box.title = list.title;
    box.titleFont = list.titleFont;
    box.titleX = list.titleX;
    box.titleY = list.titleY;
    box.strings = strings;
    box.count = count;
    box.listFont = 8;
    box.listX = list.listX;
    box.listY = list.listY;
    box.disabled = {disabled != nullptr ? 1u : 0u, disabled};
    box.cursor = cursor;
    box.active = active ? 1 : 0;
    Pc_DrawTextBox(&box);
}

void InitList(LabTitledList& list, const char* title, const char* const* strings, uint16_t count) {
    list = LabTitledList{};
    list.title = title;
    list.titleFont = 4;
    list.titleSpacing = 1;
    list.strings = strings;
    list.count = count;
    list.listFont = 8;
    list.listSpacing = 1;
    list.listGap = 6;
}

void MenuUpdate() {
    PcHeldItemMenu* m = M();
    // Input is ignored while the second question is up, while the panel is still moving, and after
    // a choice, so the item can't be taken twice during the close.
    if (m == nullptr || m->kindPanel != kLabNoPanel || gLabPanels[m->panel].state != kLabPanelOpen || m->done != 0) {
        return;
    }
    const uint16_t pressed = Input_PlayerPad[0]->pressed;
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        LabUi_ClosePanel(m->panel, 0);
        gLabShared.screenVisible = 1;
    } else if ((pressed & kA) != 0) {
        if (m->disabled[m->cursor] != 0) {
            Sound_PlayEventEffect(73);
            return;
        }
        // A first-generation letter has rows {1, 4}: row 0 is applied directly, row 1 asks about
        // the text first. On the second generation a letter's row equals its code, rows 0 and 1
        // being the mailboxes that keep the text and rows 2 to 4 asking first. Other items add 2,
        // so row 1 gives code 3.
        if (FirstGen()) {
            if (m->cursor == 0) {
                Pc_ApplyHeldItemChoice(m->codes[0]);
            } else {
                Pc_OpenHeldItemKindMenu();
            }
        } else if (!m->mail) {
            Pc_ApplyHeldItemChoice(uint32_t(m->cursor + 2));
        } else if (m->cursor < 2) {
            Pc_ApplyHeldItemChoice(uint32_t(m->cursor));
        } else {
            Pc_OpenHeldItemKindMenu();
        }
    } else {
        const LabDisabledSet set{1, m->disabled};
        LabUi_StepListCursor(&m->cursor, m->count, &set);
    }
}

void MenuDraw() {
    PcHeldItemMenu* m = M();
    if (m == nullptr) {
        return;
    }
    const LabPanel& p = gLabPanels[m->panel];
    if (p.state != kLabPanelOpen) {
        return;
    }
    // The mailboxes' fill after their choices.
    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(1);
    for (uint8_t i = 0; i < m->count; i++) {
        const uint8_t code = m->codes[i];
        // Codes 0 and 1 are the mailboxes, the destinations that show a fill.
        if (code > 1) {
            continue;
        }
        const PcMailList& box = gPcMailLists[code == 0 ? kPcCartMailbox : kPcConsoleMailbox];
        const int32_t x = m->list.listX + Text_MeasureString(8, 1, m->choices[i]) + 6;
        // Rows are 26 apart: on the second generation code 0 prints at listY + 6 and code 1 at
        // listY + 32.
        SpriteText_PrintF(x, m->list.listY + 6 + 26 * i, 0, "%d/%d", int(box.count), int(box.capacity));
    }
    // While the second question is up this box is still drawn, but as inactive.
    DrawBox(p, m->list, m->choices, m->count, m->disabled, m->cursor, m->kindPanel == kLabNoPanel);
}

void MenuOpened() {
    Input_SetRepeatSource(Input_PlayerPad[0]);
    gLabShared.screenVisible = 0;
}

// The search check after the message: a creature that left the search is told about.
void SearchCheck() {
    PcSearch_Apply();
    // Read after the search has been applied. If the mismatch message opens, focus is not returned
    // here.
    PcListEntry* e = gPcCurrentEntry;
    if (e != nullptr && PcSearch_IndexOf(e) < 0 && Pc_ShowSearchMismatch(e->record.nickname)) {
        return;
    }
    Input_SetRepeatSource(Input_PlayerPad[0]);
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

void MenuClosed() {
    PcHeldItemMenu* m = M();
    if (m == nullptr) {
        return;
    }
    // What the message needs is copied out first, because the state is freed before the message
    // opens.
    const uint32_t done = m->done, code = m->code;
    const uint8_t dropped = m->textDropped, item = m->item;
    char destination[128];
    std::snprintf(destination, sizeof destination, "%s", DestinationText(m, code));
    Heap_FreeScratch(m);
    gPcHeldItemMenu = nullptr;
    gLabShared.screenVisible = 1;
    // Cancelled: no message follows, so the focus returns here instead of in SearchCheck.
    if (done == 0) {
        LabUi_ResetScrollRepeat();
        gLabShared.screenHasFocus = 1;
        return;
    }
    Msg_SetStringVar(24, ItemName(item));
    // Code 4 has messages of its own that need no destination; the others take it from variable
    // 25. The text is formatted before this function returns, while the local buffer still exists.
    if (code == 4) {
        Pc_ShowHeldItemMessage(dropped != 0 ? 116 : 108);
    } else {
        Msg_SetStringVar(25, destination);
        Pc_ShowHeldItemMessage(dropped != 0 ? 115 : 114);
    }
}

void KindUpdate() {
    PcHeldItemMenu* m = M();
    if (m == nullptr || m->kindPanel == kLabNoPanel || gLabPanels[m->kindPanel].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_PlayerPad[0]->pressed;
    // B and the second row both mean no: only this panel closes, and the menu below takes input
    // again once KindClosed has run.
    if ((pressed & kB) != 0 || ((pressed & kA) != 0 && m->kindCursor == 1)) {
        Sound_PlayEventEffect(72);
        LabUi_ClosePanel(m->kindPanel, 0);
    } else if ((pressed & kA) != 0) {
        // Set before the choice is applied, since Pc_ApplyHeldItemChoice reads it when closing the
        // menu.
        m->textDropped = 1;
        LabUi_ClosePanel(m->kindPanel, 0);
        // The second-generation letter table is {0, 1, 2, 3, 4}, so the cursor is the code; on the
        // first generation the one row that asks is code 4.
        Pc_ApplyHeldItemChoice(FirstGen() ? 4u : uint32_t(m->cursor));
    } else {
        LabUi_StepListCursor(&m->kindCursor, 2, nullptr);
    }
}

void KindDraw() {
    PcHeldItemMenu* m = M();
    if (m == nullptr || m->kindPanel == kLabNoPanel) {
        return;
    }
    const LabPanel& p = gLabPanels[m->kindPanel];
    if (p.state == kLabPanelOpen) {
        DrawBox(p, m->kindList, m->kindChoices, 2, nullptr, m->kindCursor, true);
    }
}

void KindClosed() {
    // The state is already gone if the menu panel's close callback ran first.
    if (PcHeldItemMenu* m = M()) {
        m->kindPanel = kLabNoPanel;
    }
}

}  // namespace

bool Pc_OpenHeldItemMenu(uint8_t item) {
    auto* m = static_cast<PcHeldItemMenu*>(Heap_AllocScratch(sizeof(PcHeldItemMenu)));
    if (m == nullptr) {
        return false;
    }
    std::memset(m, 0, sizeof *m);
    m->item = item;
    m->mail = Item_IsMail(item);
    m->kindPanel = kLabNoPanel;
    const uint8_t* codes = nullptr;
    if (FirstGen()) {
        static const uint8_t kBoxOnly[1] = {4};
        codes = m->mail ? gPcHeldMailCodesGen1 : kBoxOnly;
        m->count = uint8_t(m->mail ? sizeof gPcHeldMailCodesGen1 : 1);
    } else {
        codes = m->mail ? gPcHeldMailCodesGen2 : gPcHeldItemCodesGen2;
        m->count = uint8_t(m->mail ? sizeof gPcHeldMailCodesGen2 : sizeof gPcHeldItemCodesGen2);
    }
    gPcHeldItemMenu = m;
    std::memcpy(m->codes, codes, m->count);
    // One destination means a first-generation cartridge and an item that is no letter. No panel
    // opens: the item goes to code 4 at once, or stays where it is with message 110 when that is
    // full.
    if (m->count == 1) {
        const uint32_t code = m->codes[0];
        Heap_FreeScratch(m);
        gPcHeldItemMenu = nullptr;
        Msg_SetStringVar(24, ItemName(item));
        if (Pc_IsListFull(int32_t(code), item)) {
            Pc_ShowHeldItemMessage(110);
        } else {
            Pc_TakeHeldItem(gPcCurrentEntry, int32_t(code));
            Pc_ShowHeldItemMessage(108);
        }
        return true;
    }
    bool any = false;
    for (uint8_t i = 0; i < m->count; i++) {
        m->disabled[i] = Pc_IsListFull(m->codes[i], item) ? 1 : 0;
        any = any || m->disabled[i] == 0;
    }
    // With every destination full the menu would have no row to choose.
    if (!any) {
        Heap_FreeScratch(m);
        gPcHeldItemMenu = nullptr;
        Msg_SetStringVar(24, ItemName(item));
        Pc_ShowHeldItemMessage(110);
        return true;
    }
    for (uint8_t i = 0; i < m->count; i++) {
        // The storage's text is the only formatted one: it has a buffer of its own.
        m->choices[i] = m->codes[i] == 3 ? DestinationText(m, 3) : Text(103 + m->codes[i]);
    }
    // Ends inside the table because at least one row is enabled: flags {1, 1, 0, 0, 1} start the
    // cursor on row 2.
    while (m->disabled[m->cursor] != 0) {
        m->cursor++;
    }
    // Variable 24 must hold the item name before the question is formatted.
    Msg_SetStringVar(24, ItemName(item));
    Msg_Format(m->question, sizeof m->question, kFile, 109);
    InitList(m->list, m->question, m->choices, m->count);
    // Prepared now so that the second panel can open without further setup; other items never
    // reach it.
    if (m->mail) {
        std::snprintf(m->kindQuestion, sizeof m->kindQuestion, "%s", Text(111));
        m->kindChoices[0] = Text(112);
        m->kindChoices[1] = Text(113);
        InitList(m->kindList, m->kindQuestion, m->kindChoices, 2);
    }
    m->panel = LabUi_OpenPanel(&m->list, kLabTitledList, 168, 147, 0, 1, 220, 220, 180, MenuUpdate, MenuDraw,
                               MenuOpened, MenuClosed, 2, 0);
    if (m->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(m);
        gPcHeldItemMenu = nullptr;
        return false;
    }
    // Focus is taken only once the panel exists, so a failed open leaves the list usable.
    gLabShared.screenHasFocus = 0;
    return true;
}

// Needs the menu to be up. The item moves before the panel closes; done and code tell MenuClosed
// which message to show.
void Pc_ApplyHeldItemChoice(uint32_t code) {
    PcHeldItemMenu* m = M();
    Sound_PlayEventEffect(71);
    Pc_TakeHeldItem(gPcCurrentEntry, int32_t(code));
    m->done = 1;
    m->code = code;
    LabUi_ClosePanel(m->panel, m->textDropped != 0 ? 8 : 0);
    gLabShared.screenVisible = 1;
}

void Pc_OpenHeldItemKindMenu() {
    PcHeldItemMenu* m = M();
    const uint8_t slot = LabUi_OpenPanel(&m->kindList, kLabTitledList, 380, 287, 4, 1, 220, 220, 180, KindUpdate,
                                         KindDraw, LabUi_Nop, KindClosed, 0, 1);
    // kindPanel keeps kLabNoPanel on failure, so the menu goes on taking input.
    if (slot >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        return;
    }
    Sound_PlayEventEffect(71);
    m->kindPanel = slot;
    m->kindCursor = 0;
}

void Pc_ShowHeldItemMessage(int32_t entry) {
    char text[512];
    Msg_Format(text, sizeof text, kFile, entry);
    if (Evolve_OpenMsgBox(text, 380, 287, 4, 219, 220, 180, 2, 0, &gLabShared.screenHasFocus,
                          &gLabShared.screenVisible, nullptr, SearchCheck) == nullptr) {
        std::fprintf(stderr, "[lab] no free panel\n");
        // Without a box there is no close callback, so the check runs directly; otherwise the
        // focus would never come back.
        SearchCheck();
    }
}
