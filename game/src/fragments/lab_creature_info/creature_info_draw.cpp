// The information pages' picture: the repainted areas, PP, frames, marks, trainer pane, name strip,
// stats, hints, moves, warnings, the model's picture, the move icons and the cursors; and the move
// window's details.
#include <cstdio>
#include <cstring>

#include "data/model_table.h"
#include "data/species.h"
#include "fragments/lab_creature_info/creature_info.h"
#include "fragments/lab_library/lab_commands.h"
#include "graphics/graphics_hooks.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"

using namespace LabCommands;

namespace {

// Draws one creature page from gCreatureInfo (page state) and gCreatureInfoShown (the creature).
// While staticRedraw is nonzero, CreatureInfo_Draw also lays down the fixed frames, stats and
// rules; in other frames it repaints just the areas it is about to draw again. The order is
// sprites for PP, borders, text, the model picture, then icons and cursors on top.
// CreatureInfo_MoveWindowDraw is a separate entry that reads the same state to choose the move it
// describes.
constexpr int32_t kFile = 38;
// A creature with this species number gets filler text instead of its types, HP and stats, and no
// line from nextLine.
constexpr uint8_t kPlaceholderSpecies = 252;
// The C-button icons (C-up, C-right, C-down, C-left) of the lab's shared sprite slots, as the PC
// and the exchange fill them from sprite file 51.
constexpr int32_t kCIconImages[4] = {6, 3, 4, 5};

CreatureInfoRecord* R() {
    return gCreatureInfo;
}

const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

bool IsEgg(const CreatureRecord* c) {
    return (c->flags & kCreatureFlagEgg) != 0;
}

// True while a swap effect is running. The two chosen rows are then left out of the page's PP,
// names and type icons, and the blinking warnings pause.
bool MarkRuns() {
    return gLabSwapFx.kind != 0;
}

bool StaticPhase(const CreatureInfoRecord* r) {
    return r->staticRedraw != 0;
}

// Changes the current text colour and leaves it set, so white text drawn afterwards needs its own
// Text_SetColor.
void TypeColour(uint8_t type, uint8_t alpha) {
    uint8_t c[3];
    LabUi_GetTypeColor(c, type);
    Text_SetColor(c[0], c[1], c[2], alpha);
}

// Reads the pulse without advancing it. CreatureInfo_Draw steps it once before DrawWarnings, so
// all warning lines of a frame share one colour.
void WarningColour(const CreatureInfoRecord* r) {
    uint8_t c[3];
    LabUi_BlendColor(c, r->warningBlink.value);
    Text_SetColor(c[0], c[1], c[2], 255);
}

// The precision limits the read to the nickname field, so a name that fills it with no terminator
// is not read past its end. The result is cut to fit out and terminated.
void Nickname(const CreatureRecord* c, char* out, size_t size) {
    std::snprintf(out, size, "%.*s", int(sizeof c->nickname), c->nickname);
}

// The page's own background (the lab's fill texture stretched over the window, in the back
// colour) over a part of it.
void Repaint(const CreatureInfoRecord* r, int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* fill = gLabShared.fillTexture;
    const LabPanel* p = r->page;
    // Without a page the width becomes 0, which selects the plain fill below and also keeps the
    // later division away from zero.
    const int32_t width = p != nullptr ? p->w - 13 : 0;
    if (fill == nullptr || width <= 0) {
        LabUi_FillSolid(r->back[0], r->back[1], r->back[2], x, y, w, h);
        return;
    }
    CallList(kSpriteSetupList);
    Sprite_LoadTexture(fill);
    Sync();
    Env(Rgba(r->back[0], r->back[1], r->back[2], 255));
    RenderMode(kRenderFills);
    // Texture position is measured from the window's left edge, not from the patch, so a patch
    // continues the surrounding pattern without a seam. The start is in 1/32 texel and the step in
    // 1/1024. With a 32-texel fill over 512 pixels, perPixel is 0.0625: the step is 64, and a
    // patch 100 pixels in starts at 200, which is 6.25 texels.
    const float perPixel = float(fill->width) / float(width);
    Gfx_TexRect(x, y, w, h, LabUi_Round(float(x - (p->x + 5)) * perPixel * 32.0f), 0, LabUi_Round(perPixel * 1024.0f),
                0, 0);
    CallList(kSpriteEndList);
}

void DrawNameStrip(const CreatureInfoRecord* r, const CreatureRecord* c) {
    // With a warning active the nickname is left to DrawWarnings, which draws it at the same place
    // in the pulsing colour. During a swap effect DrawWarnings returns early, so the name is drawn
    // here in white.
    const bool blink = r->warnings != 0 && !MarkRuns();
    char name[16];
    Nickname(c, name, sizeof name);
    Text_SetColor(255, 255, 255, 255);
    if (!blink) {
        Text_SetFont(16, 1);
        Text_DrawFormat(77, 90, "%s", name);
    }
    if (IsEgg(c)) {
        return;
    }
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(8, 1);
    Text_DrawFormat(r->genderX, 94, "%s", r->genderSign);
    Text_DrawFormat(r->levelX, 94, "%s", r->levelLine);
    // Number and species name are left out only for the species warning, bit 0. With warnings
    // equal to 2 (first move only) they stay white here while the nickname blinks.
    if (!(blink && (r->warnings & 1) != 0)) {
        Text_SetFont(4, 1);
        Text_DrawFormat(368, 98, "%s", r->numberLine);
        Text_SetFont(8, 1);
        Text_DrawFormat(465, 94, "%s", Text_GetSpeciesName(c->species));
    }
}

void DrawStats(const CreatureInfoRecord* r, const CreatureRecord* c) {
    const bool none = c->species == kPlaceholderSpecies;
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    Text_DrawAligned(235, 131, 0, Text(kFile, 4));
    // Equal entries mean a single type, so the second label and name are dropped.
    const bool two = r->types[1] != r->types[0];
    if (two) {
        Text_DrawAligned(235, 155, 0, Text(kFile, 5));
    }
    Text_DrawAligned(235, 185, 0, Text(kFile, 6));
    Text_SetFont(8, 1);
    if (none) {
        Text_DrawAligned(311, 127, 0, Text(12, 9));
        Text_DrawFormat(281, 181, "%s%s%s", Text(kFile, 43), Text(kFile, 7), Text(kFile, 43));
    } else {
        TypeColour(r->types[0], 255);
        Text_DrawFormat(311, 127, "%s", Type_GetName(r->types[0]));
        if (two) {
            TypeColour(r->types[1], 255);
            Text_DrawFormat(311, 151, "%s", Type_GetName(r->types[1]));
        }
        Text_SetColor(255, 255, 255, 255);
        Text_DrawFormat(281, 181, "%d%s%d", c->hp, Text(kFile, 7), c->max_hp);
    }
    Text_SetFont(4, 1);
    // The order decides: virus state 1 hides everything else, then the placeholder species gets
    // its filler, and only then is the class worked out from HP and status.
    const char* status = Creature_GetVirusState(c->virus) == 1 ? Text(kFile, 20)
                         : none                               ? Text(14, 0)
                                                              : Text(14, Creature_GetStatusClass(c->hp, c->status));
    Text_DrawFormat(235, 211, "%s%s", Text(kFile, 8), status);
    const uint16_t values[5] = {c->attack, c->defence, c->special_attack, c->special_defence, c->speed};
    // Label entries 9 to 13 must stay in the order of values. For speed, i is 4, giving label
    // entry 13 at y 210.
    for (int32_t i = 0; i < 5; i++) {
        Text_DrawAligned(441, 130 + 20 * i, 0, Text(kFile, 9 + i));
        if (none) {
            Text_DrawAligned(555, 130 + 20 * i, 2, Text(kFile, 43));
        } else {
            Text_DrawAlignedFormat(555, 130 + 20 * i, 2, "%d", values[i]);
        }
    }
    Text_DrawFormat(319 - Text_MeasureString(4, 1, r->caughtLine) / 2, 376, "%s", r->caughtLine);
}

void DrawHints(const CreatureInfoRecord* r, const CreatureRecord* c) {
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    // Writes both hint texts first, then the button icons as sprites between their own setup and
    // end lists. An icon that is not available is skipped and its text remains.
    auto pair = [](int32_t right, int32_t leftImage, int32_t rightImage) {
        Text_DrawAligned(188, 413, 0, Text(kFile, 27));
        Text_DrawAligned(328, 413, 0, Text(kFile, right));
        CallList(kSpriteSetupList);
        if (SpriteImage* a = Sprite_Get(51, leftImage); a != nullptr) {
            Sprite_Draw(160, 411, a, 0, 0);
        }
        if (SpriteImage* b = Sprite_Get(51, rightImage); b != nullptr) {
            Sprite_Draw(300, 411, b, 0, 0);
        }
        CallList(kSpriteEndList);
    };
    switch (r->mode) {
        case kInfoView:
            if (!IsEgg(c)) {
                pair(28, 2, 7);
            }
            break;
        case kInfoMoveDetails:
            pair(33, 2, 1);
            break;
        case kInfoReorder:
            // Entry 29 shows until the first move is chosen and entry 30 until the second; with
            // both chosen there is no hint.
            if (r->secondSlot < 0) {
                Text_DrawAligned(320, 413, 1, Text(kFile, r->firstSlot < 0 ? 29 : 30));
            }
            break;
        default:
            Text_SetFont(8, 1);
            Text_DrawFormat(r->questionX, 413, "%s", r->question);
            break;
    }
}

void DrawMoves(const CreatureInfoRecord* r, const CreatureRecord* c) {
    if (IsEgg(c)) {
        Text_SetColor(255, 255, 255, 255);
        Text_SetFont(8, 1);
        Text_SetLineSpacing(27);
        // For an egg the friendship byte is read as remaining egg cycles. Eight cycles give class
        // 2 and so entry 39.
        Text_DrawAligned(201, 256, 1, Text(kFile, 37 + CreatureInfo_EggClass(c->friendship)));
        return;
    }
    for (int32_t slot = 0; slot < 4; slot++) {
        const bool moving = MarkRuns() && (slot == r->firstSlot || slot == r->secondSlot);
        // A move above 165 is left to DrawWarnings, which draws a row only where its bit in
        // warnings is set, so the two tests must agree. While a swap effect runs, such a move is
        // drawn here in its type colour, unless it is one of the two moving.
        if (!moving && (c->moves[slot] <= 165 || MarkRuns())) {
            CreatureInfo_DrawMoveName(slot, 255);
        }
    }
}

void DrawWarnings(const CreatureInfoRecord* r, const CreatureRecord* c) {
    if (r->warnings == 0 || MarkRuns()) {
        return;
    }
    WarningColour(r);
    Text_SetFont(8, 1);
    for (int32_t slot = 0; slot < 4; slot++) {
        // Bit 0 belongs to the species, so move bits start at 2: slot 0 tests 2 and slot 3 tests
        // 16. A value of 17 therefore marks the species and the fourth move.
        if ((r->warnings & (2 << slot)) != 0) {
            Text_DrawFormat(135, 256 + 27 * slot, "%s", Move_GetName(c->moves[slot]));
        }
    }
    if ((r->warnings & 1) != 0) {
        Text_SetFont(4, 1);
        Text_DrawFormat(368, 98, "%s", r->numberLine);
        Text_SetFont(8, 1);
        // An egg shows the name of entry 253 instead of its real species.
        Text_DrawFormat(465, 94, "%s", Text_GetSpeciesName(IsEgg(c) ? 253 : c->species));
    }
    // DrawHints has already written this line in white at the same position; the pulsing colour
    // goes over it.
    if (r->mode == kInfoTrade && r->refusal) {
        Text_DrawFormat(r->questionX, 413, "%s", r->question);
    }
    char name[16];
    Nickname(c, name, sizeof name);
    Text_SetFont(16, 1);
    Text_DrawFormat(77, 90, "%s", name);
}

void DrawIcons(CreatureInfoRecord* r, const CreatureRecord* c) {
    if (IsEgg(c)) {
        return;
    }
    CallList(kSpriteSetupList);
    // The shiny pulse advances only in frames that reach this point. The colour set for the mark
    // would carry over, which is why each button icon below sets its own.
    if (GraphicsHooks_HueIsShiny(c)) {
        const int16_t v = LabUi_StepPulse(&r->shinyBlink);
        Sync();
        Env(Rgba(v, v, 0, 255));
        if (SpriteImage* mark = Sprite_Get(191, 5); mark != nullptr) {
            Sprite_Draw(80, 217, mark, 0, 0);
        }
    }
    const bool details = r->mode == kInfoMoveDetails;
    for (int32_t slot = 0; slot < 4; slot++) {
        SpriteImage* icon = Sprite_Get(51, kCIconImages[slot]);
        if (icon == nullptr) {
            continue;
        }
        // The selected move's button is grey in the second half of the blink: with a period of 20,
        // from phase 10 on.
        const bool grey = details && slot == r->firstSlot && r->blinkPhase >= r->blinkPeriod / 2;
        Sync();
        Env(grey ? Rgba(128, 128, 128, 255) : Rgba(255, 255, 255, 255));
        Sprite_Draw(83, 254 + 27 * slot, icon, 0, 0);
    }
    for (int32_t slot = 0; slot < 4; slot++) {
        const bool moving = MarkRuns() && (slot == r->firstSlot || slot == r->secondSlot);
        if (!moving) {
            CreatureInfo_DrawMoveTypeIcon(slot);
        }
    }
    CallList(kSpriteEndList);
    // Runs after the sprite list is closed, once per drawn frame. The early return above means it
    // is not reached for an egg.
    LabUi_StepSwapFx();
}

void DrawCursors(const CreatureInfoRecord* r) {
    // Cursors wait until no panel is moving. The chosen first row keeps a frame, while the live
    // cursor follows moveCursor until a second row is chosen. Row 2 gives y 304.
    if (r->mode == kInfoReorder && LabUi_CountMovingPanels() == 0) {
        if (r->firstSlot >= 0) {
            LabUi_DrawCursorFrame(false, 105, 250 + 27 * r->firstSlot, r->moveListWidth + 12, 32, 0, 0);
        }
        if (r->secondSlot < 0) {
            LabUi_DrawCursorFrame(true, 105, 250 + 27 * r->moveCursor, r->moveListWidth + 12, 32, 0, 0);
        }
    } else if (r->mode >= kInfoTrade && r->inputDelay != 0 && !r->refusal) {
        // In the question modes moveCursor means yes at 0 and no otherwise. The frame extends 6
        // pixels past the word on both sides, hence the 12 added to the width.
        const bool yes = r->moveCursor == 0;
        LabUi_DrawCursorFrame(true, (yes ? r->yesX : r->noX) - 6, 407, (yes ? r->yesWidth : r->noWidth) + 12, 32, 0,
                              0);
    }
}

}  // namespace

