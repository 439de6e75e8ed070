// The box list's creature menu, header menus and type window.
#include "fragments/lab_pc/list/pc_list_menus.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/model_table.h"
#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/chooser/pc_chooser.h"
#include "fragments/lab_pc/chooser/pc_held_items.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/search/pc_search_dialogs.h"
#include "fragments/lab_pc/search/pc_search_menus.h"
#include "fragments/lab_pc/list/pc_send_box.h"
#include "fragments/lab_pc/list/pc_sources.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Two windows of the list run here, each on one scratch record that its global points to while the
// window is up. An opener fills the record, opens a panel and takes the focus from the screen; the
// panel's update callback then turns button presses into a choice. A choice changes the search or
// sort order and closes the window, or closes it and opens another one. The panel's closed
// callback frees the record, and focus returns to the list unless a following window is to take
// it. The creature menu and the header menus share one record, so only one of them can be up at a
// time.
PcListMenu* gPcListMenu;
// Remembered across openings, as the menu record itself is freed: both A and B store the cursor
// here. The other header menus have no such memory and open on entry 0.
int16_t gPcCreatureMenuCursor, gPcMainMenuCursor;
// Kind 1 is every tab's main menu; 0, 3 the gender menu (the gender table's three values); 3, 6 is
// cut to one entry while no creature has a virus state.
uint8_t gPcListMenuEntries[4][kPcListMenuKinds] = {
    {0, 8, 1, 3, 1, 0, 0, 0, 0},
    {0, 8, 3, 2, 2, 2, 2, 2, 2},
    {0, 8, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 1, 1, 2, 2, 3, 0, 0},
};
// Normal, fire, water, grass, electric, ice, fighting, poison, ground, flying, psychic, bug, rock,
// ghost, dragon, dark, steel: the order of the type chart.
uint8_t gPcTypeOrder[kPcTypeCount] = {0, 20, 21, 22, 23, 25, 1, 3, 4, 2, 24, 7, 5, 8, 26, 27, 9};
PcTypeFilter* gPcTypeFilter;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kFile = 37;
// Marks an empty type slot. Zero cannot do so, as 0 is a real type, the first one in gPcTypeOrder.
constexpr uint8_t kNoType = 255;

// A missing message becomes an empty string, so callers can format or draw the result without a
// check.
const char* Text(int32_t entry) {
    const char* t = Msg_Get(kFile, entry);
    return t != nullptr ? t : "";
}

PcListMenu* M() {
    return gPcListMenu;
}

void NoPanel() {
    std::fprintf(stderr, "[lab] no free panel\n");
}

