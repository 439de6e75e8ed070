// The drop-timing game's rules: the game and drop resets, the round geometry and target, the drop
// timer, the lanes between drops, a drop's frames, the boards of the round end, pressing, judging
// and the tally, the computer players' plans, the creatures' poses and the winners.
//
// The players' kinds and start values; the drop order's shuffle at the game reset; a drop's frames:
// the whistle, the fanfare at frame 50, the round end at 80, the drop's end; the computer players'
// plans by strength and temper; the winners through MgResult_Show, with the pulsing mark for a
// total of 100. The scene callbacks' share runs in the order the scene draws them, before the frame
// step (FallTiming_StepScene, then the HUD's tally FallTiming_StepHud).
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/minigame.h"
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/scene_graph.h"
#include "sound/game_sound.h"

// Runs the game as a set of small state machines over the shared game state, local state and
// player records. A drop's phase goes from -2 (lanes bring the objects in) to -1 (waiting for the
// timer) to 1 (falling), then back to -2, or to -3 after the last drop. FallTiming_StepScene
// handles presses, poses, lanes and boards, and FallTiming_StepPlay then advances the fall and
// starts or closes the round end. FallTiming_SetPlayers must come before FallTiming_ResetGame,
// since each round reset derives its speed, target and computer plans from what it stored.
FallTimingLocal gFallTimingLocal;
MgContext* gFallTimingContext;
MgIntroPage gFallTimingPage;
MgResultBanner gFallTimingBanner;
MgDemo gFallTimingDemo;
MgMarkerSet gFallTimingMarkers;

namespace {

constexpr int32_t kPlayState = 1;
constexpr int32_t kBannerState = 9;
constexpr double kGravity = 4.9;
// Indexed by speed type less one, so type 1 is the fastest fall and type 4 the slowest.
constexpr double kFallSpeeds[4] = {0.45, 0.4, 0.35, 0.3};
// Heights for settle steps in drop mode 3: the objects overshoot to 718 and come to rest at 674,
// which is the start height 285 plus the window height 389.
constexpr int32_t kSettleHeights[19] = {688, 698, 705, 710, 714, 717, 718, 717, 716, 715,
                                        713, 710, 706, 702, 698, 693, 687, 680, 674};
// Board heights by bounce step. The step is raised before it is used, so entries 1-8 are read, and
// -100 follows as the resting height.
constexpr int32_t kBounce[9] = {-99, -95, -90, -86, -83, -83, -86, -90, -99};

FallTimingState& S() {
    return gFallTimingState;
}
FallTimingLocal& L() {
    return gFallTimingLocal;
}
float Factor() {
    return gFallTimingFactor[0];
}
bool Frozen() {
    return gFallTimingFreeze[0] != 0;
}

// A quotient whose divisor the cartridge gives: 0 when the divisor is 0.
double Ratio(double a, double b) {
    return b == 0.0 ? 0.0 : a / b;
}
int32_t IntRatio(int32_t a, int32_t b) {
    return b == 0 ? 0 : a / b;
}
// A negative input gives 0 instead of NaN, which matters when a start height lies under the
// window's top.
double Root(double x) {
    return x < 0.0 ? 0.0 : std::sqrt(x);
}
int32_t RoundHalfAway(double x) {
    return int32_t(x < 0 ? x - 0.5 : x + 0.5);
}
// A uniform number in [0, 1) from the game's generator.
double Unit() {
    return double(Rand_Next()) / 4294967296.0;
}
// r mod n for a modulus the cartridge's numbers make: 0 when the modulus is 0 or less (the draw
// is still made).
int32_t DrawMod(int32_t n) {
    const uint32_t r = Rand_Next();
    return n <= 0 ? 0 : int32_t(r % uint32_t(n));
}

// Solves drop = 4.9 v² t² for t and steps back, so that HeightAt(result + 2) is the first whole
// frame at or under that level. From 285 to 92 at speed 0.4 the time is 15.69, giving 14: frame 15
// is at 108.6 and frame 16 at 84.3.
int32_t FramesToTop(double drop) {
    return int32_t(Root(drop / kGravity) / gFallTimingFallSpeed[0] + 1 - 2);
}

// The height t frames into the fall. It matches the clock in FallTiming_StepPlay, which adds the
// fall speed once a frame, so a press can be judged at a frame not yet reached.
double HeightAt(double t) {
    const double v = gFallTimingFallSpeed[0];
    return gFallTimingStartHeight[0] - kGravity * v * v * t * t;
}

// 0 means the lane has no computer plan; 1 aims best and 4 worst.
int32_t Strength(int32_t player) {
    return gFallTimingStrengths[player];
}

// FallTiming_SetPlayers numbers humans 5-8 and computer players 1-4.
bool IsHuman(int32_t player) {
    return gFallTimingPlayers[player].player_number >= 5;
}

// Only requests the pose. FallTiming_StepScene sees pose_restart, starts the animation and clears
// the flag.
void SetPose(FallTimingPlayer& p, int32_t pose) {
    p.pose = pose;
    p.pose_restart = 1;
}

}  // namespace

// Keeps table reads inside their bounds: an index outside 0 to count - 1 becomes 0. Bit 0 of
// warned limits the message to the first such index, and the bit goes when the local state is
// replaced.
int32_t FallTiming_Row(int32_t count, int32_t index) {
    if (index >= 0 && index < count) {
        return index;
    }
    if ((L().warned & 1) == 0) {
        L().warned |= 1;
        std::fprintf(stderr, "[minigame] drop timing: table index %d outside 0-%d\n", int(index), int(count - 1));
    }
    return 0;
}

int32_t FallTiming_Entry(const int32_t* table, int32_t count, int32_t index) {
    return table[FallTiming_Row(count, index)];
}

