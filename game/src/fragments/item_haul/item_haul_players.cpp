// The item haul's players: the step of every frame (action timers, the throw, input, pushes, moves,
// turning), the stick and d-pad with the speed factor, the collisions with the other players, the
// edge items and the field's bounds, and the computer players' choices of mode, item and safe
// direction.
//
// The throw makes five launches seven frames apart; input is read on idle frames only and none
// after time-up; the walk actions go by speed; moves with the other players use 31.2; the edge
// items' boxes and the strict field bounds stop a player; the throw happens at the near end. The
// computer players turn back by level and load, pick the target item by level (level 3 extending a
// same-kind run) and take the safe candidate direction with one frame or 130 frames of look-ahead.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/item_haul/item_haul.h"
#include "game_link.h"
#include "kernel/game_math.h"
#include "kernel/input.h"
#include "libultra/gu.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

HaulState& S() {
    return gHaulState;
}

constexpr float kNear = 31.2f;
constexpr float kFieldX = 170.0f, kNearZ = -150.0f, kFarZ = 125.0f;

// Stands in for a player whose pad pointer is null, so reads and writes through Pad always have a
// target. It is one pad shared by all such players.
InputPad g_spare_pad;

InputPad& Pad(int32_t i) {
    InputPad* pad = Input_PlayerPad[i];
    return pad != nullptr ? *pad : g_spare_pad;
}

// The box is uneven in z: item.z is its high-z edge, and the depth reaches back toward lower z.
// With margin 0, a width of 3 gives 3 * 8.333 * 0.8 = 20 to each side of item.x, and a depth of 3
// gives 40 behind item.z.
bool InItemBox(const HaulItemEntry& item, float px, float pz, float margin) {
    const HaulItemKind& k = ItemHaul_Kind(item.kind);
    return std::fabs(px - item.x) < k.width * 8.333333f * 0.8f + margin &&
           item.z - (k.depth * 8.333333f * 2.0f * 0.8f + margin) < pz && pz < item.z + margin;
}

// Tests only the spot itself, not the path to it, against the other three players and the listed
// items. The count is clamped to 0-99 before it is used to index the list.
bool IsFree(int32_t p, float px, float pz) {
    if (ItemHaul_IsNearOtherPlayer(p, px, pz) != 0) {
        return false;
    }
    const int32_t n = std::clamp(S().itemListCount, 0, 99);
    for (int32_t k = 0; k < n; k++) {
        if (InItemBox(S().itemList[k], px, pz, gItemHaul.bodyMargin)) {
            return false;
        }
    }
    return true;
}

// Tries one step each way and keeps the one that ends closer; a tie goes to minus. The int16_t
// casts let the angle wrap through a half turn. It can overshoot, so callers snap to the target
// themselves when the gap is small.
int16_t Nearer(int32_t target, int16_t from, int32_t step) {
    const int16_t plus = int16_t(from + step);
    const int16_t minus = int16_t(from - step);
    return ItemHaul_AngleDistance(plus, target) < ItemHaul_AngleDistance(minus, target) ? plus : minus;
}

// The action a movement of (dx, dz) gives.
int32_t WalkAction(float dx, float dz) {
    // Faster movement gives a lower number: a speed of 3.5 gives 4 and anything above 6 gives 1.
    const float s = std::sqrt(dx * dx + dz * dz);
    return s <= 3 ? 5 : s <= 4 ? 4 : s <= 5 ? 3 : s <= 6 ? 2 : 1;
}

// A stick value of 64 moves the player by the full speed factor. Stick y is negated because
// pushing up must lower z, toward the near end.
HaulXZ StickMove(int32_t i) {
    const InputPad& pad = Pad(i);
    const float k = ItemHaul_SpeedFactor(i);
    return {pad.x * k / 64.0f, -pad.y * k / 64.0f};
}

}  // namespace

// Both angles are cut to 16 bits first, so callers may pass sums that have run over. Gaps of
// 0x8000 or more are folded the short way round: 30000 and -30000 differ by 60000 and give 65535 -
// 60000 = 5535. The result stays within 0-0x7FFF.
int32_t ItemHaul_AngleDistance(int32_t a, int32_t b) {
    int32_t d = std::abs(int32_t(int16_t(a)) - int32_t(int16_t(b)));
    if (d >= 0x8000) {
        d = 0xFFFF - d;
    }
    return d;
}

