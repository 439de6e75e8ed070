// The lap race's modules on a game record set up by hand (no overlay run) over the synthetic
// infield written into the window's rows: frame counts by rate, the infield's set-up and its
// faults, laps and standings, items by standing, hazards, the start dash, knock-downs, wall bumps,
// steering, the finish and the computer runners' lanes, reactions and item use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/lap_race/lap_race.h"
#include "game_link.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

// The four direction bits together fill the mask 0x0F00, which the level 3 test uses to read a
// computer's steering without its A bit.
constexpr uint16_t kA = 0x8000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// 1032 entries run a little past the slope of 1: entry 1024 is atan(1), an eighth of a turn, so
// 8192 of the 65536 units.
void FillArctanTable() {
    for (int i = 0; i < 1032; i++) {
        ArctanTable[i] = uint16_t(std::lround(std::atan(double(i) / 1024.0) / (2.0 * M_PI) * 65536.0));
    }
}

// The resident sine table (4096 entries a turn, a quarter more for the cosine).
void FillSineTable() {
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(std::sin(2.0 * M_PI * double(i) / 4096.0));
    }
}

// Fills the overlay's tables from the synthetic cart's. It has to run before LapRace_InitInfield,
// which reads the zone, edge and corner rows and works out the normals and unit vectors from them.
// The colours go from five rows of eight into one flat array, so row 2, entry 3 lands at index 19.
void WriteTables() {
    const SynthCart::LapRaceAreaTables& t = SynthCart::LapRaceTables();
    for (int p = 0; p < 5; p++) {
        for (int k = 0; k < 8; k++) {
            gLapRaceColours[8 * p + k] = t.colours[p][k];
        }
    }
    for (int d = 0; d < 4; d++) {
        gLapRaceDirections[d].x = t.directions[d][0];
        gLapRaceDirections[d].z = t.directions[d][1];
        gLapRaceDirections[d].yaw = uint16_t(t.yaws[d]);
    }
    for (int z = 0; z < 8; z++) {
        gLapRaceZoneVectors[z] = t.zone_vectors[z];
        gLapRaceItemChances[z] = t.item_chances[z];
        gLapRaceOutline[z] = t.outline[z];
    }
    gLapRaceZoneVectors[7] = t.zone_vectors[6];  // the window's bytes are not loaded here
    // Edges and corners are emptied before their fields are set, so a normal or unit vector worked
    // out in an earlier test can't pass for a fresh result of LapRace_InitInfield.
    for (int e = 0; e < 4; e++) {
        gLapRaceEdges[e] = {};
        gLapRaceEdges[e].first = t.edges[e][0];
        gLapRaceEdges[e].second = t.edges[e][1];
        gLapRaceEdges[e].direction = t.edge_directions[e];
        gLapRaceCorners[e] = {};
        gLapRaceCorners[e].point = t.corners[e];
    }
    gLapRaceTuning[0] = t.speed_numerator;
}

class LapRaceModules : public Testing::MiniGameRulesTest {
protected:
    // The order matters: the rate and the tables come before the infield is built, the slots get
    // their record pointers before runners are spawned, and the recorder is emptied last. Level 2
    // is the default for computers; tests that need another level set it themselves.
    void SetUp() override {
        Testing::MiniGameRulesTest::SetUp();
        Video_SetFrameRateForTests(60);
        FillArctanTable();
        FillSineTable();
        WriteTables();
        gLapRace = {};
        gLapRaceGame = &gLapRace;
        context_.level = 2;
        g().context = &context_;
        g().state = kMgPlay;
        g().max_speed = 8;
        g().accel_base = 51.0f / 60;
        g().laps = 9;
        MgActorPool_Init(&g().runners, g().runner_slots, 4);
        // Slot i is tied to record i for good, which is what lets R(i) and Rec(i) name the same
        // runner throughout the tests.
        for (int i = 0; i < 4; i++) {
            g().runner_slots[i].data = &g().runner_records[i];
        }
        MgActorPool_Init(&g().hazards, g().hazard_slots, 24);
        for (int i = 0; i < 24; i++) {
            g().hazard_slots[i].data = &g().hazard_records[i];
        }
        MgActorPool_Init(&g().dust, g().dust_slots, 80);
        MgActorPool_Init(&g().shadows, g().shadow_slots, 4);
        MgActorPool_Init(&g().icons, g().icon_slots, 12);
        for (int i = 0; i < 12; i++) {
            g().icon_slots[i].data = &g().icon_records[i];
        }
        // The set-up's messages are swallowed to keep the test output short. The capture must be
        // closed again here, because googletest allows one stderr capture at a time and the
        // bad-address test opens its own.
        testing::internal::CaptureStderr();
        LapRace_InitInfield();
        testing::internal::GetCapturedStderr();
        // A fixed seed before the spawn makes the random draws (reactions, lanes, push directions)
        // the same on each run of a test, whatever ran before it.
        Rand_SetSeed(7);
        LapRace_SpawnRunners();
        // With the start dash taken away, an A press in a test means an item and nothing else.
        // Tests about the dash raise the flag themselves.
        for (int i = 0; i < 4; i++) {
            g().runner_slots[i].flags &= ~LAPRACE_DASH_READY;
        }
        // Done last so that Count sees the calls made by the test body and none from the set-up;
        // several tests expect an exact count.
        KernelTesting::Recorder::Get().Clear();
    }
    // The frame rate is global and some tests leave it at 50 Hz, so it is put back here for
    // whichever test follows.
    void TearDown() override {
        Testing::MiniGameRulesTest::TearDown();
        Video_SetFrameRateForTests(60);
    }
    static LapRaceGame& g() { return gLapRace; }
    static MgActor* R(int i) { return &gLapRace.runner_slots[i]; }
    static LapRaceRunner& Rec(int i) { return gLapRace.runner_records[i]; }
    static int Count(const std::string& line) { return KernelTesting::Recorder::Get().Count(line); }
    // Puts a runner on the ground at (x, z), running along (dx, dz), and brings its zone up to
    // date, since steering depends on the zone. Flags, speed, pushes and the vertical velocity
    // stay as they were, so a test that loops over cases must reset those it cares about.
    static void Place(int i, float x, float z, float dx, float dz) {
        R(i)->model.position = {x, 0, z};
        R(i)->velocity[0] = dx;
        R(i)->velocity[2] = dz;
        LapRace_UpdateZone(R(i));
    }
    // An armed hazard of the owner's at (x, z).
    static MgActor* Hazard(int owner, float x, float z, int32_t frames = 1) {
        // The pool must have a slot free, as the new actor is written to at once. The slot's data
        // pointer from SetUp is still in place after the spawn, and through it the owner is set.
        MgActor* h = MgActor_Spawn(&g().hazards, LapRace_HazardUpdate);
        h->flags |= LAPRACE_HAZARD_ARMED;
        h->frames = frames;
        h->model.position = {x, 23.2f, z};
        static_cast<LapRaceHazard*>(h->data)->owner = uint8_t(owner);
        return h;
    }
};

