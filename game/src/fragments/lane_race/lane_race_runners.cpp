// The lane race's runners: the per-frame update (input, boost, motion, slides, hops, dizziness,
// recovery, the finish run), the collision check by object kind, progress, the finish and the
// places it gives, ranks, and the play step.
//
// The update covers the forward and sideways steps and the rank pull; collisions are checked by
// kind in and out of a boost; the finish gives shared places. The dizzy sparkle makes its draws
// only.
#include <cmath>
#include <cstdlib>

#include "fragments/lane_race/lane_race.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// The animations' lengths in frames (the runners' models give none until they exist): 0 standing,
// 1 running, 2 tripping, 3 falling, 4 and 5 the losers' poses, 6 the winner's jumps, 7 the boost
// start, 8 the run over the line.
constexpr float kAnimLength[9] = {30, 40, 30, 45, 30, 30, 40, 12, 20};

LaneRaceState& S() {
    return gLaneRaceState;
}

// Cuts off the fraction, so tests for an exact frame work only when the animation's speed lands on
// it. At speed 2 the frames are 0, 2, 4 and an odd number is never met.
int32_t Frame(const LaneRaceObject& o) {
    return int32_t(o.frame);
}

bool Frozen() {
    return gLaneRaceFreeze[0] != 0;
}

