// The exchange's box view: one side's party and non-empty boxes as a 6 x 5 grid, L and R sliding
// from list to list, and the trade rules that refuse a creature before its information pages ask
// whether to trade it.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/creature_list.h"
#include "data/species.h"
#include "fragments/lab_creature_info/creature_info.h"
#include "fragments/lab_exchange/exchange_box_view.h"
#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_library/lab_library.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

using namespace LabCommands;

// Shows one side's creatures for an exchange and leaves the player's pick in that side's entry of
// gExchangeSides. Exchange_OpenBoxView reserves memory, reads the lists and opens a header panel
// and a box panel; after that the box panel's callbacks do the work through the one shared
// gExchangeBoxView. An A press passes the refusal checks and then opens the information pages,
// whose closing callback records a yes and closes both panels. Messages and information pages
// pause the view until their own callbacks resume it. Exchange_BoxViewClosed frees the view, so a
// null gExchangeBoxView means that no view is open.
ExchangeBoxView* gExchangeBoxView;

namespace {

constexpr uint32_t kRegion = HeapTag("PIUP");
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kL = 0x0020, kR = 0x0010;
// A cell's pitch is 87 x 66, of which 86 x 65 is filled and one pixel is left for the grid line.
// The slide distance of 527 equals the width of the clip in Exchange_BoxViewDraw, so the arriving
// list starts just outside it.
constexpr int32_t kColumns = 6, kRows = 5, kCellW = 87, kCellH = 66, kSlideStep = 527;
constexpr int32_t kPictureBytes = 3200;





// Durations are written in frames at 60 Hz and converted to the running rate: 30 stays 30 at 60 Hz
// and becomes 25 at 50 Hz, so the pulses last equally long.
int32_t Scaled(int32_t frames) {
    return LabUi_Round(float(Video_GetFrameRate()) * float(frames) / 60.0f);
}

// Reads gExchangeBoxView without a null test, so callers must have checked that the view is open.
ExchangeSide& Side() {
    return gExchangeSides[gExchangeBoxView->side];
}

// Null covers both a missing view and a panel index outside the pool, which is how kLabNoPanel is
// recognised.
LabPanel* BoxPanel() {
    return gExchangeBoxView != nullptr && gExchangeBoxView->boxPanel < kLabPanelCount ? &gLabPanels[gExchangeBoxView->boxPanel] : nullptr;
}

LabPanel* HeaderPanel() {
    return gExchangeBoxView != nullptr && gExchangeBoxView->headerPanel < kLabPanelCount ? &gLabPanels[gExchangeBoxView->headerPanel] : nullptr;
}

bool IsEgg(const CreatureRecord& r) {
    return (r.flags & kCreatureFlagEgg) != 0;
}

bool HoldsMail(const CreatureRecord& r) {
    return Item_IsMail(r.held_item);
}

// Goes by the kind of cartridge in the side's port, so that side's port must have been set first.
bool IsSecondGen(int32_t side) {
    const int32_t kind = GbCart_GetKind(gExchangeSides[side].port);
    return kind >= 5 && kind <= 7;
}

// Tab 0 is the party and tabs 1 to tabCount are the non-empty boxes, hence the inclusive upper
// bound. With creatures only in the first and fourth boxes, tabLists holds 0, 1, 4 and tab 2 gives
// list 4. A tab out of range falls back to the party.
int32_t ListOfTab(int32_t tab) {
    return tab >= 0 && tab <= gExchangeBoxView->tabCount ? gExchangeBoxView->tabLists[tab] : 0;
}

int32_t CapacityOf(int32_t list) {
    return list == 0 ? GbCart_GetListCapacity(kGbCartPartyList) : gExchangeBoxView->capacity;
}

void StartTabPulse(ExchangeBoxView* v) {
    LabUi_InitPulse(&v->tabPulse, 0, 255, 0, uint8_t(Scaled(13)), uint8_t(Scaled(10)), uint8_t(Scaled(5)),
                    uint8_t(Scaled(7)));
}

// The starting value 43 is 5 + 8 + 30, the first three durations together. Exchange_BoxViewDraw
// sets the same tick while the cursor is inactive, so keep the two in step.
void StartCursorPulse(ExchangeBoxView* v) {
    LabUi_InitPulse(&v->cursorPulse, int16_t(Scaled(43)), 255, 0, uint8_t(Scaled(5)), uint8_t(Scaled(8)),
                    uint8_t(Scaled(30)), uint8_t(Scaled(8)));
}

// Only asks the panels to close. The view's memory goes later, in Exchange_BoxViewClosed, which
// the box panel was given as its closed callback.
void CloseWidgets() {
    if (LabPanel* p = HeaderPanel()) {
        LabUi_ClosePanel(p->index, 0);
    }
    if (LabPanel* p = BoxPanel()) {
        LabUi_ClosePanel(p->index, 0);
    }
    gLabShared.screenVisible = 1;
}

// Refills the side's lists from its port and builds the tab table. List 0 is the party and list i
// + 1 is box i; the party keeps its tab even when it is empty or cannot be read.
void ReadLists(ExchangeBoxView* v) {
    ExchangeSide& s = Side();
    // Every list is emptied first, because boxes that are skipped or do not open below are not
    // written again and would keep the counts of an earlier visit.
    for (ExchangeList& l : s.lists) {
        l.count = 0;
        l.name[0] = 0;
    }
    const int32_t slot = s.port;
    if (CreatureList* list = CreatureList_Open(kGbCartPartyList, slot, 0, kCreatureListRead)) {
        s.lists[0].count = uint32_t(CreatureList_Read(s.lists[0].records, GbCart_GetListCapacity(kGbCartPartyList), list));
        CreatureList_Close(list);
    }
    if (const char* name = Msg_Get(52, 1)) {
        std::snprintf(s.lists[0].name, sizeof s.lists[0].name, "%s", name);
    }
    v->tabCount = 0;
    v->tabLists[0] = 0;
    const int32_t boxes = GbCart_GetListGroupCount(slot, kGbCartBoxList);
    for (int32_t i = 0; i < v->boxesToRead && i + 1 < kExchangeLists; i++) {
        // A box the cartridge does not have does not open.
        if (i >= boxes) {
            continue;
        }
        CreatureList* list = CreatureList_Open(kGbCartBoxList, slot, i, kCreatureListRead);
        if (list == nullptr) {
            continue;
        }
        ExchangeList& l = s.lists[i + 1];
        l.count = uint32_t(CreatureList_Read(l.records, v->capacity, list));
        CreatureList_Close(list);
        if (l.count > 0) {
            // The count is raised before the store, so entry 0 stays the party and tabCount is
            // also the index of the last tab.
            v->tabLists[++v->tabCount] = uint8_t(i + 1);
            char name[32] = {};
            GbCart_GetBoxName(slot, i, name);
            name[sizeof name - 1] = 0;
            std::memcpy(l.name, name, sizeof l.name);
        }
    }
}

void ShowRefusal(int32_t n) {
    Exchange_ShowMessage(n);
}

// Handles A on the cell under the cursor: an empty cell gives the refused sound, a creature that
// breaks a rule gives a message, and any other opens the information pages. The checks run in
// order, so a damaged record is reported before the mail and party rules.
void OnA(ExchangeBoxView* v, LabPanel* panel) {
    ExchangeSide& s = Side();
    const int32_t list = ListOfTab(v->tab);
    // The pick is stored before it is checked, because Exchange_WouldLeaveNoUsable reads both
    // sides' picks from gExchangeSides. Row 2, column 3 gives slot 2 * 6 + 3 = 15.
    s.chosenSlot = uint8_t(v->row * kColumns + v->column);
    s.chosenList = uint8_t(list);
    if (s.chosenSlot >= s.lists[list].count) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    CreatureRecord& r = s.lists[list].records[s.chosenSlot];
    // The mail rule below applies just to a trade within the second generation. There a mail
    // holder from side 1 is refused when side 0's pick came from a box, since it would take that
    // box place.
    const bool sameSecondGen = gExchangeCrossGen == 0 && IsSecondGen(0) && IsSecondGen(1);
    if (Exchange_IsRecordDamaged(r)) {
        ShowRefusal(29);
    } else if (sameSecondGen && v->side == 1 && gExchangeSides[0].chosenList != 0 && HoldsMail(r)) {
        ShowRefusal(27);
    } else if (v->side == 1 && Exchange_WouldLeaveNoUsable()) {
        ShowRefusal(28);
    } else {
        Sound_PlayEventEffect(kSoundEventEntryChosen);
        Exchange_OpenCreatureInfo(&r);
    }
    (void)panel;
}

// Takes one direction per call, with up before down before left before right, and wraps at the
// edges: up from row 0 goes to row 4. The list's count is not consulted, so the cursor can rest on
// an empty cell and OnA has to deal with that.
void MoveCursor(ExchangeBoxView* v, uint16_t pressed) {
    const int16_t column = v->column, row = v->row;
    if ((pressed & kUp) != 0) {
        v->row = int16_t(v->row == 0 ? kRows - 1 : v->row - 1);
    } else if ((pressed & kDown) != 0) {
        v->row = int16_t(v->row == kRows - 1 ? 0 : v->row + 1);
    } else if ((pressed & kLeft) != 0) {
        v->column = int16_t(v->column == 0 ? kColumns - 1 : v->column - 1);
    } else if ((pressed & kRight) != 0) {
        v->column = int16_t(v->column == kColumns - 1 ? 0 : v->column + 1);
    }
    if (v->column != column || v->row != row) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
}

// Advances the L and R selector and keeps the two picture buffers matched to the lists on screen.
// With no box tab, or with the tabs locked, L and R just give the refused sound.
void StepTabs(ExchangeBoxView* v) {
    const uint16_t pressed = Input_Pressed(0);
    if (v->tabCount == 0 || v->tabsAllowed == 0) {
        if ((pressed & (kL | kR)) != 0) {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
        return;
    }
    // The dial was given a pointer to v->tab and can change both values in its update, so they are
    // saved first to detect a slide's start, a tab change and a slide's end.
    const uint16_t motion = v->selector.motion;
    const int8_t tab = v->tab;
    LabUi_UpdateDial(&v->selector);
    // A slide has just begun, so the arriving list's pictures are loaded into the spare buffer
    // before they are drawn. For R that is the list after v->tab. For L it is v->tab's own list,
    // which relies on the dial having already stepped the tab back.
    if (motion == 0 && v->selector.motion != 0) {
        Exchange_LoadListPictures(v->selector.motion == kR ? Exchange_GetNextTabList() : ListOfTab(v->tab));
    }
    // v->current must name the buffer that holds v->tab's pictures, so it flips at the moment the
    // tab changes, whether that is at the start or the end of the slide.
    if (v->tab != tab) {
        v->current = uint8_t(1 - v->current);
    }
    // The current tab is not highlighted during a slide, so its pulse starts afresh when the slide
    // ends.
    if (motion != 0 && v->selector.motion == 0) {
        StartTabPulse(v);
    }
}

bool Sliding(const ExchangeBoxView* v) {
    return v->selector.motion != 0;
}

// Tells apart cells beyond the list's capacity, creatures that cannot cross to the first
// generation, and the rest. With a capacity of 20, cells 20 to 29 get the first colour. The second
// also marks mail holders, and is used only while partnerRestricted is set.
uint16_t CellColour(const ExchangeBoxView* v, int32_t list, int32_t cell) {
    if (cell >= CapacityOf(list)) {
        return 0x39CF;
    }
    const ExchangeList& l = Side().lists[list];
    if (v->partnerRestricted != 0 && uint32_t(cell) < l.count) {
        const CreatureRecord& r = l.records[cell];
        if (!LabUi_FitsFirstGen(&r) || HoldsMail(r)) {
            return 0x5007;
        }
    }
    return 0x09A9;
}

// One list's grid and creatures, shifted by dx (a slide).
void DrawList(ExchangeBoxView* v, int32_t list, int32_t buffer, int32_t dx) {
    const ExchangeList& l = Side().lists[list];
    for (int32_t n = 0; n < kColumns * kRows; n++) {
        const int32_t c = n % kColumns, r = n / kColumns;
        Gfx_FillRect(&gGfxWritePos, dx + 59 + kCellW * c, 115 + kCellH * r, 86, 65, CellColour(v, list, n));
    }
    // The lines fill the gaps between cells: the first cell covers x 59 to 144, so the first line
    // is at 145. The length 329 is 5 * 66 - 1, and 521 below is 6 * 87 - 1.
    for (int32_t k = 0; k < 5; k++) {
        Gfx_FillRect(&gGfxWritePos, dx + 145 + kCellW * k, 115, 1, 329, 0x7D3F);
    }
    for (int32_t k = 0; k < 4; k++) {
        Gfx_FillRect(&gGfxWritePos, dx + 59, 180 + kCellH * k, 521, 1, 0x7D3F);
    }
    // The count is capped at the 30 cells of the grid; the picture loop is also held to
    // v->capacity, the number of pictures a buffer has room for.
    const int32_t count = int32_t(l.count) < kColumns * kRows ? int32_t(l.count) : kColumns * kRows;
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(255, 255, 255, 255));
    for (int32_t n = 0; n < count && n < v->capacity; n++) {
        // Without picture buffers the grid still works: levels, marks and names are drawn and only
        // the pictures are left out.
        if (v->pictures[buffer] != nullptr) {
            Picture_Draw(dx + 100 + kCellW * (n % kColumns), 119 + kCellH * (n / kColumns),
                         v->pictures[buffer] + n * kPictureBytes, 0, 0);
        }
    }
    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(1);
    for (int32_t n = 0; n < count; n++) {
        const CreatureRecord& r = l.records[n];
        // An egg shows its picture and nickname but no level, held item or gender sign; the loops
        // below repeat this test for their own marks.
        if (IsEgg(r)) {
            continue;
        }
        const int32_t x = dx + 64 + kCellW * (n % kColumns), y = 145 + kCellH * (n / kColumns);
        if (v->levelMark != nullptr) {
            Sprite_Draw(x, y, v->levelMark, 0, 0);
        }
        // Species 252 gets two marks in place of its level and, further down, no gender sign.
        // Exchange_IsRecordDamaged refuses the same species when it is picked.
        if (r.species == 252) {
            if (v->unknownMark != nullptr) {
                Sprite_Draw(x + 9, y, v->unknownMark, 0, 0);
                Sprite_Draw(x + 18, y, v->unknownMark, 0, 0);
            }
        } else {
            SpriteText_PrintF(x + 9, y, 0, "%d", r.level);
        }
    }
    Sync();
    Env(Rgba(255, 170, 0, 255));
    for (int32_t n = 0; n < count; n++) {
        const CreatureRecord& r = l.records[n];
        if (!IsEgg(r) && r.held_item != 0 && v->heldMark != nullptr) {
            Sprite_Draw(dx + 82 + kCellW * (n % kColumns), 125 + kCellH * (n / kColumns), v->heldMark, 0, 0);
        }
    }
    CallList(kSpriteEndList);
    uint8_t blend[3];
    // Drawing is what advances this pulse, so it moves on with each list drawn and not in the
    // update.
    LabUi_BlendColor(blend, LabUi_StepPulse(&v->cursorPulse));
    Sync();
    Emit(0xFA000000, Rgba(blend[0], blend[1], blend[2], 255));
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(8, 1);
    for (int32_t n = 0; n < count; n++) {
        const CreatureRecord& r = l.records[n];
        const int32_t c = n % kColumns, row = n / kColumns;
        // The nickname field may be full with no terminator, so it is copied into a zeroed buffer
        // one byte longer before it is printed.
        char name[sizeof r.nickname + 1] = {};
        std::memcpy(name, r.nickname, sizeof r.nickname);
        // The combine mode is chosen anew for each name, 1 for a creature that does not fit the
        // first generation. It is put back to 0 after the loop so that later text does not inherit
        // it.
        LabUi_SetTwoToneCombine(&v->combine, LabUi_FitsFirstGen(&r) ? 0 : 1);
        Text_DrawFormat(dx + 64 + kCellW * c, 160 + kCellH * row, "%s", name);
        if (!IsEgg(r) && r.species != 252) {
            const int32_t g = Species_GetGenderFromDv(r.species, r.dv);
            // A gender value of 0 has no sign; 1 and 2 map to entries 0 and 1 of message file 38.
            const char* sign = g != 0 ? Msg_Get(38, g - 1) : nullptr;
            if (sign != nullptr) {
                Text_DrawFormat(dx + 65 + kCellW * c, 125 + kCellH * row, "%s", sign);
            }
        }
    }
    LabUi_SetTwoToneCombine(&v->combine, 0);
    Text_End();
}

void DrawHeader(ExchangeBoxView* v) {
    const int16_t* L = v->layout;
    const bool sliding = Sliding(v);
    const int16_t p = v->tab >= 0 ? LabUi_StepPulse(&v->tabPulse) : 0;
    for (int32_t i = 0; i < v->markers; i++) {
        LabUi_FillSolid(250, 160, 250, L[4] + 24 * i, 85, 1, 20);
    }
    LabUi_FillSolid(0, 70, 130, L[6], 85, L[7], 20);
    if (v->tab == 0 && !sliding) {
        // Blends from the resting colour of the branch below to yellow. At p = 0 this is 0, 140,
        // 100; at p = 100 it is 100, 185, 60; at p = 255 it is 255, 255, 0.
        LabUi_FillSolid(uint8_t(p), uint8_t(p + (255 - p) * 140 / 255), uint8_t((255 - p) * 100 / 255), 95, 85, 23,
                        20);
    } else {
        LabUi_FillSolid(0, 140, 100, 95, 85, 23, 20);
    }
    const ExchangeSide& s = Side();
    for (int32_t i = 0; i < v->markers; i++) {
        const int32_t list = i + 1;
        // Markers can outnumber the boxes that are read, as with 9 markers and 8 boxes, so the
        // index is checked before the list is looked at. Unread and empty boxes stay grey.
        const bool held = i < v->boxesToRead && list < kExchangeLists && s.lists[list].count > 0;
        uint8_t r = 70, g = 70, b = 70;
        if (held) {
            r = 0, g = 70, b = 130;
            if (!sliding && ListOfTab(v->tab) == list) {
                r = uint8_t(p), g = uint8_t(p + (255 - p) * 70 / 255), b = uint8_t((255 - p) * 130 / 255);
            }
        }
        LabUi_FillSolid(r, g, b, L[5] + 24 * i, 85, 23, 20);
    }
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(255, 255, 255, 255));
    if (v->partyMark != nullptr) {
        Sprite_Draw(L[10], 87, v->partyMark, 0, 0);
    }
    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(1);
    for (int32_t i = 0; i < v->boxesToRead; i++) {
        const bool held = i + 1 < kExchangeLists && s.lists[i + 1].count > 0;
        Sync();
        Env(held ? Rgba(255, 255, 255, 255) : Rgba(160, 160, 160, 255));
        SpriteText_PrintF(L[9] + 4 + 24 * i, 88, 0, "%d", i + 1);
    }
    // These parts are drawn only while a redraw counter runs. Exchange_BoxViewUpdate turns the
    // panels' frames off when the counters reach 0, and the parts are not drawn again until a
    // counter is set.
    if (v->headerRedraw != 0 || v->boxRedraw != 0) {
        Sync();
        Env(Rgba(255, 255, 255, 255));
        if (SpriteImage* left = Sprite_Get(50, 0)) {
            Sprite_Draw(64, 83, left, 0, 0);
        }
        if (SpriteImage* right = Sprite_Get(50, 1)) {
            Sprite_Draw(L[8], 83, right, 0, 0);
        }
    }
    CallList(kSpriteEndList);
    if (v->boxRedraw != 0) {
        LabUi_DrawThinBorder(L[0], 82, L[1], 26, 3);
        LabUi_DrawThinBorder(L[2], 82, L[3], 26, 3);
    }
    if (!sliding) {
        Text_Begin();
        Text_SetColor(255, 255, 255, 255);
        Text_SetFont(8, 1);
        Text_DrawAligned(L[11], 87, 1, s.lists[ListOfTab(v->tab)].name);
        Text_End();
    }
}