// Draws nothing for an empty slot. It sets up no sprite state itself: CreatureInfo_Draw opens the
// sprite list and selects the font before calling it.
void CreatureInfo_DrawMovePp(int32_t slot) {
    const CreatureRecord* c = gCreatureInfoShown;
    if (c == nullptr || slot < 0 || slot > 3 || c->moves[slot] == 0) {
        return;
    }
    // The low six bits of the PP byte are the remaining count. The whole byte goes to
    // Move_CalcMaxPp because the maximum also depends on the upper bits. A byte of 0x4F shows 15
    // remaining.
    const int32_t max = Move_CalcMaxPp(c->moves[slot], c->pp[slot]) & 0x3F;
    LabUi_DrawFraction(273, 259 + 27 * slot, 0, 0, c->pp[slot] & 0x3F, max);
}

// Must be called between Text_Begin and Text_End, which it does not call itself. An empty slot
// shows the filler of entry 42 in white, and alpha 0 draws nothing.
void CreatureInfo_DrawMoveName(int32_t slot, uint8_t alpha) {
    const CreatureRecord* c = gCreatureInfoShown;
    if (c == nullptr || slot < 0 || slot > 3 || alpha == 0) {
        return;
    }
    Text_SetFont(8, 1);
    if (c->moves[slot] == 0) {
        Text_SetColor(255, 255, 255, alpha);
        Text_DrawAligned(135, 256 + 27 * slot, 0, Text(kFile, 42));
        return;
    }
    TypeColour(uint8_t(Move_GetType(c->moves[slot])), alpha);
    Text_DrawFormat(135, 256 + 27 * slot, "%s", Move_GetName(c->moves[slot]));
}