// Each set bit in humans makes that lane a human. A higher level gives a lower strength number, so
// level 3 gives strength 1, and with it the faster speed type. If all four are human, speed_type
// stays 0, which the round reset reads as type 2.
void FallTiming_SetPlayers() {
    MgContext* c = gFallTimingContext;
    S().speed_type = 0;
    for (int32_t i = 0; i < 4; i++) {
        FallTimingPlayer& p = gFallTimingPlayers[i];
        if ((c->humans & (1 << i)) != 0) {
            gFallTimingStrengths[i] = 0;
            p.player_number = i + 5;
        } else {
            gFallTimingStrengths[i] = 4 - c->level;
            p.player_number = i + 1;
            S().speed_type = 4 - c->level;
        }
        // A demo gives each lane a strength, so that a press is planned for lanes whose bit is set
        // too.
        if (c->kind == kMgKindDemo) {
            gFallTimingStrengths[i] = 4 - c->level;
        }
    }
    S().camera_eye_z = 760;
    gFallTimingLaneSpacing[0] = 1.6f;
    gFallTimingStartHeight[0] = 285;
    gFallTimingWindowHeight[0] = 389;
    gFallTimingCapLift[0] = 196;
    gFallTimingFallSpeed[0] = 0.4f * Factor();
    gFallTimingGroundY[0] = 0;
}

// Sets what lasts a whole game, then lets FallTiming_ResetRound do the rest. The round number and
// strengths must be settled by then, because the round reset picks presets and plans presses from
// them.
void FallTiming_ResetGame() {
    gFallTimingSpeedShown[0] = 4;
    for (FallTimingPlayer& p : gFallTimingPlayers) {
        p.press_gate = -1;
        p.total = 0;
        p.points = 0;
        p.blink_wait = int32_t(Rand_Next() % 301);
        p.blink_count = 0;
        SetPose(p, 0);
        p.reset_word = 1;
        p.badge_frame = 0;
        p.lane_start = 400 + int32_t(Rand_Next() % 101);
        p.temper = int32_t(Rand_Next() % 5);
    }
    for (int32_t i = 0; i < 4; i++) {
        gFallTimingLaneY[i] = gFallTimingPlayers[i].lane_start;
    }
    int32_t* order = gFallTimingDropOrder;
    for (int32_t i = 0; i < 5; i++) {
        order[i] = i;
    }
    // Ten random swaps, skipped whenever either place is 0: places 2 and 4 change over, places 0
    // and 3 do not. The first drop therefore always keeps delay entry 0 when fixed delays are on.
    for (int32_t n = 0; n < 10; n++) {
        const int32_t a = int32_t(guRandom() % 5);
        int32_t b = int32_t(guRandom() % 5);
        while (b == a) {
            b = int32_t(guRandom() % 5);
        }
        if (a != 0 && b != 0) {
            const int32_t t = order[a];
            order[a] = order[b];
            order[b] = t;
        }
    }
    L() = FallTimingLocal{};
    S().whistle = 0;
    S().round = 0;
    S().best_total = 0;
    S().leave_view = 0;
    S().result = 0;
    S().phase = 0;
    FallTiming_ResetRound();
}

// Used at the start of a game and after each drop. The order matters: speed and window edges
// first, then the geometry that counts frames in the window, then the target drawn from that
// count, and last the computer plans, which aim at the target.
void FallTiming_ResetRound() {
    const int32_t type = S().speed_type != 0 ? S().speed_type : 2;
    gFallTimingFallSpeed[0] = float(Factor() * kFallSpeeds[(type - 1) & 3]);
    gFallTimingSpeedShown[0] = type;
    for (FallTimingPlayer& p : gFallTimingPlayers) {
        p.points = 0;
        p.false_start = 0;
        p.press_height = 10000.0f;
        p.cpu_press_frame = 0;
        p.lock_frames = 0;
        p.press_gate = -1;
        p.press_age = 0;
        // A frame number the drop does not reach, so FallTiming_StepPieces finds no match until a
        // press stores a real one.
        p.press_frame = 10000;
        // Stands in for a press that never came. With a window of 389 this is 409, which places
        // the missing player's figure near the top of its slide, at 25.
        p.press_depth = gFallTimingWindowHeight[0] + 20;
        p.score_added = 0;
        p.score_bar_y = 0;
        p.random_word = int32_t(Rand_Next() & 3);
        p.rank = 0;
        p.lamp_frame = int32_t(Rand_Next() % 24);
        p.gauge_pos = 0;
        p.tex_split = 0;
        p.gauge_scale = 0;
        p.piece_peak_time = gFallTimingPieceBases[0];
        p.piece_depth_div = gFallTimingPieceBases[1];
        p.piece_fourth = gFallTimingPieceBases[2];
        p.piece_spin = gFallTimingPieceBases[3];
        p.piece_side = (guRandom() & 1) != 0 ? 1 : -1;
        p.miss_mark = 0;
        p.result_pose = 0;
    }
    S().drop_frame = 0;
    S().ball_height_int = gFallTimingStartHeight[0];
    S().scratch = 0;
    S().round_end_state = 0;
    S().scratch_b[0] = S().scratch_b[1] = 0;
    S().target_pos = 0;
    // State 5 is a request to start over: the next step of the lanes and of the plate clears its
    // counters and moves on to 0.
    S().lane_state = 5;
    S().plate_state = 5;
    const int32_t ground = gFallTimingGroundY[0];
    gFallTimingWindowTop[0] = ground + 92;
    gFallTimingWindowBottom[0] = ground - gFallTimingWindowHeight[0] + 82;
    // FallTiming_SetRoundGeometry starts its frame count from this number, so it has to be current
    // before the call.
    gFallTimingFramesToTop[0] = FramesToTop(gFallTimingStartHeight[0] - ground - 92);
    FallTiming_SetRoundGeometry();
    FallTiming_SetTarget();
    S().best_grade = 0;
    gFallTimingRoundWord[0] = 0;
    FallTiming_PlanComputerPresses();
    for (ModelObject& mark : gFallTimingRankObjects) {
        const float scale = gFallTimingMarkScale[0];
        mark.scale = {scale, scale, scale};
    }
    FallTiming_ShowFallers(false);
    FallTiming_EmptyPieces();
    gFallTimingPlateY[0] = -70;
}

