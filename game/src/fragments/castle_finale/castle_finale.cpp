// The castle finale's steps: the overall states, the intro's phases with its falling and rising
// pictures, and stage two (the halves, the scale, the model, the text paged with A).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fragments/castle_finale/castle_finale.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "libultra/os_cont.h"
#include "sound/game_sound.h"

// The functions below work on the record passed to them and never name this global.
CastleFinale gCastleFinale;

namespace {

// Both halves end at this point: each first travels vertically to y 129, then rightwards to x 224.
constexpr int32_t kRevealY = 129;
constexpr int32_t kRevealX = 224;

// Falls (or rises, with a negative direction) toward the rest line: the coordinate moves by
// speed squared and the speed grows by the step; true on arrival (the coordinate is put there).
bool Move(int32_t* coordinate, float* speed, double step, int32_t rest, int32_t direction) {
    *speed = float(*speed + step);
    // The cast drops the fraction before the direction is applied, so rising and falling cover
    // equal distances. From speed 0 with step 0.5, the moves are 0, 1, 2, 4 and 6.
    const int32_t moved = *coordinate + direction * int32_t(*speed * *speed);
    if ((direction > 0 && moved >= rest) || (direction < 0 && moved <= rest)) {
        *coordinate = rest;
        return true;
    }
    *coordinate = moved;
    return false;
}

}  // namespace

// The cast truncates toward zero, so the half is added with the value's own sign: 2.5 gives 3 and
// -2.5 gives -3.
int32_t CastleFinale_RoundHalfAway(float value) {
    return int32_t(value < 0 ? value - 0.5f : value + 0.5f);
}

// Clears the whole record before filling it from the start tables, so anything a caller stores in
// it must be set after this call. A null argument leaves the argument zeroed, which means no stage
// two and no second round.
void CastleFinale_Begin(CastleFinale* f, const CastleFinaleArgument* argument, bool last_cup) {
    std::memset(f, 0, sizeof *f);
    if (argument != nullptr) {
        f->argument = *argument;
    }
    f->last_cup = last_cup;
    f->state = gFinaleState[0];
    f->text_line = gFinaleState[1];
    f->stage = gFinaleStage;
    f->phase = gFinalePhase[0];
    f->counter = gFinalePhase[1];
    std::memcpy(f->coords, gFinaleCoords, sizeof f->coords);
    std::memcpy(f->bounce, gFinaleBounce, sizeof f->bounce);
    std::memcpy(f->speed, gFinaleSpeeds, sizeof f->speed);
    f->scale = gFinaleScale;
    f->rise_start = gFinaleRiseStart;
    f->rise_step = gFinaleRiseStep;
}

void CastleFinale_ResetStageTwo(CastleFinale* f) {
    // The template holds runs of six entries, one run per field, and the halves take the first two
    // of each run: half 1 reads entries 1, 7, 13, 25, 31 and 37.
    const int32_t* t = gFinaleElementTemplate;
    for (int32_t h = 0; h < 2; h++) {
        FinaleHalf& half = f->halves[h];
        half.x = t[0 + h];
        half.y = t[6 + h];
        half.moving = t[12 + h];
        half.from_below = t[24 + h];
        half.start = t[30 + h];
        half.frames = t[36 + h];
    }
    // The scale, timer and pulse phase are not reset here, so stage two carries on from the values
    // the intro left.
    f->stage_frames = 0;
    f->halves_stopped = 0;
    f->revealed = false;
    f->growing = true;
    f->model_shown = false;
    f->text_alpha = 0;
    f->icon_alpha = 0;
    f->text_fading = false;
    f->text_line = 0;
}

// State 3 ends both the intro and stage two; the stage tells them apart, since stage two sets it
// to 1 before it can get there.
bool CastleFinale_DrawsPictureB(const CastleFinale* f) {
    return !f->last_cup && (f->state == 2 || (f->state == 3 && f->stage == 0)) && f->phase >= 1;
}

