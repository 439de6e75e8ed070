// The creature list's search menus and the mismatch notice.
#include "fragments/lab_pc/search/pc_search_menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Runs two pop-up menus that change the list's search criteria, works out which criteria the
// current creature fails, and builds the coloured labels for list sources. An opening function
// fills a scratch record, gives its callbacks to LabUi_OpenPanel and clears screenHasFocus; the
// panel's closed callback frees the record and sets the flag again. The callbacks take no
// arguments and find their record through gPcGroupMenu or gPcRulesMenu, so there can be one menu
// of a kind at a time. A choice runs in a fixed order: save the search, change the criteria, apply
// them, scroll to the top, close.
uint8_t gPcLabelColours[3][3] = {{255, 255, 255}, {255, 220, 120}, {150, 220, 255}};
uint8_t gPcRuleLevelColours[2][3] = {{120, 180, 255}, {255, 120, 120}};
PcGroupMenu* gPcGroupMenu;
PcRulesMenu* gPcRulesMenu;

namespace {

constexpr int32_t kFile = 37;
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kBySources = kPcDroppedBySources;

// A missing entry becomes an empty string, so the result can go straight into a menu's string
// table or a %s argument, where null would not do.
const char* Text(int32_t entry) {
    const char* t = Msg_Get(kFile, entry);
    return t != nullptr ? t : "";
}

// Starts the closing and leaves the record alone: GroupClosed frees it, and until then GroupUpdate
// and GroupDraw may still look at it.
void Close() {
    LabUi_ClosePanel(gPcGroupMenu->panel, 0);
}

// Input counts only while the panel is fully open, so a button pressed during opening or closing
// cannot choose twice. B is tested before A, and the cursor moves only in a frame where neither
// was newly pressed.
void GroupUpdate() {
    PcGroupMenu* m = gPcGroupMenu;
    if (m == nullptr || gLabPanels[m->panel].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        Close();
    } else if ((pressed & kA) != 0) {
        // The refusal comes before PcSearch_SaveState, so pressing A on a disabled entry does not
        // overwrite the search saved earlier.
        if (m->disabled[m->cursor] != 0) {
            Sound_PlayEventEffect(73);
            return;
        }
        // Must run before gPcSearchCriteria.generation is written, or the saved state would
        // already hold the new value.
        PcSearch_SaveState();
        if (m->cursor < 3) {
            Sound_PlayEventEffect(92);
            gPcSearchCriteria.generation = uint32_t(m->cursor);
            PcSearch_SetCriteria(kPcByGeneration, true);
        } else {
            Sound_PlayEventEffect(311);
            PcSearch_SetCriteria(kPcByGeneration, false);
        }
        PcSearch_Apply();
        // The rebuilt list may be much shorter than the old one, so a kept scroll position could
        // lie past its end.
        LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
        Close();
    } else {
        const LabDisabledSet set{1, m->disabled};
        LabUi_StepListCursor(&m->cursor, 4, &set);
    }
}

// Position and size are read from the panel at every draw, while texts, disabled marks and cursor
// come from the record.
void GroupDraw() {
    const PcGroupMenu* m = gPcGroupMenu;
    if (m == nullptr) {
        return;
    }
    const LabPanel& p = gLabPanels[m->panel];
    if (p.state != kLabPanelOpen) {
        return;
    }
    PcTextBox box{};
    box.x = p.drawX;
    box.y = p.drawY;
    box.w = int16_t(p.drawW);
    box.h = int16_t(p.drawH);
    box.title = m->list.title;
    box.titleFont = m->list.titleFont;
    box.titleX = m->list.titleX;
    box.titleY = m->list.titleY;
    box.strings = m->choices;
    box.count = 4;
    box.listFont = 8;
    box.listX = m->list.listX;
    box.listY = m->list.listY;
    box.disabled = {1, m->disabled};
    box.cursor = m->cursor;
    box.active = 1;
    Pc_DrawTextBox(&box);
}

void GroupOpened() {
    Input_RestartDpadRepeat();
}

// This is where the record's life ends. The pointer is cleared along with the free because the
// update and draw callbacks use null as their sign to do nothing.
void GroupClosed() {
    if (gPcGroupMenu != nullptr) {
        Heap_FreeScratch(gPcGroupMenu);
        gPcGroupMenu = nullptr;
    }
    // Both repeat states start afresh before the focus goes back, so a direction held while the
    // menu closes does not carry on in the list.
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

// After the notice: the free console mail places when a letter went there, else the list's input.
void NoticeDone() {
    // On this path the focus is not handed back here, because another notice follows. Clearing the
    // flag first makes the next call take the ordinary path below.
    if (gPcMailMoved != 0) {
        gPcMailMoved = 0;
        PcMail_NoticeFreeSlots(380, 287);
        return;
    }
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

// Leaves an empty string when the entry, its box or the box's group is null, so the caller can use
// the buffer in every case. The size must be at least 1.
void SourceLabel(char* buffer, int32_t size, const PcListEntry* e) {
    buffer[0] = 0;
    if (e != nullptr && e->box != nullptr && e->box->group != nullptr) {
        Pc_FormatSearchLabel(buffer, size, e->box->group->kind, e->box->index);
    }
}

}  // namespace

uint32_t* Pc_OpenSearchGroupMenu() {
    auto* m = static_cast<PcGroupMenu*>(Heap_AllocScratch(sizeof(PcGroupMenu)));
    if (m == nullptr) {
        return nullptr;
    }
    std::memset(m, 0, sizeof *m);
    for (int32_t i = 0; i < 4; i++) {
        m->choices[i] = Text(59 + i);
        // Entries 0 to 2 are generations and entry 3 is clear. With generation 2 searched the
        // marks are {0, 0, 1, 0}; with no generation searched they are {0, 0, 0, 1}.
        m->disabled[i] = i < 3 ? (PcSearch_IsGenerationChoice(uint32_t(i)) ? 1 : 0)
                               : ((gPcSearchCriteria.mask & kPcByGeneration) == 0 ? 1 : 0);
    }
    // Starts on the first entry that can be chosen: with generation 0 in force the cursor begins
    // at 1. The bound of 3 keeps it inside the four entries.
    while (m->cursor < 3 && m->disabled[m->cursor] != 0) {
        m->cursor++;
    }
    m->list.title = Text(58);
    m->list.titleFont = 4;
    m->list.titleSpacing = 1;
    // The list points into the same record, so the record must stay at its address for as long as
    // the panel uses it.
    m->list.strings = m->choices;
    m->list.count = 4;
    m->list.listFont = 8;
    m->list.listSpacing = 1;
    m->list.listGap = 6;
    m->panel = LabUi_OpenPanel(&m->list, kLabTitledList, 78, 147, 0, 1, 220, 220, 180, GroupUpdate, GroupDraw,
                               GroupOpened, GroupClosed, 2, 0);
    // A slot number at or above kLabPanelCount means that no panel was opened, so no closed
    // callback will come and the record has to be freed here.
    if (m->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(m);
        return nullptr;
    }
    // Published only after the panel is certain, so a failed opening leaves neither a dangling
    // pointer nor a cleared focus flag.
    gPcGroupMenu = m;
    gLabShared.screenHasFocus = 0;
    return &gLabShared.screenHasFocus;
}

// ---- The rules menu ----

namespace {

// The lit colour equals the one the menu panel is opened with, and the dim one equals the side
// panel's opening colour.
constexpr uint8_t kSideDim[3] = {150, 150, 130}, kSideLit[3] = {220, 220, 180};

// The three slot numbers are copied into the loop's list before the first close, so the loop does
// not read the record again once closing has begun. All three must be closed, since RulesClosed
// waits for the third before it frees anything.
void RulesCloseAll() {
    PcRulesMenu* m = gPcRulesMenu;
    for (uint8_t slot : {m->menuPanel, m->sidePanel, m->legendPanel}) {
        LabUi_ClosePanel(slot, 0);
    }
}

// The chosen rule set searched: its level bounds kept, the list rebuilt with its cursor on top.
void RulesChoose(uint32_t rule) {
    PcSearch_SaveState();
    Sound_PlayEventEffect(92);
    gPcSearchCriteria.rule = rule;
    // Rules 0 to 2 are presets and higher numbers are the player's sets moved up by 3, so rule 4
    // reads custom[1]. A null preset leaves the earlier level bounds in place.
    if (const RulesRecord* r = rule < 3 ? gPcRuleChoices->presets[rule] : &gPcRuleChoices->custom[rule - 3]) {
        gPcSearchCriteria.ruleLevelLow = r->min_level;
        gPcSearchCriteria.ruleLevelHigh = r->max_level;
    }
    PcSearch_SetCriteria(kPcByRule, true);
    PcSearch_Apply();
    LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
    RulesCloseAll();
}

// Two modes share this callback: with sideFocus set the buttons act on the side list, otherwise on
// the five menu entries. B in the side list steps back to the menu, and B in the menu closes all
// three panels.
void RulesUpdate() {
    PcRulesMenu* m = gPcRulesMenu;
    if (m == nullptr || gLabPanels[m->menuPanel].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if (m->sideFocus != 0) {
        if ((pressed & kB) != 0) {
            Sound_PlayEventEffect(72);
            m->sideFocus = 0;
        } else if ((pressed & kA) != 0) {
            // There is no disabled test here because the cursor cannot rest on a disabled row:
            // focus is given only when a usable row exists, opening puts the cursor on one, and
            // stepping passes over the others. Side row 1 becomes rule 4.
            RulesChoose(3 + uint32_t(m->sideCursor));
            // Returning at once skips the tinting below, which would still use the record and the
            // side panel after their closing has begun.
            return;
        } else {
            const LabDisabledSet set{1, m->sideDisabled};
            LabUi_StepListCursor(&m->sideCursor, m->sideCount, &set);
        }
    } else if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        RulesCloseAll();
        return;
    } else if ((pressed & kA) != 0) {
        if (m->menuDisabled[m->cursor] != 0) {
            Sound_PlayEventEffect(73);
        } else if (m->cursor < 3) {
            RulesChoose(uint32_t(m->cursor));
            return;
        } else if (m->cursor == 4) {
            PcSearch_SaveState();
            Sound_PlayEventEffect(311);
            PcSearch_SetCriteria(kPcByRule, false);
            PcSearch_Apply();
            LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
            RulesCloseAll();
            return;
        } else {
            // Entry 3 leads to the side list and is not marked disabled itself, so its use is
            // decided here. The count is 0 when the player has no rule sets or when the single one
            // is already in force.
            int32_t usable = 0;
            for (uint8_t i = 0; i < m->sideCount; i++) {
                usable += m->sideDisabled[i] == 0 ? 1 : 0;
            }
            if (usable == 0) {
                Sound_PlayEventEffect(73);
            } else {
                Sound_PlayEventEffect(71);
                m->sideFocus = 1;
            }
        }
    } else {
        const LabDisabledSet set{1, m->menuDisabled};
        LabUi_StepListCursor(&m->cursor, 5, &set);
    }
    // The tint depends on the menu cursor, which stays at 3 while the side list has the focus, so
    // the side panel remains lit in both modes.
    const uint8_t* c = m->cursor == 3 ? kSideLit : kSideDim;
    LabPanel& side = gLabPanels[m->sidePanel];
    side.r = c[0], side.g = c[1], side.b = c[2];
}

// Draws the contents of all three panels from the menu panel's callback; the side and legend
// panels are opened with LabUi_Nop for drawing. Their texts are therefore placed by hand and must
// be moved together with the panels.
void RulesDraw() {
    const PcRulesMenu* m = gPcRulesMenu;
    if (m == nullptr) {
        return;
    }
    const LabPanel& p = gLabPanels[m->menuPanel];
    const LabPanel& side = gLabPanels[m->sidePanel];
    if (p.state != kLabPanelOpen) {
        return;
    }
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    if (m->cursor == 3) {
        if (m->sideCount == 0) {
            Text_DrawAligned(side.x + 19, 144, 0, Text(87));
        } else {
            const LabDisabledSet set{1, m->sideDisabled};
            // The gap is 20 less the font's height, which gives a row pitch of 20 whatever the
            // font. The cursor frame below counts on the same pitch.
            LabUi_DrawTextList(side.x + 19, 144, 0, m->sideNames, m->sideCount, 20 - Text_GetFontHeight(4), &set);
        }
    }
    Text_DrawAligned(178, 322, 0, Text(86));
    Text_SetFont(8, 1);
    Text_DrawAligned(182, 346, 0, Text(80));
    const uint8_t* low = gPcRuleLevelColours[0];
    const uint8_t* high = gPcRuleLevelColours[1];
    Text_SetColor(low[0], low[1], low[2], 255);
    Text_DrawAligned(182, 372, 0, Text(81));
    Text_SetColor(high[0], high[1], high[2], 255);
    Text_DrawAligned(182, 398, 0, Text(82));
    Text_SetColor(255, 255, 255, 255);
    // The second column uses a pitch of 26 from 346, giving 346, 372 and 398, the same heights as
    // the three labels drawn to its left.
    for (int32_t i = 0; i < 3; i++) {
        Text_DrawAligned(256, 346 + 26 * i, 0, Text(83 + i));
    }
    Text_End();
    PcTextBox box{};
    box.x = p.drawX;
    box.y = p.drawY;
    box.w = int16_t(p.drawW);
    box.h = int16_t(p.drawH);
    box.title = m->list.title;
    box.titleFont = 4;
    box.titleX = m->list.titleX;
    box.titleY = m->list.titleY;
    box.strings = m->choices;
    box.count = 5;
    box.listFont = 8;
    box.listX = m->list.listX;
    box.listY = m->list.listY;
    box.disabled = {1, m->menuDisabled};
    box.cursor = m->cursor;
    // The menu's own cursor is drawn as inactive while the side list has the focus, so a single
    // cursor looks active.
    box.active = m->sideFocus == 0 ? 1 : 0;
    Pc_DrawTextBox(&box);
    if (m->sideFocus != 0) {
        // The frame starts 6 above its text row: for side row 2 it is at 138 + 40 = 178, and the
        // text at 144 + 40 = 184.
        LabUi_DrawCursorFrame(true, side.x + 13, 138 + 20 * m->sideCursor, side.w - 29, 28, 0, 0);
    }
}

void RulesClosed() {
    PcRulesMenu* m = gPcRulesMenu;
    if (m == nullptr) {
        return;
    }
    // The last of the three to close frees the record.
    if (++m->closed < 3) {
        return;
    }
    Heap_FreeScratch(m);
    gPcRulesMenu = nullptr;
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

}  // namespace

uint32_t* Pc_OpenSearchRulesMenu() {
    auto* m = static_cast<PcRulesMenu*>(Heap_AllocScratch(sizeof(PcRulesMenu)));
    // Without the rule choices there is nothing to list, so a record that was allocated is given
    // back before null is answered.
    if (m == nullptr || gPcRuleChoices == nullptr) {
        if (m != nullptr) {
            Heap_FreeScratch(m);
        }
        return nullptr;
    }
    std::memset(m, 0, sizeof *m);
    const bool on = (gPcSearchCriteria.mask & kPcByRule) != 0;
    const uint32_t current = gPcSearchCriteria.rule;
    for (int32_t i = 0; i < 5; i++) {
        m->choices[i] = Text(75 + i);
    }
    m->menuDisabled[4] = on ? 0 : 1;
    // Only a preset is marked in the main menu. A rule of 3 or more belongs to the side list and
    // is marked there.
    if (on && current < 3) {
        m->menuDisabled[current] = 1;
    }
    // The player's rule sets: their names (the save's bytes) cut to their field.
    m->sideCount = uint8_t(gPcRuleChoices->customCount < 8 ? gPcRuleChoices->customCount : 8);
    int32_t widest = 0;
    for (uint8_t i = 0; i < m->sideCount; i++) {
        // The whole name field is copied and the terminator put behind it, because a name that
        // fills its field has none of its own. A 20-character name thus takes all 21 bytes of the
        // row.
        std::memcpy(m->sideTexts[i], gPcRuleChoices->custom[i].name, sizeof gPcRuleChoices->custom[i].name);
        m->sideTexts[i][sizeof gPcRuleChoices->custom[i].name] = 0;
        m->sideNames[i] = m->sideTexts[i];
        m->sideDisabled[i] = on && current == 3u + i ? 1 : 0;
        widest = std::max<int32_t>(widest, Text_MeasureString(4, 1, m->sideTexts[i]));
    }
    // The subtraction is done in int, so an empty side list compares with -1 and the loop does not
    // run. With one rule set, already in force, the cursor stays on that disabled row.
    while (m->sideCursor < m->sideCount - 1 && m->sideDisabled[m->sideCursor] != 0) {
        m->sideCursor++;
    }
    while (m->cursor < 4 && m->menuDisabled[m->cursor] != 0) {
        m->cursor++;
    }
    m->list.title = Text(74);
    m->list.titleFont = 4;
    m->list.titleSpacing = 1;
    m->list.strings = m->choices;
    m->list.count = 5;
    m->list.listFont = 8;
    m->list.listSpacing = 1;
    m->list.listGap = 6;
    m->menuPanel = LabUi_OpenPanel(&m->list, kLabTitledList, 167, 124, 0, 1, 220, 220, 180, RulesUpdate, RulesDraw,
                                   LabUi_Nop, RulesClosed, 2, 0);
    if (m->menuPanel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(m);
        return nullptr;
    }
    const LabPanel& menu = gLabPanels[m->menuPanel];
    // The panel is 41 wider than the longest name but at least 102: a longest name of 50 gives
    // 102, one of 80 gives 121.
    const int32_t width = m->sideCount == 0 ? Text_MeasureString(4, 1, Text(87)) : std::max(widest + 41, 102);
    m->sidePanel = LabUi_OpenPanel(nullptr, 3, int16_t(menu.x + 171), 124, 0, 1, 150, 150, 130, LabUi_Nop, LabUi_Nop,
                                   LabUi_Nop, RulesClosed, 2, 0);
    // The legend is tried only after the side panel succeeded. Otherwise it gets kLabNoPanel, so
    // the one test below covers both failures.
    m->legendPanel = m->sidePanel < kLabPanelCount
                         ? LabUi_OpenPanel(nullptr, 3, 167, 311, 0, 1, 220, 220, 180, LabUi_Nop, LabUi_Nop, LabUi_Nop,
                                           RulesClosed, 2, 0)
                         : kLabNoPanel;
    if (m->legendPanel >= kLabPanelCount) {
        // Give back the slots taken before the pool ran out, at once.
        for (uint8_t slot : {m->menuPanel, m->sidePanel}) {
            if (slot < kLabPanelCount) {
                // Overwriting the slot runs no closed callback, so nothing refers to the record
                // after it is freed below.
                gLabPanels[slot] = LabPanel{};
            }
        }
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(m);
        return nullptr;
    }
    // Both panels were opened without a list to take a size from, so their sizes are set here. The
    // side panel takes the menu's height.
    gLabPanels[m->sidePanel].w = uint16_t(width);
    gLabPanels[m->sidePanel].h = menu.h;
    gLabPanels[m->legendPanel].w = 311;
    gLabPanels[m->legendPanel].h = 123;
    gPcRulesMenu = m;
    gLabShared.screenHasFocus = 0;
    return &gLabShared.screenHasFocus;
}

// Judges the record as it is now against the criteria, but membership by the list as last applied,
// so PcSearch_Apply must run after the creature changes. The result can be 0 for an unlisted
// creature when no criterion fails.
uint16_t Pc_SearchMismatchFlags() {
    const PcListEntry* e = gPcCurrentEntry;
    if (e == nullptr || PcSearch_IndexOf(e) >= 0) {
        return 0;
    }
    uint16_t flags = gPcDroppedBy == kBySources ? kBySources : 0;
    // Bits 0 to 10 are the criteria tested on the record. The source bit lies above them and was
    // settled from gPcDroppedBy.
    for (uint16_t n = 0; n <= 10; n++) {
        const uint16_t bit = uint16_t(1u << n);
        if ((gPcSearchCriteria.mask & bit) != 0 && !PcSearch_Matches(bit, &e->record)) {
            flags |= bit;
        }
    }
    return flags;
}

bool Pc_ShowSearchMismatch(const char* name) {
    const uint16_t flags = Pc_SearchMismatchFlags();
    if (flags == 0) {
        return false;
    }
    const CreatureRecord& c = gPcCurrentEntry->record;
    Msg_SetStringVar(26, name != nullptr ? name : "");
    int32_t entry = 129;
    char from[96], to[96];
    // Clearing the lowest set bit leaves 0 when just one bit was set: 4 & 3 is 0, while 6 & 5 is
    // 4. The two type criteria share one text, so failing both still counts as a single reason.
    if ((flags & (flags - 1)) == 0 || flags == (kPcByTypes | kPcByTypePair)) {
        switch (flags) {
            case kPcByLevel:
                entry = 119;
                Msg_SetNumberVar(2, c.level - 1);
                Msg_SetNumberVar(3, c.level);
                break;
            case kPcByMoves: entry = 120; break;
            case kPcByTypes:
            case kPcByTypePair:
            case kPcByTypes | kPcByTypePair: entry = 121; break;
            case kPcBySpecies:
                entry = 122;
                Msg_SetStringVar(27, Species_GetName(c.species));
                Msg_SetStringVar(28, Species_GetName(gPcSearchCriteria.species));
                break;
            case kPcByRule: entry = 123; break;
            case kPcByGeneration:
                // For generation 1 the species decides the text: species 200 gives 125, and
                // species 25, inside 1 to 151, gives 126.
                entry = gPcSearchCriteria.generation == 2   ? 127
                        : gPcSearchCriteria.generation == 1 ? (c.species >= 1 && c.species <= 151 ? 126 : 125)
                                                            : 124;
                break;
            case kPcByMail: entry = 128; break;
            case kBySources:
                entry = 118;
                // Where the creature came from is the running mark's; the list it is in now.
                SourceLabel(from, sizeof from, gPcCurrentEntry);
                SourceLabel(to, sizeof to, gPcCurrentEntry);
                Msg_SetStringVar(37, from);
                Msg_SetStringVar(40, to);
                break;
            default: break;
        }
    }
    char text[512];
    Msg_Format(text, sizeof text, kFile, entry);
    // NoticeDone is passed as the last callback and gives the focus back. When no box opens, false
    // tells the caller that nothing is on screen and that this callback will not come.
    if (Evolve_OpenMsgBox(text, 380, 287, 4, 255, 170, 140, 2, 0, &gLabShared.screenHasFocus, &gLabShared.screenVisible,
                          nullptr, NoticeDone) == nullptr) {
        std::fprintf(stderr, "[lab] no free panel\n");
        return false;
    }
    return true;
}

// Sources 1 and 2 use texts 10 and 11 with a number counted from 1, so index 4 reads 5. Any other
// source gets text 9 without a number, and one out of range takes colour row 0. The buffer must
// hold the whole markup, or the closing tag is cut off.
char* Pc_FormatSearchLabel(char* buffer, int32_t size, int32_t source, int32_t index) {
    const uint8_t* c = gPcLabelColours[source >= 0 && source <= 2 ? source : 0];
    if (source == 1 || source == 2) {
        std::snprintf(buffer, size_t(size), "<COL1,PUSH,%d,%d,%d,255>%s %d<COL1,POP>", c[0], c[1], c[2],
                      Text(source + 9), index + 1);
    } else {
        std::snprintf(buffer, size_t(size), "<COL1,PUSH,%d,%d,%d,255>%s<COL1,POP>", c[0], c[1], c[2], Text(9));
    }
    return buffer;
}