// T turns a count at 60 Hz into the nearest count at the current rate, halves going up: at 50 Hz
// 10 becomes 8.33, so 8, and 3 becomes 2.5, so 3. It reads the rate at the call, so a count kept
// across a rate change would be stale.
TEST_F(LapRaceModules, FrameCountsFollowTheRateOfTheMoment) {
    struct Case {
        int rate, n, frames;
    } cases[] = {{60, 10, 10}, {50, 10, 8}, {50, 2, 2}, {50, 5, 4}, {50, 20, 17}, {50, 175, 146}, {50, 3, 3}, {60, 175, 175}};
    for (const Case& c : cases) {
        Video_SetFrameRateForTests(c.rate);
        EXPECT_EQ(LapRace_T(c.n), c.frames) << c.rate << " Hz, T(" << c.n << ")";
    }
}

TEST_F(LapRaceModules, TheInfieldsNormalsPointOutAndItsEdgesNameDirections) {
    // In index order the sides face left, toward the camera, right and away from it, which is also
    // the order in which a runner passes them after the far side.
    const float normals[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (int k = 0; k < 4; k++) {
        EXPECT_TRUE(g().edge_live[k] && g().corner_live[k]) << k;
        EXPECT_FLOAT_EQ(gLapRaceEdges[k].normal[0], normals[k][0]) << k;
        EXPECT_FLOAT_EQ(gLapRaceEdges[k].normal[1], normals[k][1]) << k;
        EXPECT_EQ(g().edge_direction[k], (k + 1) % 4) << k;
    }
    EXPECT_NEAR(gLapRaceCorners[0].unit[0], -0.8480f, 1e-3);
    EXPECT_FLOAT_EQ(g().zone_vectors[6][0], -1.0f) << "the far side's vector: running left";
}

TEST_F(LapRaceModules, BadAddressesAndPointIndicesAreDroppedWithALine) {
    // A zone's address must be the exact start of a direction inside the overlay. A zone that
    // fails this gets the vector (0, 0) in place of one read from a wrong spot.
    gLapRaceZoneVectors[2] = 0x80001000;                             // outside the overlay
    gLapRaceZoneVectors[3] = kLinkAddress_fragment52 + 0x95F8 + 4;   // inside a direction
    // Point indices run from 0 to 3, so 4 is the first bad one and takes the whole edge out. A bad
    // direction address is milder: the edge stays live and just has direction -1.
    gLapRaceEdges[1].second = 4;
    gLapRaceEdges[2].direction = kLinkAddress_fragment52 + 0x9606;  // not a direction's start
    gLapRaceCorners[3].point = 7;
    testing::internal::CaptureStderr();
    // This is the second run over a game that SetUp has already initialised, so it also shows that
    // live flags and vectors left by a good run are overwritten, not kept.
    LapRace_InitInfield();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g().zone_vectors[2][0], 0.0f);
    EXPECT_EQ(g().zone_vectors[2][1], 0.0f);
    EXPECT_EQ(g().zone_vectors[3][0], 0.0f);
    EXPECT_FALSE(g().edge_live[1]);
    EXPECT_TRUE(g().edge_live[2]);
    EXPECT_EQ(g().edge_direction[2], -1);
    EXPECT_FALSE(g().corner_live[3]);
    for (const char* line : {"[laprace] zone 2", "[laprace] zone 3", "[laprace] edge 1", "[laprace] edge 2",
                             "[laprace] corner 3"}) {
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    }
    EXPECT_EQ(err.find("[laprace] zone 4"), std::string::npos) << err;
    // The dropped edge and corner push nobody: a runner inside the near edge's reach stays put.
    Place(0, 0, 100, 1, 0);
    LapRace_CollideArena();
    EXPECT_FLOAT_EQ(R(0)->model.position.z, 100.0f);
    Place(0, 150, -100, 0, -1);
    LapRace_CollideArena();
    EXPECT_FLOAT_EQ(R(0)->model.position.x, 150.0f) << "corner 3 dropped";
}

