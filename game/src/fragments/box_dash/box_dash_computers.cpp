// The box dash's computer players: each round's plan of A and B presses around the feints and the
// opening, the pad record they write through, the guard that keeps them from dashing at once, and
// their fall for another player's lunge.
// Their plans go by level and prize.
#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "kernel/input.h"
#include "libultra/gu.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;

// By level, 60 Hz then 50 Hz where two.
constexpr int32_t kDelayBase[2][4] = {{23, 17, 14, 13}, {18, 13, 11, 10}};
// A delay is the base plus 0 to spread - 1 frames: 23 to 33 at level 0 and 60 Hz.
constexpr int32_t kDelaySpread[4] = {11, 11, 9, 7};
constexpr int32_t kHoldOffset[2][4] = {{34, 28, 23, 20}, {29, 24, 20, 17}};
// Equal to kDelayBase entry by entry, so a dash planned at the opening plus its delay lands on the
// first unguarded frame at the earliest. Raising the guard alone would swallow some of those
// presses.
constexpr int32_t kGuard[2][4] = {{23, 17, 14, 13}, {18, 13, 11, 10}};

int32_t Rate() {
    return gBoxDash.is_60hz != 0 ? 0 : 1;
}

}  // namespace

// Press slots 0 to 2 belong to the feints and slot 3 to the opening; -1 means no press. A level
// outside 0 to 3 leaves the whole plan at -1.
void BoxDash_PlanComputer(BoxDashPlan* plan) {
    const BoxDashGame& g = gBoxDashGame;
    const int32_t level = g.level;
    const bool known = level >= 0 && level <= 3;
    int32_t e[4] = {}, d[4] = {};
    for (int32_t k = 0; k < 4; k++) {
        if (known) {
            e[k] = kDelayBase[Rate()][level] + int32_t(guRandom() % uint32_t(kDelaySpread[level]));
            d[k] = kDelayBase[Rate()][level] + int32_t(guRandom() % uint32_t(kDelaySpread[level]));
        }
        plan->a_press[k] = -1;
        plan->b_press[k] = -1;
    }
    plan->react_a = -1;
    plan->hold_a = -1;
    // One roll of 0 to 99 decides the whole round. The thresholds are inclusive, so 9 stands for
    // 10 chances in 100.
    const int32_t b = int32_t(guRandom() % 100);
    if (!known) {
        return;
    }
    const int32_t open = g.open_frame;
    const int32_t feints = g.feint_count < 3 ? g.feint_count : 3;
    if (feints >= 1) {
        static constexpr int32_t kEarlyA[4] = {9, 6, 4, 1}, kEarlyB[4] = {29, 36, 44, 51};
        static constexpr int32_t kFinalA[4] = {39, 29, 19, 9};
        for (int32_t k = 0; k < feints; k++) {
            const bool final = k == feints - 1;
            const int32_t at = g.feint_frame[k] + d[k];
            // At level 1 with two feints, a roll of 20 lunges at the first and dashes at the last,
            // 33 lunges at both, and 70 ignores both and dashes after the opening.
            if (b <= (final ? kFinalA[level] : kEarlyA[level])) {
                plan->a_press[k] = at;
            } else if (b <= (final ? 59 : kEarlyB[level])) {
                plan->b_press[k] = at;
            } else if (final) {
                plan->a_press[3] = open + e[k];
            }
        }
    } else {
        const bool bomb = g.prize_kind == 2;
        // The roll is never negative, so -1 rules the lunge out at levels 2 and 3.
        static constexpr int32_t kLungeAt[4] = {19, 9, -1, -1};
        static constexpr int32_t kBombDash[4] = {39, 29, 19, 9}, kBombLunge[4] = {59, 39, -1, -1};
        if (!bomb) {
            if (b <= kLungeAt[level]) {
                plan->b_press[3] = open + d[3];
            } else {
                plan->a_press[3] = open + e[3];
            }
        } else if (b <= kBombDash[level]) {
            plan->a_press[3] = open + e[3];
        } else if (b <= kBombLunge[level]) {
            plan->b_press[3] = open + d[3];
        }
    }
    // A late dash for a player still waiting, left out for a bomb. At level 3 and 60 Hz it starts
    // 20 to 23 frames after the opening, past the guard's 13.
    if (g.prize_kind != 2) {
        plan->hold_a = open + kHoldOffset[Rate()][level] + int32_t(guRandom() % 4);
    }
}

InputPad* BoxDash_ReadPlayerPad(int32_t p) {
    InputPad* pad = Input_PlayerPad[p];
    const int32_t state = gBoxDash.state;
    if (pad == nullptr || (state >= 9 && state <= 11) || !BoxDash_IsComputer(p)) {
        return pad;
    }
    const BoxDashGame& g = gBoxDashGame;
    const BoxDashPlan& plan = g.plan[p];
    const int32_t f = g.frame;
    // A and B come from the plan alone; the pad's other buttons stay. The record is changed in
    // place.
    uint16_t w = uint16_t(pad->pressed & ~(kA | kB));
    for (int32_t k = 0; k < 4; k++) {
        if (plan.a_press[k] == f) {
            w |= kA;
        }
        if (plan.b_press[k] == f) {
            w |= kB;
        }
    }
    if (plan.react_a == f) {
        w |= kA;
    }
    if (plan.hold_a > 0 && f >= plan.hold_a) {
        w |= kA;
    }
    const int32_t level = g.level;
    // Applied last, so it strips A from every source but leaves B. A press due on one exact frame
    // is lost here, not postponed; only hold_a outlasts the guard.
    if (level >= 0 && level <= 3 && f >= g.open_frame && f < g.open_frame + kGuard[Rate()][level]) {
        w &= uint16_t(~kA);
    }
    pad->pressed = w;
    return pad;
}

void BoxDash_ReactToLunges(int32_t f) {
    BoxDashGame& g = gBoxDashGame;
    const int32_t level = g.level;
    if (g.feint_count <= 0 || level < 0 || level > 3) {
        return;
    }
    static constexpr int32_t kEarly[4] = {19, 14, 9, 4}, kFinal[4] = {79, 59, 39, 19};
    static constexpr int32_t kWindow[2][4] = {{32, 24, 18, 14}, {27, 20, 15, 12}};
    static constexpr int32_t kDelay[4] = {26, 21, 14, 11}, kDelaySpread[4] = {13, 11, 9, 7};
    const int32_t feints = g.feint_count < 3 ? g.feint_count : 3;
    for (int32_t i = 0; i < 4; i++) {
        if (!BoxDash_IsComputer(i)) {
            continue;
        }
        for (int32_t j = 0; j < 4; j++) {
            // Any other player's lunge counts, a computer's included.
            if (j == i || g.press_b[j] != f) {
                continue;
            }
            const int32_t d = int32_t(guRandom() % 100);
            for (int32_t k = 0; k < feints; k++) {
                const int32_t threshold = k == feints - 1 ? kFinal[level] : kEarly[level];
                if (d <= threshold && f >= g.feint_frame[k] && f <= g.feint_frame[k] + kWindow[Rate()][level]) {
                    // At level 0 the dash follows 26 to 38 frames after the lunge. A later match
                    // in these loops overwrites an earlier one.
                    g.plan[i].react_a = f + kDelay[level] + int32_t(guRandom() % uint32_t(kDelaySpread[level]));
                }
            }
        }
    }
}