// A strength of 0 marks a lane steered by its pad; any other value hands it to the computer.
bool Cpu(int32_t slot) {
    return gLaneRaceStrength[slot] != 0;
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The size table holds pairs, width first and then depth. The results are used as distances from
// the centre to the edge, and kind must already be known to be 0 to 11.
float HalfWidth(int32_t kind) {
    return gLaneRaceSizes[2 * kind] * gLaneRace.unit;
}
float HalfDepth(int32_t kind) {
    return gLaneRaceSizes[2 * kind + 1] * gLaneRace.unit;
}

// A kind of -1 makes the collision loop pass over the entry. The object's model is separate and
// isn't touched here.
void Clear(LaneRaceEntry& e) {
    e.pending_kind = -1;
    e.kind = -1;
}

// Limits the value before narrowing it, since a bare cast would wrap: 130 would become -126 and
// turn the runner the other way.
int8_t Byte(float v) {
    const int32_t i = int32_t(v);
    return int8_t(i < -128 ? -128 : (i > 127 ? 127 : i));
}

// Moves every object of the lane by dz and removes those behind -600.
void MoveObjects(int32_t slot, float dz) {
    // A negative dz brings the course toward the runner, which is how running forward looks while
    // the runner's own depth stays put.
    for (int32_t i = 0; i < 60; i++) {
        gLaneRaceCourseObjects[slot][i].z += dz;
    }
}

void RemoveBehind(int32_t slot) {
    for (int32_t i = 0; i < 60; i++) {
        LaneRaceObject& o = gLaneRaceCourseObjects[slot][i];
        // Removed objects are parked far ahead at 3000. They still move with the lane, so one that
        // isn't reused drifts back past -600 and is parked again.
        if (o.z < -600.0f) {
            o.model = -1;
            Clear(gLaneRaceCourse[slot][i]);
            o.y = 90.0f;
            o.z = 3000.0f;
        }
    }
}

void LaneRace_PlayRunSounds(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    if (r.state != 0 && r.state != 1) {
        return;
    }
    const SoundRequest sound = r.state == 0 ? kSoundRequestLaneRaceStep : kSoundRequestLaneRaceStaggerStep;
    const int32_t f = Frame(gLaneRaceRunnerObjects[slot]);
    // The running animation gives two footfalls, at frames 14 and 32. Its speed is the effort, so
    // those frames can be stepped over (at 5 it goes 10, 15); hence the >= tests, with flags that
    // allow one sound per stride and are cleared again below frame 10.
    if (f < 10) {
        r.step_flag[0] = r.step_flag[1] = 0;
    }
    if (f >= 14 && r.step_flag[0] == 0) {
        r.step_flag[0] = 1;
        Sound_PlayForSide(sound, slot);
    }
    if (f >= 32 && r.step_flag[1] == 0) {
        r.step_flag[1] = 1;
        Sound_PlayForSide(sound, slot);
    }
}

void LaneRace_SpawnDizzySparkle(int32_t) {
    // The sparkle's flipbook has no anchor object until the runners' models exist; its draws are
    // kept so that the shared sequence stays the game's.
    Rand_Next();
    Rand_Next();
    Rand_Next();
}

// The animation a state applies on refresh (-1 none).
void ApplyStateAnimation(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    // Restarts only when the animation differs, but always takes the new speed. Controls asks for
    // a refresh on every step without a boost, and a plain restart would hold the runner at frame
    // 0.
    const auto start = [&o](int32_t anim, float speed) {
        if (o.anim != anim) {
            LaneRace_StartAnimation(o, anim, speed);
        }
        o.speed = speed;
    };
    // States 6, 10, 11 and 12 keep whatever animation was set with them. State 5 only clears its
    // counter, and state 0 also restores the shadow that hops and dizziness shrink.
    switch (r.state) {
        case 0:
            gLaneRaceShadows[slot].sx = gLaneRaceShadows[slot].sz = 1.5f;
            start(1, float(r.effort));
            break;
        case 1: start(1, float(r.effort)); break;
        case 2: start(3, 2.0f); break;
        case 3:
        case 4: start(2, 2.0f); break;
        case 5: gLaneRace.dizzy[slot] = 0; break;
        case 7:
            start(4, 1.0f);
            o.tex_frame = 0;
            break;
        case 8:
            start(5, 1.0f);
            o.tex_frame = 1;
            break;
        case 9: start(6, 1.0f); break;
        default: break;
    }
}

// Picks what follows when an animation runs out. After a trip or fall it doesn't return to state 0
// itself but sets `recover`, and the end of LaneRace_UpdateRunner finishes the job, with a spin
// first if a boost is on. The loser's pose 7 leads into 8, and the run over the line into
// LaneRace_EndFinishRun.
void AnimationEnded(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    switch (r.state) {
        case 0: LaneRace_StartAnimation(o, 0, 1.0f); break;
        case 1:
            if (r.boost > 0) {
                r.recover = 1;
            }
            r.state = 0;
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            LaneRace_StartAnimation(o, 0, 1.0f);
            r.recover = 1;
            break;
        case 6: LaneRace_StartAnimation(o, 0, 1.0f); break;
        case 7:
            r.state = 8;
            r.anim_refresh = 1;
            break;
        case 10:
            r.state = 0;
            r.anim_refresh = 1;
            break;
        case 12: LaneRace_EndFinishRun(slot); break;
        default: break;
    }
}

void StartBoost(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& effect = gLaneRaceEffects[slot];
    // The boost lasts for a stretch of progress, not a time. A row spacing of 18 would give 5.6
    // points beyond the present progress.
    r.boost_end = gLaneRaceRowSpacing[0] * 5.6f / 18.0f + r.progress;
    r.boost_timer = 1;
    r.boost = 1;
    // Below speed mode 2 the bonuses add up; from mode 2 on, the speed bonus grows by 0.2 to at
    // most 0.4, so 0.3 becomes 0.4 and not 0.5.
    if (gLaneRaceSpeedMode[0] < 2) {
        r.speed_bonus += gLaneRaceBoostSpeed[0];
        r.side_bonus += gLaneRaceBoostSideSpeed[0];
    } else {
        r.speed_bonus = std::fmin(r.speed_bonus + 0.2f, 0.4f);
    }
    effect.model = 188;
    effect.sz *= 1.5f;
    r.effect_mode = 1;
    r.boost_items = 0;
    r.boost_pending = 0;
    effect.alpha = 255;
}

// Mode -1 fades the effect out and hides its model. Mode 1 fades the flash of a new boost down to
// a steady 70: 255 drops to 245, is cut to 200 below, and then takes 13 more steps of 10.
void StepEffect(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& e = gLaneRaceEffects[slot];
    if (r.effect_mode == -1) {
        e.alpha -= 10;
        if (e.alpha <= 20) {
            e.alpha = 0;
            r.effect_mode = 0;
            e.model = -1;
        }
    } else if (r.effect_mode == 1) {
        e.alpha -= 10;
        if (e.alpha <= 70) {
            e.alpha = 70;
            e.sz = 0.55f;
            r.effect_mode = 0;
        }
    }
    if (e.alpha > 200) {
        e.alpha = 200;
    }
    if (e.alpha <= 4) {
        e.alpha = 0;
    }
}

// The pull of the ranks toward their target depths.
void RankPull(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    float& z = gLaneRaceRunnerObjects[slot].z;
    const float step = gLaneRaceRankStep[0];
    // Near the line this takes precedence over the rank targets, and draws back at double pace a
    // runner already deeper than the finish.
    if (r.progress > 90.0f && z > float(gLaneRaceFinishDepth[0])) {
        z -= 2.0f * step;
        return;
    }
    const int32_t rank = r.rank < 1 ? 1 : (r.rank > 4 ? 4 : r.rank);
    const float target = float(gLaneRaceRankTargets[rank - 1]);
    // The last rank is never moved to a greater depth and the first never to a smaller one. The
    // end of the boost shifts a little against each move. Depth goes by whole steps, so it settles
    // near the target rather than exactly on it.
    if (rank != 4 && z < target) {
        z += step;
        r.boost_end -= 0.019f;
    } else if (rank != 1 && z > target) {
        z -= step;
        r.boost_end += 0.019f;
    }
}

// Turns the input into one step for a runner that is free to move. Negative f is forward. The
// order matters: boost and bonuses settle the speed, the collision check then judges the planned
// step, and only a clear answer moves anything.
void Controls(int32_t slot, float x, float y) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    const bool cpu = Cpu(slot);
    const bool autoscroll = gLaneRaceAutoScroll[0] != 0;
    const float fs = gLaneRaceForwardSpeed[0];
    float f;
    bool pushed = false;
    if (autoscroll) {
        const float yy = gLaneRaceSpeedMode[0] == 1 ? y : 0.0f;
        pushed = yy > 20.0f;
        // The course moves by itself at -30, and the stick only adjusts it: y = 60 gives -10 and y
        // = -60 gives -50.
        f = cpu ? -30.0f : yy / 3.0f - 30.0f;
        if (r.spinning != 0) {
            f = 0.0f;
        }
    } else {
        f = y;
    }
    // The steer value comes from LaneRace_CpuUpdate, which must therefore have run earlier in the
    // same update.
    if (cpu) {
        x = float(gLaneRaceCpu[slot].steer);
    }
    if (r.boost == 0) {
        if (gLaneRaceSpeedMode[0] < 2) {
            r.side_bonus = 0.0f;
        }
        if (r.state == 0 && r.boost_pending == 1) {
            StartBoost(slot);
        }
    } else {
        r.boost++;
    }
    if (!autoscroll) {
        x = Clamp(x, -60.0f, 60.0f);
        if (cpu) {
            // The computer gives up forward pace for steering: x = 0 keeps -60 and x = 60 leaves
            // -45, before both are scaled by 0.75.
            f = std::fabs(x) * 15.0f / 60.0f - 60.0f;
        }
        if (f < -60.0f) {
            f = -60.0f;
        }
        x *= 0.75f;
        f *= 0.75f;
    }
    if (r.boost > 0) {
        // Passing the end point leaves a small negative bonus, which sends the code below into its
        // run-out branch for this step.
        if (r.progress > r.boost_end) {
            r.effect_mode = -1;
            r.side_bonus = 0.0f;
            r.speed_bonus = -0.01f;
        }
        if (o.ended != 0) {
            // If the animation ends before the end point is reached, the counter goes back to 1,
            // and the test for 1 further down starts the boost animation again.
            r.boost = r.progress > r.boost_end ? 0 : 1;
        }
    }
    float v;
    if (r.speed_bonus >= 0.0f) {
        v = fs + r.speed_bonus;
    } else {
        if (o.ended != 0) {
            r.state = 0;
            r.anim_refresh = 1;
        }
        r.speed_bonus += 0.01f;
        if (r.speed_bonus + fs <= 0.01f) {
            r.speed_bonus = 0.0f;
        }
        v = fs + r.speed_bonus;
        // With a positive forward speed this asks whether f already reaches -35. If not, f is set
        // to -35, so a runner coming out of a boost keeps moving without any input.
        if (f * fs <= -35.0f * v) {
            r.speed_bonus = 0.0f;
            v = fs;
        } else {
            f = -35.0f;
        }
    }
    // A boost ignores the forward input, except that the brake setting lets a pull back slow it: f
    // = 45 gives 45 / 1.5 - 45 = -15 in place of -45.
    if (r.boost > 0) {
        o.rot_y = 0;
        if (autoscroll) {
            f = -60.0f;
        } else if (f > 5.0f && gLaneRaceRollingBrake[0] != 0) {
            f = f / 1.5f - 45.0f;
        } else {
            f = -45.0f;
        }
    }
    // Adds a kick on the first two steps of a boost: -45 becomes -60, then -75.
    if (r.boost_timer == 1 || r.boost_timer == 2) {
        f -= 15.0f * float(r.boost_timer);
    }
    float forward = f < -5.0f ? f : 0.0f;
    float side = std::fabs(x) > 5.0f ? x : 0.0f;
    // State 6 is left over from the previous step's collision. It has to be read here, because
    // LaneRace_CheckCollisions sets the state back to 0.
    if (r.state == 6) {
        if (r.blocked_side == 1) {
            side = 0.0f;
        } else {
            forward = 0.0f;
        }
    }
    const float side_speed = gLaneRaceSideSpeed[0] + r.side_bonus;
    if (LaneRace_CheckCollisions(slot, side_speed * side, v * forward) == 1) {
        if (f < -5.0f && r.state != 1 && r.state != 6 && r.progress > 15.0f && r.progress < 98.0f) {
            RankPull(slot);
        }
        if (r.boost == 1) {
            r.state = 10;
            LaneRace_StartAnimation(o, 7, r.speed_bonus + 1.0f);
        }
        // In state 1 the factor is set to 0.3 and the branch below adds 0.1 at once, so the runner
        // moves at 0.4. Slowed during a boost it stays at 0.3. Back in state 0 without a boost it
        // jumps to 1; otherwise it climbs by 0.1 per step.
        if (r.state == 1 && r.boost == 0) {
            r.speed_factor = 0.3f;
        }
        if (r.slowed == 1) {
            r.speed_factor = 0.3f;
        } else if (r.speed_factor < 1.0f) {
            if (r.state == 0 && r.boost == 0) {
                r.speed_factor = 1.0f;
            }
            r.speed_factor = std::fmin(r.speed_factor + 0.1f, 1.0f);
        }
        if (forward != 0.0f) {
            // d is negative when running forward. Until the last stretch it adds to the scroll;
            // from there on the floor stands still and the runner's own depth grows instead.
            // Progress is worked out after both, and the finish test comes last because it reads
            // the new scroll and depth.
            const float d = (fs + r.speed_bonus) * forward * r.speed_factor;
            if (r.lap > gLaneRaceFinishLap[0] && r.scroll > gLaneRaceFinishScroll[0]) {
                o.z -= d;
            } else {
                r.scroll -= gLaneRaceScrollFactor[0] * d;
            }
            MoveObjects(slot, d);
            LaneRace_UpdateProgress(slot);
            RemoveBehind(slot);
            LaneRace_TestFinish(slot);
        }
        if (side != 0.0f) {
            // Model 206 may go 5 units further to either side than the others.
            const float e = r.model_file == 206 ? -5.0f : 0.0f;
            const float margin = gLaneRaceLaneMargin[0];
            o.x = Clamp(o.x + side_speed * side * r.speed_factor, gLaneRace.lane_border[slot] + margin + e,
                        gLaneRace.lane_border[slot + 1] - margin - 4.0f - e);
        }
    }
    if (r.boost == 0) {
        r.anim_refresh = 1;
    }
    // Effort sets the speed of the running animation: a forward step of -45 gives 5. In
    // auto-scroll -30 becomes -4, which gives 0 and is raised to 1.
    const float term = autoscroll ? 2.0f * forward / 15.0f : forward;
    r.effort = int32_t(std::fmax(std::fabs(term), std::fabs(side)) / 9.0f);
    if (autoscroll && pushed) {
        r.effort = 5;
    }
    if (r.effort < 1) {
        r.effort = 1;
    }
    if (r.state == 10 && !autoscroll) {
        r.effort = 1;
    }
    if (r.boost == 0) {
        if (forward >= -5.0f && std::fabs(x) <= 5.0f) {
            o.rot_y = int16_t(0x4000 + Math_Atan2(1.0f, -45.0f));
        } else if (r.model_file == 109) {
            // The other models use x halved and cut to whole numbers, which softens the turn. When
            // sideways input dominates, x / 2 is set against |x|, so the turn stops at about 27
            // degrees.
            o.rot_y = int16_t(0x4000 + Math_Atan2(x, forward));
        } else if (std::fabs(x) > std::fabs(forward) + 5.0f) {
            o.rot_y = int16_t(0x4000 + Math_Atan2(float(Byte(x / 2.0f)), float(Byte(-std::fabs(x)))));
        } else {
            o.rot_y = int16_t(0x4000 + Math_Atan2(float(Byte(x / 2.0f)), float(Byte(forward))));
        }
    }
    LaneRace_PlayRunSounds(slot);
}

