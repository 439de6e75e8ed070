// The lane race's computer runners: a profile a race by strength and pattern, the pass column of
// each generated object, the target while boosting and the steering toward the pass column.
// The pass column uses tables A and B, maps 7 and 8, late routes and the case after a finish; the
// steering snaps onto the column.
#include <cmath>

#include "fragments/lane_race/lane_race.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"

namespace {

// Scales the random part of a profile's steering gain and angle limit, so pattern 0 varies the
// most and pattern 3 the least.
constexpr int32_t kPatternFactor[4] = {5, 4, 3, 2};

float Uniform() {
    return float(double(Rand_Next()) * (1.0 / 4294967296.0));
}

// The pass tables' entry for strength 1..4 and pattern 0..3 (table 0 A, 1 B).
int32_t PassTable(int32_t table, int32_t strength, int32_t pattern) {
    // Table 1, strength 2, pattern 3 reads entry 16 + 4 + 3 = 23. Strength 0 would index before
    // the table, so callers must keep it within 1 to 4.
    return gLaneRacePassTables[16 * table + 4 * (strength - 1) + pattern];
}

// Added to StrengthBias, this gives the threshold for passing over a boost item in
// LaneRace_CpuPickTarget.
int32_t RankBias(int32_t rank) {
    return gLaneRaceRankWords[7 + LaneRace_Row(5, rank)];
}
int32_t StrengthBias(int32_t strength) {
    return gLaneRaceRankWords[3 + LaneRace_Row(5, strength)];
}

bool AnyFinished() {
    return gLaneRaceState.finishers > 0;
}

}  // namespace

void LaneRace_InitCpuProfiles() {
    for (int32_t s = 0; s < 4; s++) {
        const int32_t strength = gLaneRaceStrength[s];
        // Strength 0 is a human, whose profile is left as it was and who uses up no random draws
        // here.
        if (strength == 0) {
            continue;
        }
        LaneRaceCpu& c = gLaneRaceCpu[s];
        c.pattern = int32_t(guRandom() % 4u);
        c.pass_choice = 0;
        // One computer runner in four gets the late route.
        c.late_route = (Rand_Next() & 3u) == 3u ? 1 : 0;
        const float m = float(kPatternFactor[c.pattern]);
        switch (strength) {
            case 1:
                // With pattern 0 the factor is 5, so the gain lies between 1.5 and 3.0 and the
                // angle limit between 4.0 and 6.5. The lookahead is 250 to 299.
                c.lookahead = float(250 + int32_t(guRandom() % 50u));
                c.margin = float(25 - int32_t(guRandom() % 10u));
                c.pass_count = 4;
                c.steer_gain = 1.5f + m * 0.3f * Uniform();
                c.angle_limit = 4.0f + m * 0.5f * Uniform();
                break;
            case 2:
                c.lookahead = float(200 + int32_t(guRandom() % 50u));
                c.margin = float(25 - int32_t(guRandom() % 10u));
                c.pass_count = 3;
                c.steer_gain = 1.3f + m * 0.2f * Uniform();
                c.angle_limit = 3.5f + m * 0.2f * Uniform();
                break;
            case 3:
                c.lookahead = float(150 + 5 * int32_t(guRandom() % 10u));
                c.margin = float(30 - int32_t(guRandom() % 10u));
                c.pass_count = 2;
                c.steer_gain = 1.15f + m * 0.15f * Uniform();
                c.angle_limit = 2.8f + m * 0.15f * Uniform();
                break;
            // Strength 4 looks ahead the least, 120 to 165 in steps of 5.
            default:
                c.lookahead = float(120 + 5 * int32_t(guRandom() % 10u));
                c.margin = float(30 - int32_t(guRandom() % 10u));
                c.pass_count = 1;
                c.steer_gain = 1.0f + m * 0.15f * Uniform();
                c.angle_limit = 2.2f + m * 0.15f * Uniform();
                break;
        }
        c.target = 0;
        c.wander_side = guRandom() % 100u <= 50u ? -1 : 1;
        c.steer = 0;
        c.side_copy = 0;
        c.reserved = 0;
    }
}

