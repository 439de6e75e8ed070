// The egg shot's modules on a game record set up by hand (no overlay run) over a flat diamond
// field written into the window's tables: the tuning values at 60 and 50 Hz, the field's set-up and
// its faults, eggs resting, colliding, capped and scored, the play step's drops, egg growth and
// timer, the winners, the control schemes, the shot's timing and the computers' skills and spots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "data/minigame.h"
#include "fragments/egg_shot/egg_shot.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

namespace {

// The same bits serve as pad input, as the masks of the spots and as the expected results of the
// control schemes.
constexpr uint16_t kA = 0x8000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// A flat diamond of four quadrant meshes (two triangles each at height 0), five spots at the drop
// points and the centre whose directions point at each side's edge, and level rows {L, L+1, ...}.
void WriteTables() {
    // Outer corners of each quadrant as x and z. They lie on the diamond |x| + |z| = 1200, and
    // together with the centre as vertex 0 they make two triangles per quadrant.
    static constexpr float kWedges[4][3][2] = {
        {{-600, -600}, {-1200, 0}, {-600, 600}},
        {{600, -600}, {0, -1200}, {-600, -600}},
        {{-600, 600}, {0, 1200}, {600, 600}},
        {{600, 600}, {1200, 0}, {600, -600}},
    };
    gEggShotMeshCount[0] = 4;
    for (int q = 0; q < 4; q++) {
        // The counts come in pairs, vertices first and triangles second. Other tests reach into
        // the table by the same layout.
        gEggShotMeshCounts[2 * q] = 4;
        gEggShotMeshCounts[2 * q + 1] = 2;
        // Room for 64 vertices per mesh, three floats each, so mesh 1 starts at float 192.
        float* v = &gEggShotMeshVertices[3 * 64 * q];
        v[0] = v[1] = v[2] = 0;
        for (int k = 0; k < 3; k++) {
            v[3 * (k + 1)] = kWedges[q][k][0];
            v[3 * (k + 1) + 1] = 0;
            v[3 * (k + 1) + 2] = kWedges[q][k][1];
        }
        for (int t = 0; t < 2; t++) {
            // Room for 96 triangles per mesh, four bytes each, of which three are corners.
            // Triangle 0 is 0, 1, 2 and triangle 1 is 0, 2, 3.
            uint8_t* k = &gEggShotMeshIndices[4 * (96 * q + t)];
            k[0] = 0;
            k[1] = uint8_t(1 + t);  // wound so that the normal points up
            k[2] = uint8_t(2 + t);
        }
    }
    static constexpr float kBases[5][2] = {{950, 0}, {-950, 0}, {0, 950}, {0, -950}, {0, 0}};
    static constexpr float kDirs[4][2] = {{-0.70710677f, -0.70710677f}, {0.70710677f, -0.70710677f},
                                          {-0.70710677f, 0.70710677f}, {0.70710677f, 0.70710677f}};
    static constexpr uint16_t kMasks[5] = {kLeft, kRight, kUp, kDown, kA};
    for (int j = 0; j < 5; j++) {
        // A spot takes 15 floats: its base point, then one direction for each of the four sides.
        float* s = &gEggShotSpotPoints[15 * j];
        s[0] = kBases[j][0];
        s[1] = 0;
        s[2] = kBases[j][1];
        for (int side = 0; side < 4; side++) {
            s[3 + 3 * side] = kDirs[side][0];
            s[4 + 3 * side] = 0;
            s[5 + 3 * side] = kDirs[side][1];
        }
        // Mask j belongs to spot j, so kUp stands for spot 2 at (0, 950). Tests of the spot choice
        // rely on this pairing.
        gEggShotSpotMasks[j] = kMasks[j];
    }
    for (int e = 0; e < 40; e++) {
        gEggShotShotOffsets[3 * e] = 0;
        // The rise equals the entry's number, so a test can read from the shot point's height
        // which entry was used.
        gEggShotShotOffsets[3 * e + 1] = float(e);
        gEggShotShotOffsets[3 * e + 2] = 0;
    }
    for (int level = 0; level < 4; level++) {
        for (int k = 0; k < 4; k++) {
            // Level 2 gives 2, 3, 0, 1: four different values, so a shuffle can be followed.
            gEggShotSkills[4 * level + k] = uint32_t((level + k) % 4);
        }
    }
}

class EggShotModules : public Testing::MiniGameRulesTest {
protected:
    // The order matters: the tuning defaults read the frame rate, and the planes are computed from
    // the tables, so the rate and the tables are set first. The record is global and is cleared so
    // that nothing carries over from the test before.
    void SetUp() override {
        Testing::MiniGameRulesTest::SetUp();
        Video_SetFrameRateForTests(60);
        WriteTables();
        gEggShot = {};
        gEggShotGame = &gEggShot;
        context_.level = 1;
        g().context = &context_;
        g().state = kMgPlay;
        EggShot_SetTuningDefaults();
        MgActorPool_Init(&g().egg_pool, g().egg_slots, 128);
        for (int i = 0; i < 128; i++) {
            // An egg's own data is found through its actor, so slot i is tied to record i before
            // any egg is spawned.
            g().egg_slots[i].data = &g().eggs[i];
        }
        MgActorPool_Init(&g().shadow_pool, g().shadow_slots, 1024);
        MgActorPool_Init(&g().scenery_pool, g().scenery_slots, 3);
        MgActorPool_Init(&g().shooter_pool, g().shooter_slots, 4);
        for (int i = 0; i < 4; i++) {
            g().shooters[i] = {};
            g().shooters[i].player = i;
            g().players[i] = {};
            g().players[i].side = uint8_t(i);
            g().players[i].flags = kEggShotComputer;
        }
        EggShot_ComputeAllMeshPlanes();
        // Sixty seconds at the 30 steps a second that go with 60 Hz.
        g().timer = 1800;
        // A fixed seed makes the random draws the same on every run.
        Rand_SetSeed(7);
    }
    void TearDown() override {
        Testing::MiniGameRulesTest::TearDown();
        // The rate is global, so a test that ends at 50 Hz would otherwise pass it on.
        Video_SetFrameRateForTests(60);
    }
    static EggShotGame& g() { return gEggShot; }
    static int Count(const std::string& line) { return KernelTesting::Recorder::Get().Count(line); }

