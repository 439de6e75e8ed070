// The battle stage's light, background and scene tint: the stage's background colour value, the
// per-frame clear, the scene tint that effects set and the RGBA5551 blend toward it. Main game thread.
#pragma once

#include <cstdint>

struct FxSceneTint {
    uint8_t r, g, b, strength;  // strength 0: no tint
    float scale;
};
extern FxSceneTint gBattleFxTint;

// -1 black, 0 depth only, 1-0xFFFF an RGBA5551 colour, above 0xFFFF black.
extern int32_t gBattleFxBackground;

void BattleFx_SetSceneTint(int32_t r, int32_t g, int32_t b, int32_t strength);
void BattleFx_SetSceneScale(float scale);
uint16_t BattleFx_TintColour16(uint16_t colour);
// First in every drawn frame, at the list's write position.
void BattleFx_ClearBackground();