TEST_F(LapRaceModules, ALapNeedsAllFourCornerRegions) {
    // The first case has three of the four region bits, the second all of them; everything else is
    // equal, so the missing corner alone decides whether the lap counts.
    for (uint32_t corners : {0x7u << 20, LAPRACE_CORNERS}) {
        Place(0, 23.3f, -180, -1, 0);  // on the far side, just right of the line
        Rec(0).laps_left = 5;
        // Speed 0 keeps the step short: the runner goes from 23.3 to about 23.113, just over the
        // line. The move must come before LapRace_CheckLap, which judges the position that the
        // update has left.
        Rec(0).speed = 0;
        R(0)->flags = (R(0)->flags & ~LAPRACE_CORNERS) | corners;
        LapRace_UpdateRunner(R(0), 0);  // moves 0.187 to the left, past the line
        LapRace_CheckLap(R(0));
        const bool lap = corners == LAPRACE_CORNERS;
        // Counting a lap also clears the region bits, so the next lap has to collect all four
        // again. Just past the line the part of a lap run is close to 0, and progress is about the
        // 9 laps less laps_left: 9 - 5 = 4 without the lap, 9 - 4 = 5 with it.
        EXPECT_EQ(Rec(0).laps_left, lap ? 4 : 5);
        EXPECT_EQ(R(0)->flags & LAPRACE_CORNERS, lap ? 0u : corners);
        EXPECT_NEAR(Rec(0).progress, lap ? 5.0f : 4.0f, 0.01f) << "progress at the line";
    }
}

TEST_F(LapRaceModules, EqualProgressStandsTheLowerIndexFirst) {
    // A standing is the number of runners ahead, where an equal runner with a lower index counts
    // as ahead. In the second case runner 1 has nobody ahead, runner 2 has runner 1, runner 0 has
    // both, runner 3 has all three: {2, 0, 1, 3}. Standings are thus always a permutation of 0 to
    // 3, even with ties.
    struct Case {
        float progress[4];
        int standing[4];
    } cases[] = {{{1.5f, 1.5f, 1.5f, 1.5f}, {0, 1, 2, 3}},
                 {{1.0f, 2.0f, 2.0f, 0.5f}, {2, 0, 1, 3}},
                 {{3.0f, 3.0f, 9.0f, 3.0f}, {1, 2, 0, 3}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 4; i++) {
            Rec(i).progress = c.progress[i];
        }
        LapRace_UpdateStandings();
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(Rec(i).standing, c.standing[i]) << i;
        }
    }
}

TEST_F(LapRaceModules, ItemsByStandingAtTheLapLeaderNoneLastThreeAtMostThree) {
    // Four runners just before the line, leader to last by laps run; all complete a lap now.
    const float lanes[4] = {-110, -160, -210, -250};
    // The fewer laps left, the further ahead, so runner i stands at place i. They share the same x
    // and speed 0, so all four cross the line in the one step below, each in a lane of its own.
    for (int i = 0; i < 4; i++) {
        Place(i, 23.3f, lanes[i], -1, 0);
        Rec(i).laps_left = 5 + i;
        Rec(i).speed = 0;
        R(i)->flags |= LAPRACE_CORNERS;
    }
    // The last runner starts with 2 items to show the limit: it ends with 3, no matter that its
    // place alone earns it three.
    Rec(3).items = 2;
    context_.humans = 15;  // no pads pressed: nobody steers
    LapRace_StepRace();
    const int items[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Rec(i).laps_left, 4 + i) << i;
        EXPECT_EQ(Rec(i).standing, i) << i;
        EXPECT_EQ(Rec(i).items, items[i]) << i;
    }
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestLapRaceLap)), 1) << "the leader's lap";
}

TEST_F(LapRaceModules, HazardsTossOthersByStandingAndBurst) {
    // The stun shrinks with the place, so those behind lose less time. The 50 Hz counts match
    // shares of the rounded full stun T(20) = 17, cut to whole frames: 0.7 * 17 = 11.9 gives 11
    // and 0.4 * 17 = 6.8 gives 6. Converting 14 and 8 directly would give 12 and 7.
    struct Case {
        int rate, standing, stun;
    } cases[] = {{60, 0, 20}, {60, 1, 14}, {60, 2, 8}, {60, 3, 8}, {50, 0, 17}, {50, 1, 11}, {50, 3, 6}};
    for (const Case& c : cases) {
        Video_SetFrameRateForTests(c.rate);
        Place(0, 0, -180, -1, 0);
        // A runner already in the air gets no new stun, so the flag from the previous case has to
        // go or the later cases would measure nothing.
        R(0)->flags &= ~LAPRACE_TOSSED;
        Rec(0).standing = c.standing;
        Rec(0).boost = 3;
        MgActor* h = Hazard(2, 10, -170);
        LapRace_CheckHazardHits(R(0));
        EXPECT_EQ(Rec(0).stun_frames, c.stun) << c.rate << " standing " << c.standing;
        EXPECT_NE(R(0)->flags & LAPRACE_TOSSED, 0u);
        EXPECT_EQ(Rec(0).boost, 0.0f);
        EXPECT_FLOAT_EQ(R(0)->velocity[1], 34.8f);
        EXPECT_NE(h->flags & LAPRACE_HAZARD_BURSTING, 0u);
        // The burst hazard would still be in the pool for the next case, so it is removed by hand;
        // no update runs here that would end it.
        MgActor_Despawn(&g().hazards, h);
    }
}

