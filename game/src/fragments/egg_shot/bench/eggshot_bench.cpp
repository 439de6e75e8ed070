// The egg shot's and the ball guard's benchmark (timed by hand; the tests only smoke-run it): a
// physics frame of the egg shot with 128 eggs on a flat diamond (three sub-steps, every pair of
// eggs, the field's triangle tests, four shooters shooting), and a ball guard play frame with
// three balls in the arena (four computer creatures, walls, bumpers, bats, halos and trails), in
// µs, against a plain loop moving as many actors by their velocities (x_plain). frame_% is the
// share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "data/minigame.h"
#include "fragments/ball_guard/ball_guard.h"
#include "fragments/egg_shot/egg_shot.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "host/address/link_tables.h"
#include "testing/MiniGameBench.h"

namespace {

// A flat diamond of four quadrant meshes of two triangles, five spots, skills 3.
void WriteEggShotTables() {
    // Each row holds a quadrant's three outer corners in x and z; the centre is vertex 0. Their
    // order makes the edge cross product of both triangles point up: for (-600, -600) then (-1200,
    // 0), its y part is 600 * 1200 = 720000.
    static constexpr float kWedges[4][3][2] = {
        {{-600, -600}, {-1200, 0}, {-600, 600}},
        {{600, -600}, {0, -1200}, {-600, -600}},
        {{-600, 600}, {0, 1200}, {600, 600}},
        {{600, 600}, {1200, 0}, {600, -600}},
    };
    gEggShotMeshCount[0] = 4;
    for (int q = 0; q < 4; q++) {
        gEggShotMeshCounts[2 * q] = 4;
        gEggShotMeshCounts[2 * q + 1] = 2;
        // Each mesh has a fixed block of 64 vertices of three floats, however few it uses, so
        // quadrant 2 starts at float 384.
        float* v = &gEggShotMeshVertices[3 * 64 * q];
        v[0] = v[1] = v[2] = 0;
        for (int k = 0; k < 3; k++) {
            v[3 * (k + 1)] = kWedges[q][k][0];
            v[3 * (k + 1) + 1] = 0;
            v[3 * (k + 1) + 2] = kWedges[q][k][1];
        }
        for (int t = 0; t < 2; t++) {
            // Four bytes a triangle and 96 triangles a mesh. The two triangles fan out from the
            // centre: 0, 1, 2 and 0, 2, 3.
            uint8_t* k = &gEggShotMeshIndices[4 * (96 * q + t)];
            k[0] = 0;
            k[1] = uint8_t(1 + t);
            k[2] = uint8_t(2 + t);
        }
    }
    static constexpr float kBases[5][2] = {{950, 0}, {-950, 0}, {0, 950}, {0, -950}, {0, 0}};
    const float r = 0.70710677f;
    const float dirs[4][2] = {{-r, -r}, {r, -r}, {-r, r}, {r, r}};
    for (int j = 0; j < 5; j++) {
        // A spot takes 15 floats: its base point, then one unit direction for each of the four
        // sides. The y parts are not written here.
        float* s = &gEggShotSpotPoints[15 * j];
        s[0] = kBases[j][0];
        s[2] = kBases[j][1];
        for (int side = 0; side < 4; side++) {
            s[3 + 3 * side] = dirs[side][0];
            s[5 + 3 * side] = dirs[side][1];
        }
        // One bit a spot, from 0x0100 up to 0x1000, which keeps clear of the shot bit 0x4000.
        gEggShotSpotMasks[j] = uint16_t(0x0100 << j);
    }
    for (uint32_t& skill : gEggShotSkills) {
        skill = 3;
    }
}

// Builds by hand the part of the record the physics frame needs, instead of running EggShot_Init.
// The tables must be written first, because the mesh planes are computed from them here.
void SetUpEggShot(MgContext* context) {
    EggShotGame& g = gEggShot;
    g = {};
    // The game's functions reach the record through this pointer, so it is set before the first of
    // them is called.
    gEggShotGame = &g;
    g.context = context;
    g.state = kMgPlay;
    EggShot_SetTuningDefaults();
    // Set after the defaults, which would otherwise replace it.
    g.tuning.eggs.value = 128;
    MgActorPool_Init(&g.egg_pool, g.egg_slots, 128);
    for (int i = 0; i < 128; i++) {
        // Slot i owns egg record i for good; PopulateEggs gets from an actor to its egg through
        // this pointer.
        g.egg_slots[i].data = &g.eggs[i];
    }
    MgActorPool_Init(&g.shadow_pool, g.shadow_slots, 1024);
    MgActorPool_Init(&g.scenery_pool, g.scenery_slots, 3);
    EggShot_LoadShooterModels();
    EggShot_ComputeAllMeshPlanes();
    for (int i = 0; i < 4; i++) {
        g.players[i].side = uint8_t(i);
        g.players[i].flags = kEggShotComputer;
    }
    EggShot_SpawnShooters();
    // A full round: 60 seconds at 30 game frames a second.
    g.timer = 1800;
}

// 128 eggs on the field in a grid, moving a little; the shooters ready and shooting.
void PopulateEggs() {
    EggShotGame& g = gEggShot;
    // Emptying the pool first matters when this runs again: the 128 spawns below need all 128
    // slots, and newest is the egg just made only if its spawn found room.
    MgActor_DespawnAll(&g.egg_pool);
    MgActor_DespawnAll(&g.shadow_pool);
    for (int k = 0; k < 128; k++) {
        EggShot_SpawnEgg(k % 4 == 0 ? 5 : 4);
        MgActor* a = g.egg_pool.newest;
        // Twelve eggs a row, 125 apart: egg 127 is column 7 of row 10, so x = 175 and z = 550.
        const float x = -700 + 125 * float(k % 12), z = -700 + 125 * float(k / 12);
        a->model.position = {x, 60, z};
        auto& e = *static_cast<EggShotEgg*>(a->data);
        // The previous position moves along with the new one, so the pair does not record a jump
        // from the spawn point.
        e.previous[0] = x;
        e.previous[1] = 60;
        e.previous[2] = z;
        a->velocity[0] = 1;
        a->velocity[2] = -1;
    }
    for (EggShotShooter& s : g.shooters) {
        if (s.actor != nullptr) {
            // The bit cleared is kEggShotNotReady. With the frame count at 0 as well, each shooter
            // stands at the start of a shot.
            s.actor->flags = (s.actor->flags & ~0x80000000u) | kEggShotShooting;
            s.actor->frames = 0;
        }
    }
}

// The heap comes before the set-up, which loads models, and lives until the function returns. The
// context is static because the global record keeps its address after that.
void BM_EggShotPhysicsFrame(benchmark::State& state) {
    Testing::MiniGameBenchHeap heap;
    static MgContext context{};
    WriteEggShotTables();
    SetUpEggShot(&context);
    const double ours = Testing::TimeFrames(state, PopulateEggs, EggShot_StepPhysics);
    // The plain loop gets 132 actors, the eggs and the four shooters, and three passes to match
    // the sub-steps.
    const double peer = Testing::PlainActorSeconds(int64_t(state.iterations()), 128 + 4, 3);
    // Read after the timing, so it shows the eggs still in the pool, not the number placed.
    state.counters["eggs"] = gEggShot.egg_pool.count;
    Testing::SetFrameCounters(state, ours, peer);
}
BENCHMARK(BM_EggShotPhysicsFrame)->Unit(benchmark::kMicrosecond);

// The ball guard's arena: half-diagonal 180, a post at each corner with a bumper and two walls.
void WriteBallGuardTables() {
    const float r = 0.70710677f;
    const float inward[4][2] = {{r, -r}, {-r, -r}, {r, r}, {-r, r}};
    for (int p = 0; p < 4; p++) {
        const float slope = p == 0 || p == 3 ? 1.0f : -1.0f;
        // Six floats a player: an unused 0 here, the slope of the player's line, the unit
        // direction along it and the inward normal. For player 0 these are 1, (r, r) and (r, -r),
        // at right angles.
        const float data[6] = {0, slope, r, slope * r, inward[p][0], inward[p][1]};
        std::memcpy(&gBallGuardPlayerData[6 * p], data, sizeof data);
        gBallGuardPlayerIndex[p] = p;
    }
    for (int k = 0; k < 4; k++) {
        const float a = 1.5707964f * float(k + 1);
        // The walls leave the post at 45 degrees to either side of the way to the centre. For k =
        // 0 the angle is 90 degrees, so they run along (-r, -r) and (r, -r) and the bumper normal
        // is (0, -1).
        const float along[2][2] = {{(-std::sin(a) - std::cos(a)) * r, (std::cos(a) - std::sin(a)) * r},
                                   {(std::sin(a) - std::cos(a)) * r, (-std::cos(a) - std::sin(a)) * r}};
        for (int j = 0; j < 3; j++) {
            const float x = j == 0 ? 0 : 40 * along[j - 1][0], y = j == 0 ? 0 : 40 * along[j - 1][1];
            gBallGuardPoints[2 * (3 * k + j)] = x;
            gBallGuardPoints[2 * (3 * k + j) + 1] = y;
            gBallGuardPosts[3 * k + j] = uint8_t(3 * k + j);
        }
        // The first wall runs from the corner to its end and the second from its end back to the
        // corner, so the pair forms one continuous path through the post.
        gBallGuardWalls[4 * k] = uint8_t(3 * k);
        gBallGuardWalls[4 * k + 1] = uint8_t(3 * k + 1);
        gBallGuardWalls[4 * k + 2] = uint8_t(3 * k + 2);
        gBallGuardWalls[4 * k + 3] = uint8_t(3 * k);
        gBallGuardBumpers[k] = uint8_t(3 * k);
        gBallGuardBumperNormals[2 * k] = -std::cos(a);
        gBallGuardBumperNormals[2 * k + 1] = -std::sin(a);
    }
    gBallGuardWallCount[0] = 8;
    gBallGuardBumperCount[0] = 4;
    static constexpr float kConstants[14] = {3.0f, 0.0054931640625f, 300, 1.0f, 0.05f, 0.95f, 100, 0.97f, 0.9f,
                                             100, 0.2f, 0.1f, 0.2f, 0.1f};
    std::memcpy(gBallGuardBallConsts, kConstants, sizeof kConstants);
    static constexpr float kCurve[5] = {400, 600, 800, 700, 500};
    std::memcpy(gBallGuardSwingCurve, kCurve, sizeof kCurve);
    static constexpr float kLevels[12] = {8, 0.6f, 0.2f, 12, 0.7f, 0.4f, 16, 0.8f, 0.6f, 20, 0.9f, 0.8f};
    std::memcpy(gBallGuardLevels, kLevels, sizeof kLevels);
}

// Fills the record in dependency order: each pool before its spawns, the player lines and arena
// size before the scaling, and the creatures last. The tables must already be written.
void SetUpBallGuard(MgContext* context) {
    BallGuardGame& g = gBallGuard;
    g = {};
    gBallGuardGame = &g;
    g.context = context;
    g.level = 2;
    g.state = kMgPlay;
    g.ball_speed_cap = 4;
    g.ball_speed_scale = 1;
    g.target_score = 1000;
    // These three values repeat the row for level 2 in gBallGuardLevels: 16, 0.8 and 0.6.
    g.ai_reach = 16;
    g.ai_reach_per_ball = 0.8f;
    g.ai_swing_chance = 0.6f;
    MgActorPool_Init(&g.post_pool, g.post_slots, 4);
    BallGuard_SetUpArena();
    BallGuard_SpawnPosts();
    MgActorPool_Init(&g.creature_pool, g.creature_slots, 4);
    MgActorPool_Init(&g.bat_pool, g.bat_slots, 4);
    MgActorPool_Init(&g.ball_pool, g.ball_slots, 4);
    MgActorPool_Init(&g.halo_pool, g.halo_slots, 4);
    MgActorPool_Init(&g.trail_pool, g.trail_slots, 64);
    for (int k = 0; k < 4; k++) {
        g.ball_slots[k].data = &g.balls[k];
        g.halo_slots[k].data = &g.halos[k];
    }
    for (int k = 0; k < 64; k++) {
        g.trail_slots[k].data = g.trail_colours[k];
    }
    for (int i = 0; i < 4; i++) {
        BallGuardPlayer& p = g.players[i];
        const float* d = &gBallGuardPlayerData[6 * i];
        p.index = p.player = i;
        p.slope = d[1];
        p.line[0] = d[2];
        p.line[1] = d[3];
        p.inward[0] = d[4];
        p.inward[1] = d[5];
    }
    g.arena_half = 180;
    BallGuard_ScaleArena();
    for (int i = 0; i < 4; i++) {
        BallGuard_SpawnCreature(i);
    }
    g.timer = 1800;
    g.wanted_balls = 3;
}

void PopulateBalls() {
    BallGuardGame& g = gBallGuard;
    // Only tops the pool up to three, so balls still in play keep their place and speed. The loop
    // ends only if each spawn raises the count.
    while (g.ball_pool.count < 3) {
        BallGuard_SpawnBall();
        MgActor* a = g.ball_pool.newest;
        // Without the waiting flag the ball counts as in play at once, with the velocity given
        // below.
        a->flags &= ~kBallGuardWaiting;
        // Hundredths of a radian from 0 to 6.27, nearly a full turn: a draw of 314 gives a
        // velocity of about (-3, 0). The speed of 3 stays under the cap of 4.
        const float angle = float(Rand_Next() % 628) / 100;
        a->velocity[0] = 3 * std::cos(angle);
        a->velocity[1] = 3 * std::sin(angle);
    }
    // Scores go back to 0 and the timer to 1800 on each call, so neither carries over towards the
    // target of 1000 or the end of the round.
    for (BallGuardPlayer& p : g.players) {
        p.score = 0;
    }
    g.timer = 1800;
}

void BM_BallGuardPlayFrame(benchmark::State& state) {
    Testing::MiniGameBenchHeap heap;
    static MgContext context{};
    WriteBallGuardTables();
    SetUpBallGuard(&context);
    const double ours = Testing::TimeFrames(state, PopulateBalls, BallGuard_UpdatePlay);
    // Fourteen actors: four creatures, four bats, three balls and three halos. Posts and trails
    // are not in the count.
    const double peer = Testing::PlainActorSeconds(int64_t(state.iterations()), 4 + 4 + 3 + 3, 3);
    state.counters["balls"] = gBallGuard.ball_pool.count;
    Testing::SetFrameCounters(state, ours, peer);
}
BENCHMARK(BM_BallGuardPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