// Counterpart of the openers' screenHasFocus = 0. A path that ends with no window taking over must
// come through here, or the list stays without input.
void GiveFocusBack() {
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

// An entry's text with its tick (37/26 ticked, 37/25 not).
void Ticked(PcListMenu* m, int32_t i, const char* text, bool ticked) {
    // Set before the format call, which puts the text and its tick together in the record's own
    // buffer. strings[] points into the same record, so the pointers live exactly as long as the
    // menu.
    Msg_SetStringVar(25, text);
    Msg_Format(m->texts[i], sizeof m->texts[i], kFile, ticked ? 26 : 25);
    m->strings[i] = m->texts[i];
}
void Plain(PcListMenu* m, int32_t i, const char* text) {
    // The text goes through "%s", so a percent sign in it is not read as a format; text longer
    // than the buffer is cut.
    std::snprintf(m->texts[i], sizeof m->texts[i], "%s", text);
    m->strings[i] = m->texts[i];
}

void MenuDraw() {
    const PcListMenu* m = M();
    // The panel number is tested before it is used as an index, since a record starts with
    // kLabNoPanel.
    if (m != nullptr && m->panel < kLabPanelCount && gLabPanels[m->panel].state == kLabPanelOpen) {
        Evolve_DrawMenu(&gLabPanels[m->panel], &m->menu);
    }
}

void MenuOpened() {
    Input_RestartDpadRepeat();
}

void MenuClosed() {
    PcListMenu* m = M();
    if (m == nullptr) {
        return;
    }
    // Read before the record is freed. 0 is a menu still in use, 1 a search change made, 2 another
    // window following, 3 left with B; only 2 keeps the focus from the list.
    const uint8_t done = m->done;
    gPcListMenu = nullptr;
    Heap_FreeScratch(m);
    if (done != 2) {
        GiveFocusBack();
    }
}

// Null while a menu is up, including one still closing, as the global is cleared only in
// MenuClosed, and null without scratch room. The zeroed record starts with every entry enabled and
// done at 0.
PcListMenu* NewMenu(int32_t count) {
    if (gPcListMenu != nullptr) {
        return nullptr;
    }
    auto* m = static_cast<PcListMenu*>(Heap_AllocScratch(sizeof(PcListMenu)));
    if (m == nullptr) {
        return nullptr;
    }
    std::memset(m, 0, sizeof *m);
    m->count = uint8_t(count);
    m->panel = kLabNoPanel;
    return m;
}

// Takes over m: on failure it is freed here and the focus given back, so the caller must not touch
// it again.
bool OpenMenu(PcListMenu* m, int16_t x, int16_t y, int16_t cursor, LabCallback update) {
    // The remembered cursor may stand on an entry that is disabled this time and moves down to the
    // next enabled one. For an egg holding nothing, a cursor on 4 passes 4 to 8; if that reaches
    // the end it goes to 0, even when 0 is disabled too.
    while (cursor < m->count && m->disabled[cursor] != 0) {
        cursor++;
    }
    if (cursor >= m->count) {
        cursor = 0;
    }
    const LabDisabledSet set{1, m->disabled};
    LabUi_InitMenu(&m->menu, 0, m->strings, m->count, 8, 1, 6, 15, 16, 13, 16, 1, cursor, &set);
    // The menu's own set points at the array inside the record, so it stays valid until MenuClosed
    // frees both.
    m->menu.disabled = LabDisabledSet{1, m->disabled};
    m->panel = LabUi_OpenPanel(&m->menu, kLabMenu, x, y, 0, 1, 220, 220, 180, update, MenuDraw, MenuOpened,
                               MenuClosed, 0, 1);
    if (m->panel >= kLabPanelCount) {
        NoPanel();
        Heap_FreeScratch(m);
        GiveFocusBack();
        return false;
    }
    // Published only once the panel exists; until then the callbacks find null and do nothing.
    gPcListMenu = m;
    gLabShared.screenHasFocus = 0;
    return true;
}

// A search change: the search kept, the list rebuilt (its cursor on top unless kept) and the menu
// closed with its work done.
void Searched(bool toTop) {
    PcSearch_Apply();
    // The header menus go back to the first row. The creature menu passes false and leaves the
    // scroll position alone.
    if (toTop) {
        LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
    }
}

// Opens another window after the menu closed with the result 0; a window that did not open gives
// the list its focus back.
void Then(bool opened) {
    if (!opened) {
        GiveFocusBack();
    }
}

// Entries 0 and 1 switch a search for the creature's own species or type pair on or off, and the
// rest lead to another window. The cursor is copied first because the record must not be relied on
// once the menu has been closed.
void CreatureChoice(PcListMenu* m) {
    PcListEntry* e = gPcCurrentEntry;
    const int16_t entry = m->menu.cursor;
    gPcCreatureMenuCursor = entry;
    if (entry <= 1) {
        Sound_PlayEventEffect(kSoundEventPcCommand);
        PcSearch_SaveState();
        if (entry == 0) {
            const int32_t species = PcEntry_IsEgg(e) ? kPcEggSpecies : e->record.species;
            // Worked out before the criterion is overwritten, since the test is against the search
            // in force. Choosing the ticked species again therefore switches that search off; the
            // type pair below works the same way.
            const bool on = !PcSearch_IsSpeciesChoice(species);
            gPcSearchCriteria.species = uint8_t(species);
            PcSearch_SetCriteria(kPcBySpecies, on);
        } else {
            const int32_t a = Species_GetType1(e->record.species), b = Species_GetType2(e->record.species);
            const bool on = !PcSearch_IsTypePairChoice(a, b);
            gPcSearchCriteria.typePair[0] = uint8_t(a);
            gPcSearchCriteria.typePair[1] = uint8_t(b);
            PcSearch_SetCriteria(kPcByTypePair, on);
        }
        Searched(false);
        Pc_CloseCreatureMenu(1);
        return;
    }
    // A creature that already holds something gets a message naming the item instead of the
    // chooser. With empty hands entry 5 goes on to the switch below.
    if (entry == 5 && e->record.held_item != 0) {
        Sound_PlayEventEffect(kSoundEventLabRefused);
        const char* name = Item_GetName(e->record.held_item);
        Msg_SetStringVar(24, name != nullptr ? name : "");
        char text[kEvolveMsgBoxText];
        Msg_Format(text, sizeof text, kFile, 102);
        Pc_CloseCreatureMenu(0);
        Then(Evolve_OpenMsgBox(text, 380, 287, 4, 255, 170, 140, 0, 2, &gLabShared.screenHasFocus,
                               &gLabShared.screenVisible, nullptr, nullptr) != nullptr);
        return;
    }
    Sound_PlayEventEffect(kSoundEventPcCommand);
    // Result 0 makes MenuClosed leave the focus alone, so that the window opened next can have it;
    // Then gives it back if that window fails to open.
    Pc_CloseCreatureMenu(0);
    switch (entry) {
    case 2: Then(PcSendBox_Open()); break;
    case 3:
        PcInfo_Show(&e->record);
        break;
    case 4: Then(Pc_OpenChooser(kPcChooseItemFor)); break;
    case 5: Then(Pc_OpenChooser(kPcChooseHeldItem)); break;
    // Entries 6 and 7 are disabled without a held item and 8 without mail, so held_item is not 0
    // in these cases.
    case 6: Then(Pc_OpenHeldItemMenu(e->record.held_item)); break;
    case 7: Then(Pc_ShowHeldItem(e)); break;
    default: Then(Pc_ShowMail(e->record.held_item)); break;
    }
}

// Kind is the header column and kind 1 the main menu on every tab. Pc_ApplySortOrder and
// Pc_ApplyFilterChoice close the menu themselves, so their branches return at once.
void ListChoice(PcListMenu* m) {
    const int32_t tab = m->tab, kind = m->kind, entry = m->menu.cursor;
    if (kind == 1) {
        gPcMainMenuCursor = int16_t(entry);
        switch (entry) {
        case 0: Pc_ApplySortOrder(12, 1); return;
        case 1: Pc_ApplySortOrder(8, 1); return;
        case 2: Pc_ApplySortOrder(9, 1); return;
        case 7:
            Sound_PlayEventEffect(kSoundEventPcCommand);
            PcSearch_SaveState();
            PcSearch_ResetAll();
            Searched(true);
            Pc_CloseListMenu(1);
            return;
        default: break;
        }
        // Entries 3 to 6 each open a window, so the menu is closed with result 0 first.
        Sound_PlayEventEffect(kSoundEventPcCommand);
        Pc_CloseListMenu(0);
        switch (entry) {
        case 3: Then(Pc_OpenSearchGroupMenu() != nullptr); break;
        case 4: Then(Pc_OpenSearchRulesMenu() != nullptr); break;
        case 5: Then(Pc_OpenChooser(kPcChooseItem)); break;
        default: Then(PcSources_Open()); break;
        }
        return;
    }
    if (tab == 1) {
        if (kind == 2 && entry == 2) {
            Sound_PlayEventEffect(kSoundEventPcCommand);
            Pc_CloseListMenu(0);
            Then(PcLevelDlg_Open());
        } else {
            // The sort key is the column less one, kind 2 giving 1 and kind 8 giving 7, and the
            // entry, 0 or 1, is the direction.
            Pc_ApplySortOrder(kind == 2 ? 1 : uint32_t(kind - 1), uint32_t(entry));
        }
        return;
    }
    if (tab == 0) {
        switch (kind) {
        case 2: Pc_ApplySortOrder(14, 1); return;
        case 4: Pc_ApplySortOrder(10, 1); return;
        // Kind 3, the gender menu, is what remains here: Pc_OpenListMenu opens the type window for
        // kind 5, and the higher kinds have no entries on this tab.
        default: Pc_ApplyFilterChoice(); return;
        }
    }
    // Only tab 3 comes this far. Tab 2 has no entries outside the main menu, and its kind 2 opens
    // the move dialog instead of a menu.
    switch (kind) {
    case 2: Pc_ApplySortOrder(11, 1); return;
    case 3: Pc_ApplySortOrder(15, 1); return;
    case 4: Pc_ApplySortOrder(13, uint32_t(entry)); return;
    case 5:
        if (entry == 0) {
            Pc_ApplySortOrder(16, 1);
        } else {
            Pc_ApplyFilterChoice();
        }
        return;
    default: Pc_ApplyFilterChoice(); return;
    }
}

void MenuInput(bool creature) {
    PcListMenu* m = M();
    // Input counts only while the panel is fully open and nothing has been chosen, so a menu on
    // its way out cannot act a second time. When several buttons arrive in one frame, B goes
    // before A and A before up and down.
    if (m == nullptr || m->done != 0 || gLabPanels[m->panel].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        if (creature) {
            gPcCreatureMenuCursor = m->menu.cursor;
        } else if (m->kind == 1) {
            gPcMainMenuCursor = m->menu.cursor;
        }
        // Set before the panel is closed, because MenuClosed reads it.
        m->done = 3;
        LabUi_ClosePanel(m->panel, 0);
    } else if ((pressed & kA) != 0) {
        // The cursor can stand on a disabled entry when OpenMenu found no enabled one and fell
        // back to 0.
        if (m->disabled[m->menu.cursor] != 0) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
        } else if (creature) {
            CreatureChoice(m);
        } else {
            ListChoice(m);
        }
    } else if ((pressed & (kUp | kDown)) != 0) {
        const LabDisabledSet set{1, m->disabled};
        LabUi_StepListCursor(&m->menu.cursor, m->count, &set);
    }
}

}  // namespace