TEST_F(LapRaceModules, OwnHazardsAndFinishedRunnersAreNotTossed) {
    struct Case {
        int owner;
        uint32_t runner_flags, hazard_flags;
        bool tossed, bursts;
    } cases[] = {
        {0, 0, LAPRACE_HAZARD_ARMED, false, false},                 // its own player's
        {1, LAPRACE_FINISHED, LAPRACE_HAZARD_ARMED, false, true},   // finished: bursts it untouched
        {1, 0, LAPRACE_HAZARD_APPEARING, false, false},             // not armed yet
        {1, LAPRACE_TOSSED, LAPRACE_HAZARD_ARMED, true, true},      // already in the air
    };
    for (const Case& c : cases) {
        Place(0, 0, -180, -1, 0);
        R(0)->flags = (R(0)->flags & ~(LAPRACE_FINISHED | LAPRACE_TOSSED)) | c.runner_flags;
        Rec(0).stun_frames = 0;
        MgActor* h = Hazard(c.owner, 5, -180);
        // Hazard() hands back an armed one; the case's own state replaces that, so the appearing
        // case really is unarmed.
        h->flags = (h->flags & ~LAPRACE_HAZARD_ARMED) | c.hazard_flags;
        LapRace_CheckHazardHits(R(0));
        EXPECT_EQ((R(0)->flags & LAPRACE_TOSSED) != 0, c.tossed) << c.owner << " " << c.runner_flags;
        EXPECT_EQ(Rec(0).stun_frames, 0) << "no new stun";
        EXPECT_EQ((h->flags & LAPRACE_HAZARD_BURSTING) != 0, c.bursts) << c.owner << " " << c.runner_flags;
        MgActor_Despawn(&g().hazards, h);
    }
}

TEST_F(LapRaceModules, AHazardLivesAppearingArmedAndBursting) {
    Video_SetFrameRateForTests(50);
    MgActor* h = Hazard(1, 0, 0, 0);
    // Turned back into a hazard that is still appearing, with its counter at 0, so that the loop
    // below sees its whole life.
    h->flags = (h->flags & ~LAPRACE_HAZARD_ARMED) | LAPRACE_HAZARD_APPEARING;
    int frames = 0;
    // The limit of 1000 makes a hazard that never leaves the pool fail the test instead of hanging
    // it; the life expected at 50 Hz is 159 frames.
    while (g().hazards.count > 0 && frames < 1000) {
        MgActor_UpdateAll(&g().hazards);
        frames++;
    }
    // The spawn's first update sees the counter at 0, each change starts it again from 1.
    EXPECT_EQ(frames, (4 + 1) + 146 + 8) << "T(5) + T(175) + T(10) at 50 Hz";
}

TEST_F(LapRaceModules, ItemUseGivesItsBurstEvenWithTwentyFourHazardsLive) {
    // The burst is a share of the top speed 8: 8 * 0.9 * 0.3 = 2.16 on an ordinary lap and the
    // full 7.2 on the last one. With all 24 slots taken the item is still spent. A runner off the
    // ground keeps its item, speed and boost.
    struct Case {
        int laps_left;
        float height;
        int hazards_before, items_after, hazards_after;
        float speed, boost;
    } cases[] = {
        {5, 0, 0, 0, 1, 3.0f, 8 * 0.9f * 0.3f},
        {1, 0, 0, 0, 1, 8.0f, 8 * 0.9f},       // the last lap: full speed at once
        {5, 0, 24, 0, 24, 3.0f, 8 * 0.9f * 0.3f},  // a full pool: no hazard, the burst all the same
        {5, 10, 0, 1, 0, 3.0f, 0},              // in the air: nothing
    };
    for (const Case& c : cases) {
        MgActor_DespawnAll(&g().hazards);
        for (int k = 0; k < c.hazards_before; k++) {
            // The fillers lie far off the arena and belong to another player, so they take up
            // slots and do nothing else.
            Hazard(1, 1000, 1000);
        }
        Place(0, 0, -180, -1, 0);
        R(0)->model.position.y = c.height;
        Rec(0).laps_left = c.laps_left;
        Rec(0).items = 1;
        Rec(0).speed = 3;
        Rec(0).boost = 0;
        // Any value but 0 would do: it shows that a use restarts the counter, which the computers
        // wait on between uses, and that a refused press leaves it alone.
        Rec(0).drop_frames = 9;
        LapRace_UseItem(R(0), kA);
        EXPECT_EQ(Rec(0).items, c.items_after) << c.laps_left << " " << c.hazards_before;
        EXPECT_EQ(g().hazards.count, c.hazards_after);
        EXPECT_FLOAT_EQ(Rec(0).speed, c.speed);
        EXPECT_FLOAT_EQ(Rec(0).boost, c.boost);
        EXPECT_EQ(Rec(0).drop_frames, c.items_after == 0 ? 0 : 9);
    }
}

