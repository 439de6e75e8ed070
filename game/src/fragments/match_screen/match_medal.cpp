// The medal of a won match: it fades in spinning in the middle of the screen, waits, flies into
// the match's slot of the progress panels, spins down to a stop facing the viewer and fades out.
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

namespace {

// The states run in this order. MatchScreen_StartMedal leaves kIdle, and MatchScreen_StepMedal
// makes the later changes.
enum MedalState : uint16_t { kIdle, kFadingIn, kWaiting, kFlying, kSpinningDown, kFadingOut, kDone };

// Phase and speed are 16.16 fixed point with the spin frame in the upper half: phase 0x38000 is
// halfway through frame 3. The starting speed of four frames a step makes a turn in two and a half
// steps.
constexpr uint32_t kTurn = 0xA0000;  // ten spin frames
constexpr uint32_t kOneFrame = 0x10000;
constexpr uint32_t kSlowdown = 0x8000;
constexpr uint32_t kStartSpeed = 0x40000;
constexpr int16_t kRestX = 272;
constexpr int16_t kRestY = 192;
constexpr uint32_t kMedalSetupList = 0x80094EB8;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

uint64_t Rgba(const uint8_t* rgb, int32_t alpha) {
    // The cast keeps alpha to its low byte, so it cannot spill into the blue bits.
    return (uint64_t(rgb[0]) << 24) | (uint64_t(rgb[1]) << 16) | (uint64_t(rgb[2]) << 8) | uint8_t(alpha);
}

// Clearing the counter lets each timed state count its own steps from 1.
void Enter(MatchMedal* m, MedalState state) {
    m->state = state;
    m->counter = 0;
}

// a · n / d toward zero; the whole way when the count is 0.
int32_t Part(int32_t a, int32_t n, int32_t d) {
    // 255 over 10 frames gives 25 at frame 1 and exactly 255 at frame 10. A count of 0 finishes a
    // fade or flight on its first step without dividing by zero.
    return d > 0 ? a * n / d : a;
}

// Each panel holds four slots, 135 pixels apart: slot 6 is column 2 of panel 1, 27 + 270 = 297
// pixels right of its origin. The panel's position is read once, so a panel that moves during the
// flight is not followed. A missing panel counts as origin 0, 0.
void FlightTarget(MatchMedal* m) {
    const BoardElement* panel = MatchScreen_FindElement(kBoardProgressPanel, int16_t(m->slot / 4));
    const int32_t x = panel != nullptr ? panel->home_x + panel->offset_x : 0;
    const int32_t y = panel != nullptr ? panel->home_y + panel->offset_y : 0;
    m->start_x = m->x;
    m->start_y = m->y;
    m->target_x = int16_t(x + 27 + 135 * (m->slot % 4));
    m->target_y = int16_t(y + 28);
}

}  // namespace

void MatchScreen_InitMedal(MatchMedal* m, int16_t slot) {
    *m = MatchMedal{};
    m->slot = slot;
    m->speed = kStartSpeed;
    m->x = m->start_x = m->target_x = kRestX;
    m->y = m->start_y = m->target_y = kRestY;
}

void MatchScreen_StartMedal(MatchMedal* m) {
    Enter(m, kFadingIn);
    // Played here because MatchScreen_StepMedal sounds the spin only when a turn is completed.
    Sound_PlayEventEffect(kSoundEventMedalSpin);
}

