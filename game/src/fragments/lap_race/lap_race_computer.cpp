// The lap race's computer runners: a lane at a distance from the infield, lane changes around the
// hazards ahead, the start dash and item use by the context's level. They give the same pad bits
// a human's pad gives.
//
// The computer runners: the lane by zone, the hazard avoidance (a lane shift above 138.6 is
// dropped), level 3 keeping its lane through the first lap, the start dash and item use by level
// (six frames between uses), reaction times and lane offsets.
#include <cmath>

#include "data/minigame.h"
#include "fragments/float_geometry/float_geometry.h"
#include "fragments/lap_race/lap_race_internal.h"
#include "game_link.h"

using namespace LapRaceDetail;

namespace {

int32_t Level() {
    return G().context->level;
}

float Distance(const MgActor* a, const float s[2]) {
    const float dx = a->model.position.x - s[0], dz = a->model.position.z - s[1];
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// A positive offset moves the target line outward, a negative one towards the infield. Unit() * 2
// - 1 runs from -1 to 1, so level 0 strays up to six radii, level 1 up to two, and the higher
// levels hold the line exactly.
void LapRace_DrawLaneOffset(LapRaceRunner& r) {
    switch (Level()) {
    case 0:
        r.lane_offset = (Unit() * 2 - 1) * kLapRaceRadius * 6;
        break;
    case 1:
        r.lane_offset = (Unit() * 2 - 1) * kLapRaceRadius * 2;
        break;
    default:
        r.lane_offset = 0;
        break;
    }
}

// A hazard is ignored while its frame count is at or below this. If LapRace_T(175) were 100, level
// 1 would wait 30 to 50 frames. At level 0 the factor is at least 1, and a hazard bursts at
// LapRace_T(175), so that runner does not dodge at all.
void LapRace_DrawReaction(LapRaceRunner& r) {
    float factor;
    switch (Level()) {
    case 0:
        factor = Unit() + 1;
        break;
    case 1:
        factor = Unit() * 0.2f + 0.3f;
        break;
    case 2:
        factor = Unit() * 0.3f + 0.2f;
        break;
    default:
        factor = 0;
        break;
    }
    r.reaction_frames = int32_t(float(LapRace_T(175)) * factor);
}

// s is a point on the wanted lane level with the runner, u points outward from the infield, v
// along the run, and b is the distance left in the stretch. s and d are changed in place, so a
// later hazard is judged against the lane already shifted. Returns whether the lane should be
// steered for.
bool LapRace_AvoidHazards(MgActor* actor, LapRaceRunner& r, float& d, float s[2], const float u[2], const float v[2],
                          float b) {
    LapRaceGame& g = G();
    const float s0[2] = {s[0], s[1]};
    bool w = false;
    ForLive(g.hazards, [&](MgActor* h) {
        const LapRaceHazard& rec = *static_cast<const LapRaceHazard*>(h->data);
        if (rec.owner == r.index || (h->flags & (LAPRACE_HAZARD_APPEARING | LAPRACE_HAZARD_ARMED)) == 0 ||
            h->frames <= r.reaction_frames) {
            return;
        }
        const float hp[2] = {h->model.position.x, h->model.position.z};
        float t1, t2;
        // t1 is how far outward of s the hazard lies. t2 is negative for a hazard ahead of the
        // runner and positive for one behind.
        if (Vec2f_IntersectLines(s, u, &t1, hp, v, &t2) == 0) {
            return;
        }
        // Tested before the range check below, so a hazard beyond this stretch can still set w.
        if (t2 < 30 && std::fabs(t1 - d) < 30) {
            w = true;
        }
        if (!(-(b + 30) < t2 && t2 < 30)) {
            return;
        }
        const float hi = t1 + 30, lo = t1 - 30;
        if (std::fabs(t2) < 30) {
            if (hi > 0 && d > hi) {
                s[0] += u[0] * hi;
                s[1] += u[1] * hi;
                d = Distance(actor, s);
            }
            if (lo < d && d < hi) {
                // Takes the nearer edge of the 60-wide strip: with lo -10, hi 50 and d 15, the
                // gaps are 25 and 35, so the lane moves by -10.
                const float k = d - lo < hi - d ? lo : hi;
                s[0] += u[0] * k;
                s[1] += u[1] * k;
                d = Distance(actor, s);
            }
        } else if (lo < 0 && 0 < hi) {
            s[0] += u[0] * hi;
            s[1] += u[1] * hi;
            d = Distance(actor, s);
        }
    });
    // The limit applies to the sum of all shifts. Past it the lane goes back to where it began
    // instead of being clamped, while w keeps its value.
    const float mx = s[0] - s0[0], mz = s[1] - s0[1];
    if ((mx != 0 || mz != 0) && std::sqrt(mx * mx + mz * mz) > 138.6f) {
        s[0] = s0[0];
        s[1] = s0[1];
    }
    return w;
}

// Rolled once a frame, so even a small chance adds up. With a table value of 0.5, level 0 drops on
// 10% of the calls, level 1 on 35% and level 2 on 50%. Level 3 uses the full chance, but in the
// corner zones 0 to 3 only.
uint16_t LapRace_ComputerDropChoice(const LapRaceRunner& r) {
    const float p = gLapRaceItemChances[r.zone & 7];
    switch (Level()) {
    case 0:
        return p * 0.2f > Unit() ? kLapRaceA : 0;
    case 1:
        return p * 0.7f > Unit() ? kLapRaceA : 0;
    case 2:
        return p > Unit() ? kLapRaceA : 0;
    default:
        if (r.zone > 3) {
            return 0;
        }
        return p > Unit() ? kLapRaceA : 0;
    }
}

uint16_t LapRace_ComputerInput(MgActor* a) {
    LapRaceGame& g = G();
    LapRaceRunner& r = LapRace_RunnerOf(a);
    const float x = a->model.position.x, z = a->model.position.z, o = r.lane_offset;
    float s[2], u[2], v[2], b, d;
    switch (r.zone) {
    case 0:
    case 4:
        s[0] = -148 - kLapRaceRadius - o, s[1] = z, u[0] = -1, u[1] = 0, v[0] = 0, v[1] = 1, b = 122.5f - z;
        d = std::fabs(x - s[0]);
        break;
    case 2:
    case 5:
        s[0] = 148 + kLapRaceRadius + o, s[1] = z, u[0] = 1, u[1] = 0, v[0] = 0, v[1] = -1, b = z + 122.5f;
        d = std::fabs(x - s[0]);
        break;
    case 3:
    case 6:
        s[0] = x, s[1] = -92.5f - kLapRaceRadius - o, u[0] = 0, u[1] = -1, v[0] = -1, v[1] = 0;
        b = r.laps_left == 1 ? x - 45 : x + 178;
        d = std::fabs(z - s[1]);
        break;
    default:
        s[0] = x, s[1] = 92.5f + kLapRaceRadius + o, u[0] = 0, u[1] = 1, v[0] = 1, v[1] = 0, b = 178 - x;
        d = std::fabs(z - s[1]);
        break;
    }
    bool w = LapRace_AvoidHazards(a, r, d, s, u, v, b);
    if (Level() == 3 && r.laps_left == 9) {
        w = true;
    }
    // A dead band of one frame's top speed, without which the runner would step over its lane and
    // swing back and forth.
    const float tol = g.max_speed;
    uint16_t bits = 0;
    switch (r.zone) {
    case 4:
    case 5:
        if (w && s[0] - tol > x) {
            bits = kLapRaceRight;
        } else if (w && x > s[0] + tol) {
            bits = kLapRaceLeft;
        } else {
            bits = r.zone == 4 ? kLapRaceDown : kLapRaceUp;
        }
        break;
    case 6:
    case 7:
        if (r.zone == 6 && r.laps_left == 0) {
            bits = kLapRaceLeft;
        } else if (w && s[1] - tol > z) {
            bits = kLapRaceDown;
        } else if (w && z > s[1] + tol) {
            bits = kLapRaceUp;
        } else {
            bits = r.zone == 6 ? kLapRaceLeft : kLapRaceRight;
        }
        break;
    case 0:
        // In a corner the runner keeps its old heading until it has passed the lane line of the
        // next straight, then turns onto it.
        bits = s[0] > x ? kLapRaceDown : kLapRaceLeft;
        break;
    case 1:
        bits = z > s[1] ? kLapRaceRight : kLapRaceDown;
        break;
    case 2:
        bits = x > s[0] ? kLapRaceUp : kLapRaceRight;
        break;
    default:
        bits = s[1] > z ? kLapRaceLeft : kLapRaceUp;
        break;
    }
    // The dash and the items share the A button, so this branch returns before an item can be
    // chosen. With LapRace_T(10) at 20, level 2 presses on one frame in 6, level 1 on one in 21,
    // and level 0 not at all.
    if ((a->flags & LAPRACE_DASH_READY) != 0) {
        const int32_t t10 = LapRace_T(10);
        switch (Level()) {
        case 3:
            bits |= kLapRaceA;
            break;
        case 2:
            if (Rand_Next() % uint32_t((t10 >> 2) + 1) == 0) {
                bits |= kLapRaceA;
            }
            break;
        case 1:
            if (Rand_Next() % uint32_t(t10 + 1) == 0) {
                bits |= kLapRaceA;
            }
            break;
        default:
            break;
        }
        return bits;
    }
    if (r.drop_frames++ < 6) {
        return bits;
    }
    return uint16_t(bits | LapRace_ComputerDropChoice(r));
}