// ---- The creature menu ----

bool Pc_OpenCreatureMenu(int32_t species, int32_t y) {
    PcListEntry* e = gPcCurrentEntry;
    // Without a current creature no record is allocated; that case and a failed allocation share
    // the exit below.
    PcListMenu* m = e != nullptr ? NewMenu(kPcCreatureMenuEntries) : nullptr;
    if (m == nullptr) {
        GiveFocusBack();
        return false;
    }
    const bool egg = PcEntry_IsEgg(e), none = species == kPcPlaceholderSpecies;
    const uint8_t held = e->record.held_item;
    const char* name = Text_GetSpeciesName(egg ? kPcEggSpecies : species);
    Ticked(m, 0, name != nullptr ? name : "", PcSearch_IsSpeciesChoice(egg ? kPcEggSpecies : species));
    const bool pairTicked =
        PcSearch_IsTypePairChoice(Species_GetType1(e->record.species), Species_GetType2(e->record.species));
    Plain(m, 1, Text(pairTicked ? 28 : 27));
    for (int32_t i = 2; i < kPcCreatureMenuEntries; i++) {
        // Entry 1 uses message 27 or its ticked form 28, so entry 2 starts at 29 and entry 8 has
        // 35.
        Plain(m, i, Text(27 + i));
    }
    // The groups add up. An egg holding nothing loses 1, 4 and 5 as an egg, 6 and 7 for the
    // missing item and 8 for the missing mail, which leaves 0, 2 and 3.
    auto off = [m](std::initializer_list<int> entries) {
        for (int i : entries) {
            m->disabled[i] = 1;
        }
    };
    if (none) {
        off({0, 1, 4, 5});
    }
    if (egg) {
        off({1, 4, 5});
    }
    if (held == 0) {
        off({6, 7});
    }
    if (!Item_IsMail(held)) {
        off({8});
    }
    return OpenMenu(m, 168, int16_t(y), gPcCreatureMenuCursor, Pc_CreatureMenuUpdate);
}