    // An egg of the kind's value at (x, y, z), at rest.
    MgActor* Egg(int kind, float x, float y, float z) {
        // Raises EGGS to its upper limit and leaves it there. A test that depends on EGGS has to
        // set its own value after calling this.
        g().tuning.eggs.value = 128;
        EggShot_SpawnEgg(kind);
        // Takes the pool's newest actor as the egg just spawned, so the spawn must have succeeded.
        MgActor* a = g().egg_pool.newest;
        a->model.position = {x, y, z};
        EggShotEgg& e = *static_cast<EggShotEgg*>(a->data);
        // The earlier positions move along with the egg. Left at the spawn point, they would make
        // the swept collision test run from there to here.
        e.previous[0] = e.frame_start[0] = x;
        e.previous[1] = e.frame_start[1] = y;
        e.previous[2] = e.frame_start[2] = z;
        return a;
    }
    // A ready shooter of player i standing at its side's start spot.
    MgActor* ReadyShooter(int i) {
        // Spawns the shooters of all four players, although one is returned. A test that calls
        // this again empties the pool of four first.
        EggShot_SpawnShooters();
        MgActor* a = g().shooters[i].actor;
        for (int k = 0; k < 3; k++) {  // appear, shot, idle: a model without animations plays none
            // The update works on the current actor and takes no argument, so the actor is set
            // before each call.
            gMgCurrentActor = a;
            EggShot_ShooterUpdate();
        }
        // Well past the 27 frames that must go by between shots, so EggShot_StartShot accepts at
        // once.
        a->frames = 100;
        return a;
    }
};

TEST_F(EggShotModules, TuningDefaultsByFrameRate) {
    struct Case {
        int rate;
        float gravity, shot_pw, spd_mx, sp_dec;
        // Steps in a 60-second round. The game steps at half the video rate: 30 x 60 is 1800, 25 x
        // 60 is 1500.
        int round;
    } cases[] = {{60, -2.0f, 11.0f, 45.0f, 0.97f, 1800}, {50, -2.4f, 13.2f, 54.0f, 0.963f, 1500}};
    for (const Case& c : cases) {
        Video_SetFrameRateForTests(c.rate);
        EggShot_SetTuningDefaults();
        EXPECT_NEAR(g().tuning.gravity.value, c.gravity, 1e-5) << c.rate;
        EXPECT_NEAR(g().tuning.shot_pw.value, c.shot_pw, 1e-4) << c.rate;
        EXPECT_NEAR(g().tuning.spd_mx.value, c.spd_mx, 1e-4) << c.rate;
        EXPECT_FLOAT_EQ(g().tuning.sp_dec.value, c.sp_dec) << c.rate;
        EXPECT_EQ(EggShot_Rate() * 60, c.round) << c.rate;
    }
}

TEST_F(EggShotModules, BadTrianglesAndCountsAreCutAtSetUp) {
    // Vertices are numbered 0 to 3, so 4 is the first number out of range. SetUp writes the tables
    // anew, which keeps the damage inside this test.
    gEggShotMeshIndices[4 * (96 * 2 + 1) + 1] = 4;   // mesh 2's second triangle names vertex 4 of 4
    gEggShotMeshCounts[2 * 1 + 1] = 1000;             // mesh 1 claims more triangles than it stores
    testing::internal::CaptureStderr();
    EggShot_ComputeAllMeshPlanes();
    const std::string err = testing::internal::GetCapturedStderr();
    // The sound first triangle of mesh 2 is kept.
    EXPECT_EQ(g().meshes[2].triangle_count, 1);
    EXPECT_EQ(g().meshes[0].triangle_count, 2);
    // Just the upper limit is checked, because WriteTables fills two of mesh 1's triangles and
    // what the rest of its room holds is not set here.
    EXPECT_LE(g().meshes[1].triangle_count, 96);
    EXPECT_NE(err.find("[eggshot] mesh 2"), std::string::npos) << err;
    EXPECT_NE(err.find("[eggshot] mesh 1"), std::string::npos) << err;
    EXPECT_EQ(err.find("[eggshot] mesh 0"), std::string::npos) << err;
    gEggShotMeshCount[0] = 9;
    testing::internal::CaptureStderr();
    EggShot_ComputeAllMeshPlanes();
    // Ends the capture and drops the text; this part of the test checks the count alone.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g().mesh_count, 4);
}

TEST_F(EggShotModules, QuadrantsAndFloorTriangles) {
    struct Case {
        float x, z;
        int quadrant;
        bool floor;
    } cases[] = {{-500, 0, 0, true}, {0, -500, 1, true}, {0, 500, 2, true}, {500, 0, 3, true},
                 {-1190, 0, 0, true}, {-1300, 0, 0, false}, {900, 900, 2, false}};
    // A quadrant is given for points off the field too, so the floor has to be looked up
    // separately. (-1300, 0) lies beyond the corner at -1200 and yet belongs to quadrant 0, and
    // (900, 900), on the line between two quadrants, goes to 2.
    for (const Case& c : cases) {
        EXPECT_EQ(EggShot_Quadrant(c.x, c.z), c.quadrant) << c.x << "," << c.z;
        MgActor* a = Egg(4, c.x, 50, c.z);
        EXPECT_EQ(EggShot_FindFloorTriangle(a) != nullptr, c.floor) << c.x << "," << c.z;
        MgActor_Despawn(&g().egg_pool, a);
    }
}

TEST_F(EggShotModules, AnEggDroppedAtRestSettlesOnTheFloor) {
    MgActor* a = Egg(4, -500, 0, 100);  // inside the floor: lifted out by the swept test along -n
    for (int f = 0; f < 60; f++) {
        EggShot_StepPhysics();
    }
    // Radius 75 times EGG SIZE 0.8 is 60, the height of the centre when the egg rests on a floor
    // at 0.
    const float r = 75 * 0.8f;
    EXPECT_NEAR(a->model.position.y, r, 3.0f) << a->velocity[1];
    EXPECT_NEAR(a->model.position.x, -500, 1.0f);
    EXPECT_FALSE(std::isnan(a->velocity[1]));
}

TEST_F(EggShotModules, EggsAtOnePointSeparateAlongARandomDirection) {
    MgActor* a = Egg(4, -500, 60, 0);
    MgActor* b = Egg(4, -500, 60, 0);
    // Mirrors the game's random generator from the same seed. The game is seeded after the eggs
    // are made, so draws made while spawning cannot shift the sequence.
    Testing::GameLcg lcg{7};
    Rand_SetSeed(7);
    EggShot_CollideEggs(a, b);
    // Draws between 0 and 1 are spread over -1 to 1. Values in braces are evaluated from left to
    // right, so x, y and z use the draws in that order.
    float n[3] = {float(2 * lcg.NextUnit() - 1), float(2 * lcg.NextUnit() - 1), float(2 * lcg.NextUnit() - 1)};
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const auto& eb = *static_cast<EggShotEgg*>(b->data);
    for (int i = 0; i < 3; i++) {
        // Two radii of 60 overlap by the full 120 when the centres coincide, and this egg takes
        // half of it, 60 units along the drawn direction.
        EXPECT_NEAR(eb.push[i], 0.5f * 120 * n[i] / l, 1e-3) << i;
    }
    // Apart: no draw is made.
    const uint32_t before = Rand_Next();
    // Seeding with a known value shows whether a draw was made: if the collision drew nothing, the
    // next number is the first one that follows this seed.
    Rand_SetSeed(before);
    b->model.position.x += 500;
    EggShot_CollideEggs(a, b);
    EXPECT_EQ(Rand_Next(), Testing::GameLcg{before}.Next());
}

TEST_F(EggShotModules, SpeedCapByValue) {
    struct Case {
        int kind;
        // A share of SPD MX, which is 45 at 60 Hz: kind 5 is held to 36, kind 2 to 42.75.
        float cap;
    } cases[] = {{4, 1.0f}, {2, 0.95f}, {3, 0.9f}, {5, 0.8f}};
    for (const Case& c : cases) {
        MgActor* a = Egg(c.kind, -500, 400, 0);
        // Far above any of the caps, and the egg is high over the floor, so the speed left after
        // the update comes from the cap.
        a->velocity[0] = 500;
        gMgCurrentActor = a;
        EggShot_EggUpdate();
        const float s = std::sqrt(a->velocity[0] * a->velocity[0] + a->velocity[1] * a->velocity[1]);
        EXPECT_NEAR(s, c.cap * 45, 1e-3) << c.kind;
        MgActor_Despawn(&g().egg_pool, a);
    }
}

TEST_F(EggShotModules, AnEggScoresOnceForItsEdgesOwnerWhileTheTimerRuns) {
    // Player 0 owns edge 3 and player 3 edge 0 (the reset's swap).
    g().players[0].side = 3;
    g().players[3].side = 0;
    struct Case {
        float x, z;
        int player;  // -1: nobody
        int timer;
    } cases[] = {{-700, -600, 3, 100}, {700, -600, 1, 100}, {-700, 600, 2, 100}, {700, 600, 0, 100},
                 {-500, -500, -1, 100}, {-700, -600, -1, 0}};
    // At (-700, -600) the sum 1300 lies past the edge at 1200, and edge 0 belongs to player 3. At
    // (-500, -500) the sum is 1000, so nobody scores. The last case is outside as well, but the
    // timer is at 0.
    for (const Case& c : cases) {
        for (EggShotPlayer& p : g().players) {
            p.score = 0;
        }
        g().timer = c.timer;
        MgActor* a = Egg(5, c.x, 0, c.z);
        EggShot_CheckGoal(a);
        EggShot_CheckGoal(a);  // a scored egg is not scored again
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(g().players[i].score, i == c.player ? 5 : 0) << c.x << "," << c.z << " player " << i;
        }
        MgActor_Despawn(&g().egg_pool, a);
    }
}