TEST_F(LapRaceModules, TheStartDashFadesOverTenFramesOfTheRate) {
    // The gain falls in a straight line over T(10) frames from 0.8 * 556.8 / rate: at 60 Hz 7.424
    // on frame 0 and nine tenths of that on frame 1; at 50 Hz T(10) is 8, so frame 1 keeps seven
    // eighths. On frame 10 at 60 Hz the gain is 0 but it still counts as a dash, with its pose; -1
    // marks the cases with no dash at all.
    struct Case {
        int rate, frame;
        float gain;
        bool ready_after;
    } cases[] = {
        {60, 0, 0.8f * 556.8f / 60, false},
        {60, 1, 0.8f * 556.8f / 60 * 0.9f, false},
        {60, 10, 0, false},
        {50, 1, 0.8f * 556.8f / 50 * (1 - 1.0f / 8), false},
        {50, 9, -1, false},  // past T(10) = 8: no dash, the chance is gone
    };
    for (const Case& c : cases) {
        Video_SetFrameRateForTests(c.rate);
        // Each try uses the chance up, whether or not it came in time, so the flag is raised anew
        // for each case.
        R(0)->flags |= LAPRACE_DASH_READY;
        R(0)->frames = c.frame;
        Rec(0).speed = 5;
        Rec(0).pose_frames = 0;
        LapRace_TryStartDash(R(0), kA);
        EXPECT_EQ((R(0)->flags & LAPRACE_DASH_READY) != 0, c.ready_after);
        if (c.gain >= 0) {
            // The result may pass the top speed of 8, as 5 + 7.424 does on frame 0: the dash isn't
            // held to max_speed. The pose lasts 30 frames at both rates.
            EXPECT_NEAR(Rec(0).speed, 5 + c.gain, 1e-4) << c.rate << " frame " << c.frame;
            EXPECT_EQ(Rec(0).pose_frames, 30);
        } else {
            EXPECT_FLOAT_EQ(Rec(0).speed, 5);
            EXPECT_EQ(Rec(0).pose_frames, 0);
        }
    }
}

TEST_F(LapRaceModules, ABoostingRunnerKnocksASlowOneDownAboveTheThreshold) {
    // Half of the full burst: 8 * 0.9 * 0.5 = 3.6. A runner must have more than this, the other no
    // more than this, and the faster one must be heading for the other.
    const float h = 8 * 0.9f * 0.5f;
    struct Case {
        float boost_a, boost_b;
        float dir_a;  // a's direction x; b lies to its right
        bool b_knocked, a_knocked;
    } cases[] = {
        {h + 0.01f, 0, 1, true, false},
        {h, 0, 1, false, false},            // at the threshold: nothing
        {h + 0.01f, 0, -1, false, false},   // running away from b
        {h + 0.01f, h + 0.01f, 1, false, false},
        {0, h + 0.01f, -1, false, true},    // b runs into a
    };
    for (const Case& c : cases) {
        for (int i : {0, 1}) {
            R(i)->flags &= ~LAPRACE_KNOCKED;
            Rec(i).stun_frames = 0;
        }
        Place(0, 0, -180, c.dir_a, 0);
        Place(1, 40, -180, -1, 0);
        Rec(0).boost = c.boost_a;
        Rec(1).boost = c.boost_b;
        LapRace_PushPair(R(0), R(1));
        EXPECT_EQ((R(1)->flags & LAPRACE_KNOCKED) != 0, c.b_knocked) << c.boost_a << " " << c.dir_a;
        EXPECT_EQ((R(0)->flags & LAPRACE_KNOCKED) != 0, c.a_knocked) << c.boost_b;
        if (c.b_knocked) {
            EXPECT_EQ(Rec(1).stun_frames, 20);
            EXPECT_FLOAT_EQ(R(1)->velocity[1], 46.4f);
            EXPECT_EQ(Rec(1).boost, 0.0f);
        }
        // The two are 40 apart and each is pushed 3.2, so the overlap is 6.4 and runners touch at
        // 46.4. The push is the same whether or not anyone is knocked down.
        EXPECT_FLOAT_EQ(Rec(0).push_x, -3.2f) << "each pushed half the overlap";
        EXPECT_FLOAT_EQ(Rec(1).push_x, 3.2f);
        // The push is left in the records, which Place doesn't clear, so it is emptied here to
        // keep one case out of the next.
        Rec(0).push_x = Rec(1).push_x = 0;
    }
}

TEST_F(LapRaceModules, RunnersOnOneSpotArePushedApartInARandomDirection) {
    Place(0, 0, -180, -1, 0);
    Place(1, 0, -180, -1, 0);
    // At distance 0 there is no line between the runners to push along, so a random one is used.
    // The length is still half the overlap: with the whole 46.4 overlapping, each gets 23.2, in
    // opposite directions.
    LapRace_PushPair(R(0), R(1));
    const float px = Rec(1).push_x, py = Rec(1).push_y, pz = Rec(1).push_z;
    EXPECT_NEAR(std::sqrt(px * px + py * py + pz * pz), 23.2f, 1e-3);
    EXPECT_FLOAT_EQ(Rec(0).push_x, -px);
}