// Counts the frames the object spends in the window, then applies the drop mode's sizes. At speed
// 0.4, a fall constant of 4.9 and the default heights, frames 16 to 27 lie between 92 and -307,
// giving 12. The count is made with the heights held on entry, before a mode replaces them.
void FallTiming_SetRoundGeometry() {
    const int32_t top = gFallTimingWindowTop[0];
    const double g = gFallTimingFallConstant[0];
    const double v = gFallTimingFallSpeed[0];
    int32_t n = 0;
    for (int32_t i = 2; i <= 101; i++) {
        const double t = gFallTimingFramesToTop[0] + i;
        const double h = gFallTimingStartHeight[0] - g * v * v * t * t;
        n += h >= top - gFallTimingWindowHeight[0] - 10 && h <= top;
    }
    gFallTimingFramesInWindow[0] = n;
    int32_t bottom_span = gFallTimingWindowHeight[0] + 10;
    switch (gFallTimingDropMode[0]) {
    case 1: {
        // One row of four numbers a round; this takes the window height, start height and cap lift
        // from the last three.
        const int32_t* preset = &gFallTimingPresets[FallTiming_Row(12, S().round) * 4];
        gFallTimingWindowHeight[0] = preset[1];
        gFallTimingStartHeight[0] = preset[2];
        gFallTimingCapLift[0] = preset[3];
        bottom_span = gFallTimingWindowHeight[0] + 10;
        break;
    }
    case 2:
        gFallTimingCapLift[0] = 190;
        gFallTimingStartHeight[0] = 138;
        gFallTimingWindowHeight[0] = 375;
        gFallTimingFallSpeed[0] = 0.6f;
        bottom_span = 385;
        break;
    case 3:
        gFallTimingCapLift[0] = int32_t(Ratio(gFallTimingWindowHeight[0], gFallTimingModelScale[0]) * 1000 + 10);
        break;
    default: break;
    }
    gFallTimingWindowBottom[0] = top - bottom_span;
    // Worked out again because a mode may have changed the start height or the speed since the
    // caller's value.
    gFallTimingFramesToTop[0] = FramesToTop(gFallTimingStartHeight[0] - top);
}

// Draws how many frames after the window's top the exact press falls. The low and high ends depend
// on the speed type: with 12 frames in the window, type 2 gives 2 to 10. If the window is too
// short for the draw, DrawMod gives 0 and the lowest offset is used.
void FallTiming_SetTarget() {
    const int32_t type = S().speed_type != 0 ? S().speed_type : 2;
    const int32_t n = gFallTimingFramesInWindow[0];
    int32_t offset;
    switch (type) {
    case 1: offset = 1 + DrawMod(n - 2); break;
    case 3: offset = 4 + DrawMod(n - 5); break;
    case 4: offset = 4 + DrawMod(n - 6); break;
    default: offset = 2 + DrawMod(n - 3); break;
    }
    gFallTimingTargetOffset[0] = offset;
    // The two extra frames match the look-ahead in FallTiming_JudgePress. With offset 5 and 14
    // frames to the top this is frame 21, at height -60.7 and so 152.7 deep.
    const double depth = 92 - HeightAt(offset + gFallTimingFramesToTop[0] + 2);
    gFallTimingTargetDepth[0] = float(depth);
    // Maps depth 0 to the full window height onto -1000 to 1000; 152.7 of 389 gives -214.
    S().target_pos = int32_t(Ratio(gFallTimingTargetDepth[0], gFallTimingWindowHeight[0]) * 2000 - 1000);
}