TEST_F(EggShotModules, AfterTheTimerUnscoredEggsFadeOut) {
    g().timer = 0;
    MgActor* a = Egg(4, -500, 5000, 0);
    MgActor* scored = Egg(4, -500, 5000, 300);
    scored->flags |= kEggShotScored;
    int steps = 0;
    // The limit of 100 ends the loop if the egg never goes away.
    while ((a->flags & kMgActorLive) != 0 && steps < 100) {
        gMgCurrentActor = a;
        EggShot_EggUpdate();
        steps++;
    }
    // After 30 steps 255 - 240 leaves 15, after 31 it leaves 7, which is below 9.
    EXPECT_EQ(steps, 31);  // 255 - 8 n below 9
    gMgCurrentActor = scored;
    EggShot_EggUpdate();
    // The low byte is the opacity; an egg that has scored keeps all of it.
    EXPECT_EQ(scored->model.blend_color & 0xFF, 255u);
}

TEST_F(EggShotModules, DropsTriedEveryEleventhFrameAndEggsGrowEveryTwentySeconds) {
    g().tuning.eggs.value = 1;
    int drops = 0;
    for (int f = 0; f < 33; f++) {
        const int before = g().egg_pool.count;
        EggShot_UpdatePlay();
        drops += g().egg_pool.count > before ? 1 : 0;
        // Emptied after each frame, since EGGS is 1 here and an egg left on the field could keep
        // the next one from dropping.
        MgActor_DespawnAll(&g().egg_pool);
    }
    EXPECT_EQ(drops, 3);  // frames 11, 22 and 33
    struct Case {
        // Twenty seconds are 600 steps. With exactly 600 played the count is still 1, and one step
        // more makes it 2; the next change comes after 1200 in the same way.
        int timer, eggs;
    } cases[] = {{1800 - 600, 1}, {1800 - 601, 2}, {1800 - 1201, 3}};
    for (const Case& c : cases) {
        g().timer = c.timer;
        // Starts from the count of the stage before, so the update under test has to make the
        // change itself.
        g().tuning.eggs.value = c.eggs == 1 ? 1 : c.eggs - 1;
        EggShot_UpdatePlay();
        EXPECT_EQ(g().tuning.eggs.value, c.eggs) << c.timer;
    }
    // With OPERATION at 3 the count does not grow, even this late in the round.
    g().tuning.operation.value = 3;
    g().tuning.eggs.value = 1;
    g().timer = 100;
    EggShot_UpdatePlay();
    EXPECT_EQ(g().tuning.eggs.value, 1);
}

