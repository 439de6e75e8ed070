// The round clear scene's state machine: the sprite intro, the opening model's timeline, the
// creature's step, the captions paged with A, the per-step effects (attach point, particles,
// sparkle) and the record of the cleared round.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/move_relearn_scene/scene_models.h"
#include "fragments/round_clear_scene/round_clear.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "libultra/os_cont.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "fragments/minigame_library/mg_pages.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Advances the scene one step per ClearScene_Step call: the state's own work comes first, then the
// counter, then ClearScene_UpdateEffects, and the return value is the state reached. The intro
// leads through a screen fade to the model timeline, whose frame number triggers sound, creature
// and particles, and CreatureStep then opens the captions that A pages. Everything is kept in the
// RoundClearScene passed in, apart from the controller input, which ClearScene_SetInput leaves in
// file variables. ClearScene_Begin must come before the first step, because the timeline divides
// by the frame scale it sets.
RoundClearScene gRoundClear;

namespace {

constexpr int32_t kCaptionFile = 20;
constexpr int32_t kSpeciesNameFile = 0;

// The last input given to ClearScene_SetInput. It stays until the next call, so a press that is
// not replaced is seen again by the following step.
uint16_t g_pressed;
uint16_t g_held;
float g_stick_x;
float g_stick_y;

float BeFloat(const uint8_t* p) {
    const uint32_t bits = uint32_t(SceneBe32(p));
    float f;
    // The bits are copied rather than cast through a pointer, which C++ aliasing rules would not
    // allow.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void ReadLight(SceneLight* light, const uint8_t* p) {
    std::memcpy(light->colour, p, 4);
    // Bytes 4 to 15 of the light entry are skipped. Entries are 20 bytes apart in the initial
    // image, at offsets 120 and 140.
    light->a_x = SceneBe16(p + 16);
    light->a_y = SceneBe16(p + 18);
}

float Random01() {
    // Divides by 2 to the 32nd. Conversion to float rounds, so an unsigned draw near the 32-bit
    // maximum gives exactly 1.0; callers must accept both ends of the range.
    return float(Rand_Next()) * (1.0f / 4294967296.0f);
}

// A threshold of the timeline in frames of this video rate (the 60 Hz frame over the scale).
int32_t Scaled(const RoundClearScene* s, int32_t frame) {
    // The cast drops the fraction: at scale 1.2, frame 7 becomes 5 and frame 140 becomes 116,
    // while at scale 1.0 both are unchanged.
    return int32_t(float(frame) / s->frame_scale);
}

// State 7 waits for the fade to finish and then moves to next, so a caller must not set the state
// again afterwards in the same step.
void StartFade(RoundClearScene* s, int32_t frames, int32_t next) {
    Screen_FadeOut(frames);
    s->state = 7;
    s->next_state = next;
}

// The creature's step: after its appearance the announcer's line and the move animation, then
// the first caption and animation 0 again.
void CreatureStep(RoundClearScene* s) {
    // Called on every step, but it acts just when the current animation has finished, so each
    // animation's end triggers one advance.
    if (s->creature == nullptr || !SceneModels().finished(s->creature)) {
        return;
    }
    switch (s->creature_step) {
        case 0:
            Announcer_PlaySpeciesLine(s->species, 4);
            SceneModels().start_animation(s->creature, s->move_animation, s->tex_animation);
            break;
        case 1:
            ClearScene_StartCaption(s, 0);
            SceneModels().start_animation(s->creature, 0, 0);
            break;
        // Returns before the increment, so creature_step rests at 2 and the calls that state 6
        // keeps making have no further effect.
        default: return;
    }
    s->creature_step++;
}

// Restarts the creature's sequence and arms the sparkle. Creature and sparkle share one position,
// at height 300 in the first round and 150 in the second, so the effect covers the model.
void PlaceCreature(RoundClearScene* s) {
    s->creature_step = 0;
    s->sparkle_alpha = 255;
    s->sparkle_growth = 0.0f;
    s->sparkle_active = true;
    const Vec3f at = {0.0f, s->species == kClearSpeciesSecondRound ? 300.0f - 150.0f : 300.0f, 0.0f};
    if (s->creature != nullptr) {
        s->creature->position = at;
        s->creature->node.option &= uint8_t(~0x40);
        SceneModels().start_animation(s->creature, 0, 0);
    }
    if (s->sparkle != nullptr) {
        s->sparkle->position = at;
        s->sparkle->fade = 255;
    }
}

void ModelTimeline(RoundClearScene* s) {
    const int32_t f = s->frame;
    // The events in their order; each happens once, when the frame reaches it.
    switch (s->sub_step) {
        case 0:
            if (f < Scaled(s, 7)) break;
            Sound_SendStageEvent(1, 0);
            s->sub_step++;
            [[fallthrough]];
        case 1:
            if (f < 90) break;
            PlaceCreature(s);
            s->sub_step++;
            [[fallthrough]];
        case 2:
            if (f < 105) break;
            if (s->creature != nullptr) {
                s->creature->anim.position = 0;
            }
            CreatureStep(s);
            s->sub_step++;
            [[fallthrough]];
        case 3:
            if (f < Scaled(s, 140)) break;
            Sound_StopMusic(10);
            s->sub_step++;
            [[fallthrough]];
        case 4:
            if (f < 150) break;
            if (s->fader != nullptr) MgFade_Start(s->fader, 0, 200, 1);
            Music_Start(49);
            s->particle_mode = 1;
            s->counter_on = true;
            s->counter = 0;
            s->sub_step++;
            [[fallthrough]];
        case 5:
            if (f < 190) break;
            if (s->fader != nullptr) MgFade_Stop(s->fader);
            s->sub_step++;
            break;
        default: break;
    }
    if (f >= 96) {
        CreatureStep(s);
    }
    // All the thresholds above lie below 208, so the events have run by the time this leaves the
    // timeline. State 5 passes straight on to state 6.
    if (f > 208) {
        s->particle_mode = 2;
        s->state = 5;
    }
}

void CaptionInput(RoundClearScene* s) {
    ClearCaption& c = s->caption;
    // The prompt reaches 255 once the text is nearly opaque and the prompt itself has faded in.
    // Starting the next caption lowers it in the same step, so a second press cannot skip a page.
    if (!(g_pressed & A_BUTTON) || c.prompt_alpha != 255 || c.position < 0) {
        return;
    }
    Sound_PlayEventEffect(kSoundEventConfirm);
    if (c.position < 2) {
        ClearScene_StartCaption(s, c.position + 1);
    } else {
        c.box = 3;
        s->counter_on = true;
        // State 7 counts from here to time the sound fade, so the music counter's old value has to
        // be cleared.
        s->counter = 0;
        StartFade(s, 20, kClearStateEnd);
    }
}

void SpawnParticles(RoundClearScene* s) {
    if (s->particle_mode == 0) {
        return;
    }
    const bool burst = s->particle_mode == 1;
    const int32_t n = burst ? 6 : 3;
    const float spread = burst ? 4.5f : 3.0f;
    for (int32_t i = 0; i < n; i++) {
        const float sx = (Rand_Next() & 1) ? 2.8f : -2.8f, sy = (Rand_Next() & 1) ? 2.8f : -2.8f;
        // The sign picks the side and the random factor the distance. A burst reaches up to 4.5 *
        // 30 * 2.8 = 378 units sideways, a trickle up to 252.
        const float dx = spread * 30.0f * Random01() * sx, dy = spread * 35.0f * Random01() * sy;
        const float ox = s->point.x, oy = s->point.y + (burst ? -160.0f : 80.0f), oz = s->point.z + 100.0f;
        const int32_t life = 5 + int32_t(Rand_Next() % 9);
        MgActor* p = MgParticle_Spawn(burst ? s->burst_pool : s->trickle_pool, 0, ox + dx, oy + dy, oz,
                                      Random01() * 0.8f * 4.5f, life);
        // A failed spawn drops that particle, and the loop still tries the rest.
        if (p == nullptr) {
            continue;
        }
        // Dividing by the spread cancels it, leaving an outward speed of up to 4 * 2.8 = 11.2 on
        // each axis in proportion to the offset. Trickle particles get no velocity.
        p->velocity[0] = burst ? dx / 30.0f * 4.0f / spread : 0.0f;
        p->velocity[1] = burst ? dy / 35.0f * 4.0f / spread : 0.0f;
        p->velocity[2] = 0.0f;
        auto* colour = static_cast<MgParticle*>(p->data)->environment;
        colour[0] = colour[1] = colour[2] = 255;
        // Gives an alpha from 80 to 255; the remainder is at most 175, so the byte cannot wrap.
        colour[3] = uint8_t(80 + Rand_Next() % 176);
    }
}

// Works in two stages: the sparkle grows to its limit, then fades by 20 a step. From 255 it takes
// twelve steps to reach 15, and the step after that ends the effect and detaches the model.
void StepSparkle(RoundClearScene* s) {
    if (!s->sparkle_active) {
        return;
    }
    if (s->sparkle_growth < gClearSparkleLimit) {
        s->sparkle_growth = std::min(s->sparkle_growth + 0.0085f, gClearSparkleLimit);
    } else if (s->sparkle_alpha > 24) {
        s->sparkle_alpha -= 20;
    } else {
        s->sparkle_active = false;
        if (s->sparkle != nullptr) Obj3D_Detach(s->sparkle);
    }
    if (s->sparkle != nullptr) {
        s->sparkle->fade = uint8_t(std::max(s->sparkle_alpha, 0));
        s->sparkle->scale = {1.0f + s->sparkle_growth, 1.0f + s->sparkle_growth, 1.0f + s->sparkle_growth};
    }
    if (s->creature != nullptr) {
        // The tint's low byte follows the sparkle's alpha but cuts to 0 below 60, so it goes from
        // 75 straight to 0 when the alpha reaches 55.
        const int32_t a = s->sparkle_alpha > 59 ? s->sparkle_alpha : 0;
        s->creature->tint = 0xEEFFFF00u | uint32_t(a & 0xFF);
    }
}

}  // namespace