// The box panel stops drawing once the information pages are open; InfoDismissed turns it on again
// as soon as they are answered, before they have finished closing.
void InfoOpened() {
    if (LabPanel* p = BoxPanel()) {
        p->drawOn = 0;
    }
}

void InfoDismissed() {
    if (LabPanel* p = BoxPanel()) {
        p->drawOn = 1;
    }
    if (gExchangeBoxView != nullptr) {
        StartTabPulse(gExchangeBoxView);
    }
}

// Runs when the information pages have closed. Yes keeps the pick and closes the view; any other
// answer resumes the view with the cursor where it was.
void InfoClosed() {
    Input_ResetRepeatTiming();
    ExchangeBoxView* v = gExchangeBoxView;
    if (v == nullptr) {
        return;
    }
    v->infoOpen = 0;
    v->paused = 0;
    if (LabPanel* p = BoxPanel()) {
        p->updateOn = 1;
    }
    ExchangeSide& s = Side();
    if (gCreatureInfoAnswer == 1) {
        s.chosen = 1;
        // The side keeps its own copy of the picture for use after the view and its buffers are
        // gone. chosenSlot still holds the cell OnA stored, and no slide can have changed
        // v->current while the pages were up.
        if (v->pictures[v->current] != nullptr) {
            std::memcpy(s.picture, v->pictures[v->current] + s.chosenSlot * kPictureBytes, kPictureBytes);
        }
        CloseWidgets();
    } else {
        s.chosen = 0;
    }
}