TEST_F(EggShotModules, TheFrameThatFindsTheTimerAtZeroEndsTheRound) {
    // Demo play, its stop already under way: the round's end stops nothing else here.
    context_.kind = kMgKindDemo;
    g().demo.flags |= 2;
    g().players[2].score = 4;
    // The first update takes the timer from 1 to 0 and sounds time up without naming a winner. The
    // second finds it at 0 and ends the round.
    g().timer = 1;
    EggShot_UpdatePlay();
    EXPECT_EQ(g().timer, 0);
    EXPECT_EQ(g().players[2].flags & kEggShotWinner, 0u);
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestTimeUp)), 1);
    EggShot_UpdatePlay();
    EXPECT_NE(g().players[2].flags & kEggShotWinner, 0u);
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestTimeUp)), 1);  // time up sounds once
}

TEST_F(EggShotModules, Winners) {
    // The highest score wins and a tie is shared, but when all four are equal nobody wins,
    // whatever the score.
    struct Case {
        int scores[4];
        bool winners[4];
    } cases[] = {
        {{0, 0, 0, 0}, {false, false, false, false}},
        {{7, 7, 7, 7}, {false, false, false, false}},
        {{3, 9, 2, 9}, {false, true, false, true}},
        {{5, 5, 5, 1}, {true, true, true, false}},
        {{1, 0, 0, 0}, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; i++) {
            g().players[i].score = c.scores[i];
            // Assigning the flags afresh drops the winner flag of the case before.
            g().players[i].flags = kEggShotComputer;
        }
        EggShot_FinishRound();
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ((g().players[i].flags & kEggShotWinner) != 0, c.winners[i]) << c.scores[0] << c.scores[1] << c.scores[2] << c.scores[3];
        }
    }
}

