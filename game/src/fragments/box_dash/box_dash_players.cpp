// The box dash players: riding the turning ring, the dash on A and the lunge on B, bouncing off
// the shut box, walking into it, being blown out, the eased glides back onto the ring and the
// winners' walk, the facing's turn, the animations' ends and the icons of a win.
//
// The reaction values are here too. The host box and players carry no animations: the box's closing
// takes 10 frames and every player animation that ends takes 18 (the bounce regains its radius over
// frames 3-16 of it); the tags take their heights from that clock.
#include <cmath>

#include "fragments/box_dash/box_dash.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "libultra/gu.h"
#include "sound/game_sound.h"

namespace {

// Angles here are radians, while facings are 16-bit units that wrap at 65536 to the turn.
constexpr float kTwoPi = 6.2831855f;
// The radius of a riding player. The glides' last step, the approach and the bounce all assign
// this very constant at the end, which is what lets ReadsPresses compare the radius with ==.
constexpr float kRing = 130.0f;
// The radius at which the winners' glide ends.
constexpr float kInner = 87.5f;

// The host players carry no animations: each animation that ends takes this many frames.
constexpr int32_t kAnimFrames = 18;

BoxDashGame& G() {
    return gBoxDashGame;
}

// Folds by whole turns into 0 up to, but not including, kTwoPi. The order of the loops matters: a
// tiny negative angle plus kTwoPi can round to kTwoPi itself, and the second loop then brings it
// to 0.
float Wrap(float a) {
    while (a < 0.0f) {
        a += kTwoPi;
    }
    while (a >= kTwoPi) {
        a -= kTwoPi;
    }
    return a;
}

// Corrects by a single turn at most, so it suits sums that are less than one turn below zero. It
// puts no upper limit on the result.
float AddTwoPiWhenNegative(float a) {
    return a < 0.0f ? a + kTwoPi : a;
}

float TakeTwoPiWhenAbove(float a) {
    return a > kTwoPi ? a - kTwoPi : a;
}

// Position is derived from angle and radius, so a step that changes either has to call this before
// it computes a facing or a sound position from pos.
void Place(int32_t p) {
    BoxDashGame& g = G();
    g.pos[p] = {std::cos(g.angle[p]) * g.radius[p], std::sin(g.angle[p]) * g.radius[p]};
}

// Scales the position to a signed byte's range: x = 130 gives 41, and x = -130 gives -41, stored
// as 215. The step through int32_t is needed because converting a negative float straight to an
// unsigned type is undefined.
void SoundPos(int32_t p) {
    BoxDashGame& g = G();
    g.sound_pos[p][0] = uint8_t(int32_t(g.pos[p].x * 64.0f / 200.0f));
    g.sound_pos[p][1] = uint8_t(int32_t(g.pos[p].z * 64.0f / 200.0f));
}

int16_t Atan(float a, float b) {
    return int16_t(Math_Atan2(a, b));
}

// The same formula as the glide's look-ahead, with (-x, -z) as the direction of travel, so the
// result is the heading from the player to the centre. Without the added quarter turn it is the
// facing of a rider on the ring.
int16_t FacingOut(int32_t p) {
    const BoxDashGame& g = G();
    return int16_t(Atan(-g.pos[p].x, g.pos[p].z) + 0x3FFF);
}

// The ring's turn per frame during play, the same rates BoxDash_StepPlay passes to
// BoxDash_TurnRing. The two must change together, or a waiting player could miss the seat.
float OneFrameTurn() {
    return G().round == 4 ? 0.019111111f : 0.016f;
}

// Folded into 0..pi.
float AngleGap(float a, float b) {
    float d = std::fabs(a - b);
    while (d > kTwoPi) {
        d -= kTwoPi;
    }
    return d > 3.1415927f ? kTwoPi - d : d;
}

// The glide's fields for a glide from the current radius to `to` over `frames` frames, ending where
// the seat will then be (the ring turning `turn` a frame).
void StartGlide(int32_t p, float to, int32_t frames, float turn) {
    BoxDashGame& g = G();
    g.from_radius[p] = g.radius[p];
    g.to_radius[p] = to;
    g.glide_frames[p] = frames;
    g.glide_count[p] = 0;
    g.from_angle[p] = TakeTwoPiWhenAbove(gBoxDashSeatAngle[p] + g.seat_offset[p]);
    // The ring angle falls as the ring turns, hence the minus sign. A lunge that stopped at radius
    // 100 glides for 8 frames, so at 0.016 a frame it aims 0.128 radians further along than the
    // seat is now.
    g.to_angle[p] = Wrap(gBoxDashSeatAngle[p] + (float(frames) * -turn + g.ring_angle));
    g.glide_radius[p] = g.radius[p];
}

// Presses count only in play state 6, before the prize is gone, and for a rider fully back in the
// seat. The ring has already turned for this frame when this runs, so a seated rider shows a gap
// of 0.016 or 0.0191, which the 0.032 limit admits.
bool ReadsPresses(int32_t p) {
    const BoxDashGame& g = G();
    return g.round_over == 0 && g.frame < g.open_frame + 100 && gBoxDash.state == 6 && g.player_state[p] == 2 &&
           g.radius[p] == kRing && AngleGap(g.seat_offset[p], g.ring_angle) <= 0.032f;
}

// The tail of the dashing states.
void DashTail(int32_t p, bool press, bool dash) {
    BoxDashGame& g = G();
    Place(p);
    g.facing_goal[p] = FacingOut(p);
    SoundPos(p);
    if (press && dash && g.dust_phase[p] == 0) {
        BoxDash_SpawnDashPuff(p);
        g.label_timer[p] = 80;
        g.label_anchor[p][0] = g.pos[p].x;
        g.label_anchor[p][1] = 55.0f;
        g.label_anchor[p][2] = g.pos[p].z;
        BoxDash_PlaceLabel(p);
    }
    // Runs 0, 1, 2, 0. Riding in state 2 resets it to 0, so the first frame of a dash can make a
    // puff.
    g.dust_phase[p] = (g.dust_phase[p] + 1) % 3;
}

// Both flags are cleared once per BoxDash_MovePlayers pass, not per player, so a value set for one
// player is still there for the players moved after it.
bool g_press_flag;
bool g_dash_flag;

}  // namespace