void Slides(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    // A spinning runner doesn't slide, since the recovery sets its facing on every update.
    if (r.spinning != 0 || (r.state < 2 || r.state > 4)) {
        return;
    }
    const int32_t f = Frame(o);
    float u = 0.0f, w = 0.0f;
    if (r.state == 2) {
        // These exact frames rely on the falling animation's speed of 2, which makes it pass
        // through 2 and 40. Frame 40 returns the runner to state 0 before the animation's end at
        // 45.
        if (f == 2) {
            Sound_PlayForSide(kSoundRequestLaneRaceSlide, slot);
        }
        u = f < 3 ? -180.0f : (f < 13 ? -18.0f : 0.0f);
        if (f == 40) {
            r.state = 0;
            r.anim_refresh = 1;
        }
        o.rot_y = 0;
    } else {
        if (f == 2 || f == 3) {
            Sound_PlayForSide(kSoundRequestLaneRaceSlide, slot);
        }
        u = f < 5 ? -75.0f : (f < 24 ? -7.0f : 0.0f);
        // The sideways share follows the way the runner faces, so a trip while turning carries it
        // toward that side.
        w = u * Math_Sin(uint16_t(o.rot_y));
    }
    if (u != 0.0f || w != 0.0f) {
        const float speed = gLaneRaceForwardSpeed[0] + r.speed_bonus;
        // The slide moves course and floor together so that they stay aligned, but leaves progress
        // alone; the next clear forward step in Controls brings that up to date.
        MoveObjects(slot, u * speed * r.speed_factor);
        r.scroll += speed * -u * gLaneRaceScrollFactor[0] * r.speed_factor;
        const float margin = gLaneRaceLaneMargin[0];
        o.x = Clamp(o.x - (gLaneRaceSideSpeed[0] + r.side_bonus) * w, gLaneRace.lane_border[slot] + margin,
                    gLaneRace.lane_border[slot + 1] - margin - 10.0f);
    }
}

}  // namespace