namespace {

// I ± n, the sign + when a fresh draw mod 201 falls below the strength's share.
int32_t Around(int32_t exact, int32_t n, int32_t strength) {
    // Strengths 1 to 3 add in only 15 to 20 of 100 draws and so lean towards early presses, which
    // carry no late mark. Strength 4 adds in about 55.
    static constexpr uint32_t kPlus[4] = {31, 41, 41, 111};
    return Rand_Next() % 201 < kPlus[(strength - 1) & 3] ? exact + n : exact - n;
}

// Returns the drop frame on which this player will press. It picks a distance from the exact frame
// i by strength, pulls bad plans back in for the better strengths, then adjusts for the score.
// Here f is the first frame that counts as inside the window and n the number of frames in it.
int32_t PlanFor(int32_t player, uint32_t draw) {
    const FallTimingPlayer& p = gFallTimingPlayers[player];
    const int32_t s = Strength(player);
    const int32_t f = gFallTimingFramesToTop[0];
    const int32_t i = f + gFallTimingTargetOffset[0];
    const int32_t n = gFallTimingFramesInWindow[0];
    // temper is 0-4, so k is 1 for tempers 3 and 4 and 0 otherwise; a k of 1 raises the thresholds
    // below and makes good presses rarer.
    const int32_t k = p.temper / 3;
    // A skill roll from 0 to 9, where high is good. A draw of 100 with idle_cycle 7 gives 21 + 7 =
    // 28, hence 8.
    const int32_t q = int32_t((draw % 79 + uint32_t(S().idle_cycle)) % 10);
    int32_t plan = i;
    switch (s) {
    case 1:
        if (q >= k + 6) {
            plan = i;
        } else if (q >= k + 4) {
            plan = Around(i, 1, s);
        } else if (q >= k + 2) {
            plan = Around(i, 2, s);
        } else {
            plan = Around(i, 3, s);
        }
        // Strength 1 does not keep a late plan: it becomes one to three frames early.
        if (plan > i) {
            plan = i - 1 - int32_t(guRandom() % (p.temper > 2 ? 3 : 2));
        }
        if (plan < f) {
            plan = f + int32_t(guRandom() % 4);
        }
        // Raising a plan to f plus up to 3 can overshoot i when the target lies close to the
        // window's top, so most rolls are checked once more.
        if (q > 2) {
            if (plan < f) {
                plan = f + int32_t(Rand_Next() % 3);
            }
            if (plan > i) {
                plan = i - 1 - int32_t(Rand_Next() % 3);
            }
        }
        break;
    case 2:
        if (q >= k + 8) {
            plan = i;
        } else if (q > k + 6) {
            plan = Around(i, 1, s);
        } else if (q > k + 4) {
            plan = Around(i, 2, s);
        } else if (q > k + 2) {
            plan = Around(i, 3, s);
        } else {
            plan = Around(i, 4, s);
        }
        // Only the two worst rolls may stay late at strength 2; the checks after this one still
        // apply to those rolls.
        if (q > 1) {
            if (plan > i) {
                plan = i - 1 - int32_t(guRandom() % 4);
            }
            if (plan < f) {
                plan = f + 1 + int32_t(guRandom() % 3);
            }
        }
        if (plan < f) {
            plan = f + 1 + int32_t(guRandom() % 3);
        }
        if (plan > f + n) {
            plan = i + 1 + int32_t(guRandom() % 3);
        }
        break;
    case 3:
        // Even the best rolls at strength 3 plan one frame late, not the exact frame.
        if (q >= k + 8) {
            plan = i + 1;
        } else if (q >= k + 6) {
            plan = Around(i, 1, s);
        } else if (q >= k + 4) {
            plan = Around(i, 2, s);
        } else if (q > k) {
            plan = Around(i, 3, s);
        } else {
            plan = Around(i, 4, s);
        }
        if (q >= 3) {
            if (plan > f + n) {
                plan = i - 1 - int32_t(guRandom() % 2);
            }
            if (plan < f) {
                plan = f + 1 + int32_t(guRandom() % 3);
            }
        }
        break;
    // No correction follows for strength 4, so its plan can fall outside the window and be judged
    // a miss.
    default:
        if (q >= k + 8) {
            plan = Around(i, 1, s);
        } else if (q >= 6) {
            plan = Around(i, 2, s);
        } else if (q >= 4) {
            plan = Around(i, 3, s);
        } else if (q == 3) {
            plan = Around(i, 4, s);
        } else {
            plan = Around(i, 5, s);
        }
        break;
    }
    const int32_t limit = FallTiming_Entry(gFallTimingCpuScoreLimit, 5, s);
    // An exact press that would carry the total past the strength's limit is spoiled by a frame or
    // two. Were the limit 60, a total of 51 would trigger this, since 61 is over it.
    if ((s == 1 || s == 2) && plan == i && limit < p.total + 10) {
        plan = i - 1 - int32_t(guRandom() % 2);
    }
    // From the fifth drop on, a plan that would leave the total at 0 or less is moved to just
    // before the target. value is a rough worth: frames early, negative when late, and -10 outside
    // the ten frames after f.
    if (S().round >= 4) {
        auto value = [&](int32_t at) { return f < at && at < f + 10 ? i - at : -10; };
        if (value(plan) + p.total <= 0) {
            if (plan < f || plan > i) {
                plan = i - 1 - int32_t(Rand_Next() & 3);
            }
            if (value(plan) + p.total <= 0) {
                const int32_t m = plan < f ? f + 2 : plan;
                if (!(plan >= f && m <= i)) {
                    plan = m <= i ? m : i - 2;
                }
            }
        }
    }
    // Comes last so that it overrides the choices above: a player already over the limit presses
    // two to seven frames late and loses points.
    if (limit < p.total) {
        plan = i + 2 + int32_t(guRandom() % 6);
    }
    return plan;
}

}  // namespace

// Needs this round's target and window frames. A planned frame of 0 means no press, which is how
// human lanes and drop modes other than 3 are left. The draw is made for each computer lane
// whatever the mode, so the generator advances alike.
void FallTiming_PlanComputerPresses() {
    for (FallTimingPlayer& p : gFallTimingPlayers) {
        p.cpu_press_frame = 0;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (Strength(i) < 1) {
            continue;
        }
        const uint32_t draw = Rand_Next();
        if (gFallTimingDropMode[0] == 3) {
            gFallTimingPlayers[i].cpu_press_frame = PlanFor(i, draw);
        }
    }
}

// Decides when the waiting object falls. The wait counts only in phase -1, and the drop starts
// once it exceeds the chosen delay and all four creatures stand in pose 1.
void FallTiming_UpdateDropTimer() {
    FallTimingLocal& l = L();
    if (S().phase == 0) {
        // Cycles 0-20 while the game has not begun; the plans add it to their rolls, so the time
        // spent there changes the computer players' luck.
        S().idle_cycle = S().idle_cycle >= 20 ? 0 : S().idle_cycle + 1;
        if (S().round == 0) {
            l.delay_index = 3;
            l.extra_delay = 0;
        }
    }
    if (S().phase == -1 && !Frozen() && S().state == kPlayState) {
        gFallTimingDropWait[0] += 1;
    }
    if (gFallTimingFixedDelays[0] == 1) {
        l.delay_index = FallTiming_Entry(gFallTimingDropOrder, 6, S().round);
        l.extra_delay = 0;
    }
    bool ready = true;
    for (const FallTimingPlayer& p : gFallTimingPlayers) {
        ready = ready && p.pose == 1;
    }
    if (!Frozen() && ready &&
        gFallTimingDropWait[0] * Factor() > FallTiming_Entry(gFallTimingDropDelay, 5, l.delay_index) + l.extra_delay) {
        gFallTimingDropWait[0] = 0;
        const int32_t r = int32_t(Rand_Next() % 51);
        // Rolls 0-14 become no extra delay, and 15-50 are used as they are: 9 gives 0 and 37 gives
        // 37. This and the new index apply to the next drop.
        l.extra_delay = r >= 15 ? r : 0;
        gFallTimingFallClock[0] = 0;
        l.delay_index = int32_t(Rand_Next() % 5);
        S().phase = 1;
    }
    if (S().round > gFallTimingDropCount[0]) {
        S().state = kBannerState;
        gFallTimingFreeze[0] = 1;
    }
}