// Mass slows a player by one unit per frame for each unit of mass, down to a floor of 2: mass 0
// gives 7, mass 5 and above give 2. Without 60 Hz the step grows by 6/5, so 50 steps of 8.4 cover
// the same 420 units as 60 steps of 7.
float ItemHaul_SpeedFactor(int32_t i) {
    float k = S().mass[i] > 5 ? 2.0f : 7.0f - S().mass[i];
    if (gItemHaul.is60Hz == 0) {
        k = k * 6.0f / 5.0f;
    }
    return k;
}

// Without a context, or in a demo, every player counts as a computer; otherwise bit i of humans
// marks a human.
bool ItemHaul_IsComputer(int32_t i) {
    const MgContext* c = gItemHaulContext;
    return c == nullptr || c->kind == kMgKindDemo || (c->humans & (1u << i)) == 0;
}

// The loops are kept apart on purpose: all timers and input are settled first, then all pushes are
// gathered, then added to the velocities, and only then does anyone move. Merging them would let
// one player's result depend on whether another had already been handled.
void ItemHaul_StepPlayers() {
    HaulState& s = S();
    const uint32_t r = guRandom();
    for (int32_t i = 0; i < 4; i++) {
        int32_t& timer = s.actionTimer[i];
        if (timer >= 1) {
            if (s.spin[i] != 0) {
                // Adding 65535 per timer unit vanishes in the modulo but keeps the sum positive
                // for small negative spins. What remains is timer * 1023 * spin: with spin 1 the
                // turn is 10230 at timer 10 and 1023 at timer 1, so the spin slows as the timer
                // runs out. Setting all three angles together leaves nothing to turn back when it
                // ends.
                const int64_t t = int64_t(s.stackAngle[i]) + int64_t(timer) * (65535 + 1023 * s.spin[i]);
                const int16_t angle = int16_t(uint16_t(t % 65535));
                s.stackAngle[i] = s.facing[i] = s.targetFacing[i] = angle;
            }
            // The timer starts at 40 and is tested before it is lowered, so the first item leaves
            // on the fifth frame of the throw. An empty stack gives a negative kind and launches
            // nothing, but the action still runs its full length.
            if (s.action[i] == 9 && (timer == 36 || timer == 29 || timer == 22 || timer == 15 || timer == 8)) {
                const int32_t kind = ItemHaul_PopStack(i);
                if (kind >= 0) {
                    ItemHaul_LaunchThrown(i, kind);
                    Sound_PlayVariantAt(kSoundRequestItemHaulThrow, i, s.soundPos[i]);
                }
            }
            timer -= 1;
        }
        // Not an else: a timer that has just run from 1 to 0 gives control back in the same frame.
        if (timer == 0) {
            // The guard counts down on idle frames only, so it does not run out while an action is
            // still playing.
            if (s.knockGuard[i] > 0) {
                s.knockGuard[i] -= 1;
            }
            s.action[i] = 0;
            // For a computer player this call also runs its decisions, so those too stop when no
            // frames are left.
            const HaulXZ d = s.framesLeft > 0 ? ItemHaul_ReadStick(i) : HaulXZ{0, 0};
            s.vel[i] = d;
            if (d.x != 0 || d.z != 0) {
                s.targetFacing[i] = int16_t(Math_Atan2(d.x, -d.z) + 0x3FFF);
                s.action[i] = WalkAction(d.x, d.z);
            } else {
                // The target facing is kept when the stick is released. A player still turning
                // toward it shows walk action 3 on the spot.
                s.action[i] = s.targetFacing[i] != s.facing[i] ? 3 : 0;
            }
        }
    }
    for (int32_t i = 0; i < 4; i++) {
        if (s.actionTimer[i] == 0) {
            s.spin[i] = 0;
        }
        const int32_t a = s.action[i];
        if (a == 8 || a == 9 || a == 10) {
            s.spin[i] = 0;
            // Action 10 keeps its velocity, and so slides, until its timer drops below 21; from
            // then on the player lies still.
            if (a == 10 && s.actionTimer[i] < 21) {
                s.vel[i] = {0, 0};
            }
        }
        s.pushed[i] = 0;
        s.pushBySpeed[i] = {0, 0};
        s.pushByOverlap[i] = {0, 0};
    }
    // One of 24 orders is drawn each frame. Moves are settled one player at a time against the
    // places already taken, so the order decides who gets a contested spot.
    const int32_t* order = ItemHaul_OrderRow(int32_t(r % 24));
    for (int32_t n = 0; n < 4; n++) {
        const int32_t i = order[n];
        if (s.action[i] <= 5 && s.spin[i] == 0) {
            ItemHaul_PushApart(i);
        }
    }
    for (int32_t n = 0; n < 4; n++) {
        const int32_t i = order[n];
        // Applied in a second pass because ItemHaul_PushApart reads the other players' velocities,
        // which must still be free of this frame's pushes.
        if (s.action[i] <= 5 && s.spin[i] == 0 && s.pushed[i] != 0) {
            s.vel[i].x += s.pushBySpeed[i].x + s.pushByOverlap[i].x;
            s.vel[i].z += s.pushBySpeed[i].z + s.pushByOverlap[i].z;
            s.pushed[i] = 0;
        }
    }
    for (int32_t n = 0; n < 4; n++) {
        const int32_t i = order[n];
        // Actions 6 to 9 hold the player in place.
        if (s.action[i] < 6 || s.action[i] == 10) {
            ItemHaul_MovePlayer(i, s.vel[i].x, s.vel[i].z);
        }
    }
    for (int32_t i = 0; i < 4; i++) {
        // Scales the field to a signed byte kept in an unsigned one: x = 170 gives 60, and x =
        // -170 gives -60, stored as 196.
        s.soundPos[i][0] = uint8_t(int32_t(s.pos[i].x * 64.0f / 180.0f));
        s.soundPos[i][1] = uint8_t(int32_t(s.pos[i].z * 64.0f / 180.0f));
    }
    for (int32_t i = 0; i < 4; i++) {
        if (s.spin[i] == 0) {
            ItemHaul_TurnPlayer(i);
        }
    }
    for (int32_t i = 0; i < 4; i++) {
        // The near bound is -150, so the throw starts in the last 9 units before it. Excluding
        // action 9 keeps a running throw from having its timer set back to 40 every frame.
        if (int32_t(s.pos[i].z) <= -141 && s.action[i] != 9 && s.load[i] != 0) {
            s.action[i] = 9;
            s.actionTimer[i] = 40;
        }
    }
}