// Computes (sin + 1 - cos) / 2 over a quarter turn, which gives 0 at t = 0, 0.5 at t = 0.5 and 1
// at t = 1, slower at both ends than in the middle. Rounding to the nearest unit makes 90 degrees
// 16384 exactly, so the end value is reached in full.
float BoxDash_Ease(float t) {
    const float degrees = 90.0f * t;
    const float units = degrees * 182.04167f;
    const uint16_t angle = uint16_t(int32_t(units < 0.0f ? units - 0.5f : units + 0.5f));
    return (Math_Sin(angle) + 1.0f - Math_Cos(angle)) / 2.0f;
}

// Takes r frames since the opening and a random q that fills the gap between two frames. At 60 Hz
// r = 5 gives 0 to 2 and r = 6 gives 3 to 5. Below 5 the answer is -1, which the caller takes as
// no value to store.
int32_t BoxDash_ReactionValue(int32_t r, int32_t q) {
    if (r < 5) {
        return -1;
    }
    const int32_t v = gBoxDash.is_60hz != 0 ? 3 * r + q - 15 : 4 * r + q - 20;
    return v > 999 ? 999 : v;
}

// Moves one step along the glide set up by StartGlide and returns true on the last one. With n
// frames, steps 0 to n - 2 are eased by k / (n - 1), and the last step assigns the end values, so
// no rounding is left over.
bool BoxDash_GlideStep(int32_t p, float ring) {
    BoxDashGame& g = G();
    const int32_t k = g.glide_count[p];
    const int32_t n = g.glide_frames[p];
    g.glide_count[p] = k + 1;
    const bool last = k + 1 >= n;
    float from_angle = g.from_angle[p];
    // Raises the start by a turn so that the angle always falls, the way the ring turns. From 0.1
    // to 6.2 the glide runs from 6.383 down to 6.2, not 6.1 radians the other way.
    if (g.to_angle[p] >= from_angle) {
        from_angle += kTwoPi;
    }
    g.glide_radius[p] = g.radius[p];
    // This branch also keeps n = 1 and n = 0 away from the division by n - 1 below.
    if (n <= 1 || last) {
        // A glide of one frame or less ends on its first step at its end values.
        g.radius[p] = ring;
        g.angle[p] = Wrap(g.to_angle[p]);
        // Hands the predicted seat over to state 2, which closes what remains if the ring turned
        // at another rate than the glide assumed.
        g.seat_offset[p] = g.to_angle[p] - gBoxDashSeatAngle[p];
        Place(p);
        g.facing_goal[p] = Atan(-g.pos[p].x, g.pos[p].z);
        return true;
    }
    const float e0 = BoxDash_Ease(float(k) / float(n - 1));
    const float e1 = BoxDash_Ease(float(k + 1) / float(n - 1));
    g.radius[p] = g.to_radius[p] * e0 + g.from_radius[p] * (1.0f - e0);
    g.angle[p] = Wrap(g.to_angle[p] * e0 + from_angle * (1.0f - e0));
    Place(p);
    // The player looks at the point of the next step, so the facing follows the curve of the path.
    const float look_angle = Wrap(g.to_angle[p] * e1 + from_angle * (1.0f - e1));
    const float look_radius = g.to_radius[p] * e1 + g.from_radius[p] * (1.0f - e1);
    const float lx = std::cos(look_angle) * look_radius, lz = std::sin(look_angle) * look_radius;
    g.facing_goal[p] = int16_t(Atan(lx - g.pos[p].x, -(lz - g.pos[p].z)) + 0x3FFF);
    return false;
}