void Pc_CreatureMenuUpdate() {
    MenuInput(true);
}

// Closes whichever menu is up, as the header menus share the record, and does nothing when there
// is none. A nonzero result returns the focus to the list; 0 leaves it to the window that follows.
void Pc_CloseCreatureMenu(int32_t result) {
    if (PcListMenu* m = M()) {
        m->done = result != 0 ? 1 : 2;
        LabUi_ClosePanel(m->panel, 0);
    }
}

// ---- The header menus ----

int32_t Pc_ListMenuEntryCount(int32_t tab, int32_t kind) {
    // Guards the table index. The 0 for a bad tab or kind makes Pc_OpenListMenu refuse and give
    // the focus back.
    if (tab < 0 || tab > 3 || kind < 0 || kind >= kPcListMenuKinds) {
        return 0;
    }
    if (tab == 3 && kind == 6 && gPcVirusSeen == 0) {
        return 1;
    }
    return gPcListMenuEntries[tab][kind];
}

int32_t Pc_GetListMenuX(int32_t, int32_t kind) {
    // The x depends on the column alone, so the tab is not used.
    return PcList_GetColumnX(kind);
}

bool Pc_OpenListMenu(int32_t tab, int32_t kind) {
    // This case and the type window below have 0 entries in the table, so they must be caught
    // before the count is tested.
    if (tab == 2 && kind == 2) {
        if (!PcMoveDlg_Open()) {
            GiveFocusBack();
            return false;
        }
        return true;
    }
    if (tab == 0 && kind == 5) {
        // Gives the focus back itself on failure, so its result can be passed straight on.
        return Pc_OpenTypeFilter();
    }
    const int32_t count = Pc_ListMenuEntryCount(tab, kind);
    PcListMenu* m = count > 0 ? NewMenu(count) : nullptr;
    if (m == nullptr) {
        GiveFocusBack();
        return false;
    }
    m->tab = uint8_t(tab);
    m->kind = uint8_t(kind);
    int16_t cursor = 0;
    // Messages 12 to 18 are entries 0 to 6, and message 0 is the reset entry. The item chooser is
    // disabled for an empty list, and the reset while the search is already the default one.
    if (kind == 1) {
        for (int32_t i = 0; i < 7; i++) {
            Plain(m, i, Text(12 + i));
        }
        Plain(m, 7, Text(0));
        m->disabled[5] = gPcListCount == 0 ? 1 : 0;
        m->disabled[7] = PcSearch_IsDefault() ? 1 : 0;
        cursor = gPcMainMenuCursor;
    } else if (tab == 0 && kind == 3) {
        for (int32_t i = 0; i < count; i++) {
            Ticked(m, i, Text(63 + i), PcSearch_IsGenderChoice(i));
        }
    } else if (tab == 3 && kind == 5) {
        Plain(m, 0, Text(23));
        Ticked(m, 1, Text(36), PcSearch_IsMailActive());
    } else if (tab == 3 && kind == 6) {
        Ticked(m, 0, Text(37), PcSearch_IsShinyActive());
        for (int32_t i = 1; i < count; i++) {
            Ticked(m, i, Text(37 + i), PcSearch_IsVirusChoice(uint32_t(i)));
        }
        // The two virus choices exclude each other: with 2 active, 1 is disabled, while 2 stays
        // enabled so that it can be switched off. With a count of 1 neither entry exists.
        if (count == 3) {
            m->disabled[1] = PcSearch_IsVirusChoice(2) ? 1 : 0;
            m->disabled[2] = PcSearch_IsVirusChoice(1) ? 1 : 0;
        }
    } else {
        // The first message of the remaining menus, the others following in order. Tab 1's kind 2
        // shows 20, 21 and 22; tab 3's kind 4 shows 20 and 21.
        int32_t first = 20;
        if (tab == 0) {
            first = kind == 4 ? 24 : 23;
        } else if (tab == 3) {
            first = kind == 2 ? 19 : kind == 3 ? 23 : 20;
        }
        for (int32_t i = 0; i < count; i++) {
            Plain(m, i, Text(first + i));
        }
    }
    return OpenMenu(m, int16_t(Pc_GetListMenuX(tab, kind)), 147, cursor, Pc_ListMenuUpdate);
}

