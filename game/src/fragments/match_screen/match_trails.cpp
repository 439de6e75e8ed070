// The band fill around the screen's optional window rectangle, the wide-screen band commands that
// let the 2D drawing reach into the 16:9 margins (anchor words 0x00520003 / 0x00520000, only with
// the 16:9 presentation), and the eight sparkle trails behind the board.
#include <cmath>
#include <cstring>

#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "graphics/sprite.h"
#include "libultra/gu.h"
#include "pending/pending.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

namespace {

// The one set of trails, shared by init, step and draw and handed out by MatchScreen_Trails. A
// trail whose head is -1 is a free slot.
MatchTrailState g_trails;

constexpr uint16_t kTrailsOn = 0x1;
constexpr int32_t kTrailRing = 256;
constexpr uint16_t kBandFill = 1;
constexpr uint32_t kSparkleSetupList = 0x80094EB8;
constexpr uint32_t kSpriteEndList = 0x80094F50;
constexpr uint32_t kAnchorWide = 0x00520003;
constexpr uint32_t kAnchorDefault = 0x00520000;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

// The remainder of a negative number is negative in C++, so a second wrap is needed: -3 gives 253.
int32_t Ring(int32_t i) {
    return ((i % kTrailRing) + kTrailRing) % kTrailRing;
}

// Takes the first free slot and starts one trail per call. With all slots busy, nothing starts.
void StartTrail() {
    for (MatchTrail& t : g_trails.trails) {
        if (t.head != -1) {
            continue;
        }
        t.head = 0;
        t.length = 1;
        t.scale = 0.5f;
        t.velocity_x = gMatchTrailVelocity[0];
        t.velocity_y = gMatchTrailVelocity[1];
        t.x[0] = gMatchTrailStartX - float(MatchScreen_WideMargin());
        // 4096 random steps shifted by 4 spread over the whole 16-bit circle, so the sine puts the
        // start height anywhere from 0 to 480.
        const uint16_t angle = uint16_t((guRandom() % 4096u) << 4);
        t.y[0] = 240.0f + 240.0f * Math_Sin(angle);
        return;
    }
}

// Writes one point per sub-step, each measured from the old head, so a fast trail has no gaps.
// Length starts at 1 and grows by 32 a call until it stops at 256; from then on new points
// overwrite the oldest.
void Advance(MatchTrail& t, int32_t steps) {
    const float px = t.x[t.head];
    const float py = t.y[t.head];
    for (int32_t j = 1; j <= steps; j++) {
        const int32_t at = Ring(t.head + j);
        t.x[at] = px + float(j) * t.scale * t.velocity_x;
        t.y[at] = py + float(j) * t.scale * t.velocity_y;
        if (t.length < kTrailRing) {
            t.length++;
        }
    }
    t.head = int16_t(Ring(t.head + steps));
    // The slot is freed as soon as the head leaves this range, which takes the whole tail off the
    // screen at once.
    if (t.x[t.head] < -640.0f || t.x[t.head] > 1280.0f) {
        t.head = -1;
    }
}

int32_t RoundHalfAway(float v) {
    return int32_t(std::lround(v));
}

void DrawTrail(const MatchTrail& t, int32_t w, int32_t h) {
    const int32_t length = t.length;
    for (int32_t i = 0; i < length; i++) {
        const int32_t g = Ring(t.head - length + 1 + i);
        // Age of the point, from 1 at the head to length at the tail. The ring size is added for
        // points stored above the head, before the wrap.
        const int32_t k = t.head - g + 1 + (g > t.head ? kTrailRing : 0);
        // Age scaled to 0-255 and rounded. The oldest point comes to exactly 255 and is skipped,
        // so a trail of length 1 draws nothing.
        const int32_t m = (2 * k * 255 + length) / (2 * length);
        if (m >= 255) {
            continue;
        }
        const float s = 1.0f - 0.5f * float(k) / float(length);
        const int32_t ws = RoundHalfAway(float(w) * s);
        const int32_t hs = RoundHalfAway(float(h) * s);
        // Also keeps the divisions by ws and hs below from dividing by zero.
        if (ws <= 0 || hs <= 0) {
            continue;
        }
        Emit(0xFA000000, 0x0000FFFF);
        // Inverting m gives white with an alpha of 255 - m, so points fade towards the tail.
        Emit(0xFB000000, uint32_t(~uint32_t(m)));
        // Centred on the point. The texture step grows as the rectangle shrinks: 32 drawn at 16
        // steps by 2048, which still covers the whole image.
        Gfx_TexRect(RoundHalfAway(t.x[g]) - ws / 2, RoundHalfAway(t.y[g]) - hs / 2, ws, hs, 0, 0, 1024 * w / ws,
                    1024 * h / hs, 0);
    }
}

}  // namespace