void LaneRace_StartAnimation(LaneRaceObject& o, int32_t anim, float speed) {
    o.anim = anim;
    o.frame = 0.0f;
    o.speed = speed;
    // Clearing `ended` keeps the new animation from being taken for a finished one later in the
    // same update.
    o.ended = 0;
}

// `ended` holds for one tick only and must be read before the next. The animation starts over at
// 0, dropping any overshoot, and a number outside the length table leaves the frame as it is.
void LaneRace_TickAnimation(LaneRaceObject& o) {
    o.ended = 0;
    if (o.anim < 0 || o.anim > 8) {
        return;
    }
    o.frame += o.speed;
    if (o.frame >= kAnimLength[o.anim]) {
        o.frame = 0.0f;
        o.ended = 1;
    }
}

void LaneRace_RefreshAnimation(int32_t slot) {
    ApplyStateAnimation(slot);
}

void LaneRace_ResetRunner(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    const int32_t display = r.display_number, model = r.model_file;
    const int32_t divisor = r.run_in_divisor, distance = r.run_in_distance;
    // Wipes everything but the four saved settings. With lap 1 and scroll 2 the first progress
    // comes out as 2 + 32 - 1 - 33 = 0.
    r = {};
    r.display_number = display;
    r.model_file = model;
    r.run_in_divisor = divisor;
    r.run_in_distance = distance;
    r.lap = 1;
    r.scroll = 2.0f;
    r.rank = slot + 1;
    r.winner = -1;
    r.speed_factor = 1.0f;
    r.effort = gLaneRaceEffortWord[0];
}