// Acts once the countdown reports its end. Phase -2 together with lane_shown lets the scene step
// bring in the first objects. While frozen the countdown is not asked at all.
void FallTiming_StepCountdown() {
    if (Frozen() ||
        !MgOverlay_CountdownSounds(kSoundRequestDropTimingCountdownCount, kSoundRequestDropTimingCountdownGo)) {
        return;
    }
    S().phase = -2;
    S().state = kPlayState;
    Sound_PlayWithOption(kSoundRequestDropTimingDropStart, 140);
    L().lane_shown = 1;
    FallTiming_ShowCaps(true);
}

// Called for each lane in turn, with lane_state shared by the four. Only lane 0 advances the
// common clocks, which would otherwise run four times too fast. The states go 5 (clear), 0 (old
// objects fall away), 1 (pause), 2 (new ones rise and settle), 4 (hand over to the drop timer).
void FallTiming_StepLane(int32_t lane) {
    FallTimingLocal& l = L();
    int32_t* y = gFallTimingLaneY;
    const int32_t top = gFallTimingStartHeight[0] + gFallTimingWindowHeight[0] + 15;
    switch (S().lane_state) {
    case 5:
        l.lane_clock = 0;
        S().lane_state = 0;
        break;
    case 0:
        if (lane == 0) {
            l.lane_clock += 0.45;
        }
        y[lane] = int32_t(double(Factor()) * -kGravity * l.lane_clock * l.lane_clock +
                          gFallTimingPlayers[lane].lane_start);
        // The first lane to reach -451 turns all four over. Reflecting about -425 keeps the spread
        // between lanes: -451 becomes -399 and -300 becomes -550, from where the objects rise.
        if (y[lane] <= -451) {
            S().lane_state = 1;
            FallTiming_ShowFallers(true);
            for (int32_t k = 0; k < 4; k++) {
                y[k] = -850 - y[k];
            }
        }
        break;
    case 1:
        if (lane == 0 && ++l.lane_wait >= 6) {
            l.lane_wait = 0;
            l.lane_clock = 0;
            S().lane_state = 2;
        }
        gFallTimingSettleSteps[lane] = 0;
        break;
    case 2: {
        int32_t& settle = gFallTimingSettleSteps[lane];
        // Once settling has begun the table sets the height. Without the settle test the resting
        // height of 674, which is under top at 689, would start the rise again.
        if (settle == 0 && y[lane] < top) {
            y[lane] += RoundHalfAway(18 * double(Factor()));
            break;
        }
        switch (gFallTimingDropMode[0]) {
        case 1: {
            y[lane] = top;
            bool all = true;
            for (int32_t k = 0; k < 4; k++) {
                all = all && y[k] >= top;
            }
            if (all) {
                S().lane_state = 4;
            }
            break;
        }
        case 3: {
            if (settle < 18) {
                settle += 1;
            }
            y[lane] = kSettleHeights[settle];
            bool all = true;
            for (int32_t k = 0; k < 4; k++) {
                all = all && gFallTimingSettleSteps[k] > 17;
            }
            if (all) {
                S().lane_state = 4;
            }
            break;
        }
        default: S().lane_state = 4; break;
        }
        break;
    }
    // Phase -1 lets the drop timer count. The lane starts are drawn here for the next change of
    // objects, and lane_shown at 0 stops the lane steps until a drop has ended.
    case 4:
        S().phase = -1;
        S().whistle = 1;
        gFallTimingBallHeight[0] = float(gFallTimingStartHeight[0]);
        for (int32_t k = 0; k < 4; k++) {
            gFallTimingPlayers[k].lane_start = 400 + int32_t(Rand_Next() % 101);
            y[k] = gFallTimingPlayers[k].lane_start;
        }
        l.lane_shown = 0;
        FallTiming_ShowCaps(false);
        break;
    default: break;
    }
    // The ball height follows the rising object, so at the resting height of 674 it is 285,
    // exactly the height the fall starts from.
    if (S().phase == -2 && S().lane_state >= 1) {
        gFallTimingBallHeight[0] = float(y[lane] - gFallTimingWindowHeight[0]);
    }
}

// The boards start far below, rise with a bounce, hold and fall away. States 1 to 4 are stepped
// here, but the hold ends in 6, which FallTiming_StepPlay turns into 4, and the fall ends in 5,
// which it takes as leave to set up the next drop.
void FallTiming_StepBoards() {
    FallTimingLocal& l = L();
    switch (S().round_end_state) {
    case 1:
        for (int32_t& y : l.board_y) {
            y = -1500;
        }
        for (FallTimingPlayer& p : gFallTimingPlayers) {
            p.lock_frames = 0;
            p.false_start = 0;
            // The figure starts level with the press: a depth of 152 in a window of 389 gives 178
            // - 57 = 121. A deeper press starts higher on the screen and slides further.
            p.score_bar_y = p.miss_mark != 0 || p.points != 0
                                ? 178 - IntRatio(p.press_depth * 146, gFallTimingWindowHeight[0])
                                : 180;
        }
        FallTiming_StraightenFlights();
        l.board_hold = 0;
        l.bounce_step = 0;
        S().round_end_state = 2;
        Music_Start(19);
        break;
    case 2: {
        const int32_t rise = RoundHalfAway(20 * double(Factor()));
        for (int32_t& y : l.board_y) {
            y += rise;
        }
        // Board 1 sets the pace for the bounce. From here on the rise above is overwritten by the
        // table for each board past -120, until step 9 puts them at -100.
        if (l.board_y[1] > -120) {
            l.bounce_step += 1;
            if (l.bounce_step > 8) {
                for (int32_t& y : l.board_y) {
                    y = -100;
                }
                S().round_end_state = 3;
                break;
            }
            for (int32_t& y : l.board_y) {
                if (y > -120) {
                    y = kBounce[l.bounce_step];
                }
            }
        }
        break;
    }
    case 3:
        // The hold lasts 72 frames, and the tally must finish within it, as it counts only in
        // state 3.
        if (++l.board_hold > 71) {
            S().round_end_state = 6;
            l.board_clock = 0;
        }
        break;
    case 4:
        for (int32_t& y : l.board_y) {
            // The clock advances once for each board and not once a frame, so boards later in the
            // list fall slightly ahead of earlier ones.
            l.board_clock += 0.15;
            y = int32_t(-100 - double(Factor()) * kGravity * l.board_clock * l.board_clock);
            if (y <= -1500) {
                S().round_end_state = 5;
            }
        }
        break;
    default: break;
    }
}

