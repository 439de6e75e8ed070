// The battle stage's background clear and the scene tint.
#include "fragments/battle/battle_fx_stage.h"

#include "graphics/display_list.h"

// Holds the scene tint and the background value, and clears the screen from them at the start of a
// frame. The setters only store; a change shows when BattleFx_ClearBackground or another caller of
// BattleFx_TintColour16 next reads it.
FxSceneTint gBattleFxTint{255, 255, 255, 0, 1.0f};
int32_t gBattleFxBackground = 0;

// The casts keep the low eight bits and do not clamp: 256 becomes 0, and as a strength that means
// no tint. The scale is left as it was.
void BattleFx_SetSceneTint(int32_t r, int32_t g, int32_t b, int32_t strength) {
    gBattleFxTint.r = uint8_t(r);
    gBattleFxTint.g = uint8_t(g);
    gBattleFxTint.b = uint8_t(b);
    gBattleFxTint.strength = uint8_t(strength);
}

void BattleFx_SetSceneScale(float scale) { gBattleFxTint.scale = scale; }

uint16_t BattleFx_TintColour16(uint16_t colour) {
    const int32_t a = gBattleFxTint.strength;
    if (a == 0) return uint16_t(colour | 1);
    const int32_t tint[3] = {gBattleFxTint.r, gBattleFxTint.g, gBattleFxTint.b};
    uint16_t out = 1;
    for (int32_t i = 0; i < 3; i++) {
        const int32_t shift = 11 - 5 * i;
        const int32_t v = (colour >> shift) & 0x1F;
        // Widens five bits to eight by repeating the top bits, so 31 becomes 255 and 16 becomes
        // 132.
        const int32_t v8 = v << 3 | v >> 2;
        // 2040 is 255 * 8: it undoes the weights and returns to five bits in one division. With v8
        // 132, tint 255 and strength 128 this is 49404 / 2040 = 24; the largest result is 31, so
        // no channel spills into the next.
        const int32_t mixed = (v8 * (255 - a) + tint[i] * a) / 2040;
        out = uint16_t(out | (mixed & 0x1F) << shift);
    }
    return out;
}

void BattleFx_ClearBackground() {
    const int32_t value = gBattleFxBackground;
    if (value == 0) {
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
        return;
    }
    // Opaque black, kept for negative values and those above 0xFFFF; the tint is not applied to
    // it.
    uint16_t colour = 1;
    if (value > 0 && value <= 0xFFFF) {
        colour = uint16_t(value | 1);
        if (gBattleFxTint.strength != 0) colour = BattleFx_TintColour16(colour);
    }
    Gfx_FillRect(&gGfxWritePos, 0, 0, 320, 240, colour);
}