TEST_F(EggShotModules, ControlSchemes) {
    // Scheme 2 adds 0x4000 to the direction when A is pressed, lets left beat right, and gives
    // 0x8000 for an idle pad. Scheme 3 reports the press alone, and scheme 1 passes pressed
    // through. Scheme 0 needs a direction held for two frames, hence the 0 in its first column.
    struct Case {
        int operation;
        uint16_t held, pressed;
        uint16_t first, second;  // two frames with the same pad
    } cases[] = {
        {2, kLeft | kRight, 0, 0x0200, 0x0200},
        {2, kDown, kA, 0x0400 | 0x4000, 0x0400 | 0x4000},
        {2, 0, 0, 0x8000, 0x8000},
        {3, kLeft, kA, 0x4000, 0x4000},
        {3, kLeft, 0, 0, 0},
        {1, kLeft, 0x1234, 0x1234, 0x1234},
        {0, kUp | kLeft, 0, 0, 0x0002},
        {0, kDown | kLeft, 0, 0, 0x0004},
        {0, kUp | kRight, 0, 0, 0x0008},
        {0, kA, 0, 0, 0x8000},
        {0, kDown, 0, 0, 0x0400},
        {0, kUp, 0, 0, 0x0800},
        {0, kDown | kRight, 0, 0, 0x0001},
        {0, kLeft, 0, 0, 0x0200},
        {0, kRight, 0, 0, 0x0100},
    };
    for (const Case& c : cases) {
        g().tuning.operation.value = c.operation;
        // Scheme 0 compares with what the last frame stored, so it is cleared to make the first
        // read count as a new press.
        g().players[1].stored = 0;
        pads_[1].held = c.held;
        pads_[1].pressed = c.pressed;
        EXPECT_EQ(EggShot_ReadHumanInput(&pads_[1], 1), c.first) << c.operation << " " << c.held;
        EXPECT_EQ(EggShot_ReadHumanInput(&pads_[1], 1), c.second) << c.operation << " " << c.held;
    }
    // Scheme 0: letting go clears what was stored.
    g().tuning.operation.value = 0;
    pads_[1].held = kLeft;
    EggShot_ReadHumanInput(&pads_[1], 1);
    pads_[1].held = 0;
    EXPECT_EQ(EggShot_ReadHumanInput(&pads_[1], 1), 0);
    EXPECT_EQ(g().players[1].stored, 0);
}

