// The creature arrangement's picture: the frame, the row bars and rows of both panes, the list
// titles and counts, the help of the command rows and the detail of the creature under the cursor.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/save_records.h"
#include "data/species.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_pc/creatures/pc_creatures.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"

using namespace LabCommands;

namespace {

// The four measures belong together: bars start at y 125 every 27 pixels and text sits 3 pixels
// below a bar's top, so row 1 has its bar at 152 and its text at 155. Six rows end at 285, the
// lower limit the bars and the row clip use.
constexpr int32_t kFile = 32;
constexpr int32_t kRows = 6, kFirstRowY = 128, kRowHeight = 27;
constexpr int32_t kBarLeft[2] = {71, 368}, kRowX[2] = {77, 374};
constexpr uint16_t kBarPlain = 0x39CF, kBarPartner = 0x2AFF, kBarRefused = 0x5007, kBarActive = 0x09A9;

PcArrange* S() {
    return gPcArrange;
}

const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

// True for the two steps that involve both panes, so the inactive pane is drawn lit as well.
// kPcArrangePickInList is left out because both of its creatures are in the active list.
bool MovingSubState() {
    return gPcFrameSubState == kPcArrangeMove || gPcFrameSubState == kPcArrangePickAcross;
}

// Between two rest positions a seventh row shows partly at the bottom, so while this holds the
// bars and rows are drawn for kRows + 1.
bool Scrolling(const LabScrollList& l) {
    return l.motion != 0 || l.stopRequest != 0 || l.offset != 0;
}

// The entry a pane shows at a list position (the open gap taking the cursor's place), or null.
const PcListEntry* EntryAt(int32_t pane, int32_t position) {
    const PcSourceBox* b = Pc_PaneList(pane);
    if (b == nullptr) {
        return nullptr;
    }
    // With the gap at position 2, position 1 gives entries[1], position 2 gives null and position
    // 3 gives entries[2]: everything below the gap is one place further down than in the box.
    if (S()->gap[pane] != 0) {
        const int32_t gap = S()->lists[pane].selected;
        if (position == gap) {
            return nullptr;
        }
        if (position > gap) {
            position--;
        }
    }
    return position >= 0 && position < b->count ? b->entries[position] : nullptr;
}

// Pc_DrawCreatureRows leaves out a row while effect kinds 6 to 9 have it as their subject. The
// match is by the entry's address, so the entry must keep its address while the effect runs.
bool Animated(const PcListEntry* e) {
    return gLabSwapFx.kind >= 6 && gLabSwapFx.kind <= 9 &&
           LabUi_IsSwapFxSubject(gLabSwapFx.kind, reinterpret_cast<uintptr_t>(e));
}

// The scissor stays in force for all later drawing, so whoever narrows it must set the full 640 x
// 480 again.
void Clip(int32_t x, int32_t y, int32_t w, int32_t h) {
    Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

// Sets only the font; the text block and the white colour come from the caller. The name buffer is
// zeroed per pane, so one pane's title cannot leave characters in the other's.
void DrawTitles() {
    Text_SetFont(4, 1);
    for (int32_t pane = 0; pane < 2; pane++) {
        char name[24] = {};
        const int32_t source = S()->shown[pane][0], group = S()->shown[pane][1];
        if (source == kPcGroupStoredBoxes) {
            func_80053524(group, name);
        } else if (source == kPcGroupCartBoxes) {
            GbCart_GetBoxName(gLabShared.port, group, name);
        } else {
            std::snprintf(name, sizeof name, "%s", Text(kFile, 0));
        }
        Text_DrawAligned(pane == 0 ? 174 : 464, 83, 1, name);
    }
}

// Draws in the font and colour already set. A placeholder creature has no values to show, so its
// text stands in the number's place, right-aligned on the same x.
void DrawStat(int32_t x, int32_t y, int32_t value, bool none) {
    if (none) {
        Text_DrawAligned(x, y, 2, Text(kFile, 24));
        return;
    }
    Text_DrawAlignedFormat(x, y, 2, "%d", value);
}

}  // namespace

// Pc_LevelPlaces depends on this order: 0 to 2 are chosen by the level's number of digits, 3 to 5
// by the digit's place. Measuring with nines gives every digit a fixed place whatever its value.
void Pc_MeasureLevelWidths(uint8_t* widths) {
    const char* prefix = Text(13, 21);
    widths[0] = uint8_t(Text_MeasureFormat(4, 1, "%s%d", prefix, 9));
    widths[1] = uint8_t(Text_MeasureFormat(4, 1, "%s%d", prefix, 99));
    widths[2] = uint8_t(Text_MeasureFormat(4, 1, "%s%d", prefix, 100));
    widths[3] = uint8_t(Text_MeasureString(4, 1, "9"));
    widths[4] = uint8_t(Text_MeasureString(4, 1, "99"));
    widths[5] = uint8_t(Text_MeasureString(4, 1, "999"));
}

void Pc_LevelPlaces(int32_t x, int32_t level, int32_t* prefixX, int32_t* digitX) {
    // The arrangement measured its widths once; a row drawn without it measures them now.
    uint8_t measured[6];
    const uint8_t* widths = measured;
    if (S() != nullptr) {
        widths = S()->widths;
    } else {
        Pc_MeasureLevelWidths(measured);
    }
    // Level 57 at x 77 has its right edge at 262: the units start at 262 less the width of "9",
    // the tens at 262 less that of "99", and the hundreds are -1. The prefix starts at 261 less
    // widths[1]. The two arrays run in opposite directions, hence 2 - i.
    uint8_t digits[3];
    LabUi_SplitDigits(digits, uint16_t(level), false);
    const int32_t right = x + 185;
    for (int32_t i = 0; i < 3; i++) {
        // digits[0] the units, [2] the hundreds; placed by the widths of "9", "99", "999".
        digitX[2 - i] = digits[i] == 255 ? -1 : right - widths[3 + i];
    }
    const int32_t width = level < 10 ? widths[0] : level < 100 ? widths[1] : widths[2];
    *prefixX = right - 1 - width;
}

void Pc_DrawCreatureRow(int32_t x, int32_t y, const CreatureRecord* c, bool grey) {
    // The shade stays set after the row; Pc_DrawCreatureRows puts white back once its rows are
    // done.
    const uint8_t shade = grey ? 150 : 255;
    Text_SetColor(shade, shade, shade, 255);
    PcBox_DrawCreatureRow(x, y, c);
}

// The row in the colour set: the nickname (a creature a first-generation cartridge cannot hold in
// the second text style), then its level right-aligned on its last digit, a placeholder's text,
// or nothing for an egg.
void PcBox_DrawCreatureRow(int32_t x, int32_t y, const CreatureRecord* c) {
    if (c == nullptr) {
        return;
    }
    // A nickname may fill its whole field without a closing zero, so it is copied into a buffer
    // one byte longer that is already zeroed.
    char name[sizeof c->nickname + 1] = {};
    std::memcpy(name, c->nickname, sizeof c->nickname);
    Text_SetFont(8, 1);
    const bool odd = !LabUi_FitsFirstGen(c);
    if (odd) {
        Text_SetStyleFlags(1);
    }
    Text_DrawFormat(x, y, "%s", name);
    // The style is cleared at once, or the level and the following rows would take it too.
    if (odd) {
        Text_ClearStyleFlags(1);
    }
    if ((c->flags & kCreatureFlagEgg) != 0) {
        return;
    }
    Text_SetFont(4, 1);
    if (c->species == kPcPlaceholderSpecies) {
        Text_DrawAligned(x + 185, y + 4, 2, Text(kFile, 25));
        return;
    }
    int32_t prefixX = 0, digitX[3];
    Pc_LevelPlaces(x, c->level, &prefixX, digitX);
    uint8_t digits[3];
    LabUi_SplitDigits(digits, c->level, false);
    // digitX starts with the hundreds and digits with the units, so they are read from opposite
    // ends. Blank places hold -1 and are skipped, which keeps leading zeros off the screen.
    for (int32_t i = 0; i < 3; i++) {
        if (digitX[i] >= 0) {
            Text_DrawAlignedFormat(digitX[i], y + 4, 0, "%d", digits[2 - i]);
        }
    }
    Text_DrawAligned(prefixX, y + 4, 0, Text(13, 21));
}

uint16_t Pc_CreatureRowBarColour(int32_t pane, int32_t row) {
    const PcArrange* s = S();
    const LabScrollList& l = s->lists[pane];
    const int32_t position = l.top + row;
    const bool active = pane == s->active;
    // The order of the tests decides the colour. Positions past the list's end are plain before
    // any entry is looked up, and the partner marks come before the refusal, so a picked creature
    // keeps its mark even if a transfer would be refused.
    if (position >= l.count) {
        return kBarPlain;
    }
    if (MovingSubState() && !active && position == l.selected) {
        return kBarPartner;
    }
    if (gPcFrameSubState == kPcArrangePickInList && active && position == s->picked) {
        return kBarPartner;
    }
    // Refusals are coloured only in the active pane and only while no gap is open there; the
    // position is then also the index in the box.
    if (active && s->gap[pane] == 0 && Pc_CheckCreatureTransfer(EntryAt(pane, position)) != 0) {
        return kBarRefused;
    }
    if (active || MovingSubState()) {
        return kBarActive;
    }
    return kBarPlain;
}

bool Pc_IsCreatureRowMarked(int32_t pane, int32_t row) {
    // The mark is recognised by its colour alone, so kBarPartner must stay different from the
    // other three bar colours.
    return Pc_CreatureRowBarColour(pane, row) == kBarPartner;
}

void Pc_DrawCreatureRowBars(int32_t pane, int32_t rows) {
    const LabScrollList& l = S()->lists[pane];
    const bool lit = MovingSubState() || pane == S()->active;
    // No clip is set here, so the limits 125 and 285 are kept by arithmetic. With an offset of 10,
    // row 0 has its bottom at 140 and its top at 115, raised to 125, which leaves a bar 15 high;
    // at an offset of 26 nothing is left of it.
    for (int32_t i = 0; i < rows; i++) {
        int32_t bottom = 150 + 27 * i - l.offset;
        if (i == 6 && bottom > 285) {
            bottom = 285;
        }
        int32_t top = bottom - 25;
        if (top < 125) {
            top = 125;
        }
        if (bottom > top) {
            Gfx_FillRect(&gGfxWritePos, kBarLeft[pane], top, 197, bottom - top, Pc_CreatureRowBarColour(pane, i));
        }
        // The line lies one pixel below the bar and is dropped outside the list area. At rest row
        // 0 has it at 151, while row 5, ending at 285, has none.
        if (bottom + 1 < 286 && bottom + 1 >= 125) {
            Gfx_FillRect(&gGfxWritePos, kBarLeft[pane], bottom + 1, 197, 1, lit ? 0x7D3F : 0x6319);
        }
    }
}

void Pc_DrawCreatureRows(int32_t pane, int32_t rows) {
    const PcArrange* s = S();
    const LabScrollList& l = s->lists[pane];
    // The clip cuts the text of rows that are partly scrolled out, which is why their y needs no
    // limits.
    Clip(kBarLeft[pane], 125, 197, 161);
    Text_Begin();
    for (int32_t i = 0; i < rows; i++) {
        const PcListEntry* e = EntryAt(pane, l.top + i);
        if (e == nullptr || Animated(e)) {
            continue;
        }
        // Outside a move the whole inactive pane is grey. In the active pane grey marks the
        // creatures whose transfer is refused, and during a move the other pane is white whatever
        // the verdict.
        const bool grey = (pane != s->active && !MovingSubState()) ||
                          (pane == s->active && Pc_CheckCreatureTransfer(e) != 0);
        Pc_DrawCreatureRow(kRowX[pane], kFirstRowY + kRowHeight * i - l.offset, &e->record, grey);
    }
    Text_SetColor(255, 255, 255, 255);
    Text_End();
    Clip(0, 0, 640, 480);
}

// Handed to Pc_DrawTwoPaneFrame as a callback, so it takes no arguments and finds both panes'
// boxes itself. A pane without a box gets no count.
void Pc_DrawCreatureCounts() {
    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(1);
    for (int32_t pane = 0; pane < 2; pane++) {
        const PcSourceBox* b = Pc_PaneList(pane);
        if (b != nullptr) {
            SpriteText_PrintF(pane == 0 ? 262 : 559, 287, 2, "%d/%d", b->count, b->capacity);
        }
    }
}

void Pc_DrawCreatureArrangementHelp() {
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    Text_DrawAligned(320, 408, 1, Text(kFile, 7));
    Text_SetFont(16, 1);
    // Entries 1 to 6 follow the order of PcArrangeCommand, so release, command 5, shows entry 6.
    // Reordering the commands means reordering these texts.
    Text_DrawAligned(320, 351, 1, Text(kFile, 1 + S()->command));
    Text_End();
}

// During a row effect or with the gap open the cursor stands on no settled creature, so the detail
// stays hidden.
bool Pc_HasCreatureUnderCursor() {
    const PcArrange* s = S();
    return s->barFocus == 0 && gLabSwapFx.kind == 0 && s->gap[s->active] == 0 &&
           Pc_GetSelectedCreature(1, s->active) != nullptr;
}

void Pc_DrawCreatureDetail(const PcListEntry* e) {
    if (e == nullptr) {
        return;
    }
    const CreatureRecord& c = e->record;
    const bool none = c.species == kPcPlaceholderSpecies;
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(8, 1);
    char name[sizeof c.nickname + 1] = {};
    std::memcpy(name, c.nickname, sizeof c.nickname);
    Text_DrawAlignedFormat(110, 335, 1, "%s", name);
    // An egg shows its name only; the text block must still be ended before leaving.
    if ((c.flags & kCreatureFlagEgg) != 0) {
        Text_End();
        return;
    }
    // The first empty slot ends the list. An unknown move has no type to look up and takes the
    // colour of type 0.
    for (int32_t i = 0; i < 4 && c.moves[i] != 0; i++) {
        uint8_t colour[3];
        LabUi_GetTypeColor(colour, uint8_t(c.moves[i] == kPcUnknownMove ? 0 : Move_GetType(c.moves[i])));
        Text_SetColor(colour[0], colour[1], colour[2], 255);
        if (c.moves[i] == kPcUnknownMove) {
            Text_DrawAligned(304, 335 + 25 * i, 0, Text(kFile, 23));
        } else {
            Text_DrawAlignedFormat(304, 335 + 25 * i, 0, "%s", Move_GetName(c.moves[i]));
        }
    }
    Text_SetColor(255, 255, 255, 255);
    // The hit points are drawn before the switch to font 4 because DrawStat uses the current font,
    // and after white is restored from the move colours.
    DrawStat(230, 335, c.max_hp, none);
    Text_SetFont(4, 1);
    Text_DrawAligned(174, 339, 0, Text(kFile, 19));
    Text_DrawAligned(142, 367, 0, Text(kFile, 20));
    Text_DrawAligned(78, 414, 0, Text(kFile, 22));
    Text_DrawAlignedFormat(78 + Text_MeasureString(4, 1, Text(kFile, 22)), 414, 0, "%s", Item_GetName(c.held_item));
    // The labels pair with the values by index. Speed comes last on screen although its text is
    // entry 5, between those of defence and special attack.
    static const int32_t kLabels[5] = {3, 4, 6, 7, 5};
    const uint16_t values[5] = {c.attack, c.defence, c.special_attack, c.special_defence, c.speed};
    for (int32_t i = 0; i < 5; i++) {
        Text_DrawAligned(462, 335 + 20 * i, 0, Text(13, kLabels[i]));
        DrawStat(577, 335 + 20 * i, values[i], none);
    }
    Text_End();
}

void Pc_DrawCreaturePicture(const PcListEntry* e) {
    PcArrange* s = S();
    if (e == nullptr) {
        return;
    }
    if (e != s->pictured) {
        // Read once per creature shown, into the buffer not on screen.
        const uint8_t next = uint8_t(1 - s->picture);
        // Noted before the read, so a failed read is not tried again each frame. The comparison is
        // by address: an entry whose record changes in place keeps its old picture until this
        // field is reset.
        s->pictured = e;
        s->pictureRead = s->pictures[next] != nullptr &&
                         Picture_LoadForCreature(s->pictures[next], e->record.species, &e->record) != nullptr;
        // The buffers swap only on success, so after a failure the next creature is read into the
        // same spare buffer.
        if (s->pictureRead != 0) {
            s->picture = next;
        }
    }
    if (s->pictureRead == 0) {
        return;
    }
    CallList(kSpriteSetupList);
    Gfx_LoadTextureBlock(s->pictures[s->picture], 0, 2, 40, 40, 0, 0, 2, 2, 0, 0, 0, 0);
    // The step is in 1/1024 texel per pixel: 40960 / 48 gives 853, and 48 steps cover 39.98
    // texels, just inside the 40 of the picture.
    constexpr int32_t kStep = 40 * 1024 / 48;
    Gfx_TexRect(86, 361, 48, 48, 0, 0, kStep, kStep, 0);
    CallList(kSpriteEndList);
}

// Draws in stages as the panels open: the backdrop, then the single pane with the command help,
// then both lists. In the full picture the bars go under the text and the pane cursor is drawn
// last, on top. PcBoxChoice_Opened clears screenVisible, which stops all of this until that window
// closes.
void Pc_DrawCreatureArrangement() {
    PcArrange* s = S();
    if (s == nullptr || gLabShared.screenVisible == 0) {
        return;
    }
    const LabPanel* main = Pc_GetWidgetRecord(kPcFrameMain);
    const LabPanel* left = Pc_GetWidgetRecord(kPcFrameLeft);
    if (main == nullptr || main->state != kLabPanelOpen) {
        Pc_DrawFrameBackdrop();
        return;
    }
    if (left == nullptr || left->state != kLabPanelOpen) {
        Pc_DrawSinglePaneFrame(true, s->active != 0);
        Pc_DrawCreatureArrangementHelp();
        return;
    }
    // Taken once, so the dividing lines and the detail agree within the frame even if the effect
    // ends during it.
    const bool shown = Pc_HasCreatureUnderCursor();
    Pc_DrawWallpaperClipped(&s->countdown);
    Pc_DrawTwoPaneFrame(true, s->active, s->barFocus == 0, s->command, &s->lists[0], &s->lists[1],
                        Pc_DrawCreatureCounts);
    LabUi_RunSwapFxPre();
    for (int32_t pane = 0; pane < 2; pane++) {
        Pc_DrawCreatureRowBars(pane, Scrolling(s->lists[pane]) ? kRows + 1 : kRows);
    }
    if (shown) {
        for (int32_t x : {294, 452}) {
            Gfx_FillRect(&gGfxWritePos, x, 335, 1, 96, 0x0001);
            Gfx_FillRect(&gGfxWritePos, x + 1, 335, 1, 96, 0xFFFF);
        }
    }
    // Setting the same tick each frame holds the cursor's colour still while a panel or an effect
    // is up; the pulse runs on from there afterwards.
    if (LabUi_CountOpenPanels() != 0 || gLabSwapFx.kind != 0) {
        LabUi_SetPulseTick(&s->pulse, Pc_ScaleFrames(43));
    }
    uint8_t cursor[3];
    LabUi_BlendColor(cursor, LabUi_StepPulse(&s->pulse));
    Sync();
    Emit(0xFA000000, Rgba(cursor[0], cursor[1], cursor[2], 255));
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    DrawTitles();
    Text_End();
    for (int32_t pane = 0; pane < 2; pane++) {
        Pc_DrawCreatureRows(pane, Scrolling(s->lists[pane]) ? kRows + 1 : kRows);
    }
    // Drawing the rows reset the clip to the full screen, so the frame's area is set again for the
    // help or the detail.
    Clip(44, 72, 553, 383);
    if (s->barFocus != 0) {
        Pc_DrawCreatureArrangementHelp();
    } else if (shown) {
        Pc_DrawCreatureDetail(Pc_GetSelectedCreature(1, s->active));
        Pc_DrawCreaturePicture(Pc_GetSelectedCreature(1, s->active));
    }
    Clip(0, 0, 640, 480);
    LabUi_StepSwapFx();
    Pc_DrawPaneCursor(s->active, s->barFocus != 0, s->command, &s->lists[0], &s->lists[1],
                      LabUi_CountOpenPanels() == 0);
}
