// The PC's held-item menu, three-destination and store menus, mail and held-item windows.
#include "fragments/lab_pc/chooser/pc_held_items.h"

#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/model/pc_item_rules.h"
#include "fragments/lab_pc/base/pc_hooks.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/search/pc_search_menus.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Moves a creature's held item or letter to a destination the player picks, and shows letters and
// held items in windows. An opener fills a zeroed scratch-heap record, opens a panel on it and
// takes the focus from the screen. The panel's callbacks reach the record through a global
// pointer. Update callbacks read the buttons and ask for the close; the close callback frees the
// record, clears the pointer and then gives the focus back or starts the next step. The item lists
// 0 to 2 are the destination codes 2 to 4 throughout, and a cursor row is turned into a code by
// that offset.
uint8_t gPcHeldMailCodesGen1[2] = {1, 4};
// Here the row number is the code itself, so MenuUpdate and KindUpdate pass the cursor on
// unchanged: row 0 is code 0, row 4 is code 4. Rows 0 and 1 are the mailboxes; the rows after them
// lead to the second question first.
uint8_t gPcHeldMailCodesGen2[5] = {0, 1, 2, 3, 4};
// Row and code differ by 2 in this table, and MenuUpdate adds that 2 itself: row 1 becomes code 3.
// The order of the entries therefore has to stay in step with that sum.
uint8_t gPcHeldItemCodesGen2[3] = {2, 3, 4};
PcHeldItemMenu* gPcHeldItemMenu;

namespace {

constexpr int32_t kFile = 37;
constexpr uint16_t kA = 0x8000, kB = 0x4000;

// Turns a missing message into an empty string, so the callers can format, measure and copy the
// result without a null check.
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
    // Entry 106 takes the trainer's name, so this text is formatted into the record's own buffer
    // and lasts only as long as the record. The other codes return the pointer from the message
    // table.
    if (code == 3) {
        Msg_SetStringVar(21, gLabShared.trainerName);
        Msg_Format(m->storage, sizeof m->storage, kFile, 106);
        return m->storage;
    }
    return Text(int32_t(103 + code));
}

// Builds a fresh text box on each draw from the panel's rectangle and the list's layout. A null
// disabled pointer sets the flag in box.disabled to 0; otherwise the array needs an entry for each
// of the count strings.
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

// Resets the whole list, then keeps the pointers to the title and the strings without copying
// them. Both must outlive the panel that shows the list, which is why the questions and the choice
// arrays sit in the menu's record.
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
    // Input is ignored while the kind question is up, while the window is not fully open and once
    // a choice is made. Without the last two checks a second press could take the item again or
    // close the window twice.
    if (m == nullptr || m->kindPanel != kLabNoPanel || gLabPanels[m->panel].state != kLabPanelOpen || m->done != 0) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        LabUi_ClosePanel(m->panel, 0);
        gLabShared.screenVisible = 1;
    } else if ((pressed & kA) != 0) {
        // A full destination plays the refusal sound and leaves the menu open.
        if (m->disabled[m->cursor] != 0) {
            Sound_PlayEventEffect(73);
            return;
        }
        if (FirstGen()) {
            // On a first-generation cartridge only a letter gets this far, with the codes 1 and 4.
            // Row 0 is the mailbox and goes through at once; row 1 drops the letter's text, so it
            // asks first.
            if (m->cursor == 0) {
                Pc_ApplyHeldItemChoice(m->codes[0]);
            } else {
                Pc_OpenHeldItemKindMenu();
            }
        } else if (!m->mail) {
            Pc_ApplyHeldItemChoice(uint32_t(m->cursor + 2));
        } else if (m->cursor < 2) {
            // The two mailboxes take the letter as it is. The item lists take the item alone, so
            // rows 2 to 4 ask about the text before anything is moved.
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
        // Only the mailboxes, codes 0 and 1, show a fill such as 3/10; the item lists get no
        // number.
        if (code > 1) {
            continue;
        }
        const PcMailList& box = gPcMailLists[code == 0 ? kPcCartMailbox : kPcConsoleMailbox];
        // The number starts 6 past the end of the row's own label, measured with the font and
        // spacing of the list. Rows are 26 apart, so row 1 is drawn at listY + 32.
        const int32_t x = m->list.listX + Text_MeasureString(8, 1, m->choices[i]) + 6;
        SpriteText_PrintF(x, m->list.listY + 6 + 26 * i, 0, "%d/%d", int(box.count), int(box.capacity));
    }
    // While the kind question is up this box is drawn as inactive, since the cursor that moves is
    // then the other window's.
    DrawBox(p, m->list, m->choices, m->count, m->disabled, m->cursor, m->kindPanel == kLabNoPanel);
}