TEST_F(EggShotModules, ShotTiming) {
    MgActor* s = ReadyShooter(0);
    const int physics = 3;
    // Side 0 starts at spot 2 (0, 950): its shot point stands 135 behind it toward the centre.
    const float* at = g().shooters[0].shot_point;
    MgActor* first = Egg(4, at[0], at[1], at[2] + 10);
    MgActor* second = Egg(4, at[0] + 20, at[1], at[2]);
    EggShot_StartShot(0);
    EXPECT_NE(s->flags & kEggShotShooting, 0u);
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestEggShotShotStart, 0)), 1);
    EggShot_ShootAll();
    const auto& e1 = *static_cast<EggShotEgg*>(first->data);
    const auto& e2 = *static_cast<EggShotEgg*>(second->data);
    // 4.25 times SHOT_PW, which is 11 at 60 Hz, gives 46.75. Both eggs are within reach, so the
    // zero of the second shows that a shot is spent on one egg.
    EXPECT_NEAR(e1.impulse[1], 4.25f * 11, 1e-3);  // only the first egg touched is shot
    EXPECT_NEAR(e2.impulse[1], 0, 1e-4);
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestEggShotShot, 0)), 1);
    // A second press within 9 x PHYSICS frames does nothing.
    s->frames = 9 * physics;
    // The shooting flag is cleared so that the refusal can come from the frame count alone.
    s->flags &= ~kEggShotShooting;
    EggShot_StartShot(0);
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestEggShotShotStart, 0)), 1);
    s->frames = 9 * physics + 1;
    EggShot_StartShot(0);
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestEggShotShotStart, 0)), 2);
    // Past 3 x PHYSICS - 1 frames an egg touched is only pushed aside.
    s->flags &= ~kEggShotHasHit;
    s->frames = 3 * physics - 1;
    MgActor* late = Egg(4, at[0], at[1], at[2] - 10);
    EggShot_ShootAll();
    EXPECT_NEAR(static_cast<EggShotEgg*>(late->data)->impulse[1], 0, 1e-4);
}

