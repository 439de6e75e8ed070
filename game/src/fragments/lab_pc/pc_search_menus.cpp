// The creature list's search menus and the mismatch notice.
#include "fragments/lab_pc/pc_search_menus.h"

#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/pc_frame.h"
#include "fragments/lab_pc/pc_search.h"
#include "fragments/lab_pc/pc_share.h"
#include "graphics/utilities.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

// Runs the menu that filters the creature list by generation, and tells the player why the current
// creature is no longer in the list. The open function builds a PcGroupMenu in scratch memory and
// gives a panel its four callbacks; GroupUpdate saves, changes and applies the search, and
// GroupClosed frees the record. For the notice, Pc_SearchMismatchFlags collects the criteria the
// creature fails, Pc_ShowSearchMismatch picks one message for them, and NoticeDone hands the input
// back. gLabShared.screenHasFocus is 0 while the menu is up and returns to 1 when it has closed.
uint8_t gPcLabelColours[3][3] = {{255, 255, 255}, {255, 220, 120}, {150, 220, 255}};
uint8_t gPcRuleLevelColours[2][3] = {{120, 180, 255}, {255, 120, 120}};
// Set only once a panel has been found, and cleared by GroupClosed. The update, draw and closed
// callbacks take null to mean that there is no menu.
PcGroupMenu* gPcGroupMenu;

namespace {

constexpr int32_t kFile = 37;
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kBySources = kPcDroppedBySources;

// A missing message becomes an empty string, so the result can go straight to a %s or a text box
// without a null check.
const char* Text(int32_t entry) {
    const char* t = Msg_Get(kFile, entry);
    return t != nullptr ? t : "";
}

void Close() {
    LabUi_ClosePanel(gPcGroupMenu->panel, 0);
}

void GroupUpdate() {
    PcGroupMenu* m = gPcGroupMenu;
    if (m == nullptr || gLabPanels[m->panel].state != kLabPanelOpen) {
        return;
    }
    const uint16_t pressed = Input_PlayerPad[0]->pressed;
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        Close();
    } else if ((pressed & kA) != 0) {
        // A disabled row only gives a sound and leaves the menu open. The test comes before
        // PcSearch_SaveState, so such a press saves and changes nothing.
        if (m->disabled[m->cursor] != 0) {
            Sound_PlayEventEffect(73);
            return;
        }
        PcSearch_SaveState();
        // The cursor on rows 0 to 2 is itself the generation value. Row 3 switches the criterion
        // off and leaves the stored value alone.
        if (m->cursor < 3) {
            Sound_PlayEventEffect(92);
            gPcSearchCriteria.generation = uint32_t(m->cursor);
            PcSearch_SetCriteria(kPcByGeneration, true);
        } else {
            Sound_PlayEventEffect(311);
            PcSearch_SetCriteria(kPcByGeneration, false);
        }
        PcSearch_Apply();
        LabUi_SetScrollPosition(&gPcListScroll, 0, 0);
        Close();
    } else {
        const LabDisabledSet set{1, m->disabled};
        LabUi_StepListCursor(&m->cursor, 4, &set);
    }
}

void GroupDraw() {
    const PcGroupMenu* m = gPcGroupMenu;
    if (m == nullptr) {
        return;
    }
    const LabPanel& p = gLabPanels[m->panel];
    if (p.state != kLabPanelOpen) {
        return;
    }
    // The box is filled again on each draw from the panel's current rectangle, so it follows the
    // panel if that moves or changes size.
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
    Input_SetRepeatSource(Input_PlayerPad[0]);
}

void GroupClosed() {
    if (gPcGroupMenu != nullptr) {
        Heap_FreeScratch(gPcGroupMenu);
        gPcGroupMenu = nullptr;
    }
    Input_SetRepeatSource(Input_PlayerPad[0]);
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

// After the notice: the free console mail places when a letter went there, else the list's input.
void NoticeDone() {
    // Clearing the flag first makes the mail notice follow only once. The early return skips the
    // lines below, so the list does not get the pad back here.
    if (gPcMailMoved != 0) {
        gPcMailMoved = 0;
        PcMail_NoticeFreeSlots(380, 287);
        return;
    }
    Input_SetRepeatSource(Input_PlayerPad[0]);
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

// Leaves an empty string when the entry, its box or the box's group is null, so the buffer can
// always be used as text.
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
        // Rows 0 to 2 are disabled where PcSearch_IsGenerationChoice answers true; row 3 is
        // disabled while there is no generation criterion to clear.
        m->disabled[i] = i < 3 ? (PcSearch_IsGenerationChoice(uint32_t(i)) ? 1 : 0)
                               : ((gPcSearchCriteria.mask & kPcByGeneration) == 0 ? 1 : 0);
    }
    // Starts on the first enabled generation. The bound comes first and stops the cursor at row 3,
    // so the index stays within the four flags.
    while (m->cursor < 3 && m->disabled[m->cursor] != 0) {
        m->cursor++;
    }
    m->list.title = Text(58);
    m->list.titleFont = 4;
    m->list.titleSpacing = 1;
    m->list.strings = m->choices;
    m->list.count = 4;
    m->list.listFont = 8;
    m->list.listSpacing = 1;
    m->list.listGap = 6;
    m->panel = LabUi_OpenPanel(&m->list, kLabTitledList, 78, 147, 0, 1, 220, 220, 180, GroupUpdate, GroupDraw,
                               GroupOpened, GroupClosed, 2, 0);
    if (m->panel >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        Heap_FreeScratch(m);
        return nullptr;
    }
    gPcGroupMenu = m;
    gLabShared.screenHasFocus = 0;
    // Null means that nothing opened and the focus was not touched. Otherwise the caller gets the
    // address of the focus flag, which GroupClosed sets back to 1.
    return &gLabShared.screenHasFocus;
}

uint16_t Pc_SearchMismatchFlags() {
    const PcListEntry* e = gPcCurrentEntry;
    // A creature that is still in the list has no mismatch, whatever the criteria say.
    if (e == nullptr || PcSearch_IndexOf(e) >= 0) {
        return 0;
    }
    uint16_t flags = gPcDroppedBy == kBySources ? kBySources : 0;
    // Each active criterion is tested alone against the record, so the result names every one of
    // these that fails and not just the first.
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
    // flags & (flags - 1) is zero when a single bit is set: 4 & 3 gives 0, but 6 & 5 gives 4. The
    // two type criteria together count as one reason. Other mixtures keep the general message 129.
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
                // Generation 2 gives message 127. Generation 1 gives 126 for species 1 to 151 and
                // 125 for the rest, so species 152 gets 125. Any other value gives 124.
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
    // False therefore has two causes: there is no mismatch to report, or the box could not open.
    if (Evolve_OpenMsgBox(text, 380, 287, 4, 255, 170, 140, 2, 0, &gLabShared.screenHasFocus, &gLabShared.screenVisible,
                          nullptr, NoticeDone) == nullptr) {
        std::fprintf(stderr, "[lab] no free panel\n");
        return false;
    }
    return true;
}

// Sources 1 and 2 use texts 10 and 11 with a box number counted from 1, so source 2 with index 0
// shows text 11 and "1". Any other source shows text 9 without a number, in the first colour. The
// colour is popped at the end so that it does not run on into the text around the label.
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