// Turns the facing towards its goal by a step that depends on the state. Mode 1 always subtracts,
// mode 2 always adds, and otherwise the side that ends nearer to the goal wins. A forced direction
// may go the long way round.
void BoxDash_TurnPlayer(int32_t p, int32_t mode) {
    BoxDashGame& g = G();
    const int16_t facing = g.facing[p], goal = g.facing_goal[p];
    // The 16-bit difference wraps to the shorter way round. Its one extreme, -32768, becomes 32768
    // under abs and is cut to 0x7FFF.
    int32_t e = std::abs(int32_t(int16_t(uint16_t(goal) - uint16_t(facing))));
    e = e > 0x7FFF ? 0x7FFF : e;
    const int32_t state = g.player_state[p];
    int32_t s = 3276;
    bool snap = e < 3277;
    if (state == 2 || state == 9) {
        // Riders slow down as they near the goal: a gap of 1000 turns by 204, and a gap of 102 or
        // less snaps.
        s = e < 819 ? 102 : (e < 1638 ? 204 : (e < 3276 ? 409 : (e < 6553 ? 819 : 1638)));
        snap = e - s <= 0;
    } else if (state == 6) {
        s = 6553;
        snap = e < 6554;
    } else if (state == 7) {
        s = 1638;
        snap = e < 1639;
    } else if (state == 12) {
        s = 13106;
        snap = e < 13107;
    }
    if (snap) {
        g.facing[p] = goal;
        return;
    }
    const int16_t down = int16_t(facing - s), up = int16_t(facing + s);
    if (mode == 1) {
        g.facing[p] = down;
    } else if (mode == 2) {
        g.facing[p] = up;
    } else {
        const int32_t gap_down = std::abs(int32_t(int16_t(uint16_t(goal) - uint16_t(down))));
        const int32_t gap_up = std::abs(int32_t(int16_t(uint16_t(goal) - uint16_t(up))));
        g.facing[p] = gap_up < gap_down ? up : down;
    }
}