void MenuOpened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

// The search check after the message: a creature that left the search is told about.
void SearchCheck() {
    // The search runs again first, so that the lookup below sees the result of the creature's
    // changed item. If the mismatch message opens, the function returns without giving back the
    // focus, because that message is now in front.
    PcSearch_Apply();
    PcListEntry* e = gPcCurrentEntry;
    if (e != nullptr && PcSearch_IndexOf(e) < 0 && Pc_ShowSearchMismatch(e->record.nickname)) {
        return;
    }
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

void MenuClosed() {
    PcHeldItemMenu* m = M();
    if (m == nullptr) {
        return;
    }
    // Everything needed after the free is copied out first. The destination text has to be copied
    // as well, because for code 3 it points into the record's storage buffer.
    const uint32_t done = m->done, code = m->code;
    const uint8_t dropped = m->textDropped, item = m->item;
    char destination[128];
    std::snprintf(destination, sizeof destination, "%s", DestinationText(m, code));
    Heap_FreeScratch(m);
    gPcHeldItemMenu = nullptr;
    gLabShared.screenVisible = 1;
    // No choice was made, so the player left with B: the screen gets the focus back and no message
    // follows.
    if (done == 0) {
        LabUi_ResetScrollRepeat();
        gLabShared.screenHasFocus = 1;
        return;
    }
    Msg_SetStringVar(24, ItemName(item));
    // Code 4 has messages of its own that need no destination name: 116 when the letter's text was
    // dropped, 108 otherwise. The other codes put the name into variable 25 and use 115 or 114. A
    // second-generation letter sent to code 2 thus ends with 115.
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
    const uint16_t pressed = Input_Pressed(0);
    // B and the second answer do the same: the question closes, nothing is moved, and the
    // destination menu takes input again once KindClosed has run.
    if ((pressed & kB) != 0 || ((pressed & kA) != 0 && m->kindCursor == 1)) {
        Sound_PlayEventEffect(72);
        LabUi_ClosePanel(m->kindPanel, 0);
    } else if ((pressed & kA) != 0) {
        // This must be set before Pc_ApplyHeldItemChoice, which reads it when it closes the
        // destination window; MenuClosed later picks the message by it.
        m->textDropped = 1;
        LabUi_ClosePanel(m->kindPanel, 0);
        // On a first-generation cartridge the cursor is on row 1, which stands for code 4, so the
        // code is given outright. On a second-generation one the row is the code.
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
    // The record may already be gone if the destination window finished closing first. Otherwise
    // clearing kindPanel is what lets MenuUpdate read the buttons again.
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
    // Zeroing matters beyond tidiness: cursor, done, code and textDropped all rely on starting at
    // 0.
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
    // With a single destination there is nothing to ask. The record is freed at once and the item
    // goes straight to the list, or message 110 says that it has no room. This is the path of an
    // ordinary item on a first-generation cartridge.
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
    // With every destination full the menu would have no row to stand on. The message counts as
    // something shown, so the result is true.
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
    // The cursor starts on the first destination with room: with disabled rows 1, 1, 0 it stops at
    // row 2. The loop ends because the check above has made sure that one row is enabled.
    while (m->disabled[m->cursor] != 0) {
        m->cursor++;
    }
    Msg_SetStringVar(24, ItemName(item));
    Msg_Format(m->question, sizeof m->question, kFile, 109);
    InitList(m->list, m->question, m->choices, m->count);
    // The second question is prepared for letters only. It opens from the same record later,
    // without another allocation.
    if (m->mail) {
        std::snprintf(m->kindQuestion, sizeof m->kindQuestion, "%s", Text(111));
        m->kindChoices[0] = Text(112);
        m->kindChoices[1] = Text(113);
        InitList(m->kindList, m->kindQuestion, m->kindChoices, 2);
    }
    m->panel = LabUi_OpenPanel(&m->list, kLabTitledList, 168, 147, 0, 1, 220, 220, 180, MenuUpdate, MenuDraw,
                               MenuOpened, MenuClosed, 2, 0);
    // A slot number at or above the panel count means that no panel was free. No close callback
    // will come, so the record is freed here.
    if (m->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(m);
        gPcHeldItemMenu = nullptr;
        return false;
    }
    gLabShared.screenHasFocus = 0;
    return true;
}

// Moves the item right away and only then closes the window; the message waits for MenuClosed. The
// code is one of Pc_TakeHeldItem's, not a row number, and the menu must be open, since the record
// is used without a check.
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
    // The list and its texts were filled by Pc_OpenHeldItemMenu when the item was a letter, so
    // this may be called for letters only. If no panel is free, kindPanel stays as it was and the
    // destination menu goes on taking input.
    const uint8_t slot = LabUi_OpenPanel(&m->kindList, kLabTitledList, 380, 287, 4, 1, 220, 220, 180, KindUpdate,
                                         KindDraw, LabUi_Nop, KindClosed, 0, 1);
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
        // Without a message box there is no close to run the search check, so it runs here.
        // Otherwise the screen would stay without the focus that the menu took from it.
        SearchCheck();
    }
}