HaulXZ ItemHaul_ReadStick(int32_t i) {
    enh_pause_analog_to_digital(3);
    InputPad& pad = Pad(i);
    const uint16_t held = pad.held;
    constexpr uint16_t kRight = 0x100, kLeft = 0x200, kDown = 0x400, kUp = 0x800;
    const struct {
        uint16_t bits;
        float x, y;
    } dirs[] = {{kRight, 64, 0},       {kLeft, -64, 0},          {kUp, 0, 64},          {kDown, 0, -64},
                {kUp | kRight, 45, 45}, {kDown | kRight, 45, -45}, {kUp | kLeft, -45, 45}, {kDown | kLeft, -45, -45}};
    // Later matches overwrite earlier ones, so the diagonals must stay after the straight
    // directions: up and right together match three rows and end as (45, 45). That has a length of
    // about 63.6, close to a straight 64. With no direction held, the analog values stay as they
    // are.
    for (const auto& d : dirs) {
        if ((held & d.bits) == d.bits) {
            pad.x = d.x;
            pad.y = d.y;
        }
    }
    if (!ItemHaul_IsComputer(i)) {
        return StickMove(i);
    }
    // Cleared first because ItemHaul_StepComputer may return without choosing a direction, and the
    // player must then stand still.
    pad.x = 0;
    pad.y = 0;
    ItemHaul_StepComputer(i);
    return StickMove(i);
}