TEST_F(EggShotModules, AShotsJumpOnlyInItsFirstFrames) {
    struct Case {
        // Side 0 starts at spot 2 and is sent to spot 1. Five frames into the shot the jump is
        // still made, at six it is not, and a shooter that has already moved stays where it is.
        int frames;
        bool moved;
        int spot;
    } cases[] = {{0, false, 1}, {5, false, 1}, {6, false, 2}, {0, true, 2}};
    for (const Case& c : cases) {
        MgActor_DespawnAll(&g().shooter_pool);
        MgActor* s = ReadyShooter(0);
        EggShot_StartShot(0);
        s->frames = c.frames;
        if (c.moved) {
            s->flags |= kEggShotMoved;
        }
        EggShot_MoveToSpot(0, 1);
        EXPECT_EQ(g().shooters[0].spot, c.spot) << c.frames << " " << c.moved;
    }
}

TEST_F(EggShotModules, ANotReadyShooterNeitherMovesNorShoots) {
    EggShot_SpawnShooters();
    MgActor* s = g().shooters[2].actor;
    // Enough frames for a shot, so what holds this shooter back is that its first updates have not
    // run.
    s->frames = 100;
    EggShot_StartShot(2);
    EggShot_MoveToSpot(2, 0);
    EXPECT_EQ(s->flags & kEggShotShooting, 0u);
    // Still the value from the spawn; an accepted move would have made it 0.
    EXPECT_EQ(g().shooters[2].wanted, 1);
}

TEST_F(EggShotModules, SkillParameters) {
    struct Case {
        int skill;
        EggShotSkillDraw want;
    } cases[] = {
        {0, {1000 % 41 + 40, 2000 % 3, 3000 % 31, 0}},
        {1, {1000 % 18 + 17, 2000 & 1, 3000 % 13, 0.7f}},
        {2, {(1000 & 15) + 15, 0, 3000 % 6, 0.85f}},
        {3, {1000 % 13 + 12, 0, 3000 & 3, 0.9f}},
        {-4, {1000 % 41 + 40, 2000 % 3, 3000 % 31, 0}},  // outside 0..3: the nearer end
        {9, {1000 % 13 + 12, 0, 3000 & 3, 0.9f}},
    };
    for (const Case& c : cases) {
        const EggShotSkillDraw d = EggShot_SkillParameters(c.skill, 1000, 2000, 3000);
        EXPECT_EQ(d.wait, c.want.wait) << c.skill;
        EXPECT_EQ(d.rank, c.want.rank) << c.skill;
        EXPECT_EQ(d.hold, c.want.hold) << c.skill;
        EXPECT_FLOAT_EQ(d.threshold, c.want.threshold) << c.skill;
    }
}

