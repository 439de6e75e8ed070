// Bursts: up to three at a time, sixteen copies of one small sprite thrown out from a point in all
// directions, falling and fading out.
#include <algorithm>
#include <cmath>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"

using namespace AcademyCommands;

// Runs a fixed pool of particle bursts. A reset must come first, because it hands each slot its
// sprite and a start does not. A start claims the first idle slot; each draw call then moves the
// active bursts on by one frame, places their parts and queues them as texture rectangles. A burst
// frees its own slot once its alpha runs out.
AcademyBurst gAcademyBursts[kAcademyBurstCount];

namespace {

void DrawPart(const AcademyBurstPart& p, int32_t w, int32_t h) {
    // The texture steps below divide by the scales, so a scale near zero must not get that far.
    if (p.scale_x <= 0.001f || p.scale_y <= 0.001f) {
        return;
    }
    const int32_t dw = int32_t(std::lround(float(w) * p.scale_x));
    const int32_t dh = int32_t(std::lround(float(h) * p.scale_y));
    int32_t left = int32_t(std::lround(p.x)) - dw / 2, top = int32_t(std::lround(p.y)) - dh / 2;
    const int32_t right = left + dw, bottom = top + dh;
    const int32_t dsdx = int32_t(1024.0f / p.scale_x), dtdy = int32_t(1024.0f / p.scale_y);
    int32_t s = 0, t = 0;
    // TexRectQ keeps 12 bits of each edge, so a negative edge would wrap. The edge moves to 0 and
    // the texture start moves in to match: at scale 0.75 the step is 1365, so left = -4 gives s =
    // 5460 >> 5 = 170, about 5.3 texels.
    if (left < 0) {
        s += (-left * dsdx) >> 5;
        left = 0;
    }
    if (top < 0) {
        t += (-top * dtdy) >> 5;
        top = 0;
    }
    if (right > left && bottom > top) {
        TexRectQ(left * 4, top * 4, right * 4, bottom * 4, s, t, dsdx, dtdy);
    }
}

}  // namespace

void AcademyLib_ResetBursts() {
    SpriteImage* sprite = Sprite_Get(147, 0);
    for (AcademyBurst& b : gAcademyBursts) {
        b = {};
        b.sprite = sprite;
    }
}

// Returns 0 and changes nothing when every slot is busy.
int32_t AcademyLib_StartBurst(int32_t x, int32_t y, const uint8_t color1[3], const uint8_t color2[3]) {
    for (AcademyBurst& b : gAcademyBursts) {
        if (b.active != 0) {
            continue;
        }
        b.active = 1;
        b.x = int16_t(x);
        b.y = int16_t(y);
        b.alpha = 255;
        b.frame = 0;
        std::copy(color1, color1 + 3, b.color1);
        std::copy(color2, color2 + 3, b.color2);
        for (int32_t k = 0; k < 16; k++) {
            // A full turn is 65536, so sixteen steps of 4096 space the parts evenly.
            const uint16_t angle = uint16_t(k * 4096);
            b.parts[k] = {float(x), float(y), 0.75f, 0.75f, gAcademyBurstSpeed * Math_Cos(angle),
                          gAcademyBurstLift - gAcademyBurstSpeed * Math_Sin(angle)};
        }
        return 1;
    }
    return 0;
}

void AcademyLib_DrawBursts() {
    const int32_t fade = std::max<int32_t>(gAcademyBurstFadeFrames, 1);
    for (AcademyBurst& b : gAcademyBursts) {
        if (b.active == 0) {
            continue;
        }
        b.frame++;
        const int32_t n = b.frame;
        // The first ten frames stay opaque. With a fade of 20, frame 20 gives 2550 / 20 = 127 and
        // alpha 128, and frame 30 gives alpha 0.
        const int32_t fall = (std::max(n, 10) * 255 - 2550) / fade;
        b.alpha = int16_t(255 - fall);
        if (b.alpha <= 0) {
            b.active = 0;
            continue;
        }
        for (AcademyBurstPart& p : b.parts) {
            // Worked out from the origin and the frame number, so rounding does not build up
            // between frames.
            p.x = float(b.x) + p.velocity_x * float(n);
            p.y = float(b.y) + (p.velocity_y + gAcademyBurstGravity * float(n)) * float(n);
        }
        // Without a sprite the burst still ages and frees its slot.
        if (b.sprite == nullptr) {
            continue;
        }
        AcademyLib_ResetRenderMode();
        Prim(uint32_t(b.color1[0]) << 24 | uint32_t(b.color1[1]) << 16 | uint32_t(b.color1[2]) << 8 |
             uint32_t(b.alpha & 0xFF));
        Env(uint32_t(b.color2[0]) << 24 | uint32_t(b.color2[1]) << 16 | uint32_t(b.color2[2]) << 8 | 0xFF);
        Sprite_LoadTexture(b.sprite);
        const int32_t w = Sprite_GetWidth(b.sprite), h = Sprite_GetHeight(b.sprite);
        for (const AcademyBurstPart& p : b.parts) {
            DrawPart(p, w, h);
        }
    }
}