// Looks for the first course entry that the planned step would touch. 1 means the step may be made
// and -1 that it may not; the effect on the runner is passed on through its state. A hopping
// runner clears everything, so the check ends before the state is reset.
int32_t LaneRace_CheckCollisions(int32_t slot, float a, float b) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    if (r.hop >= 1) {
        return 1;
    }
    if (r.state != 10) {
        r.state = 0;
    }
    r.slowed = 0;
    // Tests a point two steps ahead of the runner, not its present place, so contact is noticed
    // before the figures overlap.
    const float tx = o.x + 2.0f * a, tz = o.z - 2.0f * b;
    for (int32_t i = 0; i < 60; i++) {
        LaneRaceEntry& e = gLaneRaceCourse[slot][i];
        const LaneRaceObject& c = gLaneRaceCourseObjects[slot][i];
        if (e.kind < 0 || e.kind > 11 || c.z > o.z + 8.0f * gLaneRaceRowSpacing[0]) {
            continue;
        }
        const float hd = HalfDepth(e.kind), hw = HalfWidth(e.kind);
        if (!(tz > c.z - hd && tz < c.z + hd && tx > c.x - hw && tx < c.x + hw)) {
            continue;
        }
        int32_t kind = e.kind;
        // The counter decides what a trap does: 7 to 12 acts as kind 3 and makes the runner hop,
        // 13 to 26 acts as kind 1 and trips it, and outside that range it can be crossed.
        if (kind == 11) {
            if (c.value < 7 || c.value > 26) {
                continue;
            }
            kind = c.value >= 13 ? 1 : 3;
        }
        if (r.boost > 0) {
            if (kind == 1 || kind == 2) {
                r.state = 4;
                r.boost = 0;
                r.effect_mode = -1;
                r.side_bonus = r.speed_bonus = 0.0f;
            } else if (kind == 10) {
                LaneRaceObject& effect = gLaneRaceEffects[slot];
                r.boost_end = gLaneRaceRowSpacing[0] * 5.6f / 18.0f + r.progress;
                effect.alpha = 255;
                r.effect_mode = 1;
                r.boost_timer = 1;
                effect.sz *= 1.5f;
                const float fs = gLaneRaceForwardSpeed[0];
                // Keeps repeated boosts from piling up. If the forward speed were 0.5, the bonus
                // 0.2 and the boost 0.2, the sum would reach 0.9, and the bonus would fall back to
                // 0.3.
                if (r.speed_bonus + fs < 0.75f) {
                    r.boost_items++;
                    r.speed_bonus += gLaneRaceBoostSpeed[0];
                }
                if (fs + r.speed_bonus > 0.75f) {
                    r.speed_bonus = 0.3f;
                } else {
                    r.side_bonus += gLaneRaceBoostSideSpeed[0];
                }
            } else if (kind >= 3 && kind <= 5) {
                Sound_PlayForSide(kSoundRequestLaneRaceHop, slot);
                r.hop = 1;
            }
            // Uses the entry's own kind, so a trap is removed too when hit in a boost. Kind 0
            // stays in place and goes on slowing the runner.
            if (e.kind == 0) {
                r.slowed = 1;
            } else {
                Clear(e);
            }
            o.y = 80.0f;
            return 1;
        }
        if (kind == 0 && r.state != 10) {
            r.state = 1;
            return 1;
        }
        switch (kind) {
            case 1: r.state = 3; break;
            case 2: r.state = 4; break;
            case 3:
            case 4:
            case 5:
                // The same kinds that make a runner fall when met on the course only throw it into
                // a hop when they stand for a trap.
                if (e.kind == 11) {
                    Sound_PlayForSide(kSoundRequestLaneRaceHop, slot);
                    r.hop = 1;
                } else {
                    r.state = 2;
                }
                break;
            case 6:
            case 7:
            case 8:
                // Tells a side contact from a frontal one. With the obstacle's near edge at -220,
                // a runner at -210 is beside it and loses its sideways step; one at -240 is in
                // front and loses the forward step. Returning here leaves the obstacle standing.
                r.blocked_side = c.z - hd <= o.z ? 1 : 0;
                r.state = 6;
                return -1;
            case 9: r.state = 5; break;
            case 10: r.boost_pending = 1; break;
            default: break;
        }
        if (e.kind == 11 && kind == 1) {
            r.state = 4;
        }
        if (gLaneRaceSpeedMode[0] > 1) {
            r.side_bonus = r.speed_bonus = 0.0f;
        }
        // The range test keeps the index inside the 400 serial entries; an entry with a negative
        // serial leaves no mark.
        if (gLaneRaceTrapChange[0] != 0 && e.serial >= 0 && e.serial < 400) {
            gLaneRaceSerials[e.serial] = 1;
        }
        if (e.kind != 11) {
            Clear(e);
        }
        // Done after the entry is cleared, so that the search doesn't see the obstacle just hit.
        if (Cpu(slot)) {
            gLaneRaceCpu[slot].target = LaneRace_FindNextObstacle(slot, false);
        }
        return -1;
    }
    return 1;
}

