// The evolution screen's frame: the model picture (row by row on the wave during the change),
// the panes and frames, the blinking arrow and the state's text.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/model_table.h"
#include "fragments/lab_growth/evolve_screen.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "host/dl/dl.h"

namespace {

constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kArrowList = 0x80094E20;
constexpr uint32_t kSpriteEndList = 0x80094F50;
constexpr int32_t kPictureW = 208, kPictureH = 141;

void CallList(uint32_t address) {
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

void Clip(int32_t x, int32_t y, int32_t w, int32_t h) {
    Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

// The whiteness of the change (the primitive colour's LOD fraction).
int32_t Whiteness(const EvolveScreen* s) {
    // A fraction out of 255. In state 1 it rises as timer falls (t1 60, timer 45: 15 * 255 / 60 =
    // 63), state 2 holds it at t2 / t1, and in state 3 it falls with timer. t1 and t4 are
    // divisors, so they must not be 0 in those states.
    switch (s->state) {
    case 1: return (s->t1 - s->timer) * 255 / s->t1;
    case 2: return s->t2 * 255 / s->t1;
    case 3: return s->timer * 255 / s->t4;
    default: return 0;
    }
}

// The message of file 69 the state shows, with its string variables set; -1 none.
int32_t TextEntry(const EvolveScreen* s) {
    const CreatureRecord* c = s->creature;
    const bool learning = s->state >= 6 && s->state <= 14;
    Msg_SetStringVar(26, learning ? c->nickname : s->name);
    // States 8, 13 and 14 have learning messages too but leave variable 65 as it was.
    if (s->state == 6 || s->state == 7 || (s->state >= 9 && s->state <= 12)) {
        Msg_SetStringVar(65, s->moveText);
    }
    switch (s->state) {
    case 1:
    case 2:
    case 3: return 6;
    case 4:
        if ((s->flags & kEvolveCancelled) != 0) {
            return 7;
        }
        Msg_SetStringVar(34, Text_GetSpeciesName(c->species));
        return 8;
    case 5:
        Msg_SetStringVar(32, (c->flags & kCreatureFlagEgg) != 0 ? c->nickname : Text_GetSpeciesName(c->species));
        Msg_SetStringVar(21, s->trainerName);
        return 9;
    // The learning states map straight on: 6 shows message 10 and 14 shows 18. The remaining
    // states give -1, for which Evolve_Draw prints nothing.
    default: return learning ? s->state + 4 : -1;
    }
}

void DrawWave(const EvolveScreen* s) {
    const auto* pixels = static_cast<const uint8_t*>(s->image);
    CallList(kSpriteSetupList);
    Gfx_Append(&gGfxWritePos, 0xFA000000 | uint32_t(Whiteness(s) & 0xFF), 0xFFFFFFFFu);
    // The clip stays on the unshifted picture, so the parts of rows pushed past its edges are cut
    // off.
    Clip(s->dx + 241, s->dy + 164, kPictureW, kPictureH);
    // Each row a 208 x 1 one-cycle rectangle (its colour through the combiner's whiteness): in a
    // one-cycle mode a rectangle with copy-mode coordinates would be zero rows high.
    for (int32_t i = 0; pixels != nullptr && i < kPictureH; i++) {
        // frequency is the angle gained per row and phase the angle of row 0. The cast wraps at
        // 65536, so with a frequency of 1024 row 64 has the same shift as row 0.
        const uint16_t angle = uint16_t(s->frequency * i + s->phase);
        const int32_t shift = LabUi_Round(float(s->amplitude) * Math_Sin(angle));
        // Each row is 416 bytes (208 pixels of 2 bytes). The whole picture, 58656 bytes, would not
        // fit the 4 KB of texture memory.
        Gfx_LoadTextureBlock(pixels + 2 * kPictureW * i, 0, 2, kPictureW, 1, 0, 0, 2, 2, 0, 0, 0, 0);
        Gfx_TexRect(s->dx + 241 + shift, s->dy + 164 + i, kPictureW, 1, 0, 0, 1024, 1024, 0);
    }
    Clip(0, 0, 640, 480);
}

}  // namespace

void Evolve_Draw() {
    EvolveScreen* s = gEvolveScreen;
    if (s == nullptr) {
        return;
    }
    const int32_t x = s->dx, y = s->dy;
    // Rendered before anything is drawn, as both DrawWave and the still picture at the end read
    // s->image.
    s->image = gEvolveViewOps.render(s->view);
    // A settle of 0 and the states 13 and 14 keep the text pane's frame but get neither the fills
    // nor the upper frame.
    const bool compact = s->settle == 0 || s->state == 13 || s->state == 14;
    if (!compact) {
        LabUi_FillSolid(s->colour[0], s->colour[1], s->colour[2], x + 164, y + 151, 363, 167);
        const bool warm = s->state == 12;
        LabUi_FillSolid(warm ? 255 : s->colour[0], warm ? 170 : s->colour[1], warm ? 140 : s->colour[2], x + 164,
                        y + 327, 363, 114);
    }
    CallList(kSpriteSetupList);
    LabUi_SetFillColor(s->colour[0], s->colour[1], s->colour[2]);
    LabUi_SetFrameColor(s->colour[0], s->colour[1], s->colour[2]);
    if (compact) {
        LabUi_DrawFrame(x + 159, y + 322, 376, 127);
    } else {
        LabUi_DrawFrame(x + 159, y + 146, 376, 180);
        if (s->state == 12) {
            // Changed after the upper frame, which keeps the screen's colour, to match the warm
            // fill of the lower pane.
            LabUi_SetFrameColor(255, 170, 140);
        }
        LabUi_DrawFrame(x + 159, y + 322, 376, 127);
        LabUi_DrawThinBorder(x + 238, y + 161, 214, 147, 3);
    }
    if (s->state == 6 || s->state == 7 || s->state == 8 || s->state == 10) {
        CallList(kArrowList);
        if (SpriteImage* arrow = Sprite_Get(kEvolveArrowSprites, gEvolveArrowFrames[s->arrowFrame % 12])) {
            Sprite_Draw(x + 489, y + 405, arrow, 0, 0);
        }
        // Steps once per draw through 0-11 and back to 0, also when the sprite is missing.
        s->arrowFrame = uint8_t(s->arrowFrame >= 11 ? 0 : s->arrowFrame + 1);
    }
    CallList(kSpriteEndList);
    if (s->state != 0) {
        const int32_t entry = TextEntry(s);
        if (entry >= 0) {
            char text[256];
            if (Msg_Format(text, sizeof text, 69, entry) == nullptr) {
                text[0] = 0;
            }
            Text_Begin();
            Text_SetFont(8, 1);
            Text_SetLineSpacing(26);
            Text_DrawAligned(x + 174, y + 335, 0, text);
            Text_End();
        }
    }
    // The wave takes the place of the still picture and has already put the clip back to the full
    // screen, so nothing is left to do.
    if (s->state >= 1 && s->state <= 3) {
        DrawWave(s);
        return;
    }
    const bool forgetShown = s->state == 13 || s->state == 14;
    // States 13 and 14 show the left 98 columns: the strips are still drawn 208 wide and the clip
    // cuts the rest.
    Clip(x + 241, y + 164, forgetShown ? 98 : kPictureW, kPictureH);
    if (s->image != nullptr) {
        LabUi_DrawImageStrips(x + 241, y + 164, kPictureW, kPictureH, s->image, 0, 2, false);
    }
    Clip(0, 0, 640, 480);
}