void BoxDash_MovePlayers() {
    BoxDashGame& g = G();
    // This draw is thrown away, but it still advances the random sequence that the rest of the
    // game draws from.
    guRandom();
    const uint32_t r = guRandom();
    const int32_t q = int32_t(gBoxDash.is_60hz != 0 ? r % 3 : r % 4);
    g_press_flag = false;
    g_dash_flag = false;
    for (int32_t p = 0; p < 4; p++) {
        // Saved before the move, because state 2 takes its heading from the difference between the
        // two positions.
        g.prev_pos[p] = g.pos[p];
        InputPad* pad = BoxDash_ReadPlayerPad(p);
        SoundPos(p);
        if (ReadsPresses(p) && pad != nullptr) {
            const uint16_t w = pad->pressed;
            bool pressed = false;
            if ((w & 0x8000) != 0) {
                g.press_a[p] = g.frame;
                g.player_state[p] = 6;
                const int32_t value = BoxDash_ReactionValue(g.frame - g.open_frame, q);
                if (value >= 0) {
                    g.reaction[p] = value;
                }
                pressed = true;
            } else if (w >= 0x4000) {
                g.press_b[p] = g.frame;
                g.player_state[p] = 12;
                pressed = true;
            }
            if (pressed) {
                Sound_PlayVariantAt(kSoundRequestBoxDashPress, p, g.sound_pos[p]);
                g_press_flag = true;
            }
        }
        BoxDash_MovePlayer(p);
        // Written after the move, so during the next move it tells whether the player was already
        // in that state on the previous frame.
        g.last_state[p] = g.player_state[p];
    }
}