void ClearScene_SetInput(uint16_t pressed, uint16_t held, float stick_x, float stick_y) {
    g_pressed = pressed;
    g_held = held;
    g_stick_x = stick_x;
    g_stick_y = stick_y;
}

void ClearScene_Begin(RoundClearScene* s, int32_t video_rate, const int16_t* round) {
    // Any rate other than 60 is treated as 50 Hz.
    const bool pal = video_rate != 60;
    s->frame_scale = pal ? 1.2f : 1.0f;
    s->rate = pal ? 25 : 30;
    // The scale and rate are also published as globals, which must agree with the scene's own
    // copies.
    gClearFrameScale = s->frame_scale;
    gClearRate = s->rate;
    s->second_round = round != nullptr && *round != 0;
    s->species = s->second_round ? kClearSpeciesSecondRound : kClearSpeciesFirstRound;
}

// Loads fields from fixed big-endian offsets in the initial image. Models, fader, pools, round and
// frame rate are left alone, so values set by ClearScene_Begin survive. State 1 overwrites several
// of these fields afterwards, so this call has to come first there.
void ClearScene_ResetState(RoundClearScene* s) {
    const uint8_t* p = gClearInitialState;
    s->state = SceneBe32(p);
    s->next_state = SceneBe32(p + 4);
    s->frame = SceneBe32(p + 12);
    s->frame_source = SceneBe32(p + 16) != 0;
    s->paused = SceneBe32(p + 28) != 0;
    // The line is clamped to the light page's range and the number masked to 0 or 1, matching the
    // two entries in lights.
    s->tuning.light_line = std::clamp(SceneBe32(p + 32), 0, kLightPageNoLine);
    s->tuning.light_number = SceneBe32(p + 36) & 1;
    s->creature_step = SceneBe32(p + 40);
    s->particle_mode = SceneBe32(p + 48);
    s->counter = SceneBe32(p + 52);
    s->sprite_alpha = SceneBe32(p + 60);
    s->sub_step = SceneBe32(p + 72);
    s->point = {BeFloat(p + 76), BeFloat(p + 80), BeFloat(p + 84)};
    s->orbit_radius[0] = SceneBe32(p + 92);
    s->orbit_radius[1] = SceneBe32(p + 96);
    s->orbit_target = {BeFloat(p + 100), BeFloat(p + 104), BeFloat(p + 108)};
    s->tuning.near_plane = BeFloat(p + 112);
    s->tuning.far_plane = BeFloat(p + 116);
    ReadLight(&s->tuning.lights[0], p + 120);
    ReadLight(&s->tuning.lights[1], p + 140);
    std::memcpy(s->tuning.ambient, p + 160, 3);
    s->counter_on = false;
}