// The message window: the box view waits until it closes.
uint32_t g_messageFocus, g_messageVisible;

// Also called directly by Exchange_ShowMessage when no message box could be opened, so a failed
// message does not leave the view paused.
void MessageClosed() {
    if (gExchangeBoxView != nullptr) {
        gExchangeBoxView->paused = 0;
    }
    Input_ResetRepeatTiming();
}

}  // namespace

bool Exchange_BoxViewIsOpen() {
    return gExchangeBoxView != nullptr;
}

int32_t Exchange_BoxViewTabCount() {
    return gExchangeBoxView != nullptr ? gExchangeBoxView->tabCount : 0;
}

int32_t Exchange_BoxViewCurrentList() {
    return gExchangeBoxView != nullptr ? ListOfTab(gExchangeBoxView->tab) : -1;
}

bool Exchange_BoxViewCanSwitchTabs() {
    return gExchangeBoxView != nullptr && gExchangeBoxView->tabsAllowed != 0;
}

// A record counts as damaged if it is species 252, has no first move, or has a move numbered 165
// or from 252 up. The scan stops at the first empty slot: 33, 165 is damaged, while 33, 0, 255 is
// not, because the 255 is not reached.
bool Exchange_IsRecordDamaged(const CreatureRecord& r) {
    if (r.species == 252) {
        return true;
    }
    const auto bad = [](uint8_t m) { return m == 165 || m >= 252; };
    if (r.moves[0] == 0 || bad(r.moves[0])) {
        return true;
    }
    for (int32_t i = 1; i < 4 && r.moves[i] != 0; i++) {
        if (bad(r.moves[i])) {
            return true;
        }
    }
    return false;
}