// Adds to p's pushes only; j is pushed by its own call, if its action allows one. Each push points
// away from j and is 0.11 of j's speed plus 0.11 of (62.4 - distance): at distance 30 and speed 4
// that is 0.44 + 3.56, about 4 units.
void ItemHaul_PushApart(int32_t p) {
    HaulState& s = S();
    // About 44.1 on each axis. The corner of that square lies 62.4 away, so the overlap term below
    // never turns negative.
    const float reach = kNear * std::sqrt(2.0f);
    for (int32_t j = 0; j < 4; j++) {
        if (j == p) {
            continue;
        }
        const float dx = s.pos[j].x - s.pos[p].x;
        const float dz = s.pos[j].z - s.pos[p].z;
        if (!(std::fabs(dx) < reach && std::fabs(dz) < reach)) {
            continue;
        }
        const float m = std::sqrt(dx * dx + dz * dz);
        const float u = std::sqrt(s.vel[j].x * s.vel[j].x + s.vel[j].z * s.vel[j].z);
        s.pushed[p] = 1;
        // The cap avoids dividing by almost zero. Two players on exactly the same spot get no push
        // from each other, since dx and dz are both 0.
        const float f = m < 0.01f ? -11.0f : -0.11f / m;
        const float nx = dx * f, nz = dz * f;
        s.pushBySpeed[p].x += nx * u;
        s.pushBySpeed[p].z += nz * u;
        s.pushByOverlap[p].x += nx * (62.4f - m);
        s.pushByOverlap[p].z += nz * (62.4f - m);
    }
}

// Tries the full move, then x alone, then z alone, which makes a blocked player slide along the
// obstacle. A result of 1 means a free place was accepted, not that the player moved: with vx = 0
// and z blocked, the x attempt succeeds on the current spot.
int32_t ItemHaul_MovePlayer(int32_t p, float vx, float vz) {
    HaulXZ& at = S().pos[p];
    const float nx = at.x + vx, nz = at.z + vz;
    const bool x_in = std::fabs(nx) < kFieldX;
    const bool z_in = kNearZ < nz && nz < kFarZ;
    if (x_in && z_in && IsFree(p, nx, nz)) {
        at = {nx, nz};
        return 1;
    }
    if (x_in && IsFree(p, nx, at.z)) {
        at.x = nx;
        return 1;
    }
    if (z_in && IsFree(p, at.x, nz)) {
        at.z = nz;
        return 1;
    }
    return 0;
}

void ItemHaul_TurnPlayer(int32_t p) {
    HaulState& s = S();
    // The stack turns before the facing is updated, so it trails the creature. Its step grows with
    // the gap, from 409 up to 4914 a frame, and each step is smaller than the least gap that
    // selects it, so it cannot overshoot.
    const int32_t d = ItemHaul_AngleDistance(s.stackAngle[p], s.facing[p]);
    if (d < 410) {
        s.stackAngle[p] = s.facing[p];
    } else {
        const int32_t step = d < 0x1000 ? 409 : d < 0x2000 ? 1638 : d < 0x4000 ? 3276 : 4914;
        s.stackAngle[p] = Nearer(s.facing[p], s.stackAngle[p], step);
    }
    const float speed = std::sqrt(s.vel[p].x * s.vel[p].x + s.vel[p].z * s.vel[p].z);
    // The turn rate runs from 3276 to 5733 a frame. The lower limit lets a standing player finish
    // turning, a half turn taking about ten frames.
    const int32_t rate = int32_t(std::min(std::max(speed, 2.0f), 3.5f) * 1638.0f);
    if (ItemHaul_AngleDistance(s.targetFacing[p], s.facing[p]) <= rate) {
        s.facing[p] = s.targetFacing[p];
    } else {
        s.facing[p] = Nearer(s.targetFacing[p], s.facing[p], rate);
    }
}

int32_t ItemHaul_IsNearOtherPlayer(int32_t p, float px, float pz) {
    for (int32_t j = 0; j < 4; j++) {
        if (j != p && std::fabs(S().pos[j].x - px) < kNear && std::fabs(S().pos[j].z - pz) < kNear) {
            return 1;
        }
    }
    return 0;
}

// The computer players.

namespace {

// A candidate direction as a full stick.
void SetStick(int32_t i, const HaulXZ& c) {
    // Scales to a length of 64 so computer players move at full speed: (3, 4) becomes x = 38.4, y
    // = -51.2. The sign of z is turned here and turned back in StickMove.
    InputPad& pad = Pad(i);
    if (c.x == 0 && c.z == 0) {
        pad.x = pad.y = 0;
        return;
    }
    const float l = std::max(std::sqrt(c.x * c.x + c.z * c.z), 0.01f);
    pad.x = c.x * 64.0f / l;
    pad.y = -c.z * 64.0f / l;
}

// The set depends on the half of the field, with x = 0 counted as left. Chooser and caller must
// use the same set, because only an index is passed between them.
int32_t CandidateSet(int32_t i, int32_t mode) {
    const bool right = S().pos[i].x > 0;
    return mode == 1 ? (right ? 0 : 1) : (right ? 2 : 3);
}

}  // namespace