// Moves the figure down to the total and counts it in, one point a frame. State 2 loads the
// amount; in state 3 the slide starts at hold frame 16 and the counting at 21, once the figure has
// come down to 161.
void FallTiming_StepTally(int32_t player) {
    FallTimingPlayer& p = gFallTimingPlayers[player];
    FallTimingLocal& l = L();
    int32_t& tally = l.tally[player];
    int32_t& penalty = l.penalty[player];
    const int32_t state = S().round_end_state;
    if (state == 2) {
        tally = p.miss_mark < 0 ? -p.miss_mark : p.points;
        penalty = p.miss_mark;
    }
    if (state == 3 && p.score_added == 0 && l.board_hold >= 16) {
        p.score_bar_y += 10;
        if (p.score_bar_y >= 190) {
            p.score_added = 1;
            p.score_bar_y = 200;
            Sound_PlayForSide(kSoundRequestDropTimingPointsLand, player);
        }
    }
    if (state == 3 && p.score_bar_y >= 161 && l.board_hold >= 21 && tally > 0) {
        tally -= 1;
        if (p.miss_mark >= 0) {
            p.total += 1;
        } else {
            // A negative mark takes points off until it is used up or the total is 0, so the total
            // does not go below 0. A miss of -10 against a total of 4 takes four frames, and the
            // fifth drops the remainder.
            if (penalty != 0 && p.total > 0) {
                p.total -= 1;
            } else {
                tally = 0;
            }
            penalty += 1;
        }
    }
}

// Judges the object where it will be two frames from now. Outside the window the press is a miss
// of -10; inside, it sets the rank, the points and how the two pieces will fly.
void FallTiming_JudgePress(int32_t player) {
    FallTimingPlayer& p = gFallTimingPlayers[player];
    const int32_t t = S().drop_frame + 2;
    const double h = HeightAt(t);
    if (h < gFallTimingWindowBottom[0] || h > gFallTimingWindowTop[0]) {
        p.points = 0;
        p.miss_mark = -10;
        SetPose(p, 4);
        // The ball has not yet reached the window's top, so the press came too early;
        // FallTiming_UpdatePress later turns this into the object flying off.
        if (gFallTimingBallHeight[0] >= 92) {
            p.false_start = 1;
        }
        Sound_PlayForSide(kSoundRequestDropTimingMiss, player);
        return;
    }
    p.miss_mark = 0;
    // Positive is early, negative late. With 14 frames to the top and offset 5 the exact drop
    // frame is 19: a press at 17 gives 2, and one at 22 gives -3, which is also its mark. Later
    // than 4 frames counts as -5.
    const int32_t d = gFallTimingTargetOffset[0] + gFallTimingFramesToTop[0] - S().drop_frame;
    SoundRequest sound = kSoundRequestDropTimingPressNear;
    if (d > 0) {
        p.rank = 1;
    } else if (d == 0) {
        p.rank = 3;
        sound = kSoundRequestDropTimingPressOnTarget;
    } else {
        p.rank = 2;
        p.miss_mark = d >= -4 ? d : -5;
    }
    p.points = gFallTimingPointsByFrames[std::abs(d) < 15 ? std::abs(d) : 15];
    p.exact_streak = p.points == 20 ? p.exact_streak + 1 : 0;
    p.press_height = float(h);
    // Two frames ahead of the current drop frame. FallTiming_StepPieces breaks the object when the
    // count gets there, which is when it reaches the judged height.
    p.press_frame = t;
    Sound_PlayForSide(sound, player);
    const int32_t height = gFallTimingWindowHeight[0];
    const float* base = gFallTimingPieceBases;
    p.press_depth = int32_t(92 - h);
    // The cut as a share of the window height. A deeper cut gives the second piece a later peak, a
    // larger depth divisor and a faster spin.
    const double u = Ratio(p.press_depth, height);
    p.piece_peak_time = float(Unit() * 0.5 + base[0] + u);
    p.piece_depth_div = float(5 * u + base[1] + double(Rand_Next() % 31));
    p.piece_fourth = float(base[2] + 0.5 * u + 0.2 * Unit());
    p.piece_spin = float(4 * u + base[3] - 0.5 * Unit());
    // The two formulas meet at 46 when h is 0, so the first piece's height does not jump there: h
    // 40 gives 106 and h -60 gives 16.
    p.piece_y0 = int32_t(h > 0 ? 46 + 1.5 * h : (92 + h) / 2);
    p.piece_y1 = int32_t(92 + (height + h - 92) / 2);
    SetPose(p, 3);
    p.tex_split = 4096 - IntRatio(p.press_depth * 4096, height);
    const double depth = gFallTimingTargetDepth[0];
    // Places the target on whichever piece holds it, from -1000 at one end to 1000 at the other. A
    // late press leaves it on the upper piece: target 100 and press 200 give 0. An early one
    // leaves it on the lower: press 100 and target 200 in a window of 389 give -307.
    if (p.rank == 2) {
        p.gauge_scale = float(IntRatio(height, p.press_depth));
        p.gauge_pos = int32_t(Ratio(p.press_depth - depth, p.press_depth) * -2000 + 1000);
    } else if (p.rank == 1) {
        const int32_t rest = height - p.press_depth;
        p.gauge_scale = float(IntRatio(height, rest));
        p.gauge_pos = int32_t(Ratio(Ratio((depth - p.press_depth) * height, rest) * 2000, height) - 1000);
    }
}