void ClearScene_StepIntro(RoundClearScene* s) {
    ClearSpriteIntro& in = s->intro;
    const float mx = gClearMeetingPoint[0], my = gClearMeetingPoint[1];
    switch (in.phase) {
        case 0: {
            // The step starts negative, so the sprites first back away: counts 0 to 4 give -0.5,
            // -0.3, -0.1, 0.1 and 0.3, then count 5 jumps to 1.5 and the speed keeps rising.
            const float d = float(in.count) / 5.0f + (in.count > 4 ? 0.5f : -0.5f);
            for (int32_t i = 0; i < 4; i++) {
                in.x[i] = in.x[i] < mx ? std::min(in.x[i] + d, mx) : std::max(in.x[i] - d, mx);
                // Sprites 0 to 2 approach with rising y and sprite 3 with falling y. A start on
                // the wrong side of the meeting point would snap to it on the first clamp.
                in.y[i] = i < 3 ? std::min(in.y[i] + d, my) : std::max(in.y[i] - d, my);
            }
            // Exact float comparison works because the clamps assign the meeting point itself.
            // Sprite 0 alone decides; the others stop wherever they are.
            if (in.x[0] == mx && in.y[0] == my) {
                in.phase = 1;
                s->clearing = true;
                in.since_arrival = 0;
            }
            break;
        }
        case 1:
            if (++in.since_arrival == 3) {
                s->sprite_alpha = 255;
                Sound_SendStageEvent(12, 0);
                in.phase = 2;
                in.flash_alpha = 0;
            }
            break;
        case 2:
            // The flash takes 6 steps to rise and 11 to fall, and the picture then needs 26 steps
            // to fade from 255 to 0 before phase 5 lets state 2 move on.
            in.flash_alpha = std::min(in.flash_alpha + 50, 255);
            if (in.flash_alpha == 255) in.phase = 3;
            break;
        case 3:
            in.flash_alpha = std::max(in.flash_alpha - 25, 0);
            if (in.flash_alpha == 0) in.phase = 4;
            break;
        case 4:
            s->sprite_alpha = std::max(s->sprite_alpha - 10, 0);
            if (s->sprite_alpha == 0) in.phase = 5;
            break;
        default: break;
    }
    in.count++;
}

