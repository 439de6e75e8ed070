// The mode select's vectors and its three-strand pointer: each strand a trail of four points that
// steers toward a point on the circle around the current item, the three a third of a turn apart.
//
// The strands: placement a third of a turn apart, steering toward the circle with a catch-up step,
// sorting by distance, the colours by drawing position.
#include <cmath>
#include <utility>

#include "fragments/mode_select/mode_select.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// k must be 0, 1 or 2, since it indexes the array unchecked. The angles are in radians and the
// last, 4.19, is past half a turn, so it has to be wrapped before it is compared with an angle
// from ModeSelect_VecAngle.
float Base(int32_t k) {
    static constexpr float kBases[3] = {0.0f, 2.0943952f, 4.1887903f};
    return kBases[k];
}

// Where a strand heads on the circle, how far it is off it, and the step it takes.
struct Aim {
    ModeSelectVec target;
    float off;
    float step;
};

// The step grows with the distance off the circle. With spacing 0.15, r 40, catch_up 4,
// catch_up_distance 100 and base 1, a strand on the circle steps 0.15 * 40 = 6, one 50 off steps 6
// * (3 * 0.5 + 1) = 15, and one 100 or more off steps 24.
Aim AimAt(const StrandPointer* p, const PointerStrand* s, ModeSelectVec centre, float r, float angle, float base) {
    Aim a;
    a.target = ModeSelect_VecAdd(centre, ModeSelect_VecPolar(r, angle));
    // Signed: negative inside the circle, positive outside. The catch-up below takes its absolute
    // value, while the settle test in ModeSelect_StepPointer uses the sign.
    a.off = ModeSelect_VecLength(ModeSelect_VecSub(ModeSelect_GetCurrentPoint(s), centre)) - r;
    // A catch-up distance of zero or less is replaced by 1, which keeps the division defined; the
    // cap at 1 limits the step to catch_up times the usual one when base is 1.
    const float far = std::fmin(1.0f, std::fabs(a.off) / (p->k.catch_up_distance > 0.0f ? p->k.catch_up_distance : 1.0f));
    a.step = p->k.spacing * r * ((p->k.catch_up - 1.0f) * far + base);
    return a;
}

}  // namespace

ModeSelectVec ModeSelect_VecSet(float x, float y) {
    return {x, y};
}
// Angles run from the +y axis toward +x, so the sine goes to x. ModeSelect_VecAngle swaps its
// atan2 arguments to match; changing one without the other breaks the round trip between them.
ModeSelectVec ModeSelect_VecPolar(float length, float angle) {
    return {length * std::sin(angle), length * std::cos(angle)};
}
ModeSelectVec ModeSelect_VecAdd(ModeSelectVec a, ModeSelectVec b) {
    return {a.x + b.x, a.y + b.y};
}
ModeSelectVec ModeSelect_VecSub(ModeSelectVec a, ModeSelectVec b) {
    return {a.x - b.x, a.y - b.y};
}
float ModeSelect_VecLengthSquared(ModeSelectVec v) {
    return v.x * v.x + v.y * v.y;
}
float ModeSelect_VecLength(ModeSelectVec v) {
    return std::sqrt(ModeSelect_VecLengthSquared(v));
}
float ModeSelect_DistanceSquared(ModeSelectVec a, ModeSelectVec b) {
    return ModeSelect_VecLengthSquared(ModeSelect_VecSub(a, b));
}
float ModeSelect_VecAngle(ModeSelectVec v) {
    return std::atan2(v.x, v.y);
}
// Brings an angle into the range above -pi up to and including pi. fmod keeps the sign, so both
// ends need a correction: 7.0 becomes 0.717, and -4.0 becomes 2.283. A NaN or infinite angle
// becomes 0 and so cannot spread into a heading.
float ModeSelect_WrapAngle(float angle) {
    if (!std::isfinite(angle)) {
        return 0.0f;
    }
    angle = std::fmod(angle, kTwoPi);
    if (angle <= -kPi) {
        angle += kTwoPi;
    } else if (angle > kPi) {
        angle -= kTwoPi;
    }
    return angle;
}

// Lays the trail along the circle with the oldest point in slot 0 and the newest, at the given
// angle, in slot 3. With angle 0 and spacing 0.2 the points stand at -0.6, -0.4, -0.2 and 0. The
// heading is left as it was.
void ModeSelect_SetStrandPoints(PointerStrand* s, float x, float y, float r, float spacing, float angle) {
    for (int32_t i = 0; i < 4; i++) {
        s->points[i] = ModeSelect_VecAdd({x, y}, ModeSelect_VecPolar(r, angle - float(3 - i) * spacing));
    }
    s->newest = 3;
}

void ModeSelect_InitStrand(PointerStrand* s, float turn, float base, float spacing, float x, float y, float r) {
    // A quarter turn past the base angle is the tangent of the circle toward growing angles, the
    // way the trail itself runs from oldest to newest.
    s->heading = ModeSelect_WrapAngle(base + 1.5707964f);
    s->turn = turn;
    ModeSelect_SetStrandPoints(s, x, y, r, spacing, base);
}