// Progress is a percentage of a track length that depends on the runner's depth; at -280 the
// length is 1855. Up to 66 the formula takes off 33 and gives back half the previous progress. At
// 66 those cancel, so the change to the second formula makes no jump.
void LaneRace_UpdateProgress(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    const float e = (-280.0f - gLaneRaceRunnerObjects[slot].z) * gLaneRaceScrollFactor[0];
    const float d = 1855.0f + e;
    float s = r.scroll;
    float l = float(r.lap);
    while (s < 0.0f) {
        l -= 1.0f;
        s += 32.0f;
    }
    if (d == 0.0f) {
        return;
    }
    if (r.progress <= 66.0f) {
        r.progress = (s + 32.0f * l - 1.0f - 33.0f + r.progress / 2.0f) / d * 100.0f;
    } else {
        r.progress = (s + 32.0f * l - 1.0f) / d * 100.0f;
    }
}

void LaneRace_TestFinish(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    LaneRaceWords& w = gLaneRace;
    // winner == -1 means not yet finished, so the block below runs once per runner.
    if (!(r.lap > gLaneRaceFinishLap[0] && r.scroll >= gLaneRaceFinishScroll[0] &&
          o.z >= float(gLaneRaceFinishDepth[0]) && r.winner == -1)) {
        return;
    }
    o.rot_y = 0;
    if (S().finishers == 0) {
        w.latest_finish_frame = w.first_finish_frame = S().play_frames;
        w.finish_place = 1;
        MgTimer_Stop();
        r.finish_place = 1;
        r.winner = 1;
        Sound_Play(kSoundRequestRaceGo);
        Sound_PlayWithOption(kSoundRequestFanfare3, 68);
        S().finishers = 1;
    } else {
        Sound_Play(kSoundRequestRaceGo);
        // Finishes are compared by play frame, so runners crossing in the same frame share a
        // place. Finishes at frames 900, 950, 950 and 960 give places 1, 2, 2 and 4.
        if (S().play_frames == w.first_finish_frame) {
            r.winner = 1;
            r.finish_place = w.finish_place;
            S().finishers++;
        } else {
            S().finishers++;
            if (S().play_frames != w.latest_finish_frame) {
                w.latest_finish_frame = S().play_frames;
                w.finish_place = S().finishers;
            }
            r.finish_place = w.finish_place;
            r.winner = 0;
        }
    }
    // Gives 117 for rank 1 down to 108 for rank 4, so finished runners keep their order among
    // themselves.
    r.progress = 120.0f - 3.0f * float(r.rank);
    const float margin = gLaneRaceLaneMargin[0];
    // A runner close to the edge is led inward by a tenth of its distance from the centre on each
    // early update of the finish run: 50 units off gives steps of 5.
    if (o.x < w.lane_border[slot] + margin + 30.0f || o.x > w.lane_border[slot + 1] - margin - 30.0f) {
        r.finish_drift = (w.lane_centre[slot] - o.x) / 10.0f;
    }
    LaneRace_StartAnimation(o, 8, 1.0f);
    r.state = 12;
    r.effect_mode = -1;
    if (S().finishers >= 4) {
        S().last_finisher = slot;
    }
}