void MatchScreen_StepMedal(MatchMedal* m) {
    switch (m->state) {
        case kIdle: return;
        case kFadingIn: {
            const int32_t frames = gMatchMedalFadeInFrames;
            m->counter++;
            m->alpha = int16_t(Part(255, m->counter, frames));
            if (m->counter >= frames) {
                Enter(m, kWaiting);
            }
            break;
        }
        case kWaiting:
            m->counter++;
            if (m->counter >= gMatchMedalWaitFrames) {
                Enter(m, kFlying);
                FlightTarget(m);
            }
            break;
        case kFlying: {
            const int32_t frames = gMatchMedalFlightFrames;
            m->counter++;
            // Worked out from the start point each time, so rounding does not add up: from 272 to
            // 72 in 20 frames, step 5 gives 272 - 50 = 222.
            m->x = int16_t(m->start_x + Part(m->target_x - m->start_x, m->counter, frames));
            m->y = int16_t(m->start_y + Part(m->target_y - m->start_y, m->counter, frames));
            if (m->counter >= frames) {
                Enter(m, kSpinningDown);
                m->x = m->target_x;
                m->y = m->target_y;
            }
            break;
        }
        case kSpinningDown:
            if (m->speed > kOneFrame) {
                // Loses half a frame of speed a step but never drops below one: 4, 3.5, 3, 2.5, 2,
                // 1.5, 1. The counter starts only after that.
                m->speed = m->speed - kOneFrame > kSlowdown ? m->speed - kSlowdown : kOneFrame;
            } else {
                m->counter++;
                // After the slow frames it also waits for spin frame 0, so the medal stops at that
                // frame. At one frame a step this adds at most nine steps.
                if (m->counter >= gMatchMedalSlowFrames && m->phase < kOneFrame) {
                    Enter(m, kFadingOut);
                    m->speed = 0;
                    m->sound_done = 1;
                    Sound_PlayEventEffect(kSoundEventMedalStop);
                }
            }
            break;
        case kFadingOut: {
            const int32_t frames = gMatchMedalFadeOutFrames;
            m->counter++;
            m->alpha = int16_t(255 - Part(255, m->counter, frames));
            if (m->counter >= frames) {
                m->state = kDone;
                m->alpha = 0;
            }
            break;
        }
        default: break;
    }
    m->phase += m->speed;
    // One subtraction is enough, since the speed is at most four frames and a turn is ten. This
    // keeps the phase within frames 0 to 9.
    if (m->phase >= kTurn) {
        m->phase -= kTurn;
        if (m->sound_done == 0) {
            Sound_PlayEventEffect(kSoundEventMedalSpin);
        }
    }
}

void MatchScreen_GetMedalColors(uint8_t* env, uint8_t* prim, int32_t row, int32_t frame) {
    for (int i = 0; i < 3; i++) {
        env[i] = gMatchMedalEnvColour[i];
    }
    // Eight rows of three colours, three bytes each; the mask wraps the row, so slot 9 uses row 1.
    const uint8_t* c = &gMatchMedalColourRows[(row & 7) * 9];
    for (int i = 0; i < 3; i++) {
        const int32_t c0 = c[i], c1 = c[3 + i], c2 = c[6 + i];
        // Frames 0 to 2 go from the first colour toward the second in thirds, frames 3 to 9 from
        // the second to the third in sixths. From 0 to 90, frame 2 gives 60 and frame 3 the full
        // 90.
        prim[i] = uint8_t(frame <= 2 ? c0 + frame * (c1 - c0) / 3 : c1 + (frame - 3) * (c2 - c1) / 6);
    }
}

void MatchScreen_GetBarColors(uint8_t* env, uint8_t* prim, int32_t bar) {
    for (int i = 0; i < 3; i++) {
        env[i] = gMatchBarColours[i];
        // The bar colours start at byte 4, three bytes each: bar 2 reads bytes 10 to 12.
        prim[i] = gMatchBarColours[4 + 3 * (bar & 7) + i];
    }
}

void MatchScreen_DrawMedal(const MatchMedal* m) {
    if (m->alpha < 1) {
        return;
    }
    const int32_t frame = int32_t(m->phase >> 16);
    SpriteImage* sprite = Sprite_Get(85, gMatchMedalSprites[frame < 10 ? frame : 9]);
    uint8_t env[3], prim[3];
    MatchScreen_GetMedalColors(env, prim, m->slot, frame);
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kMedalSetupList))));
    Emit(0xE7000000, 0);
    // The fade travels in the environment colour's alpha; the primitive colour stays at 255.
    Emit(0xFB000000, Rgba(env, m->alpha));
    Emit(0xE7000000, 0);
    Emit(0xFA000000, Rgba(prim, 255));
    // Frames 6 to 9 are drawn with the Y flip flag, the first six without it.
    Sprite_DrawFlags(m->x, m->y, sprite, 0, uint16_t(frame >= 6 ? kSpriteFlipY : 0), 0);
}