void ClearScene_StartCaption(RoundClearScene* s, int32_t position) {
    ClearCaption& c = s->caption;
    if (c.position < 0 || c.box == 0) {
        // A new box: from the template at the position's height, opening from its centre.
        c.x = gClearCaptionBox[0];
        c.width = gClearCaptionBox[2];
        c.height = gClearCaptionBox[3];
        c.template_fade = gClearCaptionBox[4];
        c.half_width = 16;
        c.box = 1;
        c.shown = position;
        c.text_alpha = 0;
        c.prompt_alpha = 0;
        c.fade = c.template_fade == 2 ? 2 : 3;
        c.wait = 0;
        c.frames = 0;
    } else {
        c.fade = 1;  // the previous text fades out first
    }
    c.position = position;
    // The height changes at once, while shown keeps the old position until the old text has faded
    // out.
    c.y = gClearCaptionPositions[std::clamp(position, 0, 2)];
}

void ClearScene_StepCaption(RoundClearScene* s) {
    ClearCaption& c = s->caption;
    if (c.position < 0) {
        return;
    }
    c.frames++;
    switch (c.box) {
        case 1:
            c.half_width = std::min(c.half_width + 8, c.width / 2);
            if (c.half_width == c.width / 2) c.box = 2;
            break;
        case 3:
            c.half_width -= 16;
            if (c.half_width < 12) {
                // Position -1 makes later steps return early and makes ClearScene_StartCaption
                // build a new box.
                c.box = 0;
                c.position = -1;
            }
            return;
        default: break;
    }
    const bool open = c.box == 2;
    switch (c.fade) {
        case 1:
            c.prompt_alpha = std::max(c.prompt_alpha - 15, 0);
            c.text_alpha = std::max(c.text_alpha - (open ? 35 : 15), 0);
            // Falling by 15 from 255, the prompt reaches 15 after 16 steps. The text, losing 35 a
            // step in an open box, is gone by then, so the swap to the new text is not seen.
            if (c.prompt_alpha <= 15) {
                c.prompt_alpha = 0;
                c.text_alpha = 0;
                c.shown = c.position;
                c.fade = c.template_fade == 2 ? 2 : 3;
                c.wait = 0;
            }
            break;
        case 2:
            if (++c.wait >= s->rate) c.fade = 3;
            break;
        case 3:
            // Text waits for the box to be fully open. From 0 it passes 220 on the twelfth step,
            // at 240, and the prompt starts in that same step, reaching 255 after 26 steps of its
            // own.
            if (open) c.text_alpha = std::min(c.text_alpha + 20, 255);
            if (c.text_alpha > 220) {
                c.prompt_alpha = std::min(c.prompt_alpha + 10, 255);
                if (c.prompt_alpha == 255) c.fade = 0;
            }
            break;
        default: break;
    }
}