// ---- The three-destination and store menus ----

PcStoreItemMenu* gPcStoreItemMenu;
uint32_t gPcStoreOpen;
PcMailWindow* gPcMailWindow;

namespace {

const char* MailText(int32_t entry) {
    const char* t = Msg_Get(35, entry);
    return t != nullptr ? t : "";
}

void StoreUpdate() {
    PcStoreItemMenu* s = gPcStoreItemMenu;
    if (s == nullptr || gLabPanels[s->panel].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        s->cancelled = 1;
        LabUi_ClosePanel(s->panel, 0);
    } else if ((pressed & kA) != 0) {
        // The row is the item list's own number here, 0 to 2, while Pc_BuildGiveItemMenu tests the
        // same row for room as code row + 2.
        const int16_t choice = s->menu.cursor;
        if (s->menu.disabled[choice] != 0) {
            Sound_PlayEventEffect(73);
            return;
        }
        Sound_PlayEventEffect(93);
        ItemList_AddOne(s->item, choice);
        // For a letter item the chosen list's name is put into variable 26, from the same entries
        // that label the rows: row 2 is entry 20.
        if (Item_IsMail(s->item)) {
            Msg_SetStringVar(26, MailText(18 + choice));
        }
        LabUi_ClosePanel(s->panel, 0);
    } else {
        const LabDisabledSet set{1, s->menu.disabled};
        LabUi_StepListCursor(&s->menu.cursor, 3, &set);
    }
}

void StoreDraw() {
    const PcStoreItemMenu* s = gPcStoreItemMenu;
    if (s != nullptr && gLabPanels[s->panel].state == kLabPanelOpen) {
        DrawBox(gLabPanels[s->panel], s->menu.list, s->menu.choices, 3, s->menu.disabled, s->menu.cursor, true);
    }
}

void StoreOpened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void StoreClosed() {
    PcStoreItemMenu* s = gPcStoreItemMenu;
    if (s == nullptr) {
        return;
    }
    // The flag is read before the record is freed. The pointer and gPcStoreOpen are cleared before
    // the hook runs, so the mail screen finds the menu gone.
    const bool cancelled = s->cancelled != 0;
    Heap_FreeScratch(s);
    gPcStoreItemMenu = nullptr;
    gPcStoreOpen = 0;
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    if (cancelled) {
        LabUi_ResetScrollRepeat();
    } else {
        // The item leaves the letter on the mail screen's row.
        PcHooks_MailItemLeaves();
    }
}

void MailWindowUpdate() {
    PcMailWindow* w = gPcMailWindow;
    if (w != nullptr && gLabPanels[w->panel].state == kLabPanelOpen &&
        (Input_Pressed(0) & (kA | kB)) != 0) {
        LabUi_ClosePanel(w->panel, 0);
        gLabShared.screenVisible = 1;
    }
}

void MailWindowDraw() {
    const PcMailWindow* w = gPcMailWindow;
    if (w == nullptr || gLabPanels[w->panel].state != kLabPanelOpen) {
        return;
    }
    LabUi_DrawRule(210, 257, 332);
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    Text_DrawAligned(210, 235, 0, w->title);
    // Without a letter the window shows its title only, and a letter with an empty author leaves
    // out the author line together with the number.
    if (w->mail != nullptr && w->mail->author[0] != 0) {
        // The author field may fill its array without a closing zero. The buffer is one byte
        // longer and zeroed, so the copy is terminated in any case; the message below is handled
        // the same way.
        char author[sizeof w->mail->author + 1] = {};
        std::memcpy(author, w->mail->author, sizeof w->mail->author);
        Text_SetFont(4, 0);
        Text_DrawFormat(280, 321, "%s", author);
        Text_DrawAligned(365, 321, 0, Msg_Get(13, 9) != nullptr ? Msg_Get(13, 9) : "");
        Text_DrawFormat(400, 321, "%d", int(w->mail->author_id));
    }
    if (w->mail != nullptr) {
        char message[sizeof w->mail->message + 1] = {};
        std::memcpy(message, w->mail->message, sizeof w->mail->message);
        Text_SetFont(8, 1);
        Text_SetLineSpacing(26);
        Text_SetStyleFlags(1);
        Text_DrawAlignedFormat(376, 267, 1, "%s", message);
        Text_ClearStyleFlags(1);
    }
    Text_End();
}

void MailWindowOpened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void MailWindowClosed() {
    if (gPcMailWindow != nullptr) {
        Heap_FreeScratch(gPcMailWindow);
        gPcMailWindow = nullptr;
    }
    gLabShared.screenVisible = 1;
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

}  // namespace

// Fills the rows, the question and the cursor for storing the item. The list keeps pointers into
// *menu, so the structure must stay where it is while a panel shows it. On false only the message
// box was tried, and the caller still owns and frees its record.
bool Pc_BuildGiveItemMenu(PcGiveItemMenu* menu, uint8_t item) {
    bool any = false;
    for (int32_t i = 0; i < 3; i++) {
        menu->choices[i] = MailText(18 + i);
        menu->disabled[i] = Pc_IsListFull(2 + i, item) ? 1 : 0;
        any = any || menu->disabled[i] == 0;
    }
    if (!any) {
        char text[512];
        Msg_Format(text, sizeof text, 35, 16);
        if (Evolve_OpenMsgBox(text, 320, 240, 4, 255, 170, 140, 2, 0, &gLabShared.screenHasFocus,
                              &gLabShared.screenVisible, nullptr, nullptr) == nullptr) {
            std::fprintf(stderr, "[lab] no free panel\n");
        }
        return false;
    }
    menu->cursor = 0;
    while (menu->disabled[menu->cursor] != 0) {
        menu->cursor++;
    }
    Msg_SetStringVar(25, ItemName(item));
    Msg_Format(menu->question, sizeof menu->question, 35, Item_IsMail(item) ? 21 : 22);
    InitList(menu->list, menu->question, menu->choices, 3);
    return true;
}

bool Pc_OpenStoreItemMenu(uint8_t item) {
    auto* s = static_cast<PcStoreItemMenu*>(Heap_AllocScratch(sizeof(PcStoreItemMenu)));
    if (s == nullptr) {
        return false;
    }
    std::memset(s, 0, sizeof *s);
    s->item = item;
    if (!Pc_BuildGiveItemMenu(&s->menu, item)) {
        Heap_FreeScratch(s);
        return false;
    }
    s->panel = LabUi_OpenPanel(&s->menu.list, kLabTitledList, 320, 240, 4, 1, 220, 220, 180, StoreUpdate, StoreDraw,
                               StoreOpened, StoreClosed, 0, 0);
    if (s->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(s);
        return false;
    }
    // The pointer is set only after the panel has opened, so the failures above can free the
    // record without leaving a stale global.
    gPcStoreItemMenu = s;
    gPcStoreOpen = 1;
    gLabShared.screenHasFocus = 0;
    return true;
}

bool Pc_ShowMail(uint8_t item) {
    auto* w = static_cast<PcMailWindow*>(Heap_AllocScratch(sizeof(PcMailWindow)));
    if (w == nullptr) {
        return false;
    }
    std::memset(w, 0, sizeof *w);
    // The letter is looked up from the current creature; the item number serves the title alone.
    // With no current creature the pointer is null, which MailWindowDraw allows for.
    w->mail = gPcCurrentEntry != nullptr ? Pc_FindMailOfCreature(gPcCurrentEntry) : nullptr;
    Msg_SetStringVar(24, ItemName(item));
    Msg_Format(w->title, sizeof w->title, kFile, 117);
    w->panel = LabUi_OpenPanel(nullptr, 3, 199, 224, 0, 1, 220, 220, 180, MailWindowUpdate, MailWindowDraw,
                               MailWindowOpened, MailWindowClosed, 2, 0);
    if (w->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(w);
        return false;
    }
    // The panel is opened without a list to measure, so its size is set by hand.
    gLabPanels[w->panel].w = 357;
    gLabPanels[w->panel].h = 129;
    gPcMailWindow = w;
    gLabShared.screenHasFocus = 0;
    return true;
}

// ---- The held-item window ----

PcHeldItemWindow* gPcHeldItemWindow;

namespace {

void HeldWindowDraw() {
    const PcHeldItemWindow* w = gPcHeldItemWindow;
    if (w == nullptr || gLabPanels[w->panel].state != kLabPanelOpen) {
        return;
    }
    LabUi_DrawRule(178, 179, 204);
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    Text_DrawAligned(178, 157, 0, Text(72));
    Text_SetFont(8, 1);
    Text_DrawAligned(182, 189, 0, w->text);
    Text_End();
}

// Gives the focus back while the window is still up, because the second creature is picked on the
// box list behind it. The status tells the list which pick is running.
void HeldWindowOpened() {
    LabUi_ResetScrollRepeat();
    gPcScreenStatus = kPcSecondCreature;
    gLabShared.screenHasFocus = 1;
}

void HeldWindowClosed() {
    PcHeldItemWindow* w = gPcHeldItemWindow;
    if (w == nullptr) {
        return;
    }
    const bool withRecord = w->withRecord != 0;
    Heap_FreeScratch(w);
    gPcHeldItemWindow = nullptr;
    // Only an exchange that was called off returns the list to browsing here. With a record, the
    // status belongs to Pc_EndHeldItemWindow and the exchange it starts.
    if (!withRecord) {
        LabUi_ResetScrollRepeat();
        gPcScreenStatus = kPcBrowsing;
    }
}

}  // namespace

bool Pc_ShowHeldItem(const PcListEntry* creature) {
    auto* w = static_cast<PcHeldItemWindow*>(Heap_AllocScratch(sizeof(PcHeldItemWindow)));
    // Either failure ends here, and a record that was allocated for a null creature is freed
    // again.
    if (w == nullptr || creature == nullptr) {
        if (w != nullptr) {
            Heap_FreeScratch(w);
        }
        return false;
    }
    std::memset(w, 0, sizeof *w);
    char nickname[sizeof creature->record.nickname + 1] = {};
    std::memcpy(nickname, creature->record.nickname, sizeof creature->record.nickname);
    Msg_SetStringVar(26, nickname);
    Msg_SetStringVar(27, ItemName(creature->record.held_item));
    Msg_Format(w->text, sizeof w->text, kFile, 73);
    w->panel = LabUi_OpenPanel(nullptr, 3, 167, 146, 0, 1, 220, 220, 180, LabUi_Nop, HeldWindowDraw,
                               HeldWindowOpened, HeldWindowClosed, 2, 0);
    if (w->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(w);
        return false;
    }
    gLabPanels[w->panel].w = 229;
    gLabPanels[w->panel].h = 129;
    gPcHeldItemWindow = w;
    gLabShared.screenHasFocus = 0;
    return true;
}

void Pc_EndHeldItemWindow(void* record) {
    if (PcHeldItemWindow* w = gPcHeldItemWindow) {
        // The close callback reads this flag and frees the record, so it has to be written before
        // the close is asked for.
        w->withRecord = record != nullptr ? 1 : 0;
        LabUi_ClosePanel(w->panel, 0);
    }
    if (record == nullptr) {
        gPcScreenStatus = kPcExchangeCancelled;
        return;
    }
    Sound_PlayEventEffect(93);
    Sound_PlayEventEffect(99);
    if (PcHooks_StartHeldItemExchange(record)) {
        gLabShared.screenHasFocus = 0;
        gPcScreenStatus = kPcBrowsing;
    }
}

// ---- The replace menu ----

PcSwapHeldMenu* gPcSwapHeldMenu;

namespace {

// The slots are fixed so that the two windows can be opened, checked and closed as a pair.
constexpr uint8_t kSwapTextSlot = 4, kSwapMenuSlot = 5;

void SwapCloseBoth() {
    LabUi_ClosePanel(kSwapTextSlot, 0);
    LabUi_ClosePanel(kSwapMenuSlot, 0);
    gLabShared.screenVisible = 1;
}

// Handles the buttons for both windows; the menu's own panel has an empty update, so a press is
// not read twice in a frame.
void SwapUpdate() {
    PcSwapHeldMenu* m = gPcSwapHeldMenu;
    if (m == nullptr || gLabPanels[kSwapTextSlot].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        m->cancelled = 1;
        SwapCloseBoth();
    } else if ((pressed & kA) != 0) {
        if (m->menu.disabled[m->menu.cursor] != 0) {
            Sound_PlayEventEffect(73);
            return;
        }
        PcHooks_MailConfirmSound();
        // The row becomes a destination code by adding 2: row 0 is the bag, code 2.
        Pc_TakeHeldItem(gPcCurrentEntry, m->menu.cursor + 2);
        SwapCloseBoth();
    } else {
        const LabDisabledSet set{1, m->menu.disabled};
        LabUi_StepListCursor(&m->menu.cursor, 3, &set);
    }
}

void SwapDrawText() {
    const PcSwapHeldMenu* m = gPcSwapHeldMenu;
    if (m != nullptr && gLabPanels[kSwapTextSlot].state == kLabPanelOpen) {
        Evolve_DrawTextBox(&m->text);
    }
}

void SwapDrawMenu() {
    const PcSwapHeldMenu* m = gPcSwapHeldMenu;
    if (m != nullptr && gLabPanels[kSwapMenuSlot].state == kLabPanelOpen) {
        DrawBox(gLabPanels[kSwapMenuSlot], m->menu.list, m->menu.choices, 3, m->menu.disabled, m->menu.cursor, true);
    }
}

void SwapOpened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void SwapClosed() {
    PcSwapHeldMenu* m = gPcSwapHeldMenu;
    // Both panels share this callback. The first close only counts up, and the second one frees
    // the record, so the window still on screen keeps valid data.
    if (m == nullptr || ++m->closed < 2) {
        return;
    }
    const bool cancelled = m->cancelled != 0;
    Heap_FreeScratch(m);
    gPcSwapHeldMenu = nullptr;
    gLabShared.screenVisible = 1;
    if (cancelled) {
        LabUi_ResetScrollRepeat();
        gLabShared.screenHasFocus = 1;
    } else {
        PcHooks_MailAfterCreaturePick();
    }
}

}  // namespace

bool Pc_OpenSwapHeldItem(uint8_t newItem) {
    PcListEntry* e = gPcCurrentEntry;
    // Both slots must be closed before anything is allocated, because the windows are opened into
    // these exact slots.
    if (e == nullptr || gLabPanels[kSwapTextSlot].state != kLabPanelClosed ||
        gLabPanels[kSwapMenuSlot].state != kLabPanelClosed) {
        return false;
    }
    auto* m = static_cast<PcSwapHeldMenu*>(Heap_AllocScratch(sizeof(PcSwapHeldMenu)));
    if (m == nullptr) {
        return false;
    }
    std::memset(m, 0, sizeof *m);
    // The menu asks about the item the creature holds now; newItem is merely named in the text
    // beside it.
    if (!Pc_BuildGiveItemMenu(&m->menu, e->record.held_item)) {
        Heap_FreeScratch(m);
        return false;
    }
    Msg_SetStringVar(24, ItemName(newItem));
    Msg_Format(m->textBuffer, sizeof m->textBuffer, 35, 23);
    m->textEntry = m->textBuffer;
    LabUi_InitMenu(&m->text, 0, &m->textEntry, 1, 8, 1, 6, 15, 18, 13, 16, 0, 0, nullptr);
    gPcSwapHeldMenu = m;
    LabUi_OpenPanelAt(&m->text, kLabMenu, 112, 208, 0, 1, 220, 220, 180, SwapUpdate, SwapDrawText, SwapOpened,
                      SwapClosed, 0, 0, kSwapTextSlot);
    const LabPanel& text = gLabPanels[kSwapTextSlot];
    // The text window is opened first because the menu's place is taken from it: with the text at
    // x 112 and 200 wide, the menu starts at 317.
    LabUi_OpenPanelAt(&m->menu.list, kLabTitledList, int16_t(text.x + text.w + 5), 208, 0, 1, 220, 220, 180,
                      LabUi_Nop, SwapDrawMenu, LabUi_Nop, SwapClosed, 0, 0, kSwapMenuSlot);
    gLabShared.screenHasFocus = 0;
    return true;
}