void BoxDash_MovePlayer(int32_t p) {
    BoxDashGame& g = G();
    const float step = gBoxDashApproachStep[0];
    int32_t mode = 0;
    switch (g.player_state[p]) {
    case 0: {
        // The lead shrinks as the turning ring brings the seat round to a player standing outside.
        // Within one frame's turn of it the player steps on.
        const float lead = Wrap((g.ring_angle + gBoxDashSeatAngle[p]) - g.angle[p]);
        if (lead <= OneFrameTurn()) {
            g.player_state[p] = 2;
            g.angle[p] = AddTwoPiWhenNegative(gBoxDashSeatAngle[p] + g.seat_offset[p]);
            Place(p);
            g.facing[p] = FacingOut(p);
            // State 2 does not play this glide; it reads only the target angle and radius for the
            // facing. The 50 is the way from radius 180 to the ring.
            StartGlide(p, kRing, step > 0.0f ? int32_t(50.0f / step) : 0, 0.016f);
        }
        break;
    }
    case 2: {
        g.dust_phase[p] = 0;
        float& radius = g.radius[p];
        if (step <= 0.0f) {
            radius = kRing;  // no approach step: on the ring at once
        } else if (radius < kRing) {
            radius = radius + step > kRing ? kRing : radius + step;
        } else if (radius > kRing) {
            radius = radius - step < kRing ? kRing : radius - step;
        }
        // The offset falls by 0.032 while the ring falls by 0.016, so a late rider gains 0.016 a
        // frame and then locks to the seat.
        if (AngleGap(g.seat_offset[p], g.ring_angle) <= 0.032f) {
            g.seat_offset[p] = g.ring_angle;
        } else {
            g.seat_offset[p] = AddTwoPiWhenNegative(g.seat_offset[p] - 0.032f);
        }
        g.angle[p] = gBoxDashSeatAngle[p] + g.seat_offset[p];
        Place(p);
        g.facing_goal[p] = Atan(-g.pos[p].x, g.pos[p].z);
        if (g.last_state[p] == 14) {
            g.facing[p] = g.facing_goal[p];
        }
        if (radius != kRing) {
            if (radius + gBoxDashLookAhead[0] * step >= kRing) {
                g.facing_goal[p] =
                    int16_t(Atan(g.pos[p].x - g.prev_pos[p].x, -(g.pos[p].z - g.prev_pos[p].z)) + 0x3FFF);
            } else {
                const float ta = g.to_angle[p], tr = g.to_radius[p];
                g.facing_goal[p] = Atan(-std::cos(ta) * tr, tr * std::sin(ta));
            }
        }
        break;
    }
    case 6:
    case 10:
    case 11:
    case 12: {
        // A copy is needed because the branches below change the player's state while still
        // choosing by the old one.
        const int32_t state = g.player_state[p];
        float& radius = g.radius[p];
        const float was = radius;
        // A dash goes 130, 102, 74 and is held at 75, where an open box turns it into state 10:
        // 61, 47, then held at 45. The angle stays fixed meanwhile, so the path is straight while
        // the seat moves on.
        radius -= state == 6 || state == 12 ? 28.0f : 14.0f;
        if (was > (state == 11 ? 22.0f : 45.0f)) {
            g_dash_flag = true;
        }
        if (state == 6 && radius < 75.0f) {
            radius = 75.0f;
            if (g.box_open != 0) {
                g.player_state[p] = 10;
            } else {
                g.player_state[p] = 14;
                // Fourteen steps lead from 75 back to 130.
                g.bounce_step[p] = 55.0f / 14.0f;
                Sound_PlayVariantAt(kSoundRequestBoxDashHitShutBox, p, g.sound_pos[p]);
            }
        } else if (state == 10 && radius < 45.0f) {
            radius = 45.0f;
        } else if (state == 11 && radius < 0.0f) {
            // Stopping just short of zero keeps a direction from the centre for FacingOut.
            radius = 0.01f;
        } else if (state == 12 && radius < 100.0f) {
            radius = 100.0f;
            g.player_state[p] = 7;
        }
        DashTail(p, g_press_flag, g_dash_flag);
        mode = 2;
        break;
    }
    case 7: {
        g.player_state[p] = 8;
        g.angle[p] = AddTwoPiWhenNegative(gBoxDashSeatAngle[p] + g.seat_offset[p]);
        Place(p);
        SoundPos(p);
        const float a = g.ring_angle + gBoxDashSeatAngle[p] - 0.064f;
        g.facing_goal[p] = int16_t(
            Atan(kRing * std::cos(a) - g.pos[p].x, -(kRing * std::sin(a) - g.pos[p].z)) + 0x3FFF);
        StartGlide(p, kRing, int32_t((kRing - g.radius[p]) / 3.75f), 0.016f);
        mode = 1;
        break;
    }
    case 8:
        if (BoxDash_GlideStep(p, kRing)) {
            g.player_state[p] = 2;
        }
        mode = 1;
        break;
    case 14:
        if (g.last_state[p] == 14) {
            const int32_t next = gBoxDash.anim_frame[p] + 1;
            // Frames 3 to 16 are the fourteen steps of bounce_step. Frame 16 then sets the radius
            // outright, removing the rounding that would stop ReadsPresses from matching.
            if (next >= 3 && next <= 16) {
                g.radius[p] += g.bounce_step[p];
            }
            if (next == 16) {
                g.radius[p] = kRing;
            }
        }
        Place(p);
        g.facing_goal[p] = FacingOut(p);
        mode = 2;
        break;
    case 16:
        // From 45 this takes 16 steps to reach 180.
        g.radius[p] = g.radius[p] + 8.4375f > 180.0f ? 180.0f : g.radius[p] + 8.4375f;
        Place(p);
        g.facing_goal[p] = FacingOut(p);
        mode = 2;
        break;
    case 21: {
        g.player_state[p] = 22;
        g.angle[p] = AddTwoPiWhenNegative(gBoxDashSeatAngle[p] + g.seat_offset[p]);
        Place(p);
        g.facing[p] = Atan(-g.pos[p].x, g.pos[p].z);
        const int32_t frames = step > 0.0f ? int32_t(std::fabs(g.radius[p] - kInner) / step) : 0;
        // The 0.024 is the rate at which the tally and results turn the ring during this glide, so
        // the winner arrives where the seat is.
        StartGlide(p, kInner, frames, 0.024f);
        break;
    }
    case 22:
        if (BoxDash_GlideStep(p, kInner)) {
            g.player_state[p] = 23;
        }
        break;
    case 23:
        g.seat_offset[p] = g.ring_angle;
        g.angle[p] = AddTwoPiWhenNegative(g.ring_angle + gBoxDashSeatAngle[p]);
        Place(p);
        g.facing_goal[p] = Atan(-g.pos[p].x, g.pos[p].z);
        break;
    default:
        break;
    }
    SoundPos(p);
    BoxDash_TurnPlayer(p, mode);
}

