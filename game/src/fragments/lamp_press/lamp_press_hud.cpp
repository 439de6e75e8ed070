// The lamp-press game's 2D layer: the players' tags zooming into their corners, their markers and
// the power meters opening from the middle, with the fill and its gleam.
#include <cmath>

#include "data/minigame.h"
#include "fragments/lamp_press/lamp_press.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "host/dl/dl.h"

using namespace MgCommands;

namespace {

constexpr uint32_t kSpriteSetupList = 0x80094E38;  // the resident 2D texture rectangles' set-up
constexpr uint32_t kMarkerSetupList = 0x80094F50;  // the commands before the marker sprites
constexpr int32_t kTagSprite = 434, kMeterSprite = 410, kFillSprite = 409;
// The stretched middle's width at slide 0; every step of slide takes two pixels from it, so slide
// 27 leaves none.
constexpr int32_t kMeterMiddle = 54;

struct Place {
    int32_t x, y;
};
constexpr Place kTagPlaces[4] = {{41, 39}, {255, 39}, {41, 143}, {255, 143}};
constexpr Place kMeterPlaces[4] = {{40, 19}, {210, 19}, {40, 123}, {210, 123}};
// Which way a tag moves for each step of zoom: inward from its side in x, and downward for all
// four, the lower two included.
constexpr Place kZoomDirections[4] = {{1, 1}, {-1, 1}, {1, 1}, {-1, 1}};

// The cast drops the fraction toward zero, so the half is added away from zero: 2.5 gives 3 and
// -2.5 gives -3.
int32_t Nearest(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}

// A frame as a texture rectangle of the given size, its texture steps in 10.10 texels a pixel.
void Rect(SpriteImage* image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t s, int32_t dsdx,
          int32_t dtdy) {
    // An empty rectangle is skipped before its texture is loaded; the meter's middle relies on
    // this at slide 27.
    if (image != nullptr && width > 0 && Sprite_LoadTexture(image) != 0) {
        Gfx_TexRect(x, y, width, height, s, 0, dsdx, dtdy, 0);
    }
}

void DrawTag(int32_t player, int32_t n, float k) {
    const int32_t frame = gLampPressTagFrames[LampPress_Row(10, gLampPressPlayers[player].player_number)];
    SpriteImage* image = Sprite_Get(kTagSprite, frame);
    if (image == nullptr) {
        return;
    }
    const Place& at = kTagPlaces[player];
    const Place& dir = kZoomDirections[player];
    // Subtracting half the growth of a 36 by 28 image keeps the scaling about its centre. With n =
    // 40 and k = 1.5, player 0 gets x = 41 + 40 - 14 = 67; with n = 0 and k = 0.7 the tag is at
    // its listed place.
    const int32_t x = at.x + dir.x * n + int32_t(36 * (0.7f - k) / 2);
    const int32_t y = at.y + dir.y * n + int32_t(28 * (0.7f - k) / 2);
    CallList(kSpriteSetupList);
    Emit(0xE7000000u, 0);
    Emit(0xFCFF97FFu, 0xFF2CFE7Fu);
    // The mask keeps a larger alpha word from spilling into the colour bytes.
    Prim(0xFFFFFF00u | uint32_t(gLampPress.tag_alpha & 0xFF));
    Rect(image, x, y, Nearest(float(image->width) * k), Nearest(float(image->height) * k), 0, Nearest(1024.0f / k),
         Nearest(1024.0f / k));
}

void DrawMeter(int32_t player) {
    SpriteImage* end = Sprite_Get(kMeterSprite, 0);
    if (end == nullptr) {
        return;
    }
    // The slide moves both ends inward by the same amount. At 27 they touch, at 0 they stand 54
    // pixels apart, and the final -1 spreads them one pixel further on each side.
    const Place& at = kMeterPlaces[player];
    const int32_t w = end->width, h = end->height, slide = gLampPressState.meter_slide;
    CallList(kSpriteSetupList);
    Rect(end, at.x + slide, at.y, w, h, 0, 1024, 1024);
    // The middle: the end's last column stretched; the right end: the image mirrored in x.
    Rect(end, at.x + w + slide, at.y, kMeterMiddle - 2 * slide, h, (w - 1) << 5, 0, 1024);
    // Starts on the last column and steps backward one texel a pixel, which gives the mirroring.
    Rect(end, at.x + w - slide + kMeterMiddle, at.y, w, h, (w - 1) << 5, -1024, 1024);
}

void DrawFill(int32_t player) {
    const int32_t width = LampPress_MeterWidth(player);
    // Must come before the division by the width below.
    if (width == 0) {
        return;
    }
    const Place& at = kMeterPlaces[player];
    const int32_t step = Nearest(256.0f / float(width));
    for (int32_t frame = 0; frame < 2; frame++) {
        SpriteImage* image = Sprite_Get(kFillSprite, frame);
        if (image == nullptr) {
            continue;
        }
        CallList(kSpriteSetupList);
        if (frame == 1) {
            Emit(0xE7000000u, 0);
            Emit(0xFCFF97FFu, 0xFF2CFE7Fu);
            // The gleam's alpha is 200 at pulse 0 and 20 and nothing at 10. LampPress_DrawHud
            // wraps the pulse before drawing, which keeps this within one byte.
            Prim(0xFFFFFF00u | uint32_t(std::abs(gLampPressPlayers[player].pulse - 10) * 20));
        }
        Rect(image, at.x + 5, at.y + 3, width, image->height, 0, step, 1024);
    }
}

}  // namespace

void LampPress_DrawHud() {
    const bool frozen = gLampPress.freeze != 0;
    // Advances the zoom as well as reading it, so a second call in one frame would run it at
    // double speed.
    const int32_t n = LampPress_StepTagZoom(frozen);
    const float k = 0.7f + 0.02f * float(n);
    // Stops at -1, the value that marks the meter as fully open and lets the pulses and fills
    // begin; from 27 that takes 28 frames.
    if (gLampPressState.play_shown == 1 && !frozen && gLampPressState.meter_slide >= 0) {
        gLampPressState.meter_slide -= 1;
    }
    if (gLampPressState.meter_slide < 0) {
        for (LampPressPlayer& p : gLampPressPlayers) {
            if (!frozen) {
                p.pulse += 1;
            }
            // Outside play only a winner's meter keeps gleaming; 10 is the pulse at which the
            // gleam is invisible.
            if (gLampPressState.mode != 1 && p.anim != 5) {
                p.pulse = 10;
            }
            if (p.pulse > 20) {
                p.pulse = 0;
            }
        }
    }
    // Placed after the counters, so they advance in demo play too.
    if (gLampPressContext->kind == kMgKindDemo) {
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        DrawTag(i, n, k);
        const Place& at = kTagPlaces[i];
        const Place& dir = kZoomDirections[i];
        // Called again for each player because the tag and meter drawing call the other set-up
        // list.
        CallList(kMarkerSetupList);
        MgMarker_DrawSprite(&gLampPressMarkers, i, at.x + dir.x * n + int32_t(36 * (0.7f - k) / 2),
                            at.y + dir.y * n + int32_t(28 * (0.7f - k) / 2), k, k);
        if (gLampPressState.play_shown == 1) {
            DrawMeter(i);
        }
        if (gLampPressState.meter_slide < 0) {
            DrawFill(i);
        }
    }
}