// Tries the trade out on both parties and reports whether either would be left without a creature
// that is no egg and has HP. Both picks must already be stored. If side 0 gives its one healthy
// creature, keeps an egg and receives one with 0 HP, the result is true; an empty party gives true
// as well.
bool Exchange_WouldLeaveNoUsable() {
    const ExchangeSide& a = gExchangeSides[0];
    const ExchangeSide& b = gExchangeSides[1];
    // Two picks from boxes leave both parties as they are, so there is nothing to test.
    if (a.chosenList != 0 && b.chosenList != 0) {
        return false;
    }
    for (int32_t side = 0; side < 2; side++) {
        const ExchangeSide& s = gExchangeSides[side];
        const ExchangeSide& other = gExchangeSides[1 - side];
        const ExchangeList& party = s.lists[0];
        bool usable = false;
        for (uint32_t i = 0; i < party.count && i < kExchangeListSlots && !usable; i++) {
            const CreatureRecord* r = &party.records[i];
            if (s.chosenList == 0 && i == s.chosenSlot) {
                // This place takes the other side's creature.
                r = &other.lists[other.chosenList < kExchangeLists ? other.chosenList : 0]
                         .records[other.chosenSlot < kExchangeListSlots ? other.chosenSlot : 0];
            }
            usable = !IsEgg(*r) && r->hp != 0;
        }
        if (!usable) {
            return true;
        }
    }
    return false;
}