// Makes the kind that AddIcon wrote beyond the count part of the row, up to five icons.
void BoxDash_CommitIcon(int32_t p) {
    BoxDashGame& g = G();
    if (g.icon_count[p] > 5) {
        g.icon_count[p] = 5;
    }
    if (g.icon_count[p] < 5) {
        g.icon_count[p] += 1;
    }
}

void BoxDash_FinishAnimation(int32_t p) {
    BoxDashGame& g = G();
    int32_t& state = g.player_state[p];
    switch (state) {
    case 1: state = 2; break;
    case 3: state = 0; break;
    case 5: state = 6; break;
    // next_state is 7 from the round's set-up unless a prize changed it to 13 or 14.
    case 10:
        state = g.next_state[p];
        if (state == 14) {
            Sound_PlayVariantAt(kSoundRequestBoxDashBounceOut, p, g.sound_pos[p]);
        }
        break;
    case 11: state = g.next_state[p]; break;
    // With neither condition met the state stays 13, and since the clock keeps running the
    // question is asked again on the next frame.
    case 13:
        if (g.icon_new[p] != 0) {
            g.icon_new[p] = 0;
        }
        if (gBoxDash.state == 6) {
            state = 7;
        } else if (g.tally_done != 0) {
            state = 21;
        }
        break;
    case 14: state = 2; break;
    case 15:
        g.radius[p] += 35.5858333f;
        state = 7;
        break;
    // States 16, 17 and 18 last 18 frames apiece, then the player waits in state 0 for the seat.
    case 16:
        state = 17;
        Sound_PlayVariantAt(kSoundRequestBoxDashBlownLand, p, g.sound_pos[p]);
        break;
    case 17: state = 18; break;
    case 18: state = 0; break;
    case 19: state = g.tally_done != 0 ? 20 : 7; break;
    default: break;
    }
}

// The player callback's share that runs once a scene frame: the animation clock, the per-state
// extras and the animation's end.
void BoxDash_StepPlayerAnimation(int32_t p) {
    BoxDashGame& g = G();
    BoxDashWords& w = gBoxDash;
    const int32_t state = g.player_state[p];
    if (state != w.anim_state[p]) {
        w.anim_state[p] = state;
        // Starting at -1 makes the first frame of a new state count as 0.
        w.anim_frame[p] = -1;
    }
    const int32_t next = w.anim_frame[p] + 1;
    // The prize went while this player was on the way in, so the bounce starts at once. Fourteen
    // steps of 85 / 14 lead from 45 to 130.
    if (state == 10 && g.radius[p] <= 45.0f && g.next_state[p] == 14) {
        g.player_state[p] = 14;
        g.radius[p] = 45.0f;
        g.bounce_step[p] = 85.0f / 14.0f;
        Sound_PlayVariantAt(kSoundRequestBoxDashBounceOut, p, g.sound_pos[p]);
        w.anim_state[p] = 14;
        w.anim_frame[p] = -1;
        return;
    }
    if (state == 13) {
        if (g.icon_new[p] != 0) {
            // The commit must come before the coin count below, which adds to the newest icon at
            // icon_count - 1.
            if (next == 0) {
                BoxDash_CommitIcon(p);
            }
            g.icon_new[p] += 1;
        }
        if (g.coins_pending[p] > 0) {
            const int32_t icon = g.icon_count[p] - 1;
            g.icon_number[p][icon >= 0 ? (icon < 5 ? icon : 4) : 0] += 1;
            g.coins_pending[p] -= 1;
        }
    }
    w.anim_frame[p] = next;
    const bool ends = state == 1 || state == 3 || state == 5 || state == 10 || state == 11 || state == 13 ||
                      state == 14 || state == 15 || state == 16 || state == 17 || state == 18 || state == 19;
    if (ends && next + 1 >= kAnimFrames) {
        BoxDash_FinishAnimation(p);
    }
}