void ModeSelect_CreatePointer(StrandPointer* p, const StrandConstants& k, float x, float y, float r) {
    p->k = k;
    for (int32_t i = 0; i < 3; i++) {
        ModeSelect_InitStrand(&p->strands[i], k.turn, Base(i), k.spacing, x, y, r);
        // order keeps addresses inside *p, so the pointer must stay where it is for as long as
        // they are used.
        p->order[i] = &p->strands[i];
    }
}

// Resets points and drawing order but neither constants nor headings, so after a move each strand
// turns away from the heading it last had.
void ModeSelect_PlaceStrands(StrandPointer* p, float x, float y, float r) {
    for (int32_t i = 0; i < 3; i++) {
        ModeSelect_SetStrandPoints(&p->strands[i], x, y, r, p->k.spacing, Base(i));
        p->order[i] = &p->strands[i];
    }
}

ModeSelectVec ModeSelect_GetCurrentPoint(const PointerStrand* s) {
    return s->points[s->newest & 3];
}

// Turns the heading by the fraction turn of the angle still missing, then moves step along it from
// the newest point. The new point overwrites the oldest in the ring: after slot 3 comes slot 0.
void ModeSelect_StepStrand(PointerStrand* s, ModeSelectVec target, float step) {
    const ModeSelectVec head = ModeSelect_GetCurrentPoint(s);
    // With the target exactly on the head there is no direction to turn to; the strand keeps its
    // heading and still steps.
    if (target.x != head.x || target.y != head.y) {
        const float want = ModeSelect_VecAngle(ModeSelect_VecSub(target, head));
        // The inner wrap picks the short way round: from heading 3.0 to a wanted -3.0 the
        // difference is 0.283, not -6.
        s->heading = ModeSelect_WrapAngle(s->heading + s->turn * ModeSelect_WrapAngle(want - s->heading));
    }
    const int32_t next = (s->newest + 1) & 3;
    s->points[next] = ModeSelect_VecAdd(head, ModeSelect_VecPolar(step, s->heading));
    s->newest = next;
}

// The first strand in order leads and the others take targets behind it, so the order left by the
// last sort decides who leads now. Returns whether the strands had settled before this step.
bool ModeSelect_StepPointer(StrandPointer* p, float x, float y, float r) {
    const ModeSelectVec centre{x, y};
    PointerStrand* first = p->order[0];
    const float theta = ModeSelect_VecAngle(ModeSelect_VecSub(ModeSelect_GetCurrentPoint(first), centre));
    // The sign tells which way round the centre the leader is travelling: positive toward growing
    // angles. The targets then follow that direction.
    const float delta = ModeSelect_WrapAngle(first->heading - theta);
    const bool ahead = delta > 0.0f;
    float angle = ahead ? theta + p->k.spacing : theta - p->k.spacing;
    bool settled = true;
    for (int32_t i = 0; i < 3; i++) {
        if (i > 0) {
            angle = ahead ? angle - p->k.third : angle + p->k.third;
        }
        PointerStrand* s = p->order[i];
        const Aim a = AimAt(p, s, centre, r, angle, i == 0 ? 1.0f : 1.01f);
        ModeSelect_StepStrand(s, a.target, a.step);
        // off was measured before the step, and a strand inside the circle has a negative one, so
        // it counts as settled.
        settled = settled && a.off <= p->k.settle_distance;
    }
    // Sorting stops once the strands have settled, which keeps the leader and the drawing order
    // from changing.
    if (!settled) {
        ModeSelect_SortStrands(p, centre);
    }
    return settled;
}

// Two passes over two neighbouring pairs are enough to sort three entries: with tolerance 0,
// squared distances 9, 4, 1 become 4, 1, 9 and then 1, 4, 9. The tolerance applies to squared
// distances, and strands closer than that to each other keep their order.
void ModeSelect_SortStrands(StrandPointer* p, ModeSelectVec centre) {
    auto d = [&](const PointerStrand* s) { return ModeSelect_DistanceSquared(ModeSelect_GetCurrentPoint(s), centre); };
    for (int32_t pass = 0; pass < 2; pass++) {
        for (int32_t i = 0; i < 2; i++) {
            if (d(p->order[i]) - d(p->order[i + 1]) > p->k.tolerance) {
                std::swap(p->order[i], p->order[i + 1]);
            }
        }
    }
}

// n is the age step, 1 for the oldest point up to 4 for the newest, which is solid white. Below
// that colour 0 raises red, 1 raises blue and 2 raises red and green; n = 2 gives 200 against 150,
// with alpha 125.
void ModeSelect_StrandColour(int32_t colour, int32_t n, uint8_t rgba[4]) {
    if (n >= 4) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 255;
        return;
    }
    const uint8_t v = uint8_t(150 + 25 * n);
    rgba[3] = uint8_t(100.0f + 12.5f * float(n));
    rgba[0] = colour == 1 ? 150 : v;
    rgba[1] = colour == 2 ? v : 150;
    rgba[2] = colour == 1 ? v : 150;
}