// Opens the view for one side on the cartridge in the given port. Each exit must balance what is
// taken here: the pushed heap region, the fragment37 entry that CreatureInfo_Free releases, and
// the screen's focus.
void Exchange_OpenBoxView(int32_t side, int32_t slot) {
    Heap_PushRegion(kRegion);
    fragment37();
    auto* v = static_cast<ExchangeBoxView*>(Heap_AllocScratch(sizeof(ExchangeBoxView)));
    if (v == nullptr) {
        // No room: the view is closed at once, nothing chosen.
        std::fprintf(stderr, "[lab] the exchange's box view has no room\n");
        gExchangeSides[side & 1].chosen = 0;
        CreatureInfo_Free();
        Heap_PopRegion(kRegion);
        gLabShared.screenHasFocus = 1;
        return;
    }
    std::memset(v, 0, sizeof *v);
    gExchangeBoxView = v;
    // The cleared struct would otherwise hold panel index 0, which is a real panel, and
    // HeaderPanel or BoxPanel would return one that is not the view's.
    v->headerPanel = v->boxPanel = kLabNoPanel;
    v->side = uint8_t(side & 1);
    v->capacity = uint8_t(GbCart_GetListCapacity(kGbCartBoxList));
    const int32_t bytes = v->capacity * kPictureBytes;
    const int32_t free = Heap_GetFreeSize() - 64;
    // Two buffers let the leaving and the arriving list be drawn together. With a capacity of 20
    // the pictures take 2 * 64000 bytes, so 128096 must be free including the margins; with less,
    // the view runs without pictures.
    if (free >= 2 * bytes + 32) {
        v->arena = Heap_CreateArena(uint32_t(2 * bytes + 32), 0);
    }
    for (int32_t i = 0; v->arena != nullptr && i < 2; i++) {
        v->pictures[i] = static_cast<uint8_t*>(Heap_ArenaAlloc(v->arena, bytes, 8));
    }
    if (v->arena != nullptr) {
        Heap_TrimArena(v->arena);
    }
    for (uint16_t file : {154, 241, 243, 252}) {
        Sprite_LoadFile(file);
    }
    v->heldMark = Sprite_Get(154, 0);
    v->levelMark = Sprite_Get(241, 0);
    v->unknownMark = Sprite_Get(243, 0);
    v->partyMark = Sprite_Get(252, 0);
    const int32_t kind = GbCart_GetKind(slot);
    if (Game_GetLanguage() != 0) {
        v->markers = 14;
        v->boxesToRead = 14;
        v->layout = kExchangeHeaderLayout[0];
    } else {
        v->markers = 9;
        v->boxesToRead = uint8_t(Exchange_IsFirstGenKind(kind) ? 8 : 9);
        v->layout = kExchangeHeaderLayout[1];
    }
    // The port has to be stored before ReadLists, which reads through it, and the lists must be
    // read before the dial and the pictures are set up from them.
    ExchangeSide& s = gExchangeSides[v->side];
    s.port = uint8_t(slot);
    s.chosen = 0;
    s.chosenSlot = 0;
    s.chosenList = 0;
    ReadLists(v);
    v->tab = 0;
    // The dial gets one position more than tabCount because the party is a tab too. The division
    // truncates, giving 33 at 60 Hz and 39 at 50 Hz.
    LabUi_InitDial(&v->selector, &v->tab, uint8_t(v->tabCount + 1), kSlideStep,
                   int16_t(1980 / Video_GetFrameRate()), 0, kL | kR, 0, kSoundEventBoxChange);
    v->current = 0;
    // The first load fills buffer 0, which is also the current one, and leaves v->next at 1, so
    // the first slide loads into the buffer that is not on screen.
    v->next = 0;
    Exchange_LoadListPictures(0);
    v->current = 0;
    uint8_t colour[3];
    LabUi_GetCartKindColor(colour, uint8_t(kind));
    v->headerPanel = LabUi_OpenPanel(nullptr, 3, int16_t(v->side * 273 + 51), 32, 0, 1, colour[0], colour[1],
                                     colour[2], LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 0, 1);
    if (LabPanel* p = HeaderPanel()) {
        p->w = 267;
        p->h = 45;
    }
    v->boxPanel = LabUi_OpenPanel(nullptr, 3, 51, 73, 0, 2, 230, 255, 240, Exchange_BoxViewUpdate,
                                  Exchange_BoxViewDraw, Exchange_BoxViewOpened, Exchange_BoxViewClosed, 0, 1);
    if (LabPanel* p = BoxPanel()) {
        p->w = 540;
        p->h = 382;
    }
    v->boxRedraw = v->headerRedraw = 2;
    StartCursorPulse(v);
    StartTabPulse(v);
    // Set when this side is the second-generation one in a trade across generations; CellColour
    // then marks the creatures that cannot go over.
    v->partnerRestricted = gExchangeCrossGen != 0 && IsSecondGen(v->side) ? 1 : 0;
    v->tabsAllowed = 1;
    gLabShared.screenHasFocus = 0;
    if (BoxPanel() == nullptr) {
        std::fprintf(stderr, "[lab] no free panel for the exchange's box view\n");
        Exchange_BoxViewClosed();
    }
}

