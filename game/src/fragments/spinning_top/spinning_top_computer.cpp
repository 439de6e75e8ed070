// The computer players: a behaviour row chosen every play frame by level and rank among the
// computers, predicted distances, the threat test, the flee and chase searches and the steering.
//
// The rows by level and rank among the computers (a row number past the level's four takes the
// default row), predicted distances, threat, flee and chase.
#include <cmath>
#include <numbers>

#include "data/minigame.h"
#include "fragments/spinning_top/spinning_top.h"
#include "kernel/game_math.h"

namespace {

// Any non-null control routine marks a computer; the routine's address isn't compared, so whatever
// is stored there counts.
bool IsComputer(const SpinTopPlayer* p) {
    return SpinTop_SideOf(p)->control != nullptr;
}

// Whether a search with the flag pair (h, c) considers opponent p of player a.
bool Considered(const SpinTopPlayer* a, const SpinTopPlayer* p, bool h, bool c) {
    // A top never considers itself, and tops waiting, dropping in or fallen are no targets.
    if (p == a || p->state != kSpinTopInPlay) {
        return false;
    }
    const bool computer = IsComputer(p);
    // For a computer this reduces to c, for a human to h. With h set and c clear, a human passes
    // and a computer fails; with both clear nobody passes, which is how a row's flags switch a
    // search off.
    return (h || computer) && (c || !computer);
}

// Gives null while the side record has no game, so each caller tests the result before it indexes
// the four players.
const SpinTopPlayer* Players(const SpinTopPlayer* a) {
    const SpinTopGame* g = SpinTop_SideOf(a)->game;
    return g != nullptr ? g->players : nullptr;
}

}  // namespace

void SpinTop_RankComputers(SpinTopGame* g) {
    SpinTopPlayer* list[4];
    int32_t n = 0;
    for (int32_t k = 0; k < 4; k++) {
        // The start moves with rotation, so ties don't always favour the same player: a rotation
        // of 3 visits 3, 0, 1, 2.
        SpinTopPlayer* p = &g->players[(g->rotation + k) % 4];
        if (IsComputer(p)) {
            list[n++] = p;
        }
    }
    // A stable exchange sort: most knockouts first, equal ones keep the rotation's order.
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = 0; j + 1 < n - i; j++) {
            // The comparison must stay strict. With <= two equal counts would be swapped and the
            // rotation's order lost.
            if (list[j]->knockouts < list[j + 1]->knockouts) {
                SpinTopPlayer* t = list[j];
                list[j] = list[j + 1];
                list[j + 1] = t;
            }
        }
    }
    // The mask keeps the level in 0..3, the range used to index the behaviour rows; without a
    // context level 0 applies.
    const int32_t level = gSpinTopContext != nullptr ? gSpinTopContext->level & 3 : 0;
    for (int32_t k = 0; k < n; k++) {
        // The table holds four entries for each number of computers. With three computers the
        // second-ranked reads entry 2 * 4 + 1 = 9. With none the loop doesn't run, so the negative
        // offset is never formed.
        const int32_t row = gSpinTopRankRows[(n - 1) * 4 + k];
        SpinTopSide* side = SpinTop_SideOf(list[k]);
        // A row number past the level's four rows takes the default row.
        side->ai_row = row >= 0 && row < 4 ? &gSpinTopAiRows[level * 4 + row] : nullptr;
    }
}