// Takes a human's A button or the computer's planned frame, judges it, and runs the lock that
// follows a press without points. press_gate is -1 when a human may press, 0 while locked and 2
// just after a press.
void FallTiming_UpdatePress(int32_t player) {
    if (Frozen()) {
        return;
    }
    FallTimingPlayer& p = gFallTimingPlayers[player];
    bool pressed;
    if (IsHuman(player)) {
        pressed = (Input_Pressed(player) & 0x8000) != 0 && p.press_gate == -1 && p.points == 0;
    } else {
        pressed = p.cpu_press_frame != 0 && S().drop_frame == p.cpu_press_frame;
    }
    if (pressed && S().state == kPlayState && S().phase != -2 && S().round_end_state == 0) {
        p.press_gate = 2;
        p.press_age = 1;
        FallTiming_JudgePress(player);
        p.pose_restart = 1;
        if (p.points == 0) {
            p.lock_frames += 1;
        }
    }
    if (p.lock_frames > 0) {
        p.press_gate = 0;
        // A false start becomes 2 when the ball reaches the window, and the lock count then stands
        // still, so the player stays out for the rest of the drop. Other locks end after 45 calls,
        // and the player may press again.
        if (p.false_start == 1 && gFallTimingBallHeight[0] <= 92) {
            p.false_start = 2;
        } else if (p.false_start != 2) {
            p.lock_frames += 1;
        }
        if (p.lock_frames > 45 || S().round_end_state == 1) {
            p.lock_frames = 0;
            p.false_start = 0;
            p.press_gate = -1;
        }
    }
}

// Runs when a pose's animation has ended. A drop normally leads from 0 to 2 (looking up) to 1
// (ready) to 7 as the ball passes, then back to 0; 3 and 4 are the answers to a hit and a miss. A
// case that changes nothing keeps the pose and is asked again next frame.
void FallTiming_NextPose(int32_t player) {
    FallTimingPlayer& p = gFallTimingPlayers[player];
    switch (p.pose) {
    case 0:
        if (S().lane_state == 2 && L().faller_y[player] > 0) {
            SetPose(p, 2);
            Sound_Play(kSoundRequestDropTimingLookUp);
        }
        // Checked after the look-up, so the result wins. It starts the animation itself, without
        // the restart flag: 1 leads to the loser's pose 6, and 2 to the winner's pose 5.
        if (p.result_pose == 1) {
            p.pose = 6;
            FallTiming_PlayCreature(player, 6);
        } else if (p.result_pose == 2) {
            p.pose = 5;
            FallTiming_PlayCreature(player, 5);
        }
        break;
    case 1:
        if (gFallTimingBallHeight[0] < 100) {
            SetPose(p, 7);
            Sound_Play(kSoundRequestDropTimingLookUp);
        }
        break;
    case 2: SetPose(p, 1); break;
    case 3:
        SetPose(p, 1);
        p.press_gate = -1;
        p.press_age = 0;
        break;
    // The gate stays at 0 here, unlike after a hit, because reopening it belongs to the lock count
    // in FallTiming_UpdatePress.
    case 4:
        SetPose(p, 1);
        p.press_gate = 0;
        p.press_age = 0;
        if (gFallTimingBallHeight[0] < 100) {
            SetPose(p, 7);
            Sound_Play(kSoundRequestDropTimingLookUp);
        }
        break;
    case 5:
        p.result_pose = 0;
        SetPose(p, 0);
        break;
    case 6:
        // After the last drop the loser's pose is kept; earlier in the game it gives way to 0.
        if (S().round != gFallTimingDropCount[0]) {
            SetPose(p, 0);
        }
        break;
    case 7: SetPose(p, 0); break;
    default: break;
    }
}

namespace {

// Model file 55's creature steps audibly: frame 33 of pose 2, 60 and 53 of pose 5, 22 and 16 of
// pose 7.
bool IsStepFrame(int32_t pose, const ModelObject& c) {
    if (c.anim.header == nullptr) {
        return false;
    }
    // The position is 16.16 fixed point, so the shift leaves the whole frame.
    const int32_t frame = c.anim.position >> 16;
    switch (pose) {
    case 2: return frame == 33;
    case 5: return frame == 60 || frame == 53;
    case 7: return frame == 22 || frame == 16;
    default: return false;
    }
}

}  // namespace

// The creatures step their poses once a frame: a new pose starts its animation, and a pose whose
// animation has finished (at once without one) gives way to the next.
void FallTiming_StepScene() {
    if (gFallTimingFreeze[0] != 0) {
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        FallTimingPlayer& p = gFallTimingPlayers[i];
        ModelObject& c = gFallTimingCreatureObjects[i];
        if (c.anim.header != nullptr) {
            Anim_SetSpeed(&c, gFallTimingPoseSpeed[0] << 16);
        }
        p.blink_count += 1;
        // At least 20 frames pass between blinks even when the drawn wait is shorter: a wait of 5
        // still blinks on the 21st count.
        if (p.blink_count - 1 > 19 && p.blink_count - 1 >= p.blink_wait) {
            TexAnim_SetFrame(&c, 0);
            p.blink_count = 0;
            p.blink_wait = int32_t(Rand_Next() % 301);
        }
        if (p.creature_model == 55 && IsStepFrame(p.pose, c)) {
            Sound_PlayForSide(kSoundRequestDropTimingStep, i);
        }
        // The press is handled before the pose, so a pose it sets starts in this same frame.
        FallTiming_UpdatePress(i);
        FallTiming_StepPieces(i);
        if (p.press_age > 0) {
            p.press_age += 1;
        }
        // A requested pose is started before asking whether the animation has finished; otherwise
        // the old animation's end would push the new pose straight on to its successor.
        if (p.pose_restart == 1) {
            p.pose_restart = 0;
            FallTiming_PlayCreature(i, p.pose);
        } else if (FallTiming_CreatureFinished(i)) {
            FallTiming_NextPose(i);
        }
    }
    FallTimingLocal& l = L();
    if (S().state == kPlayState && l.lane_shown != 0) {
        for (int32_t lane = 0; lane < 4; lane++) {
            FallTimingPlayer& p = gFallTimingPlayers[lane];
            p.lamp_frame = p.lamp_frame >= 23 ? 0 : p.lamp_frame + 1;
            FallTiming_StepLane(lane);
        }
    }
    // The poses read this on the next frame to decide when to look up. During the round end it is
    // held at 0.
    for (int32_t i = 0; i < 4; i++) {
        l.faller_y[i] = S().round_end_state == 0 ? gFallTimingCapLift[0] + int32_t(gFallTimingBallHeight[0]) : 0;
    }
    FallTiming_StepBoards();
}