// Runs when the box panel has opened and shows the message that applies to this trade, if there is
// one. Exchange_ShowMessage pauses the view, so input starts once the message has closed.
void Exchange_BoxViewOpened() {
    ExchangeBoxView* v = gExchangeBoxView;
    if (v == nullptr) {
        return;
    }
    const int32_t kind = GbCart_GetKind(Side().port);
    const bool second = kind >= 5 && kind <= 7;
    if (gExchangeCrossGen == 0) {
        const CreatureRecord* offered = gExchangeSides[0].chosen != 0 ? Exchange_GetChosenRecord(0) : nullptr;
        if (v->side == 1 && second && offered != nullptr && HoldsMail(*offered)) {
            // Side 0 has offered a mail holder, so side 1 is kept to its party: a pick from a box
            // would send the mail into that box. This is the counterpart of the mail rule in OnA.
            v->tabsAllowed = 0;
            Exchange_ShowMessage(26);
        } else {
            Input_ResetRepeatTiming();
        }
    } else if (second) {
        static constexpr uint8_t kIcons[7] = {2, 5, 4, 1, 7, 3, 6};
        const int32_t partnerKind = GbCart_GetKind(gExchangeSides[1 - v->side].port);
        // The table is indexed by kind, so kind 3 shows image 1; a kind outside 1 to 6 shows image
        // 2. The image is set before the message that follows is opened.
        Text_SetInlineImage(0, Sprite_Get(56, partnerKind >= 1 && partnerKind <= 6 ? kIcons[partnerKind] : 2),
                            nullptr, 0);
        Exchange_ShowMessage(25);
    } else {
        Input_ResetRepeatTiming();
    }
    gLabShared.screenVisible = 0;
}