// Works in the horizontal plane: q is b's place and r its velocity, both relative to a with the
// height dropped, so tops at different heights can still count as near.
double SpinTop_PredictDistance(const SpinTopPlayer* a, const SpinTopPlayer* b, double t) {
    const Vec3d q = {b->body.pos.x - a->body.pos.x, 0.0, b->body.pos.z - a->body.pos.z};
    const Vec3d r = {b->body.vel.x - a->body.vel.x, 0.0, b->body.vel.z - a->body.vel.z};
    const double s = Vec3d_Dot(&q, &r);
    const double w = Vec3d_LengthSq(&r);
    // Almost equal velocities leave the gap nearly constant, and dividing by such a small w would
    // give a meaningless time.
    if (w < 0.01) {
        return Vec3d_Length(&q);
    }
    const double when = -s / w;
    if (when <= 0.05) {
        return Vec3d_Length(&q);
    }
    // The moment lies past the horizon, so the gap is taken t ahead on straight paths. With q 10
    // along x and r -5, s is -50, w is 25 and the moment is 2; for t = 0.08 the gap returned is
    // 9.6.
    if (when >= t) {
        Vec3d at, d;
        Vec3d_Add(&at, &q, Vec3d_Scale(&d, &r, t));
        return Vec3d_Length(&at);
    }
    const double m = Vec3d_LengthSq(&q) - when * s;
    return double(std::sqrt(float(m > 0.0 ? m : 0.0)));
}

bool SpinTop_ThreatNear(const SpinTopPlayer* a, bool h, bool c, double t) {
    const SpinTopPlayer* all = Players(a);
    if (all == nullptr || a->state != kSpinTopInPlay) {
        return false;
    }
    for (int32_t i = 0; i < 4; i++) {
        const SpinTopPlayer* p = &all[i];
        // Both sizes plus a margin of 3 form the limit: two tops of size 10 are a threat below 23.
        // One such opponent is enough.
        if (Considered(a, p, h, c) && SpinTop_PredictDistance(a, p, t) < p->size + a->size + 3.0) {
            return true;
        }
    }
    return false;
}

const SpinTopPlayer* SpinTop_NearestOpponent(const SpinTopPlayer* a, bool h, bool c, double t) {
    const SpinTopPlayer* all = Players(a);
    if (all == nullptr || a->state != kSpinTopInPlay) {
        return nullptr;
    }
    const SpinTopPlayer* best = nullptr;
    double nearest = 10000000.0;
    for (int32_t i = 0; i < 4; i++) {
        const SpinTopPlayer* p = &all[i];
        if (!Considered(a, p, h, c)) {
            continue;
        }
        const double d = SpinTop_PredictDistance(a, p, t);
        // The strict test lets the lower player index win a tie.
        if (d < nearest) {
            nearest = d;
            best = p;
        }
    }
    return best;
}

const SpinTopPlayer* SpinTop_WeakestOpponent(const SpinTopPlayer* a, bool h, bool c) {
    const SpinTopPlayer* all = Players(a);
    if (all == nullptr || a->state != kSpinTopInPlay) {
        return nullptr;
    }
    const SpinTopPlayer* best = nullptr;
    int32_t lowest = 0;
    for (int32_t i = 0; i < 4; i++) {
        const SpinTopPlayer* p = &all[i];
        if (Considered(a, p, h, c) && p->knockouts < lowest) {
            lowest = p->knockouts;
            best = p;
        }
    }
    return best;
}

void SpinTop_SteerToward(const SpinTopPlayer* p, const Vec3d* point, const Vec3d* velocity, double length, float* x,
                         float* y) {
    const SpinTopGame* g = SpinTop_SideOf(p)->game;
    // Without a game the step is 0, which takes both velocities out of the sum below.
    const double h = g != nullptr ? SpinTop_Step(g) : 0.0;
    Vec3d v = {(point->x - p->body.pos.x) - (velocity->x - p->body.vel.x) * h, 0.0,
               (point->z - p->body.pos.z) - (velocity->z - p->body.vel.z) * h};
    // Only a longer vector is cut, so the push weakens as the top nears its point. An offset of
    // (30, 40) is 50 long and with a length of 28 becomes (16.8, 22.4). The stick's y then takes
    // the opposite sign of world z.
    if (Vec3d_LengthSq(&v) > length * length) {
        Vec3d_SetLength(&v, &v, length);
    }
    *x = float(v.x);
    *y = float(-v.z);
}