const char* ClearScene_CaptionText(const RoundClearScene* s, int32_t position, char* buffer, int32_t length) {
    if (position < 0 || position > 2) {
        return nullptr;
    }
    int32_t entry = gClearCaptionEntries[position];
    if (entry == 4) {
        // The name must be in string variable 31 before the message is formatted below. Species
        // numbers start at 1 and the name entries at 0, so species 83 reads entry 82.
        Msg_SetStringVar(31, Msg_Get(kSpeciesNameFile, s->species - 1));
        // In the second round positions 0 and 1 can switch to table entries 3 and 4. Position 2
        // has no alternative and keeps its entry.
        if (s->second_round && position + 3 < 5) {
            entry = gClearCaptionEntries[position + 3];
        }
    }
    return Msg_FormatInto(buffer, length, kCaptionFile, entry);
}

void ClearScene_UpdateEffects(RoundClearScene* s) {
    // While paused, the light page takes the input and particles, sparkle and captions stand
    // still. The state's own work in ClearScene_Step has already run by then.
    if (s->paused) {
        Tuning_EditLightPage(&s->tuning, g_pressed, g_held, g_stick_x, g_stick_y);
        return;
    }
    if (s->creature != nullptr) {
        s->point = s->creature->position;
        Vec3f at;
        // The model's position is the fallback when the attach point cannot be found.
        if (SceneModels_AttachPoint(s->creature, 100, &at)) {
            s->point = at;
        }
    }
    if (s->second_round && s->particle_mode != 0) {
        const Vec3f goal = {gClearFollowGoal[0], gClearFollowGoal[1], gClearFollowGoal[2]};
        const float dx = goal.x - s->follow.x, dy = goal.y - s->follow.y, dz = goal.z - s->follow.z;
        // Each step covers a tenth of the remaining distance, so 100 units become 90, then 81. It
        // stops within 10 units instead of creeping toward the goal forever.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > 10.0f) {
            s->follow = {s->follow.x + dx * 0.1f, s->follow.y + dy * 0.1f, s->follow.z + dz * 0.1f};
        }
    }
    SpawnParticles(s);
    StepSparkle(s);
    ClearScene_StepCaption(s);
}