void Exchange_BoxViewUpdate() {
    ExchangeBoxView* v = gExchangeBoxView;
    LabPanel* panel = BoxPanel();
    if (v == nullptr || panel == nullptr || panel->state != kLabPanelOpen) {
        return;
    }
    // No input is taken until both redraw counters have run out. Each panel's frame is switched
    // off when its own counter reaches 0.
    if (v->boxRedraw > 0 || v->headerRedraw > 0) {
        if (v->boxRedraw > 0 && --v->boxRedraw == 0) {
            panel->frameOn = 0;
        }
        if (v->headerRedraw > 0 && --v->headerRedraw == 0) {
            if (LabPanel* h = HeaderPanel()) {
                h->frameOn = 0;
            }
        }
        return;
    }
    if (v->paused != 0 || panel->updateOn == 0) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    const bool sliding = Sliding(v);
    // B is tested before A, so pressing both leaves the view with nothing chosen. During a slide
    // neither button nor the cursor responds, and only StepTabs runs.
    if (!sliding && (pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventBack);
        Side().chosen = 0;
        CloseWidgets();
        return;
    }
    if (!sliding && (pressed & kA) != 0) {
        OnA(v, panel);
        return;
    }
    if (!sliding) {
        MoveCursor(v, Input_Repeated(0));
    }
    StepTabs(v);
}

