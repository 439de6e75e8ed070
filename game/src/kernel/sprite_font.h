// The strip font that sprite text draws with: chosen by SpriteText_SelectFont and its spacing,
// and put back to none whenever the shared asset context opens. Game threads only, under the run
// token.
#pragma once

#include <cstdint>

struct SpriteImage;

struct SpriteFontState {
    int16_t font;  // -1: no strip font
    int16_t spacing;
    const SpriteImage* image;
};

extern SpriteFontState gSpriteFont;

// Font -1, spacing 0, no image (Archive_OpenCommon).
void SpriteText_ResetFont();
const SpriteFontState* SpriteText_State();