int32_t ClearScene_Step(RoundClearScene* s, int32_t state) {
    s->state = state;
    // The frame is refreshed before the switch so that the timeline tests the model's current
    // frame.
    if (s->frame_source && s->opening != nullptr) {
        s->frame = SceneModels().frame(s->opening);
    }
    switch (state) {
        case 0:
            if (Screen_GetFadeState() == 0) s->state = s->next_state;
            break;
        case 1: {
            ClearSpriteIntro& in = s->intro;
            in = {};
            for (int32_t i = 0; i < 4; i++) {
                in.x[i] = gClearSpriteTable[i];
                in.y[i] = gClearSpriteTable[4 + i];
                in.mirror_x[i] = gClearSpriteTable[8 + i];
                in.mirror_y[i] = gClearSpriteTable[12 + i];
            }
            ClearScene_ResetState(s);
            s->caption = {};
            s->caption.position = -1;
            s->clearing = false;
            s->counter = 0;
            s->frame = 0;
            s->orbit_angles[0] = 0x4000;
            s->orbit_angles[1] = 0;
            s->orbit_radius[0] = 200;
            s->orbit_radius[1] = 400;
            // Keeps the z just loaded by ClearScene_ResetState and replaces x and y.
            s->orbit_target = {0.0f, 10.0f, s->orbit_target.z};
            Music_Start(89);
            s->state = 2;
            break;
        }
        case 2:
            ClearScene_StepIntro(s);
            if (s->intro.phase == 5) StartFade(s, 10, 3);
            break;
        case 3:
            s->caption = {};
            s->caption.position = -1;
            s->frame_source = true;
            s->frame = 0;
            SceneModels().start_animation(s->opening, 0, 0);
            if (s->opening != nullptr) s->opening->anim.position = 0;
            s->state = 4;
            break;
        case 4:
            ModelTimeline(s);
            break;
        case 5:
            s->state = 6;
            break;
        case 6:
            // The counter restarted at timeline frame 150 and rises by one a step, so equality
            // starts the music once, at 120 for a rate of 30 or 100 for 25.
            if (s->counter == 4 * s->rate) Music_Start(87);
            CreatureStep(s);
            CaptionInput(s);
            break;
        case 7:
            if (s->next_state == kClearStateEnd) {
                // With the counter cleared on leaving the captions, this fires on the sixteenth
                // step of the closing fade.
                if (s->counter == 15) Sound_FadeOutAll(2);
                s->counter++;
            }
            if (Screen_GetFadeState() == 1) {
                s->state = s->next_state;
                if (s->state != kClearStateEnd) Screen_FadeIn(20);
            }
            break;
        default: break;
    }
    // State 7 does its own counting, so counting here as well would bring the sound fade forward.
    if (s->counter_on && s->state != 7) {
        s->counter++;
    }
    ClearScene_UpdateEffects(s);
    if (s->fader != nullptr) MgFade_Update(s->fader);
    return s->state;
}

void ClearScene_RecordClear(bool second_round) {
    uint8_t record[24];
    // The record is read, changed in one byte and stored back, which preserves its other fields.
    // The options below are handled the same way.
    Settings_GetPlayerRecord(record, second_round ? 1 : 0);
    record[13] = 1;
    Settings_SetPlayerRecord(record, second_round ? 1 : 0);
    if (!second_round) {
        uint8_t options[16];
        Settings_GetOptions(options);
        options[2] |= 1;
        Settings_SetOptions(options);
    }
    // The checksum has to be updated after both edits and before the banks are written, or the
    // saved block would not match its contents.
    Save_UpdateBlockChecksum(20, 0);
    Save_WriteAllBanks();
}
