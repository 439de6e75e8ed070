// The HUD digits and player icons, the darkening overlay, the debug safe frame and the matrices of
// camera-facing sprites.
#include <cmath>

#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"

using namespace MgCommands;

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(float v) {
    return int32_t(std::lround(v));
}

// A fill rectangle of fill mode, corners inclusive.
void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Whole pixels, kept to 10 bits and placed above two fraction bits; the mask stops a negative
    // coordinate from spilling into the opcode.
    Emit(0xF6000000u | uint32_t(x1 & 0x3FF) << 14 | uint32_t(y1 & 0x3FF) << 2,
         uint32_t(x0 & 0x3FF) << 14 | uint32_t(y0 & 0x3FF) << 2);
}

}  // namespace

void MgDraw_BeginSprites() {
    CallList(kSprite2dSetup);
    Combine(0xFC30B261u, 0x5566FF7Fu);
}

void MgDraw_DarkenScreen(int32_t alpha) {
    // Without its list (no known place in the image) the rectangle takes the colour state a game's
    // drawing left behind: black, so that it still darkens.
    bool empty = true;
    for (const Gfx& g : gMgDarkenList) {
        empty = empty && g.w0 == 0 && g.w1 == 0;
    }
    if (empty) {
        Prim(0x000000FFu);
    }
    MgGfx_CallDataList(gMgDarkenList, sizeof gMgDarkenList / sizeof gMgDarkenList[0]);
    // Only the low byte counts: 255 is the strongest value, and 256 wraps to 0.
    Env(uint32_t(alpha & 0xFF));
    Gfx_TexRect(0, 0, 320, 240, 0, 0, 1024, 1024, 0);
}

void MgHud_LoadDigits() {
    Sprite_LoadFile(kMgDigitSpriteFile);
}

int32_t MgLib_AlwaysTrue() {
    return 1;
}

void MgHud_DrawDigit(int32_t x, int32_t y, float scale_x, float scale_y, int32_t digit) {
    // A zero scale would divide 1024 by zero below, and a negative digit would index before the
    // frame table.
    if (digit < 0 || !(scale_x != 0) || !(scale_y != 0)) {
        return;
    }
    // Only the units are drawn, so 37 shows a 7; a longer number takes one call for each digit.
    SpriteImage* image = Sprite_Get(kMgDigitSpriteFile, gMgDigitFrames[digit % 10]);
    if (image == nullptr || Sprite_LoadTexture(image) == 0) {
        return;
    }
    // The texture step is the inverse of the scale: at 2.0 a 16-pixel image covers 32 pixels with
    // a step of 512, half a texel per pixel.
    Gfx_TexRect(x, y, RoundHalfAway(scale_x * float(image->width)), RoundHalfAway(scale_y * float(image->height)), 0,
                0, RoundHalfAway(1024.0f / scale_x), RoundHalfAway(1024.0f / scale_y), 0);
}

void MgHud_PlacePlayerIcon(Vec3f* out, int32_t i) {
    // The tangent of 1808 in 16-bit angle units, about 9.9 degrees. It turns a screen place into a
    // world one at distance 1000: icon 0 at pixel 46.5 is -0.709 of the half width, so x is about
    // -166.
    const float t = Math_Sin(1808) / Math_Cos(1808);
    out->x = ((46.5f + 39.0f * float(i)) / 320.0f * 2.0f - 1.0f) * t * 1000.0f * 1.3333334f;
    out->y = t * 1000.0f * 0.45416665f;
    out->z = 0;
}

void MgDebug_DrawSafeFrame() {
    CallList(kFillSetup);
    PipeSync();
    // The fill colour must be set before the four rectangles that use it; equal corners make each
    // one a pixel thick.
    Emit(0xF7000000u, 0xFFFFFFFFu);
    FillRect(22, 16, 298, 16);
    FillRect(22, 224, 298, 224);
    FillRect(22, 16, 22, 224);
    FillRect(298, 16, 298, 224);
}

void MgMtx_FromAngles(MtxF out, const Vec3s* a) {
    const float s0 = Math_Sin(uint16_t(a->x)), c0 = Math_Cos(uint16_t(a->x));
    const float s1 = Math_Sin(uint16_t(a->y)), c1 = Math_Cos(uint16_t(a->y));
    const float s2 = Math_Sin(uint16_t(a->z)), c2 = Math_Cos(uint16_t(a->z));
    // Laid out for row vectors: the x turn applies first, then y, then z. Zero angles give the
    // identity.
    const float rows[4][4] = {{c1 * c2, c1 * s2, -s1, 0},
                              {s0 * s1 * c2 - c0 * s2, s0 * s1 * s2 + c0 * c2, s0 * c1, 0},
                              {c0 * s1 * c2 + s0 * s2, c0 * s1 * s2 - s0 * c2, c0 * c1, 0},
                              {0, 0, 0, 1}};
    Mtx_Copy(out, rows);
}

void MgMtx_Billboard(MtxF out, const MtxF camera, const Vec3f* position, const Vec3s* angles) {
    MtxF rotation, turned;
    MgMtx_FromAngles(rotation, angles);
    Mtx_Identity(turned);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            // The transpose of a pure rotation is its inverse, so this undoes the camera's turn;
            // the camera's translation is left out.
            turned[i][j] = camera[j][i];
        }
    }
    Mtx_MulAffine(out, rotation, turned);
    // Written after the product, so the place is exactly the given position and the camera affects
    // only the facing.
    out[3][0] = position->x;
    out[3][1] = position->y;
    out[3][2] = position->z;
    out[3][3] = 1;
}

void MgHud_DrawIconRow(MgMarkerSet* markers, const int32_t icons[4]) {
    CallList(kSpriteSetup);
    // A missing picture leaves a gap: places come from i (28, 97, 166, 235), so the others don't
    // move up. The step 1280 is 1024 / 0.8.
    for (int32_t i = 0; i < 4; i++) {
        SpriteImage* picture = Sprite_Get(434, icons[i]);
        if (picture == nullptr) {
            continue;
        }
        Sprite_LoadTexture(picture);
        // The size at 0.8, 0.5 added and cut as the games' HUDs do.
        Gfx_TexRect(28 + 69 * i, 16, int32_t(float(picture->width) * 0.8f + 0.5f),
                    int32_t(float(picture->height) * 0.8f + 0.5f), 0, 0, 1280, 1280, 0);
    }
    CallList(kSpriteClose);
    for (int32_t i = 0; i < 4; i++) {
        MgMarker_DrawSprite(markers, i, 28 + 69 * i, 16, 0.8f, 0.8f);
    }
    // Puts back the sprite state that the two passes above replaced, for the drawing that follows.
    MgDraw_BeginSprites();
}