// The rules run from weakest to strongest, each replacing the column before it: tables, maps 7 and
// 8, late route, then a finish. Their order is therefore their priority.
int32_t LaneRace_PassColumn(int32_t slot, int32_t map_entry, const uint8_t pass[3]) {
    const LaneRaceCpu& c = gLaneRaceCpu[slot];
    const LaneRaceRunner& r = gLaneRaceRunners[slot];
    const int32_t strength = gLaneRaceStrength[slot];
    int32_t column = pass[0];
    const uint32_t n = Rand_Next() % 101u;
    if (strength == 0) {
        return column;  // a human's draw is made, but neither table is read
    }
    const int32_t pattern = c.pattern & 3;
    const int32_t level = strength < 1 ? 1 : (strength > 4 ? 4 : strength);
    // One draw serves both tables, and B wins where they overlap. If A held 60 and B 20, a draw of
    // 10 would give pass[2], 40 pass[0] and 80 pass[1].
    column = int32_t(n) < PassTable(0, level, pattern) ? pass[0] : pass[1];
    if (int32_t(n) < PassTable(1, level, pattern)) {
        column = pass[2];
    }
    if (map_entry >= 28 && map_entry <= 35) {
        column = pass[r.group_pass < 0 || r.group_pass > 2 ? 0 : r.group_pass];
    }
    // Progress is read when the object is generated, not when the runner reaches it.
    if (c.late_route == 1) {
        column = r.progress > 50.0f ? pass[0] : pass[2];
    }
    if (AnyFinished()) {
        column = pass[0];
    }
    return column;
}

int32_t LaneRace_CpuPickTarget(int32_t s) {
    const LaneRaceCpu& c = gLaneRaceCpu[s];
    const LaneRaceRunner& r = gLaneRaceRunners[s];
    const float z = gLaneRaceRunnerObjects[s].z;
    // The leader looks 150 less far. At strength 4 that leaves -30 to 15, so often nothing is in
    // range and the old target stays.
    float top = c.lookahead + z - (r.rank == 1 ? 150.0f : 0.0f);
    const int32_t strength = gLaneRaceStrength[s];
    int32_t found = -1;
    for (int32_t i = 0; i < 60; i++) {
        const LaneRaceEntry& e = gLaneRaceCourse[s][i];
        const float oz = gLaneRaceCourseObjects[s][i].z;
        if (e.kind < 0 || oz < z || oz > top) {
            continue;
        }
        // Strength 4 takes the lowest slot in range, not the nearest object, and makes no roll for
        // boost items.
        if (strength == 4) {
            return i;
        }
        // A roll at or below the summed biases passes over the item. A late-route runner beyond
        // progress 50 counts as rolling 100, and once someone has finished no item is passed over.
        if (e.kind == 10) {
            const int32_t roll =
                c.late_route == 1 && r.progress > 50.0f ? 100 : int32_t(Rand_Next() % 101u);
            if (roll <= RankBias(r.rank) + StrengthBias(strength) && !AnyFinished()) {
                continue;
            }
        }
        found = i;
        // Lowering the limit to the object just found means only one as near or nearer can replace
        // it.
        top = oz;
    }
    return found >= 0 ? found : c.target;
}

void LaneRace_CpuSteerToColumn(int32_t s, LaneRaceScratch& scratch) {
    LaneRaceCpu& c = gLaneRaceCpu[s];
    LaneRaceRunner& r = gLaneRaceRunners[s];
    LaneRaceObject& o = gLaneRaceRunnerObjects[s];
    if (c.target < 0 || c.target >= 60) {
        return;
    }
    const LaneRaceEntry& e = gLaneRaceCourse[s][c.target];
    const float unit = gLaneRace.unit;
    const float column_x = float(e.pass_column) * unit + r.lane_left;
    const float runner_x = o.x;
    const float object_z = gLaneRaceCourseObjects[s][c.target].z;
    float g = object_z - o.z;
    // Keeps the slopes below from dividing by zero when runner and object are level.
    if (g == 0.0f) {
        g = 1.0f;
    }
    if (column_x > runner_x) {
        c.side = 1;
    } else if (column_x < runner_x) {
        c.side = -1;
    }
    if (c.side <= 0) {
        const float slope = (float(e.pass_column) * unit + runner_x - r.lane_left) / g;
        if (!(slope >= c.angle_limit && r.state != 6)) {
            // The pull grows with the distance: 10 to the right of the column at gain 1.5 gives
            // -15.
            c.steer = int32_t(-std::fabs(column_x - runner_x) * c.steer_gain);
        }
    } else {
        const float slope = (column_x - runner_x) / g;
        if (!(slope <= -c.angle_limit && r.state != 6)) {
            c.steer = int32_t(std::fabs(float(e.pass_column) * unit + runner_x - r.lane_left) * c.steer_gain);
        }
    }
    const int32_t kind = e.kind < 0 || e.kind > 11 ? 0 : e.kind;
    // The snap stays possible until the runner is past the object by its size entry plus one unit.
    if (o.z <= object_z + (gLaneRaceSizes[2 * kind + 1] + 1.0f) * unit) {
        // The side of the frame before: reached or crossed since.
        const bool crossed = c.side_copy == 1 ? runner_x > column_x : runner_x < column_x;
        // With the column at 50, a runner that goes from 48 to 53 is put back on 50 instead of
        // swinging about it. The passed flag makes LaneRace_CpuUpdate look for the next target.
        if (crossed) {
            o.x = column_x;
            scratch.passed = 1;
        }
    }
    // Must come after the crossing test, which would never succeed against this frame's own side.
    c.side_copy = c.side;
}

