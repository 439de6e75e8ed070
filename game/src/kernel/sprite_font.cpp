/*
 * Holds the shared font state, which SpriteText_State exposes without copying.
 */
#include "sprite_font.h"

SpriteFontState gSpriteFont = {-1, 0, nullptr};

void SpriteText_ResetFont() {
    gSpriteFont = {-1, 0, nullptr};
}

const SpriteFontState* SpriteText_State() {
    return &gSpriteFont;
}