void Pc_ListMenuUpdate() {
    MenuInput(false);
}

// Saves the state before the new order is set, then shows the list from its top. The close does
// nothing without an open menu, so this does not depend on one.
void Pc_ApplySortOrder(uint32_t key, uint32_t direction) {
    Sound_PlayEventEffect(kSoundEventPcCommand);
    PcSearch_SaveState();
    PcSearch_SetSort(key, direction);
    LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
    Pc_CloseListMenu(1);
}

// Needs an open menu, as the record is read without a check. Each choice toggles: one already
// active is switched off.
void Pc_ApplyFilterChoice() {
    PcListMenu* m = M();
    const int32_t entry = m->menu.cursor;
    Sound_PlayEventEffect(kSoundEventPcCommand);
    PcSearch_SaveState();
    if (m->tab == 0) {
        const bool on = !PcSearch_IsGenderChoice(entry);
        PcSearch_SetGenderOption(entry);
        PcSearch_SetCriteria(kPcByGender, on);
    } else if (m->kind == 5) {
        PcSearch_SetCriteria(kPcByMail, !PcSearch_IsMailActive());
    } else if (entry == 0) {
        PcSearch_SetCriteria(kPcByShiny, !PcSearch_IsShinyActive());
    } else {
        // The entry number is itself the virus value, 1 or 2. The test comes before the value is
        // stored, or it would see the new choice.
        const bool on = !PcSearch_IsVirusChoice(uint32_t(entry));
        gPcSearchCriteria.virus = uint32_t(entry);
        PcSearch_SetCriteria(kPcByVirus, on);
    }
    Searched(true);
    Pc_CloseListMenu(1);
}