TEST_F(EggShotModules, SkillsAreTheLevelsValuesShuffledAmongTheComputers) {
    context_.level = 2;
    g().players[1].flags = kEggShotHuman;
    Rand_SetSeed(11);
    EggShot_AssignComputerSkills();
    Testing::GameLcg lcg{11};
    // Level 2's row from WriteTables.
    int values[4] = {2, 3, 0, 1};
    for (int s = 0; s < 256; s++) {
        const uint32_t a = lcg.Next(), b = lcg.Next();
        // The remainder by 3 matches the three computers, so the fourth value is never moved and
        // goes unused.
        std::swap(values[a % 3], values[b % 3]);
    }
    EXPECT_EQ(g().players[0].skill, values[0]);
    // The human is passed over and uses up no value: player 2 gets the second one.
    EXPECT_EQ(g().players[1].skill, 0);
    EXPECT_EQ(g().players[2].skill, values[1]);
    EXPECT_EQ(g().players[3].skill, values[2]);
}

TEST_F(EggShotModules, WithoutEggsTheComputerChoosesNothingAndGoesToSpotZero) {
    MgActor* s = ReadyShooter(1);
    g().players[1].skill = 0;
    g().players[1].ai_state = 1;
    EXPECT_EQ(EggShot_ChooseSpot(1, 0, 0), 0);
    EXPECT_EQ(EggShot_StepComputer(1), 0);
    EXPECT_EQ(g().players[1].ai_state, 1);
    g().players[1].ai_state = 1;
    EggShot_UpdatePlayers();
    // Starting a shooter and finding no egg still sets a target, spot 0.
    EXPECT_EQ(g().shooters[1].wanted, 0);
    (void)s;
}

TEST_F(EggShotModules, TheBestRatedSpotIsChosenForAReachableEgg) {
    // An egg at spot 2's shot point of side 0 (the start spot): the best rating is that spot's.
    float place[3];
    const float* base = &gEggShotSpotPoints[15 * 2];
    // Side 0's direction here is (-0.707, -0.707), so adding steps 135 units back against it, to
    // about (95.5, 1045.5). That is still on the field, as the sum is below 1200.
    place[0] = base[0] + 0.70710677f * 135;
    place[2] = base[2] + 0.70710677f * 135;
    Egg(4, place[0], 30, place[2]);
    EXPECT_EQ(EggShot_ChooseSpot(0, 0, 0.5f), kUp);
    EXPECT_EQ(EggShot_ChooseSpot(0, 0, 2.0f), 0);  // the rating of a value-1 egg is below 1
}

TEST_F(EggShotModules, AShotOffsetFramePastTheTableUsesItsLastEntry) {
    struct Case {
        int frame;
        float rise;  // entry e rises e
    } cases[] = {{0, 0}, {4, 0}, {10, 6}, {43, 39}, {500, 39}};
    // Entries start at frame 4: frame 10 uses entry 6 and frame 43 the last, 39. Earlier frames
    // stay at entry 0 and later ones at 39.
    for (const Case& c : cases) {
        MgActor_DespawnAll(&g().shooter_pool);
        MgActor* s = ReadyShooter(0);
        EggShot_StartShot(0);
        // The animation's position has 16 fraction bits, so the frame number goes in the upper
        // half.
        s->model.anim.position = c.frame << 16;
        gMgCurrentActor = s;
        EggShot_ShooterUpdate();
        EXPECT_FLOAT_EQ(g().shooters[0].shot_point[1] - s->model.position.y, c.rise) << c.frame;
    }
}

}  // namespace