void CastleFinale_StepIntro(CastleFinale* f) {
    const float s = f->scale;
    switch (f->phase) {
        case 0: {
            const int32_t rest = CastleFinale_RoundHalfAway(320.0f - 120.0f * s);
            if (f->coords[0] < rest && !f->landed[0]) {
                // The arrival result is not needed: the next step finds the coordinate at rest,
                // marks the landing and starts the countdown.
                Move(&f->coords[0], &f->speed[0], 0.5, rest, 1);
                break;
            }
            f->landed[0] = true;
            f->bounce[0] = 0;
            // The value before the subtraction decides, so a count of 30 lasts 16 steps: 30, 28
            // and so on down to 0.
            const int32_t was = f->counter;
            f->counter -= 2;
            if (was <= 1) {
                f->phase = 1;
                f->counter = 30;
            }
            break;
        }
        case 1: {
            const int32_t rest = CastleFinale_RoundHalfAway(155.0f - 27.0f * s);
            if (!f->landed[1]) {
                // A coordinate already at or past its rest counts as landed without being moved.
                // The countdown starts on the following step, because this branch leaves the
                // switch.
                if (f->coords[1] >= rest || Move(&f->coords[1], &f->speed[1], 0.7, rest, 1)) {
                    f->landed[1] = true;
                    f->bounce[1] = 0;
                    Sound_PlayEventEffect(kSoundEventAppear);
                }
                break;
            }
            const int32_t was = f->counter;
            f->counter -= 2;
            if (was <= 1) {
                f->phase = 2;
                f->counter = 30;
            }
            break;
        }
        case 2: {
            const int32_t rest = CastleFinale_RoundHalfAway(f->rise_start - 32.0f * s);
            if (f->coords[2] <= rest || Move(&f->coords[2], &f->speed[2], f->rise_step, rest, -1)) {
                f->landed[2] = true;
                f->bounce[2] = 0;
                Sound_PlayEventEffect(kSoundEventAppear);
                f->phase = 3;
                f->counter = 0;
            }
            break;
        }
        case 3: {
            f->counter++;
            const bool two = f->argument.stage_two != 0;
            // Phase 2 zeroed the counter, and leaving for phase 4 makes this match once. Without
            // stage two the state changes here too, so the intro is not stepped again and state 3
            // waits for the fade.
            if (f->counter == (two ? 100 : 110)) {
                if (!two) {
                    f->state = 3;
                    Sound_StopMusic(10);
                }
                f->phase = 4;
                Screen_SetFillColor(1);
                Screen_FadeOut(10);
            }
            break;
        }
        case 4:
            // Stage two is set up only once the fade-out begun in phase 3 reports 1; until then
            // the state stays 2.
            if (Screen_GetFadeState() == 1 && f->argument.stage_two != 0) {
                Screen_FadeIn(10);
                f->stage = 1;
                CastleFinale_ResetStageTwo(f);
                MgFade_Start(&f->fader, 0, 150, -1);
                f->state = 1;
            }
            break;
        default: break;
    }
    // Picture D of the second round: its zoom falls by a growing step until it is 0.
    if (f->argument.second_round != 0 && f->phase >= 2 && !f->zoom_sound) {
        f->zoom_step += 0.2f;
        // The zoom drops by 0.04, 0.16, then 0.36. The clamp makes it exactly 0, so the equality
        // test below holds, and the flag then stops both the zoom and its sound from repeating.
        f->zoom = std::max(f->zoom - f->zoom_step * f->zoom_step, 0.0f);
        if (f->zoom == 0.0f) {
            f->zoom_sound = true;
            Sound_PlayEventEffect(kSoundEventDefeated);
        }
    }
}