void Pc_CloseListMenu(int32_t result) {
    Pc_CloseCreatureMenu(result);
}

// ---- The type window ----

namespace {

bool TypeSearchOn() {
    return PcSearch_IsTypesActive();
}

// Buttons 0 and 1 are the two slots, 2 applies and 3 clears. The last exists only while a type
// search is on, so otherwise the cursor cannot reach it.
int32_t Buttons() {
    return TypeSearchOn() ? 4 : 3;
}

void TypeFilterOpened() {
    Input_RestartDpadRepeat();
    // The screen is hidden only once the window has finished opening; TypeFilterClosed shows it
    // again before the focus goes back.
    gLabShared.screenVisible = 0;
}

void TypeFilterClosed() {
    PcTypeFilter* t = gPcTypeFilter;
    gPcTypeFilter = nullptr;
    Heap_FreeScratch(t);
    gLabShared.screenVisible = 1;
    GiveFocusBack();
}

const char* TypeName(uint8_t type) {
    const char* n = Type_GetName(type);
    return n != nullptr ? n : "";
}

void SetTypeColour(uint8_t type) {
    uint8_t c[3];
    LabUi_GetTypeColor(c, type);
    Text_SetColor(c[0], c[1], c[2], 255);
}

}  // namespace

bool Pc_OpenTypeFilter() {
    auto* t = static_cast<PcTypeFilter*>(Heap_AllocScratch(sizeof(PcTypeFilter)));
    if (t == nullptr) {
        GiveFocusBack();
        return false;
    }
    std::memset(t, 0, sizeof *t);
    const bool on = TypeSearchOn();
    // The slots start from the search in force. Without one they must be set to 255, since the
    // zeroed record would name type 0 in both.
    t->slots[0] = on ? gPcSearchCriteria.types[0] : kNoType;
    t->slots[1] = on ? gPcSearchCriteria.types[1] : kNoType;
    // Scales the repeat with the frame rate to keep its length in time: 9 frames at 60 a second,
    // 18 at 30.
    const int16_t repeat = int16_t(LabUi_Round(540.0f / float(Video_GetFrameRate())));
    // The first row's y of 213 and the row height of 23 are repeated in Pc_TypeFilterDraw and must
    // change with it.
    LabUi_InitScrollList(&t->list, kPcTypeCount, 9, 213, 23, 12, repeat, 46, 46, 0x000C, kSoundEventLabCursor);
    t->panel = LabUi_OpenPanel(t, 3, 167, 146, 0, 1, 220, 220, 180, Pc_TypeFilterUpdate, Pc_TypeFilterDraw,
                               TypeFilterOpened, TypeFilterClosed, 0, 1);
    if (t->panel >= kLabPanelCount) {
        NoPanel();
        Heap_FreeScratch(t);
        GiveFocusBack();
        return false;
    }
    // The size has to hold what Pc_TypeFilterDraw paints: from (167, 146) it reaches x 420 and y
    // 449, while the list's frame ends at 402 and 435.
    gLabPanels[t->panel].w = 253;
    gLabPanels[t->panel].h = 303;
    // Must come before the focus call, which reads the global.
    gPcTypeFilter = t;
    Pc_SetTypeFilterFocus(0);
    gLabShared.screenHasFocus = 0;
    return true;
}

// Focus 0 is on the buttons and 1 in the type list. The list accepts directions only in the second
// case, so moving between buttons does not scroll it.
void Pc_SetTypeFilterFocus(int32_t focus) {
    PcTypeFilter* t = gPcTypeFilter;
    t->focus = uint8_t(focus);
    LabUi_SetScrollDirections(&t->list, 0x0F00, focus != 0);
}