void LaneRace_EndFinishRun(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    o.rot_y = 0;
    r.anim_refresh = 1;
    o.y = 80.0f;
    LaneRace_StartAnimation(o, 0, 1.0f);
    r.state = 11;
    // The rest waits for the runner that finished last, so the result appears once everyone is
    // over the line.
    if (slot != S().last_finisher) {
        return;
    }
    int32_t won = 0;
    for (int32_t k = 0; k < 4; k++) {
        // Replaces the winners noted at the finish. If the last runner home also has rank 1, all
        // four tied, and nobody wins.
        gLaneRaceRunners[k].winner = gLaneRaceRunners[k].rank == 1 && r.rank != 1 ? 1 : 0;
        won += gLaneRaceRunners[k].winner;
    }
    S().no_winner = won == 0 ? 1 : 0;
    if (gLaneRaceContext != nullptr && gLaneRaceContext->kind == kMgKindDemo) {
        MgDemo_Stop(&gLaneRaceDemo);
    } else {
        const LaneRaceRunner* rs = gLaneRaceRunners;
        MgResult_Show(&gLaneRaceBanner, gLaneRaceContext, 8, rs[0].winner, rs[1].winner, rs[2].winner, rs[3].winner);
    }
    MgTimer_Show();
    S().show_ranks = 0;
    S().state = 14;
    S().camera_phase = 0;
}

// Counts the runners strictly ahead, so equal progress shares a rank: 50, 40, 40 and 10 give 1, 2,
// 2 and 4. The second pass puts the fixed finishing places over that.
void LaneRace_UpdateRanks() {
    for (int32_t k = 0; k < 4; k++) {
        int32_t ahead = 0;
        for (int32_t j = 0; j < 4; j++) {
            ahead += gLaneRaceRunners[j].progress > gLaneRaceRunners[k].progress ? 1 : 0;
        }
        gLaneRaceRunners[k].rank = ahead + 1;
    }
    for (LaneRaceRunner& r : gLaneRaceRunners) {
        if (r.finish_place != 0) {
            r.rank = r.finish_place;
        }
    }
}

void LaneRace_UpdatePlay() {
    for (int32_t k = 0; k < 4; k++) {
        LaneRace_UpdateRunnerMarker(k);
    }
    for (int32_t a = 0; a < 12; a++) {
        LaneRace_UpdateRivalIndicator(a);
    }
    // Markers and rival indicators still follow during a freeze; the play-frame count, which
    // decides ties at the finish, stands still.
    if (Frozen()) {
        return;
    }
    S().texture_frame = S().texture_frame >= 5 ? 0 : S().texture_frame + 1;
    LaneRace_SpawnPending();
    LaneRace_UpdateRanks();
    S().play_frames++;
}