void Exchange_BoxViewDraw() {
    ExchangeBoxView* v = gExchangeBoxView;
    if (v == nullptr) {
        return;
    }
    Gfx_SetScissor(&gGfxWritePos, 56, 112, 527, 335);
    // v->tab's list is drawn on the left and the following one a slide's width to its right, for
    // both directions. At an offset of 200 they are shifted by -200 and 327.
    const int32_t offset = Sliding(v) ? v->selector.accumulator : 0;
    DrawList(v, ListOfTab(v->tab), v->current, -offset);
    if (Sliding(v)) {
        // Wraps to the party after the last tab, and must agree with Exchange_GetNextTabList,
        // which chose the pictures that were loaded for a slide to the right.
        const int32_t other = v->tab + 1 > v->tabCount ? 0 : v->tab + 1;
        DrawList(v, ListOfTab(other), 1 - v->current, kSlideStep - offset);
    }
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    DrawHeader(v);
    Sync();
    LabUi_SetFrameColor(230, 255, 240);
    LabUi_DrawThinBorder(56, 112, 527, 335, 3);
    if (v->boxRedraw != 0 && gLabShared.fillTexture != nullptr) {
        CallList(kSpriteSetupList);
        Sync();
        Env(Rgba(230, 255, 240, 255));
        Sprite_DrawScaled(56, 78, gLabShared.fillTexture, 1.0f, 0, 0);
        CallList(kSpriteEndList);
    }
    if (v->headerRedraw != 0) {
        const ExchangePortRecord& r = gExchangePorts[Side().port & 3];
        const int32_t x = v->side * 273;
        Text_Begin();
        Text_SetColor(255, 255, 255, 255);
        Text_SetFont(8, 1);
        Text_DrawFormat(x + 88, 43, "%s", r.trainerName);
        Text_SetFont(4, 1);
        Text_DrawFormat(x + 190, 47, "%s %05d", Msg_Get(13, 9), r.trainerId);
        Text_End();
        LabUi_DrawCartIcon(r.kind, x + 62, 42, 0, 0);
    }
    if (!Sliding(v)) {
        const LabPanel* p = BoxPanel();
        const bool active = p != nullptr && p->updateOn != 0 && v->paused == 0;
        // While a message holds the view, the cursor's pulse is kept at its starting tick. With
        // the information pages open it is left alone.
        if (!active && v->infoOpen == 0) {
            LabUi_SetPulseTick(&v->cursorPulse, int16_t(Scaled(43)));
        }
        LabUi_DrawCursorFrame(active, 59 + kCellW * v->column, 115 + kCellH * v->row, 86, 65, 0, 0);
    }
}

// Undoes Exchange_OpenBoxView: the focus goes back to the screen, and the view is freed before the
// region it was allocated in is popped.
void Exchange_BoxViewClosed() {
    gLabShared.screenHasFocus = 1;
    if (gExchangeBoxView != nullptr) {
        Heap_FreeScratch(gExchangeBoxView);
        gExchangeBoxView = nullptr;
    }
    CreatureInfo_Free();
    Heap_PopRegion(kRegion);
}

// Loads a list's pictures into the buffer named by v->next and then switches to the other. The
// switch happens even with no buffer or an empty list, which keeps v->next and v->current
// alternating; an invalid list number changes nothing.
void Exchange_LoadListPictures(int32_t list) {
    ExchangeBoxView* v = gExchangeBoxView;
    if (v == nullptr || list < 0 || list >= kExchangeLists) {
        return;
    }
    uint8_t* buffer = v->pictures[v->next];
    const ExchangeList& l = Side().lists[list];
    for (uint32_t i = 0; buffer != nullptr && i < l.count && i < v->capacity; i++) {
        Picture_LoadForCreature(buffer + i * kPictureBytes, l.records[i].species, &l.records[i]);
    }
    v->next = uint8_t(1 - v->next);
}

int32_t Exchange_GetNextTabList() {
    if (gExchangeBoxView == nullptr || gExchangeBoxView->tab + 1 > gExchangeBoxView->tabCount) {
        return 0;
    }
    return ListOfTab(gExchangeBoxView->tab + 1);
}

void Exchange_OpenCreatureInfo(CreatureRecord* record) {
    ExchangeBoxView* v = gExchangeBoxView;
    if (v == nullptr) {
        return;
    }
    // If the pages cannot open, no callback will come to resume the view, so it returns before
    // anything is paused.
    if (!CreatureInfo_Open(kInfoTrade, record, InfoOpened, InfoClosed, InfoDismissed, nullptr, 0, 2)) {
        return;
    }
    v->infoOpen = 1;
    v->paused = 1;
    if (LabPanel* p = BoxPanel()) {
        p->updateOn = 0;
        p->frameOn = 1;
    }
    v->boxRedraw = 2;
}

// Shows entry n of message file 52 and pauses the view, if one is open, until the box closes.
void Exchange_ShowMessage(int32_t n) {
    if (gExchangeBoxView != nullptr) {
        gExchangeBoxView->paused = 1;
    }
    g_messageFocus = 0;
    g_messageVisible = 0;
    if (Evolve_OpenMsgBox(Msg_Get(52, n), 321, 264, 4, 255, 170, 140, 0, 2, &g_messageFocus, &g_messageVisible,
                          LabUi_Nop, MessageClosed) == nullptr) {
        MessageClosed();
    }
}