void Pc_CloseTypeFilter() {
    if (PcTypeFilter* t = gPcTypeFilter) {
        LabUi_ClosePanel(t->panel, 0);
    }
}

void Pc_StoreTypeChoice(bool clear) {
    PcTypeFilter* t = gPcTypeFilter;
    // Before either branch writes a criterion, so that the state saved is the previous search.
    PcSearch_SaveState();
    if (clear) {
        gPcSearchCriteria.types[0] = gPcSearchCriteria.types[1] = kNoType;
        PcSearch_SetCriteria(kPcByTypes, false);
    } else {
        // The filled slots in order, an empty one 255.
        uint8_t a = t->slots[0], b = t->slots[1];
        // Moves a lone second choice to the front: slots 255 and 21 are stored as 21 and 255. The
        // first stored type is then 255 only when both slots are empty, which switches the type
        // search off.
        if (a == kNoType) {
            a = b;
            b = kNoType;
        }
        gPcSearchCriteria.types[0] = a;
        gPcSearchCriteria.types[1] = b;
        PcSearch_SetCriteria(kPcByTypes, a != kNoType);
    }
    PcSearch_Apply();
    LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
    Pc_CloseTypeFilter();
}

// Puts the list's selected type into the slot being edited, or empties that slot if it already
// holds the type. The focus returns to the buttons first, so this happens even when the selection
// is out of range.
void Pc_ToggleTypeChoice() {
    PcTypeFilter* t = gPcTypeFilter;
    const int32_t at = t->list.selected;
    Pc_SetTypeFilterFocus(0);
    if (at < 0 || at >= kPcTypeCount) {
        return;
    }
    const uint8_t type = gPcTypeOrder[at];
    const uint8_t slot = t->slot & 1;
    if (t->slots[slot] == type) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        t->slots[slot] = kNoType;
        t->button = slot;
        return;
    }
    Sound_PlayEventEffect(kSoundEventLabConfirm);
    t->slots[slot] = type;
    // A type may stand in only one slot, so it moves here from the other. With slots 20 and 21,
    // choosing 20 for slot 1 leaves 255 and 20, and the cursor then goes to button 0, the empty
    // slot.
    if (t->slots[1 - slot] == type) {
        t->slots[1 - slot] = kNoType;
    }
    // With both slots filled the cursor goes to the apply button, otherwise to the slot that is
    // still empty.
    if (t->slots[0] != kNoType && t->slots[1] != kNoType) {
        t->button = 2;
    } else {
        t->button = int16_t(slot == 0 ? 1 : 0);
    }
}

void Pc_TypeFilterUpdate() {
    PcTypeFilter* t = gPcTypeFilter;
    if (t == nullptr || gLabPanels[t->panel].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if (t->focus != 0) {
        // A and B count only while the list is at rest; during a movement the frame goes to the
        // scroll update instead.
        const bool idle = t->list.motion == 0 && t->list.offset == 0;
        if (idle && (pressed & kB) != 0) {
            Sound_PlayEventEffect(kSoundEventLabBack);
            Pc_SetTypeFilterFocus(0);
        } else if (idle && (pressed & kA) != 0) {
            Pc_ToggleTypeChoice();
        } else {
            LabUi_UpdateScrollList(&t->list);
        }
        return;
    }
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        Pc_CloseTypeFilter();
    } else if ((pressed & kA) != 0) {
        if (t->button <= 1) {
            Sound_PlayEventEffect(kSoundEventLabConfirm);
            // Remembers which slot the list is opened for; Pc_ToggleTypeChoice writes to it and
            // the drawing frames it.
            t->slot = uint8_t(t->button);
            Pc_SetTypeFilterFocus(1);
        } else if (t->button == 2) {
            Sound_PlayEventEffect(kSoundEventPcCommand);
            Pc_StoreTypeChoice(false);
        } else {
            Sound_PlayEventEffect(kSoundEventLabReset);
            Pc_StoreTypeChoice(true);
        }
    } else if ((pressed & (kUp | kDown)) != 0) {
        LabUi_StepListCursor(&t->button, uint16_t(Buttons()), nullptr);
    } else {
        LabUi_UpdateScrollList(&t->list);
    }
}