void LaneRace_CpuUpdate(int32_t s) {
    LaneRaceCpu& c = gLaneRaceCpu[s];
    LaneRaceRunner& r = gLaneRaceRunners[s];
    LaneRaceObject& o = gLaneRaceRunnerObjects[s];
    LaneRaceScratch& scratch = gLaneRaceScratch;
    scratch.passed = 0;
    if (gLaneRaceState.state != 1) {
        return;
    }
    if (r.boost > 0) {
        c.target = LaneRace_CpuPickTarget(s);
    }
    if (c.target < 0 || c.target >= 60 || gLaneRaceCourse[s][c.target].kind < 0) {
        if (r.boost == 0) {
            c.target = LaneRace_FindNextObstacle(s, true);
        }
        if (c.target < 0 || c.target >= 60) {
            c.steer = 0;
            return;
        }
    }
    const LaneRaceEntry& e = gLaneRaceCourse[s][c.target];
    // The search can hand back an emptied slot. Returning here leaves the last steer value in
    // place, as it is cleared only below.
    if (e.kind < 0) {
        return;
    }
    const LaneRaceObject& t = gLaneRaceCourseObjects[s][c.target];
    c.steer = 0;
    scratch.object_x = t.x;
    scratch.object_z = t.z;
    scratch.runner_x = o.x;
    scratch.slot = c.target;
    // Beyond the lookahead the runner drifts at a steady 10, turning back 30 short of the lane
    // margin on either side.
    if (t.z >= o.z + c.lookahead) {
        const float margin = gLaneRaceLaneMargin[0];
        if (o.x < gLaneRace.lane_border[s] + margin + 30.0f) {
            c.wander_side = 1;
        }
        if (o.x > gLaneRace.lane_border[s + 1] - margin - 30.0f) {
            c.wander_side = -1;
        }
        c.steer = 10 * c.wander_side;
    } else {
        // Redrawn on each call while steering, so the next drift starts to a random side.
        c.wander_side = guRandom() % 100u > 50u ? 1 : -1;
        scratch.half_width = gLaneRaceSizes[2 * (e.kind > 11 ? 0 : e.kind)] * gLaneRace.unit;
        // Cleared first, so a runner exactly on its column ends with side 0 rather than an old
        // one.
        c.side = 0;
        LaneRace_CpuSteerToColumn(s, scratch);
        if (scratch.passed == 1) {
            c.target = LaneRace_FindNextObstacle(s, true);
            c.side = 0;
            c.steer = 0;
        }
    }
    // Only a target already behind the runner is replaced below.
    if (c.target < 0 || c.target >= 60 || o.z <= gLaneRaceCourseObjects[s][c.target].z) {
        return;
    }
    c.steer = 0;
    if (r.boost > 0 && o.z >= float(gLaneRaceRankTargets[0])) {
        return;
    }
    // Unlike LaneRace_FindNextObstacle, this search has no far limit and does not fall back on the
    // old target.
    int32_t best = kLaneRaceNoTarget;
    float best_z = 0.0f;
    for (int32_t i = 0; i < 60; i++) {
        const float oz = gLaneRaceCourseObjects[s][i].z;
        if (gLaneRaceCourse[s][i].kind >= 0 && oz >= o.z && (best == kLaneRaceNoTarget || oz <= best_z)) {
            best = i;
            best_z = oz;
        }
    }
    c.target = best;
}