TEST_F(LapRaceModules, AWallBumpBlocksSteeringForItsFrames) {
    // A bump ends when the counter reaches 3, so the faster the hit, the lower it starts: at full
    // speed it starts at 0 and blocks 3 frames, at half speed at 1 and blocks 2, at a standstill
    // at 2 and blocks 1.
    struct Case {
        float max_speed, speed;
        int blocked, counter;
    } cases[] = {{8, 8, 3, 0}, {8, 0, 1, 2}, {8, 4, 2, 1}, {0, 5, 3, 0}};  // max_speed 0: no division
    for (const Case& c : cases) {
        g().max_speed = c.max_speed;
        Place(0, -312, -180, -1, 0);
        R(0)->flags &= ~LAPRACE_BUMPED;
        Rec(0).speed = c.speed;
        LapRace_CollideArena();
        EXPECT_FLOAT_EQ(R(0)->model.position.x, -309.8f);
        EXPECT_EQ(R(0)->frames, c.counter) << c.speed;
        EXPECT_NE(R(0)->flags & LAPRACE_BUMPED, 0u);
        EXPECT_FLOAT_EQ(R(0)->velocity[2], 1.0f) << "turned down by the left wall";
        int blocked = 0;
        // The update clears the flag itself once the counter is high enough, and a frame counts as
        // blocked if the flag is still up afterwards. The counter is moved on here by hand because
        // no pool update runs.
        while ((R(0)->flags & LAPRACE_BUMPED) != 0 && blocked < 100) {
            LapRace_UpdateRunner(R(0), kUp);
            if ((R(0)->flags & LAPRACE_BUMPED) != 0) {
                blocked++;
                EXPECT_FLOAT_EQ(R(0)->velocity[2], 1.0f) << "no steering while bumped";
            }
            R(0)->frames += 1;
        }
        EXPECT_EQ(blocked, c.blocked) << c.max_speed << " " << c.speed;
    }
}

TEST_F(LapRaceModules, SteeringKeepsToTheZonesDirectionsAndNeverReverses) {
    // Where (ex, ez) equals (dx, dz) the press was refused. The cases show three grounds for that:
    // a direction the side doesn't allow, the outer wall, and the infield's edge.
    struct Case {
        float x, z, dx, dz;
        uint16_t bits;
        float ex, ez;
    } cases[] = {
        {0, -180, -1, 0, kRight, -1, 0},      // far side: right is not allowed
        {0, -180, -1, 0, kDown, 0, 1},        // a lane change toward the camera
        {0, -254.3f, -1, 0, kUp, -1, 0},      // at the far wall up is blocked
        {-220, 0, 0, 1, kUp, 0, 1},           // left side: up is not allowed
        {-220, 0, 0, 1, kRight, 1, 0},        // toward the infield
        {-160, 0, 0, 1, kRight, 0, 1},        // at the infield's edge right is blocked
        {0, 180, 1, 0, kLeft, 1, 0},          // near side: left is not allowed
        {-220, -150, -1, 0, kDown | kLeft, 0, 1},  // far-left corner: down before left
    };
    for (const Case& c : cases) {
        Place(0, c.x, c.z, c.dx, c.dz);
        // A bumped runner doesn't steer, so a flag left over would make a refused press look right
        // for the wrong reason.
        R(0)->flags &= ~(LAPRACE_BUMPED | LAPRACE_TOSSED);
        LapRace_Steer(R(0), c.bits);
        EXPECT_FLOAT_EQ(R(0)->velocity[0], c.ex) << c.x << "," << c.z << " bits " << c.bits;
        EXPECT_FLOAT_EQ(R(0)->velocity[2], c.ez) << c.x << "," << c.z << " bits " << c.bits;
    }
}

TEST_F(LapRaceModules, RunnersFinishingInTheFirstFrameShareTheWinAndAllFourWinNothing) {
    for (int i = 0; i < 4; i++) {
        Rec(i).laps_left = 1;
    }
    // Runners 1 and 2 finish in the same, first call and both win. Runners 0 and 3 finish in later
    // calls and are marked finished without the winner flag, however close behind they are.
    Rec(1).laps_left = Rec(2).laps_left = 0;
    EXPECT_FALSE(LapRace_CheckFinish());
    Rec(0).laps_left = 0;
    EXPECT_FALSE(LapRace_CheckFinish());
    Rec(3).laps_left = 0;
    // The race isn't over in the call that marks the last finisher; the next call, which finds all
    // four already marked, returns true.
    EXPECT_FALSE(LapRace_CheckFinish()) << "the last finisher's frame";
    EXPECT_TRUE(LapRace_CheckFinish()) << "one frame later";
    const bool wins[4] = {false, true, true, false};
    for (int i = 0; i < 4; i++) {
        EXPECT_NE(R(i)->flags & LAPRACE_FINISHED, 0u) << i;
        EXPECT_EQ((R(i)->flags & LAPRACE_WINNER) != 0, wins[i]) << i;
    }
    EXPECT_EQ(Count(SoundLine("Sound_PlayWithOption", kSoundRequestFanfare3, 68)), 2);
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestRaceGo)), 4);
    int32_t w[4];
    // Taking the winners also settles the case where all four finished together: the result is 0
    // for everyone and the winner flags are removed, so a caller must read the flags after this
    // call, not before.
    LapRace_TakeWinners(w);
    EXPECT_EQ(w[1] + w[2], 2);
    for (int i = 0; i < 4; i++) {
        R(i)->flags |= LAPRACE_WINNER;
    }
    LapRace_TakeWinners(w);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(w[i], 0) << "all four: nobody";
        EXPECT_EQ(R(i)->flags & LAPRACE_WINNER, 0u);
    }
}

TEST_F(LapRaceModules, ComputerLevelsSetReactionAndLane) {
    for (int level : {0, 1, 2, 3}) {
        context_.level = uint8_t(level);
        // The values are random, so fifty draws are held against the limits of the level instead
        // of one exact number.
        for (int k = 0; k < 50; k++) {
            LapRace_DrawReaction(Rec(0));
            LapRace_DrawLaneOffset(Rec(0));
            const int r = Rec(0).reaction_frames;
            const float o = std::fabs(Rec(0).lane_offset);
            switch (level) {
            // The slowest level waits at least 175 frames, which is as long as a hazard stays
            // armed at 60 Hz; the test of avoiding hazards relies on this.
            case 0:
                EXPECT_GE(r, 175);
                EXPECT_LE(o, 139.2f);
                break;
            case 1:
                EXPECT_TRUE(r >= 52 && r < 88) << r;
                EXPECT_LE(o, 46.4f);
                break;
            case 2:
                EXPECT_TRUE(r >= 35 && r < 88) << r;
                EXPECT_EQ(o, 0.0f);
                break;
            default:
                EXPECT_EQ(r, 0);
                EXPECT_EQ(o, 0.0f);
            }
        }
    }
}