void Pc_TypeFilterDraw() {
    PcTypeFilter* t = gPcTypeFilter;
    if (t == nullptr || gLabPanels[t->panel].state != kLabPanelOpen) {
        return;
    }
    // Runs before anything is drawn, so rows, arrows and cursor frame all use the same position in
    // this frame.
    LabUi_AnimateScrollList(&t->list);
    const LabScrollList& l = t->list;
    for (int32_t r = 0; r <= 9; r++) {
        const int32_t i = l.top + r;
        const int32_t y = 213 + 23 * r - l.offset - 3;
        if (i >= kPcTypeCount || y + 23 > 415) {
            break;
        }
        const bool cursor = t->focus != 0 && i == l.selected;
        // The stripes follow the list index, not the screen row, so they travel with their types
        // while scrolling.
        const uint8_t v = cursor ? 110 : (i % 2 == 0 ? 60 : 45);
        LabUi_FillSolid(v, v, uint8_t(v + 30), 294, y, 105, 23);
    }
    LabUi_DrawThinBorder(291, 189, 111, 246, 3);
    for (int32_t s = 0; s < 2; s++) {
        LabUi_DrawThinBorder(182, 189 + 38 * s, 99, 32, 3);
    }
    for (int32_t b = 0; b < 2; b++) {
        LabUi_DrawThinBorder(188, 267 + 36 * b, 87, 30, 3);
    }
    // The bars above and below the list are painted after the row fills, so they lie over a row
    // that slides into them.
    LabUi_FillSolid(40, 40, 60, 294, 192, 105, 17);
    LabUi_FillSolid(40, 40, 60, 294, 415, 105, 17);
    // The lower arrow is on while types remain below the nine-row window: at top 7, 16 is less
    // than 17 and it shows, at top 8 it does not.
    LabUi_DrawScrollArrows(l.top > 0, 321, 196, 339, 196, l.top + 9 < kPcTypeCount, 339, 419, 359, 419);
    Text_Begin();
    Text_SetFont(8, 1);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(178, 157, 0, Text(52));
    for (int32_t r = 0; r <= 9; r++) {
        const int32_t i = l.top + r;
        // The same rows as the fills, with the text three lower than the top of its fill; both
        // loops must keep the same spacing.
        const int32_t y = 213 + 23 * r - l.offset;
        if (i >= kPcTypeCount || y + 20 > 415) {
            break;
        }
        Text_SetColor(255, 255, 255, 255);
        char number[8];
        // The number is the place in the type chart from 1 to 17, not the type's own value: type
        // 20 is shown as 2.
        std::snprintf(number, sizeof number, "%d", int(i + 1));
        Text_DrawAligned(316, y, 2, number);
        SetTypeColour(gPcTypeOrder[i]);
        Text_DrawAligned(325, y, 0, TypeName(gPcTypeOrder[i]));
    }
    for (int32_t s = 0; s < 2; s++) {
        const int32_t y = s == 0 ? 195 : 233;
        if (t->slots[s] == kNoType) {
            Text_SetColor(255, 255, 255, 255);
            Text_DrawAligned(231, y, 1, Text(57));
        } else {
            SetTypeColour(t->slots[s]);
            Text_DrawAligned(231, y, 1, TypeName(t->slots[s]));
        }
    }
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(231, 273, 1, Text(50));
    // Drawn under the same condition by which Buttons lets the cursor reach button 3.
    if (TypeSearchOn()) {
        Text_DrawAligned(231, 309, 1, Text(51));
    }
    Text_End();
    if (t->focus != 0) {
        // While a type is being picked, a second frame stays on the slot that will receive it.
        LabUi_DrawCursorFrame(true, 291, l.cursorY - 3, 111, 28, 3, 3);
        LabUi_DrawCursorFrame(false, 182, 184 + 38 * t->slot, 109, 42, 3, 3);
    } else if (t->button <= 1) {
        LabUi_DrawCursorFrame(true, 177, 184 + 38 * t->button, 109, 42, 3, 3);
    } else {
        // Starts 5 outside the button's box: button 2 gives y 262 for the box at 267, button 3
        // gives 298 for the one at 303.
        LabUi_DrawCursorFrame(true, 183, 190 + 36 * t->button, 97, 40, 3, 3);
    }
}