void FallTiming_StepHud() {
    if (gFallTimingFreeze[0] != 0) {
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        FallTiming_StepTally(i);
    }
}

// Advances the fall and watches its frame count: 50 for the fanfare, 80 for the round end. It then
// answers the states FallTiming_StepBoards leaves for it, and closes the drop when the boards are
// gone.
void FallTiming_StepPlay() {
    // Asked for on each step from the moment the lanes finish until drop frame 50 clears the flag;
    // standing above the freeze test, it continues while frozen.
    if (S().whistle == 1) {
        Sound_Play(kSoundRequestDropTimingWhistle);
    }
    if (Frozen()) {
        return;
    }
    FallTimingLocal& l = L();
    if (S().phase == -2) {
        FallTiming_StepPlate();
    }
    if (S().phase == 1) {
        S().drop_frame += 1;
        // The clock stops once the object is below -3000, which bounds the height. At 0.4 a frame,
        // 20 frames give a clock of 8 and a height of -28.6.
        if (gFallTimingBallHeight[0] > -3000) {
            gFallTimingFallClock[0] += gFallTimingFallSpeed[0];
        }
        const double c = gFallTimingFallClock[0];
        gFallTimingBallHeight[0] = float(gFallTimingStartHeight[0] - kGravity * c * c);
        S().ball_height_int = int32_t(gFallTimingBallHeight[0]);
    }
    if (S().phase == 1 && S().drop_frame == 50) {
        S().whistle = 0;
        int32_t grade = 0;
        for (const FallTimingPlayer& p : gFallTimingPlayers) {
            // The best single press picks the fanfare: 20 points or more give grade 3, 14-19 give
            // 2, 1-13 give 1, and no points give none.
            const int32_t g = p.points >= 20 ? 3 : p.points >= 14 ? 2 : p.points >= 1 ? 1 : 0;
            grade = g > grade ? g : grade;
        }
        S().best_grade = grade;
        static constexpr SoundRequest kFanfares[3] = {kSoundRequestFanfare1, kSoundRequestFanfare2,
                                                      kSoundRequestFanfare3};
        if (grade > 0) {
            Sound_PlayWithOption(kFanfares[grade - 1], 140);
        }
    }
    if (S().drop_frame == 80 && S().round_end_state == 0) {
        S().round_end_state = 1;
        // A player without points takes the same -10 as a miss, whether a press was made or not.
        for (FallTimingPlayer& p : gFallTimingPlayers) {
            if (p.points == 0) {
                p.miss_mark = -10;
            }
        }
    }
    if (S().round_end_state == 6) {
        if (gFallTimingLosePoseAll[0] == 1) {
            for (FallTimingPlayer& p : gFallTimingPlayers) {
                SetPose(p, 6);
            }
        }
        S().round_end_state = 4;
    } else if (S().round_end_state == 5 && S().drop_frame > 80) {
        S().best_grade = 0;
        gFallTimingBallHeight[0] = float(gFallTimingStartHeight[0]);
        gFallTimingFallClock[0] = 0;
        S().phase = -2;
        // Raised before FallTiming_ResetRound, which reads the new number for its presets and
        // plans.
        S().round += 1;
        for (int32_t i = 0; i < 4; i++) {
            FallTimingPlayer& p = gFallTimingPlayers[i];
            gFallTimingFlightClocks[i] = 0;
            // One draw of 0-10 makes both tilts: 3 gives -384 and -96, while 8 gives 1024 and 256.
            const uint32_t d = Rand_Next() % 11;
            l.tilt[i][0] = int32_t(d < 6 ? -128 * int32_t(d) : 128 * int32_t(d));
            l.tilt[i][1] = int32_t((d & 1) != 0 ? -32 * int32_t(d) : 32 * int32_t(d));
            p.press_gate = -1;
            // Covers a figure that never landed, and must come before the round reset clears the
            // points.
            if (p.score_added == 0) {
                p.total += p.points;
            }
        }
        const bool last = S().round == gFallTimingDropCount[0];
        l.lane_shown = last ? 0 : 1;
        FallTiming_ShowCaps(!last);
        FallTiming_ResetRound();
        // Runs after the round reset, whose values it partly replaces: the ball goes to -800, and
        // phase -3 stops the plate, timer and fall from stepping.
        if (last) {
            FallTiming_ShowResult();
            gFallTimingBallHeight[0] = -800;
            S().phase = -3;
            S().state = kBannerState;
        } else {
            Sound_PlayWithOption(kSoundRequestDropTimingDropStart, 140);
        }
    }
}

// Everyone on the best total wins, ties included. If all four tie, each creature still takes the
// losing pose, though all four flags go to the banner as winners. A demo ends here without a
// banner.
void FallTiming_ShowResult() {
    int32_t best = gFallTimingPlayers[0].total;
    for (const FallTimingPlayer& p : gFallTimingPlayers) {
        best = p.total > best ? p.total : best;
    }
    S().best_total = best;
    int32_t flags[4];
    int32_t winners = 0;
    for (int32_t i = 0; i < 4; i++) {
        flags[i] = gFallTimingPlayers[i].total == best;
        winners += flags[i];
    }
    for (int32_t i = 0; i < 4; i++) {
        gFallTimingPlayers[i].result_pose = flags[i] != 0 && winners < 4 ? 2 : 1;
    }
    if (gFallTimingContext->kind == kMgKindDemo) {
        MgDemo_Stop(&gFallTimingDemo);
        return;
    }
    MgResult_Show(&gFallTimingBanner, gFallTimingContext, 2, flags[0], flags[1], flags[2], flags[3]);
    for (int32_t i = 0; i < 4; i++) {
        // 100 is five drops of 20 points each.
        if (gFallTimingPlayers[i].total == 100) {
            PulseMarker_Show(0, L().creature_x[i], float(gFallTimingGroundY[0] - 26), 3.1f, i);
        }
    }
}