// Runs in two parts: until both halves have stopped it returns early, so the text does not advance
// and A is ignored.
void CastleFinale_StepStageTwo(CastleFinale* f, uint16_t pressed) {
    if (!f->revealed) {
        f->stage_frames++;
        for (FinaleHalf& h : f->halves) {
            if (h.moving == 2 || f->stage_frames < h.start) {
                continue;
            }
            h.moving = 1;
            // The frame count doubles as the speed, growing by one each step, and is kept when the
            // half turns from vertical to horizontal. The clamp lands y exactly on 129, so the
            // sideways move begins on the next step.
            const int32_t step = ++h.frames;
            if (h.y != kRevealY) {
                h.y = h.from_below != 0 ? std::max(h.y - step, kRevealY) : std::min(h.y + step, kRevealY);
            } else {
                h.x += step;
                if (h.x > kRevealX - 1) {
                    h.x = kRevealX;
                    // The value 2 takes the half out of the loop, so it is counted and heard once.
                    h.moving = 2;
                    f->halves_stopped++;
                    Sound_PlayEventEffect(kSoundEventFinaleHalves);
                }
            }
        }
        if (f->halves_stopped == 2) {
            f->revealed = true;
            MgFade_Stop(&f->fader);
        }
        return;
    }
    // The picture grows to 1.8 and shrinks; below 1.4 (once) the model appears.
    if (f->growing) {
        // From a scale of 1.0 the peak comes on the eighth step; shrinking then gives 1.69, 1.58,
        // 1.47 and 1.36, so the model appears on the fourth shrinking step.
        f->scale = std::min(f->scale + 0.11f, 1.8f);
        f->growing = f->scale < 1.8f;
    } else {
        f->scale -= 0.11f;
        if (f->scale < 1.4f && !f->model_shown) {
            f->model_shown = true;
            Sound_PlayEventEffect(kSoundEventAppear);
        }
    }
    if (f->model_shown) {
        // The phase wraps at 65536, so one full cycle takes 64 steps.
        f->pulse_phase = (f->pulse_phase + 1024) & 0xFFFF;
        for (int32_t i = 0; i < 4; i++) {
            const float side = (Rand_Next() & 1) ? 2.8f : -2.8f;
            auto u = [] { return float(Rand_Next()) / 4294967296.0f; };
            // The spread is up to 392 to either side and from -40 to about 313 in y.
            MgActor* p = MgParticle_Spawn(f->pool, 0, u() * side * 140.0f, u() * 2.8f * 126.0f - 40.0f, 0.0f,
                                          u() * 2.8f, 5 + int32_t(Rand_Next() % 9));
            // A spawn can yield null, and that particle is then skipped.
            if (p != nullptr) {
                p->velocity[0] = p->velocity[1] = p->velocity[2] = 0.0f;
                auto* colour = static_cast<MgParticle*>(p->data)->environment;
                colour[0] = colour[1] = colour[2] = 255;
                colour[3] = uint8_t(80 + Rand_Next() % 176);
            }
        }
    }
    // The text: rises to 255, A (once the icon is fully shown) fades it out, the next line rises.
    const bool shown = f->text_alpha == 255 && !f->text_fading;
    // The last line also ends by itself, 6010 steps after it begins, if A is not pressed.
    if (f->text_line == 2) {
        f->timer++;
    }
    // The text needs 26 steps to reach 255 and the icon five more, so A first counts on step 32 of
    // a line. During a fade-out it is ignored, so the timer cannot be set back by repeated
    // presses.
    if ((pressed & A_BUTTON) != 0 && shown && f->icon_alpha == 255) {
        f->text_fading = true;
        Sound_PlayEventEffect(kSoundEventConfirm);
        if (f->text_line == 2) {
            // Jumping to 6000 leaves ten more steps before the scene fades out.
            f->timer = 6000;
        }
    }
    if (f->text_fading) {
        // The alpha must be able to go negative: from 255 it passes 5 and reaches -5 on the 26th
        // step, which ends the fade and brings the next line.
        f->text_alpha -= 10;
        f->icon_alpha = std::max(f->icon_alpha - 50, 0);
        if (f->text_alpha < 0) {
            f->text_alpha = 0;
            f->text_fading = false;
            f->text_line = std::min(f->text_line + 1, 2);
        }
    } else {
        f->text_alpha = std::min(f->text_alpha + 10, 255);
        if (f->text_alpha == 255) {
            f->icon_alpha = std::min(f->icon_alpha + 50, 255);
        }
    }
    if (f->timer >= 6010) {
        Sound_StopMusic(2);
        f->state = 3;
        Screen_SetFillColor(1);
        Screen_FadeOut(15);
    }
}

// Advances the current state by one step and returns the state after it; the caller can watch for
// kFinaleStateLeave. The states run 0, 2, then 1 if there is a stage two, then 3 and 4.
int32_t CastleFinale_Step(CastleFinale* f, uint16_t pressed) {
    switch (f->state) {
        case 0:
            f->timer = 0;
            if (Screen_GetFadeState() == 0) {
                f->state = 2;
                Music_Start(f->argument.stage_two != 0 && f->argument.group_two == 0 ? 88 : 95);
                if (!f->music_sound) {
                    f->music_sound = true;
                    Sound_PlayEventEffect(kSoundEventWindowInLeft);
                }
            }
            break;
        case 1: CastleFinale_StepStageTwo(f, pressed); break;
        case 2: CastleFinale_StepIntro(f); break;
        case 3:
            // Both ways into this state have already started a screen fade-out, which must report
            // 1 before the particles are removed.
            if (Screen_GetFadeState() == 1) {
                f->stage = 2;
                MgParticle_RemoveAll(f->pool);
                f->state = 4;
                // The intro and this state share the counter, so it is cleared here for the five
                // steps of state 4.
                f->counter = 0;
            }
            break;
        case 4:
            if (++f->counter >= 5) f->state = kFinaleStateLeave;
            break;
        default: break;
    }
    // Runs in every state, so the fader started at the end of the intro is already updated on that
    // same step.
    MgFade_Update(&f->fader);
    return f->state;
}