TEST_F(LapRaceModules, ComputersAvoidHazardsAheadWithinTheirReach) {
    // Runner 0 on the far side running left; its lane point at z = -115.7.
    Place(0, 0, -180, -1, 0);
    // u points outward, from the infield to the far wall, and v along the run. Outward is toward
    // negative z here, so a moved lane point has a smaller z.
    const float u[2] = {0, -1}, v[2] = {-1, 0};
    // The lane goes 30 beyond a hazard in its way: one at 29 gives 59; the next, at 88, is then in
    // the way and gives 118. A third at 147 would need 177, over the limit, and then the whole
    // shift is given up, not just the last part.
    struct Case {
        int level, hazards;
        bool own;
        float shift;  // of the lane point outward
    } cases[] = {
        {3, 1, false, 59},   // a hazard 100 ahead at 29 past the lane: the lane moves past it
        {3, 2, false, 118},  // two in a row: both passed
        {3, 3, false, 0},    // three would take the lane beyond 138.6: dropped
        {3, 1, true, 0},     // its own player's hazard
        {0, 1, false, 0},    // level 0 reacts later than any hazard lives
    };
    for (const Case& c : cases) {
        context_.level = uint8_t(c.level);
        LapRace_DrawReaction(Rec(0));
        MgActor_DespawnAll(&g().hazards);
        for (int k = 0; k < c.hazards; k++) {
            // With a counter of 174 the hazard is at the end of its armed time, so any computer
            // with a reaction time below that has noticed it, while level 0 with 175 or more has
            // not.
            Hazard(c.own ? 0 : 1, -100, -115.7f - 29 - 59 * float(k), 174);
        }
        float s[2] = {0, -115.7f};
        float d = 180 - 115.7f;
        LapRace_AvoidHazards(R(0), Rec(0), d, s, u, v, 178);
        EXPECT_NEAR(-115.7f - s[1], c.shift, 1e-3) << c.level << " " << c.hazards << " " << c.own;
    }
}

TEST_F(LapRaceModules, Level3KeepsItsLaneThroughTheFirstLapAndDashesAtOnce) {
    context_.level = 3;
    Place(0, 0, -200, -1, 0);  // beyond the far-side lane at z = -115.7
    Rec(0).laps_left = 9;
    R(0)->flags |= LAPRACE_DASH_READY;
    // In the first lap, with all 9 left, the computer steers back down to its lane, and A comes in
    // the same frame because the dash is ready.
    EXPECT_EQ(LapRace_ComputerInput(R(0)), kDown | kA);
    R(0)->flags &= ~LAPRACE_DASH_READY;
    Rec(0).laps_left = 8;
    // The mask leaves the directions alone, since an item use could add A here. With the first lap
    // done the runner just keeps left, though it is still beyond the lane.
    EXPECT_EQ(LapRace_ComputerInput(R(0)) & 0x0F00, kLeft) << "after the first lap: no hazard, no lane";
    context_.level = 0;
    R(0)->flags |= LAPRACE_DASH_READY;
    EXPECT_EQ(LapRace_ComputerInput(R(0)) & kA, 0) << "level 0 never dashes";
}

TEST_F(LapRaceModules, ComputersWaitSixFramesBetweenItemUses) {
    context_.level = 2;
    Place(0, 0, -180, -1, 0);
    for (float& p : gLapRaceItemChances) {
        p = 2.0f;  // always
    }
    Rec(0).drop_frames = 0;
    // LapRace_ComputerInput moves the counter on by itself: frames 0 to 5 are the wait and frame 6
    // is the first press. Frame 7 presses again, as nothing here calls LapRace_UseItem, which
    // would set the counter back to 0.
    for (int frame = 0; frame < 8; frame++) {
        const bool a = (LapRace_ComputerInput(R(0)) & kA) != 0;
        EXPECT_EQ(a, frame >= 6) << frame;
    }
    context_.level = 3;  // only in the corners
    // The counter is set past the wait, so the place decides alone: no press on the straight, a
    // press in the far-left corner.
    Rec(0).drop_frames = 10;
    EXPECT_EQ(LapRace_ComputerInput(R(0)) & kA, 0);
    Place(0, -200, -150, -1, 0);
    EXPECT_NE(LapRace_ComputerInput(R(0)) & kA, 0);
}