int32_t SpinTop_ComputerControl(SpinTopPlayer* p, float* x, float* y) {
    const SpinTopSide* side = SpinTop_SideOf(p);
    // The chosen row is copied into the default row's type, so the rest of the routine reads one
    // set of fields whichever source applied.
    SpinTopAiDefaults row = kSpinTopDefaultRow;
    if (side->ai_row != nullptr) {
        row = {side->ai_row->range, side->ai_row->dash_chance, side->ai_row->steer_length, side->ai_row->flags};
    }
    Vec3d aim = {0.0, 0.0, 0.0};
    Vec3d aim_velocity = {0.0, 0.0, 0.0};
    if (p->state != kSpinTopInPlay) {
        // x and y stay unwritten on this path, so the caller must have set them beforehand.
        return 0;
    }
    const float r = std::sqrt(float(p->body.pos.x * p->body.pos.x + p->body.pos.z * p->body.pos.z));
    const double g = side->game != nullptr ? side->game->centre.rim_radius : 0.0;
    // The flags are read in pairs, the higher bit for humans and the lower for computers. The
    // default 0xF3C00000 sets 31 to 28 and 25 to 22, so only the weakest-opponent search (27, 26)
    // is off.
    const auto bit = [&row](int32_t n) { return (row.flags >> n & 1u) != 0; };
    const bool threat = SpinTop_ThreatNear(p, bit(31), bit(30), 0.08);
    const bool chance = Rand_GetUnitFloat() < row.dash_chance;
    // The result is 1 when exactly one of the two holds: a random draw without a threat gives 1,
    // but the same draw during a threat cancels it.
    const int32_t result = threat != chance ? 1 : 0;
    // A zero centre rim puts every place beyond the range: the computer heads for the axis.
    if (g != 0.0 && double(r) / g < double(row.range)) {
        // While the dash recharges the computer flees; once the recharge is used up it goes after
        // an opponent.
        if (p->recharge > 0.0) {
            const SpinTopPlayer* s = SpinTop_NearestOpponent(p, bit(29), bit(28), 0.3);
            // Within 0.1 of the axis, or with nobody to flee from, control drops to the steering
            // at the end, whose aim is still the axis.
            if (s != nullptr && p->body.pos.x * p->body.pos.x + p->body.pos.z * p->body.pos.z > 0.01) {
                // The bearing to the opponent is measured from +z, and adding pi reverses it: an
                // opponent towards +x is at pi / 2, so the flight is towards -x.
                const double phi = fragment48(MathD_Atan2(s->body.pos.x - p->body.pos.x, s->body.pos.z - p->body.pos.z) +
                                              std::numbers::pi);
                *x = float(std::sin(phi) * row.steer_length);
                *y = float(-std::cos(phi) * row.steer_length);
                return result;
            }
        } else {
            const SpinTopPlayer* s = SpinTop_WeakestOpponent(p, bit(27), bit(26));
            if (s == nullptr) {
                // Each further search runs only when the one before found nobody; the last looks
                // just 0.02 ahead.
                s = SpinTop_NearestOpponent(p, bit(25), bit(24), 0.3);
            }
            if (s == nullptr) {
                s = SpinTop_NearestOpponent(p, bit(23), bit(22), 0.02);
            }
            if (s != nullptr) {
                // The aim is the opponent's place drawn in towards the axis by its size, so the
                // computer comes at it from the inner side. An opponent of size 10 at x = 30 is
                // aimed at x = 20.
                const Vec3d flat = {s->body.pos.x, 0.0, s->body.pos.z};
                Vec3d step;
                Vec3d_SetLength(&step, &flat, s->size);
                Vec3d_Sub(&aim, &s->body.pos, &step);
                aim_velocity = s->body.vel;
            }
        }
    }
    SpinTop_SteerToward(p, &aim, &aim_velocity, row.steer_length, x, y);
    return result;
}