MatchTrailState* MatchScreen_Trails() {
    return &g_trails;
}

void MatchScreen_SetBandRect(MatchScreenContext* c, int16_t x, int16_t y, int16_t width, int16_t height) {
    c->band_enabled = 1;
    c->band_x = x;
    c->band_y = y;
    c->band_width = width;
    c->band_height = height;
}

void MatchScreen_ClearBandRect(MatchScreenContext* c) {
    c->band_enabled = 0;
}

// Each test drops a band that would have a negative size. A window at 100, 50 of 400 by 300 leaves
// 50 rows above, 100 columns left, 140 right and 130 rows below.
void MatchScreen_FillBands(MatchScreenContext* c) {
    if (c->band_enabled == 0) {
        Gfx_ClearScreen(&gGfxWritePos, kBandFill);
        return;
    }
    const int32_t x = c->band_x, y = c->band_y, w = c->band_width, h = c->band_height;
    if (y >= 0) {
        Gfx_FillRect(&gGfxWritePos, 0, 0, 640, y, kBandFill);
    }
    if (x >= 0 && h >= 0) {
        Gfx_FillRect(&gGfxWritePos, 0, y, x, h, kBandFill);
    }
    if (h >= 0 && x + w <= 640) {
        Gfx_FillRect(&gGfxWritePos, x + w, y, 640 - x - w, h, kBandFill);
    }
    if (y + h <= 480) {
        Gfx_FillRect(&gGfxWritePos, 0, y + h, 640, 480 - y - h, kBandFill);
    }
}

int32_t MatchScreen_WideMargin() {
    return 2 * engine_widescreen_margin_px();
}

void MatchScreen_OpenBand() {
    const int32_t m = engine_widescreen_margin_px();
    if (m <= 0) {
        return;
    }
    Emit(kAnchorWide, 0);
    gfx_set_wide_margin(2 * m, 640);
}

void MatchScreen_CloseBand() {
    // Asks for the margin that is in force, so a close without a successful open emits nothing.
    if (Gfx_GetWideMargin() <= 0) {
        return;
    }
    gfx_set_wide_margin(0, 0);
    Emit(kAnchorDefault, 0);
}

bool MatchScreen_InitTrails() {
    Sound_PlayEventEffect(kSoundEventTrails);
    std::memset(&g_trails, 0, sizeof g_trails);
    if (Sprite_LoadFile(307) != 0) {
        g_trails.flags |= kTrailsOn;
        g_trails.steps = 32;
        for (MatchTrail& t : g_trails.trails) {
            // The memset left each head at 0, which would count as a running trail, so the slots
            // are freed here. If the sprite file fails to load they stay at 0, and the clear flag
            // is what keeps step and draw away from them.
            t.head = -1;
        }
    }
    return (g_trails.flags & kTrailsOn) != 0;
}

void MatchScreen_StepTrails() {
    if ((g_trails.flags & kTrailsOn) == 0) {
        return;
    }
    const bool even = (g_trails.frame & 1) == 0;
    g_trails.frame++;
    // A trail starts on every second step, and it already advances in the step that starts it.
    if (even) {
        StartTrail();
    }
    for (MatchTrail& t : g_trails.trails) {
        if (t.head != -1) {
            Advance(t, g_trails.steps);
        }
    }
}

void MatchScreen_DrawTrailRects(int32_t width, int32_t height) {
    for (const MatchTrail& t : g_trails.trails) {
        if (t.head != -1) {
            DrawTrail(t, width, height);
        }
    }
}

void MatchScreen_DrawTrails() {
    if ((g_trails.flags & kTrailsOn) == 0) {
        return;
    }
    SpriteImage* sparkle = Sprite_Get(307, 2);
    // Checked before anything is emitted, so the setup list is not called without the end list.
    if (sparkle == nullptr || Sprite_LoadTexture(sparkle) == 0) {
        return;
    }
    CallList(kSparkleSetupList);
    // Read once, so that opening and closing the band follow the same decision.
    const bool margin = MatchScreen_WideMargin() > 0;
    if (margin) {
        MatchScreen_OpenBand();
    }
    MatchScreen_DrawTrailRects(Sprite_GetWidth(sparkle), Sprite_GetHeight(sparkle));
    if (margin) {
        MatchScreen_CloseBand();
    }
    CallList(kSpriteEndList);
}
