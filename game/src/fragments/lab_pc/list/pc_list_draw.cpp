// The creature list's frame: row stripes, the title and header bars, the column headers, each
// visible row's cells of the current column set, the row numbers and the cursor.
#include <cstdio>
#include <initializer_list>
#include <tuple>

#include "data/model_table.h"
#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/list/pc_list_effects.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/search/pc_search_menus.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "host/dl/dl.h"

namespace {

// Draws one frame of the list from state that is shared with the rest of the PC: the scroll
// record, the current column set, the screen status and the screen record. PcList_Draw fixes the
// order, from backgrounds through effect highlights, frame, headers and rows to the moving effect
// parts and the cursor. Rows leave out a cell that a running exchange effect draws itself, so both
// sides must agree on cell positions and column numbers. Drawing also advances state: the pulses,
// the running effect and the countdowns move only on frames that get past the early returns. The
// three public cell helpers serve the rows here and the effects alike, which keeps their text
// aligned.
constexpr int32_t kListFile = 37;
constexpr uint32_t kSpriteSetupList = 0x80094E38;

// The overlay's colours lie in its data, which the cartridge image gives only with the overlay's
// range; these stand for them.
constexpr uint8_t kRowColours[2][3] = {{60, 70, 110}, {50, 58, 96}};
constexpr uint8_t kStripeColour[3] = {70, 82, 126};
constexpr uint8_t kFriendColours[6][3] = {{160, 160, 160}, {200, 200, 200}, {220, 220, 160},
                                          {240, 220, 120}, {255, 200, 100}, {255, 160, 160}};

// Turns a missing message into an empty string, so the result can go straight into the formatted
// printing and drawing calls.
const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

void SetColour(const uint8_t* c, int32_t alpha = 255) {
    Text_SetColor(c[0], c[1], c[2], alpha);
}

void Clip(int32_t x, int32_t y, int32_t w, int32_t h) {
    Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

// The list is given by its console address and has to be resolved to a host pointer before it goes
// into the command's second word.
void CallList(uint32_t address) {
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

void Fill(const uint8_t* c, int32_t x, int32_t y, int32_t w, int32_t h) {
    LabUi_FillSolid(c[0], c[1], c[2], x, y, w, h);
}

// Fields 0 and 1 are the back field and the name column, so column 0 of a set is field 2. Widths
// are asked for with the same shift, as in PcList_GetColumnWidth(c + 2).
int32_t CellX(int32_t column) {
    return PcList_GetColumnX(column + 2);
}

void DrawRowBackgrounds(const PcListScreen* s) {
    // Between two rows the view shows parts of 15 rows. With an offset of 8 the first row starts
    // at y 139 and the fifteenth at 419; the clip to y 147-427 cuts both.
    const int32_t rows = gPcListScroll.offset != 0 ? kPcListRows + 1 : kPcListRows;
    Clip(48, 147, 544, 280);
    for (int32_t r = 0; r < rows; r++) {
        const int32_t y = 147 + 20 * r - gPcListScroll.offset;
        // The colour follows the list position and not the row on screen, so a row keeps its shade
        // while it scrolls. With top 5, the first row takes colour 1.
        Fill(kRowColours[(gPcListScroll.top + r) & 1], 48, y, 544, 20);
    }
    // Every second column is painted over the row colours, for example columns 1 and 3 of a
    // five-column set.
    for (int32_t c = 1; c < gPcSetColumnCount[gPcColumnSet]; c += 2) {
        Fill(kStripeColour, CellX(c), 147, PcList_GetColumnWidth(c + 2), 280);
    }
    // During the second pick of a held-item exchange the item cells of the first pick and of the
    // selected row are marked. Both are list positions, so one that has scrolled out of view gives
    // a row outside 0-13 and is passed over.
    if (gPcScreenStatus == kPcSecondCreature && gPcColumnSet == 3) {
        const uint8_t mark[3] = {200, 160, 60};
        for (int32_t position : {int32_t(s->firstPick), int32_t(gPcListScroll.selected)}) {
            const int32_t row = position - gPcListScroll.top;
            if (row >= 0 && row < kPcListRows) {
                Fill(mark, CellX(3), 147 + 20 * row - gPcListScroll.offset, PcList_GetColumnWidth(5), 20);
            }
        }
    }
    Clip(0, 0, 640, 480);
}

// The list's scroll arrows in the header and bottom bars while it holds more creatures than it
// shows: yellow where it can scroll, grey where it cannot.
void DrawScrollArrows() {
    const LabScrollList& l = gPcListScroll;
    if (l.count <= kPcListRows) {
        return;
    }
    // With 20 creatures and top 6, 6 + 14 reaches the count, so the lower arrow turns grey.
    const bool up = l.top > 0, down = l.top + kPcListRows < l.count;
    for (const auto& [lit, y, piece] : {std::tuple{up, 112, 0}, std::tuple{down, 431, 1}}) {
        Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
        Gfx_Append(&gGfxWritePos, 0xFB000000, lit ? 0xFFFF00FFu : 0x646464FFu);
        LabUi_DrawArrow(314, y, piece);
    }
}

void DrawFrame() {
    const uint32_t status = gPcScreenStatus;
    const uint8_t bar[3] = {90, 100, 150};
    // The title bar is painted only while one of the redraw counters runs, and StepCounters lowers
    // them once per drawn frame. Either counter repaints the bar, but only the first one brings
    // its texts back.
    if (gPcHeaderRedraw[0] != 0 || gPcHeaderRedraw[1] != 0) {
        Fill(bar, 45, 77, 550, 28);
        if (gPcSearchActive != 0) {
            LabUi_DrawArrow(547, 79, 4);
            LabUi_DrawArrow(555, 79, 5);
        }
    }
    if (gPcHeaderRedraw[0] != 0) {
        Text_Begin();
        Text_SetFont(8, 0);
        Text_DrawAligned(102, 81, 0, Text(kListFile, 1));
        Text_SetFont(4, 0);
        Text_DrawAligned(374, 81, 1, Text(kListFile, 2));
        Text_End();
    }
    Fill(bar, 50, 110, 115, 13);
    Fill(bar, 169, 110, 421, 13);
    Fill(bar, 50, 429, 115, 13);
    Fill(bar, 169, 429, 421, 13);
    CallList(kSpriteSetupList);
    LabUi_SetFrameColor(220, 220, 180);
    LabUi_DrawFrame(40, 72, 563, 383);
    LabUi_DrawThinBorder(45, 105, 550, 342, 3);
    LabUi_DrawThinBorder(48, 108, 119, 17, 2);
    LabUi_DrawThinBorder(167, 108, 425, 17, 2);
    LabUi_DrawThinBorder(48, 427, 119, 17, 2);
    LabUi_DrawThinBorder(167, 427, 425, 17, 2);
    if (gPcListScreen->sprites[0] != nullptr) {
        Sprite_Draw(55, 127, gPcListScreen->sprites[0], 0, 0);
    }
    LabUi_DrawArrow(172, 112, 4);
    LabUi_DrawArrow(172, 431, 4);
    LabUi_DrawArrow(573, 112, 5);
    // While a creature is picked for a bag item, a panel from x 253 takes the place of the set's
    // columns. DrawHeaders and DrawRows leave those columns out under the same status.
    if (status != kPcBagItemPick) {
        LabUi_DrawArrow(573, 431, 5);
    } else {
        LabUi_DrawFrame(253, 124, 342, 326);
    }
    DrawScrollArrows();
}

void DrawHeaders(const PcListScreen* s) {
    Text_Begin();
    Text_SetFont(4, 1);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(122, 127, 1, s->headerTexts[1] != nullptr ? s->headerTexts[1] : "");
    if (gPcScreenStatus != kPcBagItemPick) {
        for (int32_t c = 0; c < gPcSetColumnCount[gPcColumnSet]; c++) {
            // Each set takes seven places whatever its real column count, after five leading
            // entries of which number 1 is the name column. Set 1, column 2 is therefore entry 7 +
            // 2 + 5 = 14.
            const char* t = s->headerTexts[gPcColumnSet * kPcSetColumns + c + 5];
            Text_DrawAligned(CellX(c) + PcList_GetColumnWidth(c + 2) / 2, 127, 1, t != nullptr ? t : "");
        }
    }
    Text_End();
    SpriteText_PrintF(360, 109, 0, "%d/4", gPcColumnSet + 1);
}

// Cells the running exchange effect draws itself: a held item (kind 14), a move slot (20), a
// stats column (21).
bool HeldItemAnimated(const PcListEntry* e) {
    return LabUi_IsSwapFxSubject(14, reinterpret_cast<uintptr_t>(e));
}
bool MoveAnimated(const PcListEntry* e, uint8_t slot) {
    PcFxMoveTeach probe{const_cast<PcListEntry*>(e), slot, {}};
    return LabUi_IsSwapFxSubject(20, reinterpret_cast<uintptr_t>(&probe));
}
bool StatAnimated(const PcListEntry* e, uint8_t column) {
    // The asked column fills both places of the probe, since a stat item's subject can name two
    // columns.
    PcFxStatItem probe{const_cast<PcListEntry*>(e), 0, {column, column}, {}, {}};
    return LabUi_IsSwapFxSubject(21, reinterpret_cast<uintptr_t>(&probe));
}

void DrawOverview(const PcListEntry* e, int32_t y) {
    const CreatureRecord& c = e->record;
    const bool egg = PcEntry_IsEgg(e);
    const bool placeholder = c.species == kPcPlaceholderSpecies;
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(CellX(0) + 14, y, 0, c.nickname);
    // The gender is worked out from species and DVs, so it is left out for an egg and for the
    // placeholder species. A result of 0 has no sign to draw.
    if (!egg && !placeholder) {
        const int32_t gender = Species_GetGenderFromDv(c.species, c.dv);
        if (gender != 0) {
            Text_DrawAligned(CellX(1) + PcList_GetColumnWidth(3) / 2, y, 1, Text(13, 28 + gender));
        }
    }
    // SentStep draws this label while it fades in. The match goes by position, so the 4-pixel
    // inset here and the row's text height must stay equal to what PcFx_StartSent stores.
    if (!PcFx_IsSentLabel(CellX(2) + 4, y)) {
        PcList_DrawSourceLabel(CellX(2) + 4, y, e);
    }
    uint8_t colour[3];
    // The placeholder species is not looked up in the type tables; -1 stands in for its type and
    // becomes colour 0 below.
    const int32_t t1 = placeholder ? -1 : Species_GetType1(c.species);
    const int32_t t2 = placeholder ? -1 : Species_GetType2(c.species);
    SetColour(LabUi_GetTypeColor(colour, uint8_t(t1 < 0 ? 0 : t1)));
    Text_DrawAligned(CellX(3) + 17, y, 0, placeholder ? Text(12, 9) : Type_GetName(t1));
    // A species with a single type carries it in both places, so the second cell stays empty.
    if (!placeholder && t2 != t1) {
        SetColour(LabUi_GetTypeColor(colour, uint8_t(t2)));
        Text_DrawAligned(CellX(4) + 17, y, 0, Type_GetName(t2));
    }
}

void DrawStats(const PcListEntry* e, int32_t y) {
    if (PcEntry_IsEgg(e)) {
        return;
    }
    const CreatureRecord& c = e->record;
    const bool placeholder = c.species == kPcPlaceholderSpecies;
    // The order is that of the set's columns and of StatOf in the effects. The index also goes to
    // StatAnimated, so changing one order alone would hide or animate the wrong cell.
    const uint16_t values[7] = {c.level, c.max_hp, c.attack, c.defence, c.special_attack, c.special_defence, c.speed};
    for (int32_t i = 0; i < 7; i++) {
        if (StatAnimated(e, uint8_t(i))) {
            continue;
        }
        // The high bit makes PcList_DrawNumberCell print a fixed message in place of a number.
        PcList_DrawNumberCell(CellX(i), y, PcList_GetColumnWidth(i + 2), placeholder ? 0x8000 : values[i]);
    }
}

void DrawMoves(const PcListEntry* e, int32_t y) {
    if (PcEntry_IsEgg(e)) {
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (MoveAnimated(e, uint8_t(i))) {
            continue;
        }
        PcList_DrawMoveCell(CellX(i) + 4, y, e->record.moves[i], 255);
    }
}

void DrawTrainer(const PcListScreen* s, const PcListEntry* e, int32_t y) {
    const CreatureRecord& c = e->record;
    const bool egg = PcEntry_IsEgg(e);
    Text_SetColor(255, 255, 255, 255);
    if (egg) {
        Text_DrawAligned(172, y, 0, "-----");
        Text_DrawAligned(CellX(1) + 15, y, 0, Text(kListFile, 41));
        return;
    }
    Text_DrawFormat(172, y, "%05d", c.trainer_id);
    char name[sizeof c.trainer_name + 1] = {};
    // The precision limits the copy to the size of the name field, so a name that fills it without
    // a terminator is still read correctly.
    std::snprintf(name, sizeof name, "%.*s", int(sizeof c.trainer_name), c.trainer_name);
    Text_DrawAligned(CellX(1) + 15, y, 0, name);
    // Steps of 50 choose both the colour and the message: a friendship of 120 gives band 2 and
    // message 68, and 255 gives band 5, the last colour.
    const int32_t band = c.friendship / 50;
    SetColour(kFriendColours[band]);
    Text_DrawAligned(CellX(2) + 7, y, 0, Text(kListFile, 66 + band));
    Text_SetColor(255, 255, 255, 255);
    if (c.held_item != 0 && !HeldItemAnimated(e)) {
        Text_DrawAligned(CellX(3) + 5, y, 0, Item_GetName(c.held_item));
    }
    if (Creature_IsShinyDv(c.dv)) {
        Text_DrawAligned(544, y, 0, "*");
    }
    const int32_t virus = Creature_GetVirusState(c.virus);
    // State 1 pulses between white at level 0 and full red at 255. State 2 keeps the white set
    // before the held item.
    if (virus == 1) {
        const int16_t level = s->virusPulse[0].value;
        Text_SetColor(255, 255 - level, 255 - level, 255);
        Text_DrawAligned(564, y, 0, "+");
    } else if (virus == 2) {
        Text_DrawAligned(564, y, 0, "+");
    }
}

void DrawRows(const PcListScreen* s) {
    const uint32_t status = gPcScreenStatus;
    if (status == kPcBagItemPick) {
        Clip(48, 147, 205, 280);
    } else {
        Clip(48, 147, 544, 280);
    }
    // As with the backgrounds, a fifteenth row is needed while the list stands between two rows.
    const int32_t rows = gPcListScroll.offset != 0 ? kPcListRows + 1 : kPcListRows;
    Text_Begin();
    Text_SetFont(4, 1);
    const int32_t item = status == kPcBagItemPick ? PcItemPick_GetItem() : 0;
    for (int32_t r = 0; r < rows; r++) {
        const PcListEntry* e = PcList_EntryAt(gPcListScroll.top + r);
        if (e == nullptr) {
            break;
        }
        const int32_t y = 149 + 20 * r - gPcListScroll.offset;
        const CreatureRecord& c = e->record;
        const bool egg = PcEntry_IsEgg(e);
        // Grey marks a row that does not suit the current pick: an egg as the second creature of
        // an exchange, or a creature the bag item cannot be used on. It is tested first and so
        // wins over the level colours below.
        const bool greyed = (status == kPcSecondCreature && egg) ||
                            (status == kPcBagItemPick && !PcItem_CanUseOn(e, item));
        if (greyed) {
            Text_SetColor(150, 150, 150, 255);
        } else if ((gPcSearchCriteria.mask & kPcByRule) != 0 && c.level < gPcSearchCriteria.ruleLevelLow) {
            SetColour(gPcRuleLevelColours[0]);
        } else if ((gPcSearchCriteria.mask & kPcByRule) != 0 && c.level > gPcSearchCriteria.ruleLevelHigh) {
            SetColour(gPcRuleLevelColours[1]);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        // An egg shows the egg's name, so the species inside is not given away.
        const char* name = Text_GetSpeciesName(egg ? kPcEggSpecies : c.species);
        Text_DrawAligned(82, y, 0, name != nullptr ? name : "");
        if (status == kPcBagItemPick) {
            continue;
        }
        switch (gPcColumnSet) {
        case 0: DrawOverview(e, y); break;
        case 1: DrawStats(e, y); break;
        case 2: DrawMoves(e, y); break;
        default: DrawTrainer(s, e, y); break;
        }
    }
    Text_End();
    // The numbers use the sprite text and get a pass of their own after the text block is closed.
    // They count from 1, so list position 0 reads 001.
    for (int32_t r = 0; r < rows && gPcListScroll.top + r < gPcListCount; r++) {
        SpriteText_PrintF(50, 150 + 20 * r - gPcListScroll.offset, 0, "%03d", gPcListScroll.top + r + 1);
    }
    Clip(0, 0, 640, 480);
}

void DrawCursor(const PcListScreen* s) {
    if (gPcScreenStatus == kPcMessageBoxOpen) {
        return;
    }
    const bool active = gLabShared.screenHasFocus == 1;
    if (s->rowMode != 0) {
        LabUi_DrawCursorFrame(active, 78, gPcListScroll.cursorY, 88, 20, 3, 3);
    } else {
        LabUi_DrawCursorFrame(active, PcList_GetColumnX(s->header), 125, PcList_GetColumnWidth(s->header), 20, 3, 3);
    }
}

void StepCounters(PcListScreen* s) {
    // Counting here, after the frame is drawn, means a redraw request of n repaints the bar on n
    // drawn frames.
    for (uint8_t& redraw : gPcHeaderRedraw) {
        if (redraw != 0) {
            redraw--;
        }
    }
    // The first test keeps the counter from running below zero. On the frame it reaches 0 the
    // screen is hidden and a pending pick is delivered, as 1 for a chosen creature and 0 for a
    // pick given up. Clearing the result keeps it from being delivered twice.
    if (gPcFollowUp != 0 && --gPcFollowUp == 0) {
        gLabShared.screenVisible = 0;
        if (s->pickResult != 0) {
            PcItemPick_Deliver(s->pickResult == 1 ? 1 : 0);
            s->pickResult = 0;
        }
    }
}

}  // namespace

void PcList_DrawNumberCell(int32_t x, int32_t y, int32_t width, uint16_t value) {
    if ((value & 0x8000) != 0) {
        Text_DrawAligned(x + width - 4, y, 2, Text(kListFile, 130));
        return;
    }
    uint8_t digits[3];
    LabUi_SplitDigits(digits, value > 999 ? 999 : value, false);
    const int32_t nine = gPcListScreen != nullptr ? gPcListScreen->digitWidths[0] : 8;
    // Digits come lowest first and are set from the right edge leftwards until a 255 marks an
    // unused place. For 45 the 5 lands 4 pixels inside the right edge and the 4 one digit width to
    // its left. Values above 999 are shown as 999.
    int32_t cx = x + width - 4 - nine;
    for (int32_t i = 0; i < 3; i++, cx -= nine) {
        if (digits[i] == 255) {
            break;
        }
        const char text[2] = {char('0' + digits[i]), 0};
        Text_DrawAligned(cx, y, 0, text);
    }
}

void PcList_DrawSourceLabel(int32_t x, int32_t y, const PcListEntry* entry, uint8_t alpha) {
    const uint8_t group = entry->box->group->kind;
    SetColour(gPcLabelColours[group > 2 ? 0 : group], alpha);
    // The party has no box number, so its label is the bare message; other groups add the box
    // index counted from 1.
    if (group == kPcGroupParty || group > kPcGroupStoredBoxes) {
        Text_DrawAligned(x, y, 0, Text(kListFile, 9));
    } else {
        const int32_t number = entry->box->index + 1;
        char label[64];
        if (number < 10) {
            std::snprintf(label, sizeof label, "%s %d", Text(kListFile, 9 + group), number);
        } else {
            std::snprintf(label, sizeof label, "%s 1%d", Text(kListFile, 9 + group), number % 10);
        }
        Text_DrawAligned(x, y, 0, label);
    }
    Text_SetColor(255, 255, 255, 255);
}

void PcList_DrawMoveCell(int32_t x, int32_t y, uint8_t move, uint8_t alpha) {
    if (move == 0) {
        return;
    }
    uint8_t colour[3];
    // This value takes its text from a message and the colour of type 0, bypassing the move
    // tables.
    if (move == 252) {
        SetColour(LabUi_GetTypeColor(colour, 0), alpha);
        Text_DrawAligned(x, y, 0, Text(69, 19));
    } else {
        SetColour(LabUi_GetTypeColor(colour, uint8_t(Move_GetType(move))), alpha);
        const char* name = Move_GetName(move);
        Text_DrawAligned(x, y, 0, name != nullptr ? name : "");
    }
    Text_SetColor(255, 255, 255, 255);
}

void PcList_Draw() {
    PcListScreen* s = gPcListScreen;
    if (s == nullptr || gLabShared.screenVisible == 0) {
        return;
    }
    const LabPanel* window = Pc_GetWidgetRecord(0);
    // While the window is opening or closing only its frame is drawn, at the animated rectangle.
    // Pulses, effects and countdowns stand still until it is fully open.
    if (window != nullptr && window->state != kLabPanelOpen) {
        if (window->state != kLabPanelClosed) {
            LabUi_SetFrameColor(220, 220, 180);
            LabUi_DrawFrame(window->drawX, window->drawY, window->drawW, window->drawH);
        }
        return;
    }
    LabUi_StepPulse(&s->virusPulse[0]);
    LabUi_StepPulse(&s->virusPulse[1]);
    DrawRowBackgrounds(s);
    // The highlights have to come after the row backgrounds, which would cover them, and before
    // the rows, whose text must lie on top.
    LabUi_RunSwapFxPre();
    CallList(kSpriteSetupList);
    if (gPcScreenStatus != kPcMessageBoxOpen) {
        DrawFrame();
    }
    DrawHeaders(s);
    DrawRows(s);
    Clip(48, 147, 544, 280);
    // The moving parts go over the finished rows, clipped to the list area. A step can also change
    // creature records, which the rows show from the next frame on.
    LabUi_StepSwapFx();
    Clip(0, 0, 640, 480);
    DrawCursor(s);
    // This comes last because it may hide the screen, which makes the next call return at once.
    StepCounters(s);
}