void ItemHaul_StepComputer(int32_t i) {
    HaulState& s = S();
    const int32_t fps = gItemHaul.fps;
    s.aiLookAhead = s.level == 3 ? 130 : 1;
    // Falls through to the next test on purpose: a player who has just emptied the stack picks the
    // next item in the same step.
    if (s.aiMode[i] == 1) {
        s.aiWait[i] = 0;
        if (s.load[i] == 0) {
            s.aiMode[i] = 0;
        }
    }
    if (s.aiMode[i] == 0) {
        const int32_t load = s.load[i];
        bool deliver = false;
        // Wait with a small load, then turn back; and turn back in the last three seconds.
        const auto wait_then_deliver = [&](int32_t limit) {
            // Compares the count from before the increment, so a limit of 31 lets 31 steps pass
            // and turns back on the 32nd.
            const int32_t was = s.aiWait[i]++;
            return was >= limit || s.framesLeft < 3 * fps;
        };
        switch (s.level) {
        case 0:
            if (load == 1) {
                // Rolled on every step while one item is held, so a 30 in 100 chance usually ends
                // the wait within a few frames, long before the limit of 91.
                deliver = guRandom() % 100 < 30;
                deliver = wait_then_deliver(91) || deliver;
            } else if (load >= 2) {
                deliver = true;
            }
            break;
        case 1:
            if (load == 1 || load == 2) {
                deliver = guRandom() % 100 <= 9 && s.aiWait[i] == 0;
            } else if (load >= 3) {
                deliver = true;
            }
            break;
        default:
            if (load >= 1 && load <= 2) {
                deliver = wait_then_deliver(31);
            } else if (load >= 3) {
                deliver = true;
            }
            break;
        }
        if (deliver) {
            s.aiMode[i] = 1;
        }
    }
    if (s.aiMode[i] == 1) {
        const int32_t k = ItemHaul_ChooseSafeDirection(i, 1);
        SetStick(i, ItemHaul_Candidate(CandidateSet(i, 1), k));
    } else {
        ItemHaul_SteerToItem(i);
    }
}

void ItemHaul_SteerToItem(int32_t i) {
    HaulState& s = S();
    const float d = ItemHaul_ChooseTargetItem(i);
    // The distance is squared, so 0 means standing exactly on the target and a negative value
    // means there are no items. Either way the cleared stick is left alone.
    if (d <= 0) {
        return;
    }
    const HaulXZ to = {s.aiTarget[i].x - s.pos[i].x, s.aiTarget[i].z - s.pos[i].z};
    // Must come before the choice below, which reads the candidates.
    ItemHaul_SetFetchCandidate(to);
    const int32_t k = ItemHaul_ChooseSafeDirection(i, 0);
    SetStick(i, ItemHaul_Candidate(CandidateSet(i, 0), k));
}

// Stores the chosen place in aiTarget and returns its squared distance. With no items it returns
// -100 and leaves the old target in place.
float ItemHaul_ChooseTargetItem(int32_t i) {
    HaulState& s = S();
    const int32_t n = std::clamp(s.itemListCount, 0, 99);
    if (n == 0) {
        return -100.0f;
    }
    const auto dist = [&](const HaulItemEntry& e) {
        const float dx = e.x - s.pos[i].x, dz = e.z - s.pos[i].z;
        return dx * dx + dz * dz;
    };
    const auto points = [](const HaulItemEntry& e) { return ItemHaul_Kind(e.kind).points; };
    int32_t wanted = 0;
    if (s.level == 3) {
        if (s.load[i] != 0) {
            // While carrying, the wanted points are those of the last item picked up; with empty
            // hands, those of the latest delivery, its index capped at the history's length. Three
            // deliveries read entry 2.
            wanted = ItemHaul_Kind(s.lastPicked[i]).points;
        } else if (s.delivered[i] >= 1) {
            wanted = ItemHaul_Kind(s.history[i][std::min(s.delivered[i], kHaulHistory) - 1]).points;
        }
        // A value of 20 is treated as no preference, so the choice goes back to the highest
        // points.
        if (wanted == 20) {
            wanted = 0;
        }
    }
    int32_t best = 0;
    for (int32_t c = 1; c < n; c++) {
        const HaulItemEntry& b = s.itemList[best];
        const HaulItemEntry& e = s.itemList[c];
        const int32_t pb = points(b), pc = points(e);
        const float db = dist(b), dc = dist(e);
        bool take;
        switch (s.level) {
        // Level 0 goes for the fewest points and the default for the most, both settling ties by
        // distance; level 1 looks at distance alone.
        case 0: take = pc < pb || (pc == pb && dc < db); break;
        case 1: take = dc < db; break;
        case 3:
            if (wanted != 0) {
                take = (pb == wanted && dc < db) || (pb != wanted && pc > pb);
                break;
            }
            [[fallthrough]];
        default: take = pc > pb || (pc == pb && dc < db); break;
        }
        if (take) {
            best = c;
        }
    }
    s.aiTarget[i] = {s.itemList[best].x, s.itemList[best].z};
    return dist(s.itemList[best]);
}