// Runs one runner's frame. Input, the computer's steering and the timers come before Controls.
// State changes are then turned into animations, and slides, ended animations and recovery follow.
// Moving a step can delay an effect by a frame or act on an old state.
void LaneRace_UpdateRunner(int32_t slot) {
    LaneRaceRunner& r = gLaneRaceRunners[slot];
    LaneRaceObject& o = gLaneRaceRunnerObjects[slot];
    LaneRaceObject& shadow = gLaneRaceShadows[slot];
    LaneRaceObject& effect = gLaneRaceEffects[slot];
    shadow.x = o.x;
    shadow.z = o.z;
    effect.z = o.z;
    effect.x = o.x;
    effect.y = o.y;
    effect.sx = effect.sy = 0.55f;
    // Set afresh on each update, so the 1.5 stretch given by a new boost lasts until the next one.
    effect.sz = 0.55f + r.speed_bonus;
    effect.rot_y = 704;
    if (Frozen()) {
        return;
    }
    StepEffect(slot);
    if (r.state == 9) {
        shadow.sx = shadow.sz = 1.5f * Math_Cos(uint16_t(1310 * (Frame(o) + 1)));
        if (Frame(o) == 20 && r.cheer_sound == 0) {
            r.cheer_sound = 1;
            Sound_Play(kSoundRequestLaneRaceVictoryJump);
        }
    } else if (r.state == 8 && r.model_file == 206) {
        shadow.sx = shadow.sz = 2.25f;
    }
    enh_pause_analog_to_digital(3);
    float x = 0.0f, y = 0.0f;
    const InputPad& pad = Input_ReadPad(slot);
    const uint16_t held = pad.held;
    if ((held & 0x0F00) != 0) {
        x = (held & 0x0200) != 0 ? -60.0f : ((held & 0x0100) != 0 ? 60.0f : 0.0f);
        y = (held & 0x0800) != 0 ? 60.0f : ((held & 0x0400) != 0 ? -60.0f : 0.0f);
        // Scales a diagonal on the direction pad to 45 on both axes, so that it isn't much faster
        // than a straight push.
        if (x != 0.0f && y != 0.0f) {
            x *= 0.75f;
            y *= 0.75f;
        }
    } else {
        x = pad.x;
        y = pad.y;
    }
    r.lane_offset = o.x - gLaneRace.lane_centre[slot];
    // The phase is shared by the four lanes and moves on with each runner's update, so four
    // updates add 1,024. The sine carries kind 9 between 4 and 14 units from `lane_left`.
    gLaneRaceSweepPhase[0] = int32_t(uint16_t(gLaneRaceSweepPhase[0] + 256));
    for (int32_t i = 0; i < 60; i++) {
        if (gLaneRaceCourse[slot][i].kind == 9) {
            gLaneRaceCourseObjects[slot][i].x =
                r.lane_left + 4.0f * gLaneRace.unit +
                5.0f * gLaneRace.unit * (1.0f - Math_Sin(uint16_t(gLaneRaceSweepPhase[0])));
        }
    }
    r.effort = 1;
    if (Cpu(slot)) {
        LaneRace_CpuUpdate(slot);
    }
    if (r.state == 12) {
        const int32_t f = Frame(o);
        if (f < 8) {
            o.rot_y = r.finish_drift == 0.0f
                          ? 0
                          : int16_t(0x4000 + Math_Atan2(float(int32_t(5.0f * r.finish_drift)), -45.0f));
            o.x += r.finish_drift;
        }
        if (f < 12) {
            // The shadow shrinks to nothing near f = 5 and is back to 1.5 at f = 11, as 2730 x 12
            // is about half a turn.
            shadow.sx = shadow.sz = 1.5f - 1.5f * Math_Sin(uint16_t(2730 * (f + 1)));
            o.z += (1.6f * r.speed_bonus + gLaneRaceForwardSpeed[0]) * 30.0f;
        }
        for (LaneRaceObject& c : gLaneRaceCourseObjects[slot]) {
            c.model = -1;
        }
    }
    // Counts 1 to 10 and then rests at 0. It moves on before Controls, which reads the values 1
    // and 2 for the starting kick.
    if (r.boost_timer > 0) {
        if (r.boost_timer == 3) {
            Sound_PlayForSide(kSoundRequestLaneRaceBoost, slot);
        }
        r.boost_timer = r.boost_timer >= 10 ? 0 : r.boost_timer + 1;
    }
    if (r.hop > 0) {
        const int32_t n = r.hop + 1;
        // The arc peaks at n = 5, a quarter turn, with y at 140 and the shadow gone. At that point
        // the bonuses are replaced, not added to.
        o.y = 80.0f + 60.0f * Math_Sin(uint16_t(3276 * n));
        shadow.sx = shadow.sz = 1.5f - 1.5f * Math_Sin(uint16_t(3276 * n));
        if (n == 5) {
            r.side_bonus = 0.01f;
            r.speed_bonus = 0.05f;
        }
        r.hop = r.hop >= 10 ? 0 : n;
    }
    if (S().state == 1 && (r.state == 0 || r.state == 1 || r.state == 6 || r.state == 10)) {
        Controls(slot, x, y);
    }
    if (r.state == 5) {
        shadow.sx = shadow.sz = 0.0f;
        // Holds the dizzy pose by sending frame 11 back to 9 until the counter reaches 30; jumping
        // to 12 then lets the animation run out.
        if (Frame(o) == 11) {
            if (r.recover == 0) {
                LaneRace_SpawnDizzySparkle(slot);
            }
            if (gLaneRace.dizzy[slot] < 30) {
                gLaneRace.dizzy[slot]++;
                o.frame = 9.0f;
            } else {
                o.frame = 12.0f;
            }
        }
    }
    if (r.anim_refresh == 1) {
        r.anim_refresh = 0;
        ApplyStateAnimation(slot);
    }
    Slides(slot);
    if (o.ended != 0) {
        AnimationEnded(slot);
    }
    // Makes at most one stretch of course per update and stops at 20. With `segments` at 1 the
    // next is due at 83.5, that is lap 2 with scroll 19.5.
    if (r.segments < 20 && 32.0f * float(r.lap) + r.scroll >= 83.5f * float(r.segments)) {
        LaneRace_GenerateSegment(slot);
    }
    if (r.recover != 0) {
        // Without a boost the limit is 0 and recovery ends in this same update. With one, the
        // runner turns by a sixteenth of a circle per update and is facing forward again when the
        // count reaches 32, two full turns.
        const int32_t limit = r.boost > 0 ? 32 : 0;
        if (r.boost > 0) {
            r.spinning = 1;
        }
        const int32_t old = r.recover++;
        if (old < limit) {
            o.rot_y = int16_t(r.recover * 0x1000);
        } else {
            r.recover = 0;
            r.state = 0;
            r.boost = 0;
            r.spinning = 0;
        }
    }
}