TEST_F(LapRaceModules, CameraMovesEaseOncePerSceneFrameAndANewMoveStartsWhereTheCameraIs) {
    gLapRaceCameraFactors[0] = 182.04167f;
    LapRace_SetCamera(120, 430, 40, 120, 0, -210);
    // The callback moves the camera when the scene's frame number has changed. Calling it twice on
    // one number shows that drawing a scene twice doesn't make the move run at double speed.
    const auto step = [](int n) {
        for (int k = 0; k < n; k++) {
            gGameFrameNumber = uint16_t(gGameFrameNumber + 1);
            LapRace_CameraCallback(2, nullptr);
            LapRace_CameraCallback(2, nullptr);  // the same scene frame: no second step
        }
    };
    step(5);
    EXPECT_FLOAT_EQ(g().camera.eye[1], 430) << "no move runs after SetCamera";
    LapRace_StartCameraMove(0, 1049.5f, 553, 0, 30, 30, 80);
    step(40);
    EXPECT_EQ(g().camera.move_frames, 40);
    EXPECT_NEAR(g().camera.eye[1], (430 + 1049.5f) / 2, 0.5f) << "half way at half time";
    const float eye_z = g().camera.eye[2];
    // Started while the first move is only 40 of 80 frames in: the new one must take the present
    // eye as its start, or the picture would jump.
    LapRace_StartCameraMove(0, 100, 100, 0, 0, 0, 10);
    EXPECT_FLOAT_EQ(g().camera.start_eye[2], eye_z);
    step(1);
    EXPECT_LT(std::fabs(g().camera.eye[2] - eye_z), 10.0f) << "eased from where it was";
    // Twenty more steps are well past the 10 frames of the move; the camera has to stop at its
    // goal and stay there.
    step(20);
    EXPECT_FLOAT_EQ(g().camera.eye[1], 100);
    EXPECT_FLOAT_EQ(g().camera.target[2], 0);
}

TEST_F(LapRaceModules, TheFiveSlidesMoveToTheirPlacesInWholePixels) {
    LapRace_ResetHud();
    EXPECT_FLOAT_EQ(g().slides[3].y, 432);
    EXPECT_FLOAT_EQ(g().slides[4].x, 320);
    LapRace_ShowHud();
    const float show[5][2] = {{110, 79}, {110, 94}, {110, 109}, {110, 124}, {156, 86}};
    // Step f shows the position at f of 40 frames, so it takes 41 steps, 0 to 40, to arrive.
    // Positions are rounded on the way as well, so text and icons never sit between pixels.
    for (int f = 0; f <= 40; f++) {
        for (LapRaceSlide& s : g().slides) {
            LapRace_StepHudSlide(s);
            EXPECT_EQ(s.x, std::round(s.x));
            EXPECT_EQ(s.y, std::round(s.y));
        }
        if (f == 20) {
            EXPECT_FLOAT_EQ(g().slides[0].y, 160) << "half way: (240 + 79) / 2 rounded";
        }
    }
    for (int k = 0; k < 5; k++) {
        EXPECT_FLOAT_EQ(g().slides[k].x, show[k][0]) << k;
        EXPECT_FLOAT_EQ(g().slides[k].y, show[k][1]) << k;
    }
    LapRace_HideLapCounter();
    LapRace_HudToResults();
    // The move to the results takes at most 20 frames, half as long as the one before. The lap
    // counter ends at x = -70, off the left side, with its height unchanged.
    for (int f = 0; f <= 20; f++) {
        for (LapRaceSlide& s : g().slides) {
            LapRace_StepHudSlide(s);
        }
    }
    const float results[5][2] = {{64, 198}, {116, 198}, {168, 198}, {220, 198}, {-70, 86}};
    for (int k = 0; k < 5; k++) {
        EXPECT_FLOAT_EQ(g().slides[k].x, results[k][0]) << k;
        EXPECT_FLOAT_EQ(g().slides[k].y, results[k][1]) << k;
    }
}

TEST_F(LapRaceModules, TheFinalLapSignChangesColourEveryTenFrames) {
    LapRace_ResetHud();
    uint32_t first = LapRace_StepFinalLapColour();
    EXPECT_EQ(first, 0xFFFFFFFFu) << "white until the first change";
    // The call above was frame 0, so the tenth call is f = 9 and each later change comes ten
    // after. A change is seen by the new target colour; in that frame the sign still shows the old
    // one and then blends over.
    std::vector<int> changes;
    uint32_t target = g().final_lap_colour_new;
    for (int f = 1; f < 40; f++) {
        const uint32_t c = LapRace_StepFinalLapColour();
        EXPECT_EQ(c & 0xFF, 0xFFu);
        if (g().final_lap_colour_new != target) {
            changes.push_back(f);
            EXPECT_EQ(c, g().final_lap_colour_old) << "a change starts from the old colour";
            target = g().final_lap_colour_new;
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{9, 19, 29, 39}));
}

TEST_F(LapRaceModules, TheMusicQueueStartsItsTrackAfterTheDelayAndIsEmptyAfterAReset) {
    // Queueing stops the current music at once, but the new track waits: thirty steps pass in
    // silence and the thirty-first starts it. After that the queue is empty, so more steps start
    // nothing.
    LapRace_QueueMusic(34, 30);
    EXPECT_EQ(Count("Sound_StopMusic 30"), 1);
    for (int f = 0; f < 30; f++) {
        LapRace_StepMusic();
    }
    EXPECT_EQ(Count("Music_Start 34"), 0);
    LapRace_StepMusic();
    EXPECT_EQ(Count("Music_Start 34"), 1);
    LapRace_StepMusic();
    EXPECT_EQ(Count("Music_Start 34"), 1) << "started once";
    LapRace_QueueMusic(100, 30);
    // Reset during the delay, the queued track is dropped, not just put off: a hundred steps, far
    // more than the delay, never start it.
    LapRace_ResetMusic();
    for (int f = 0; f < 100; f++) {
        LapRace_StepMusic();
    }
    EXPECT_EQ(Count("Music_Start 100"), 0);
    EXPECT_EQ(g().music_current + g().music_next + g().music_frames + g().music_delay, 0);
}

}  // namespace