// Plays every candidate forward frame by frame against the runners' boxes and returns the lowest
// index still unhit, so the order within a candidate set is its order of preference.
int32_t ItemHaul_ChooseSafeDirection(int32_t i, int32_t mode) {
    HaulState& s = S();
    const int32_t set = CandidateSet(i, mode);
    const float f = s.mass[i] > 5 ? 2.0f : 7.0f - s.mass[i];
    HaulXZ step[9];
    bool ok[9];
    for (int32_t k = 0; k < 9; k++) {
        const HaulXZ c = ItemHaul_Candidate(set, k);
        const float l = std::sqrt(c.x * c.x + c.z * c.z);
        // A zero candidate means standing still and is tested as such; the check also avoids
        // dividing by zero.
        step[k] = l == 0 ? HaulXZ{0, 0} : HaulXZ{c.x * f / l, c.z * f / l};
        ok[k] = true;
    }
    const int32_t runners = std::clamp(s.runnerListCount, 0, 3);
    for (int32_t j = 0; j < runners; j++) {
        s.aiRunnerAt[j] = {s.runnerList[j].x, s.runnerList[j].z};
    }
    const bool wide = s.level == 3;
    const float bx = wide ? 36.2f : 19.2f, bz = wide ? 31.2f : 19.2f;
    bool saved[9];
    std::copy(ok, ok + 9, saved);
    for (int32_t pass = 1; pass <= s.aiLookAhead; pass++) {
        if (std::none_of(ok, ok + 9, [](bool b) { return b; })) {
            break;
        }
        // Keeps the marks from before this pass. If candidates 2 and 5 both survive to pass 39 and
        // are hit in pass 40, these marks still hold them and 2 is returned, one of those that
        // lasted longest.
        std::copy(ok, ok + 9, saved);
        for (int32_t j = 0; j < runners; j++) {
            // Runners are carried forward along x only; their z stays as listed.
            s.aiRunnerAt[j].x += s.runnerList[j].vx;
        }
        for (int32_t k = 0; k < 9; k++) {
            if (!ok[k]) {
                continue;
            }
            HaulXZ q = {s.pos[i].x + step[k].x * float(pass), s.pos[i].z + step[k].z * float(pass)};
            if (q.x < -170) {
                q.x = -170;
            }
            // Past a z bound a candidate is not tested against the runners and keeps its mark. The
            // continue skips just this candidate, while the break also ends the pass for those
            // after it.
            if (q.z < -150) {
                if (mode == 0) {
                    continue;
                }
                break;
            }
            if (q.z > 125) {
                if (mode == 1) {
                    continue;
                }
                break;
            }
            const float m = std::min(q.x, 170.0f);
            for (int32_t j = 0; j < runners; j++) {
                const HaulXZ& at = s.aiRunnerAt[j];
                if (at.x - bx < m && m < at.x + bx && at.z - bz < q.z && q.z < at.z + bz) {
                    ok[k] = false;
                    break;
                }
            }
        }
    }
    // The saved marks are never all false, as they are copied only while some candidate is left,
    // so the loop below always finds an index.
    const bool* marks = std::any_of(ok, ok + 9, [](bool b) { return b; }) ? ok : saved;
    for (int32_t k = 0; k < 9; k++) {
        if (marks[k]) {
            return k;
        }
    }
    return 0;
}