void CreatureInfo_DrawMoveTypeIcon(int32_t slot) {
    CreatureInfoRecord* r = R();
    const CreatureRecord* c = gCreatureInfoShown;
    if (r == nullptr || c == nullptr || slot < 0 || slot > 3) {
        return;
    }
    const int32_t type = c->moves[slot] != 0 ? Move_GetType(c->moves[slot]) : 19;
    const int32_t image = CreatureInfo_TypeIconImage(type);
    if (image < 0 || r->typeIcons[image] == nullptr) {
        return;
    }
    SpriteImage* icon = r->typeIcons[image];
    // Skips the texture load when the previous row had the same icon, so four moves of one type
    // load it once. This holds only while no other texture is loaded between the calls;
    // CreatureInfo_Draw clears loadedIcon at the start of every frame.
    if (icon != r->loadedIcon) {
        Sprite_LoadTexture(icon);
        r->loadedIcon = icon;
    }
    Sprite_Draw(111, 256 + 27 * slot, icon, 0, 0);
}

void CreatureInfo_Draw() {
    CreatureInfoRecord* r = R();
    const CreatureRecord* c = gCreatureInfoShown;
    if (r == nullptr || c == nullptr) {
        return;
    }
    const bool egg = IsEgg(c);
    const bool staticPhase = StaticPhase(r);
    r->loadedIcon = nullptr;
    // Text drawn again each frame needs its background restored first, or old digits and colours
    // would show through. The conditions for the hint bar and name strip match those that later
    // call DrawHints and DrawNameStrip; change them together. Without the trainer pane the repaint
    // ends at x 328, short of the pane's border at 336.
    if (!staticPhase) {
        Repaint(r, 66, 244, r->trainerPane != 0 ? 507 : 262, 129);
        if (r->inputDelay != 0 || r->mode >= kInfoTrade) {
            Repaint(r, 66, 407, 507, 32);
        }
        if (r->warningStrip != 0) {
            Repaint(r, 66, 90, 507, 26);
        }
    }
    if (!egg) {
        CallList(kSpriteSetupList);
        SpriteText_SelectFont(239, 0);
        SpriteText_SetSpacing(1);
        for (int32_t slot = 0; slot < 4; slot++) {
            if (!(MarkRuns() && (slot == r->firstSlot || slot == r->secondSlot))) {
                CreatureInfo_DrawMovePp(slot);
            }
        }
        CallList(kSpriteEndList);
    }
    LabUi_SetFrameColor(r->back[0], r->back[1], r->back[2]);
    if (r->trainerPane != 0) {
        LabUi_DrawThinBorder(336, 244, 229, 126, 2);
    }
    if (staticPhase) {
        LabUi_DrawThinBorder(74, 120, 144, 116, 2);
        LabUi_DrawThinBorder(226, 120, 198, 116, 2);
        LabUi_DrawThinBorder(432, 120, 133, 116, 2);
        LabUi_DrawFrame(61, 79, 520, 327);
        LabUi_DrawFrame(61, 402, 520, 45);
    } else if (r->mode >= kInfoTrade) {
        LabUi_DrawFrame(61, 402, 520, 45);
    }
    // An egg is treated as having no virus, so neither the mark nor its pulse runs. In state 1 the
    // mark pulses in orange: v of 128 gives red 128 and green 60. State 2 uses a steady black
    // there.
    const int32_t virus = egg ? 0 : Creature_GetVirusState(c->virus);
    if (virus == 1 || virus == 2) {
        const int16_t v = LabUi_StepPulse(&r->virusBlink);
        CallList(kSpriteSetupList);
        Sync();
        Env(Rgba(255, 120, 0, 255));
        Emit(0xFA000000, virus == 1 ? Rgba(v, v * 120 / 255, 0, 255) : Rgba(0, 0, 0, 255));
        if (SpriteImage* mark = Sprite_Get(191, 4); mark != nullptr) {
            Sprite_Draw(400, 211, mark, 0, 0);
        }
        CallList(kSpriteEndList);
    }
    if (r->trainerPane != 0) {
        LabUi_DrawRule(345, 293, 211);
        LabUi_DrawRule(345, 339, 211);
    }
    if (staticPhase) {
        LabUi_DrawRule(235, 175, 180);
        LabUi_DrawRule(235, 205, 180);
    }
    Text_Begin();
    if (r->trainerPane != 0) {
        Text_SetColor(255, 255, 255, 255);
        Text_SetFont(4, 1);
        Text_DrawFormat(345, 253, "%s", r->idLine);
        Text_DrawFormat(345, 273, "%s", r->trainerLine);
        if (!egg) {
            Text_DrawFormat(345, 299, "%s", r->expLine);
            if (c->species != kPlaceholderSpecies) {
                Text_DrawFormat(345, 319, "%s", r->nextLine);
            }
            Text_DrawFormat(345, 345, "%s", r->itemLine);
        }
    }
    if (staticPhase || r->warningStrip != 0) {
        DrawNameStrip(r, c);
    }
    if (staticPhase && !egg) {
        DrawStats(r, c);
    }
    if (staticPhase || r->inputDelay != 0 || r->mode >= kInfoTrade) {
        DrawHints(r, c);
    }
    DrawMoves(r, c);
    // Advanced even while a swap effect hides the warnings, so the blink carries on rather than
    // freezing.
    if (r->warnings != 0) {
        LabUi_StepPulse(&r->warningBlink);
    }
    DrawWarnings(r, c);
    Text_End();
    // The 138 by 110 picture sits 3 pixels inside the 144 by 116 border drawn at 74, 120. It must
    // come before DrawIcons, because the shiny mark at 80, 217 lies within its area and would be
    // covered.
    if (r->view != nullptr) {
        if (void* picture = ModelView_Render(r->view); picture != nullptr) {
            LabUi_DrawImageStrips(77, 123, 138, 110, picture, 0, 2, false);
        }
    }
    DrawIcons(r, c);
    DrawCursors(r);
}

