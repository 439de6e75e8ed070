#pragma once

// The additions' overlay windows over the game picture, drawn on the main thread from the last
// fresh snapshot of their mailbox: the summary bars in the margins beside the picture
// ("Summary bars"), the memory screen over the pick screen ("Trainer memory") and the Challenge
// Cup's seed entry ("Challenge Cup seed"); and the text drawing and pictures they share. Each window decides every frame by itself whether it draws anything.
//
//   enh_create_overlays(window->GetGui().get());   // once, after the launcher fonts exist

#include <imgui.h>

#include <cstdint>

namespace Vev {
class Gui;
}

// Creates, registers and shows the overlay windows; nothing for a null GUI or when already done.
void enh_create_overlays(Vev::Gui* gui);

// How a text fits a box: 0 as it is, 1 narrower spaces (squeeze per space), 2 scaled, 3 sliding
// back and forth (offset to the left at this time).
struct TextFitPlan {
    int mode = 0;
    float scale = 1.0f;
    float squeeze = 0.0f;
    float offset = 0.0f;
};
TextFitPlan text_fit_plan(float textWidth, float boxWidth, int spaces, float spaceWidth, float size, double time);

// A text at (x, y) shrunk to the maximum width (not below 70 % of its size) and clipped there; a
// maximum of 0 or less draws it unclipped.
void overlay_draw_text_fit(ImDrawList* list, ImFont* font, float x, float y, float size, float maxWidth,
                           const char* text, ImU32 colour);
// A text in a box, vertically centred at 0.86 of the box height, fitted by text_fit_plan.
void overlay_draw_text_squeezed(ImDrawList* list, ImFont* font, float x, float y, float boxHeight, float boxWidth,
                                const char* text, ImU32 colour);

struct OverlayGlyphIcon {
    ImTextureID texture = 0;
    float ratio = 0.0f;  // width / height
};
// A glyph of the game's font as a GUI texture (made once per code); false without a cartridge
// image, a window with its interpreter, or such a glyph.
bool overlay_font_glyph_icon(uint32_t code, OverlayGlyphIcon* icon);

// The picture store's picture of the key as a GUI texture (made once per key); none for a negative
// key, and none, without remembering it, while the store lacks it or the window has no
// interpreter.
ImTextureID overlay_picture_texture(int32_t key);

// Tests: forgets that the windows were made, the glyph textures and the picture textures.
void enh_overlays_reset_for_tests();