void CreatureInfo_MoveWindowDraw() {
    CreatureInfoRecord* r = R();
    const CreatureRecord* c = gCreatureInfoShown;
    if (r == nullptr || c == nullptr) {
        return;
    }
    int32_t slot = -1;
    // The details view stays on the chosen slot, while reordering follows the cursor. During a
    // swap effect slot stays -1 and the window's text is left out.
    if (r->mode == kInfoMoveDetails) {
        slot = r->firstSlot;
    } else if (r->mode == kInfoReorder && !MarkRuns()) {
        slot = r->moveCursor;
    }
    if (slot < 0 || slot > 3) {
        return;
    }
    const int32_t move = c->moves[slot];
    // Covers an empty slot as well as numbers past 251, before the move is used for lookups and as
    // move - 1 for its description.
    if (move < 1 || move > 251) {
        return;
    }
    const uint8_t type = uint8_t(Move_GetType(move));
    Text_Begin();
    Text_SetLineSpacing(20);
    Text_SetFont(4, 1);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(443, 259, 0, Text(kFile, 21));
    TypeColour(type, 255);
    Text_DrawFormat(443 + Text_MeasureString(4, 1, Text(kFile, 21)), 259, "%s", Type_GetName(type));
    Text_SetColor(255, 255, 255, 255);
    const int32_t power = Move_GetPower(move);
    // Power 0 or 1 is shown as the text of entry 24 instead of a number.
    if (power > 1) {
        Text_DrawFormat(303, 279, "%s%3d", Text(kFile, 22), power);
    } else {
        Text_DrawFormat(303, 279, "%s%s", Text(kFile, 22), Text(kFile, 24));
    }
    // Accuracy is stored as a share of 255 and shown as a rounded percentage: 255 gives 100 and
    // 178 gives 70.
    Text_DrawFormat(429, 279, "%s%3d", Text(kFile, 23), LabUi_Round(float(Move_GetAccuracy(move)) * 100.0f / 255.0f));
    Text_DrawFormat(303, 303, "%s", Text(7, move - 1));
    Text_SetFont(8, 1);
    TypeColour(type, 255);
    Text_DrawFormat(303, 255, "%s", Move_GetName(move));
    Text_End();
}
