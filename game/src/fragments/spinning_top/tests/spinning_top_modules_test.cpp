// The spinning-top game's modules on a game record set up by hand (no overlay run) over a small
// synthetic arena written into the fragment's rows: the host-layout guards, the tuning block and
// its rows, the physics, the player states and scoring, the computer players, the figures and
// the HUD's knockout row and timer.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_tune.h"
#include "fragments/spinning_top/spinning_top.h"
#include "game_link.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "testing/DeathRegex.h"
#include "testing/DlCapture.h"
#include "testing/MiniGameHarness.h"

namespace {

// Converts the degree and angle entries of the arena below and sets the start angles a quarter
// turn apart.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRim = 1000.0;

// A bowl of rim radius 1000 and 85 degrees (its centre 1091 above the rim, its bottom 389 below),
// a centre cap of a fifth of that rim, the ground at height 0, start angles a quarter turn apart,
// the winners' arc at half the rim with c = 1.
void WriteArena() {
    // These entries are multipliers for tuning values, so the finished sizes depend on both
    // tables. With the tuning's centre_rim at 90, the entry 0.2 / 90 gives a fifth of the rim, 200
    // units, which the arena test checks. The entry 0.5 puts the winners' arc at 500.
    const double arena[11] = {kRim, kPi / 180.0, 1.0, kPi / 180.0, 1.0, kPi, 0.2 / 90.0, 0.3, 0.05, 0.5, 1.0};
    for (int i = 0; i < 11; i++) {
        gSpinTopArena[i] = arena[i];
    }
    // The first three numbers are the plane's normal, straight up. SetUp copies them into the
    // game's ground record.
    const double ground[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; i++) {
        gSpinTopGroundPlane[i] = ground[i];
        gSpinTopFloorPlane[i] = ground[i];
    }
    gSpinTopUp[0] = 0, gSpinTopUp[1] = 1, gSpinTopUp[2] = 0;
    for (int i = 0; i < 4; i++) {
        gSpinTopStartAngles[i] = kPi / 2 * i;
    }
    // Sixteen rows make four levels of four. The first and third values differ from row to row, so
    // no two rows are equal, and the rank rows start at 0, the first row of a level.
    for (int i = 0; i < 16; i++) {
        gSpinTopAiRows[i] = {0.65f + 0.01f * float(i), 0.0f, 30.0f + float(i), 0xF3C00000u};
        gSpinTopRankRows[i] = 0;
    }
}

// These tables are globals that outlive a test. Without this, the synthetic arena would still be
// there for whatever runs next in the process. One physics test also calls it to build an arena
// from zeros.
void ClearArena() {
    for (double& v : gSpinTopArena) v = 0;
    for (double& v : gSpinTopGroundPlane) v = 0;
    for (double& v : gSpinTopFloorPlane) v = 0;
    for (double& v : gSpinTopUp) v = 0;
    for (double& v : gSpinTopStartAngles) v = 0;
    for (auto& r : gSpinTopAiRows) r = {};
    for (int32_t& r : gSpinTopRankRows) r = 0;
}

// It has to outlive the test bodies because gSpinTopContext points to it. Tests change its humans
// and kind, and SetUp resets it.
MgContext gContext;

// Fixture for a game in which player 0 has no control function, as a human, and players 1 to 3 are
// driven by SpinTop_ComputerControl. Tests with a table of cases call SetUp again inside the loop,
// so it must reset whatever a case can change, including the recorded sounds.
class SpinTopModules : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        Video_SetFrameRateForTests(60);
        // The arena rows and the tuning defaults come before SpinTop_BuildArena, which turns the
        // two into the bowl, the centre cap and the ground. A test that changes an arena constant
        // later has to build the arena again.
        WriteArena();
        SpinTop_SetTuningDefaults();
        gContext = {};
        gContext.level = 1;
        gContext.humans = 1;
        gSpinTopContext = &gContext;
        gSpinTop = {};
        // The side records live outside gSpinTop, so clearing the game record does not reach them.
        // A control function, animation number or computer row from an earlier test would
        // otherwise remain.
        for (SpinTopSide& s : gSpinTopSides) {
            s = {};
        }
        // Matches the 60 frames a second set above. Expected times in the tests count on it: two
        // updates take 2/60 of a second off a timer.
        g().dt = 1.0 / 60.0;
        g().state = kSpinTopPlay;
        const double* plane = gSpinTopGroundPlane;
        g().ground.normal = {plane[0], plane[1], plane[2]};
        SpinTop_BuildArena(&g());
        for (int i = 0; i < 4; i++) {
            // The third argument is the top's radius, 135, so two tops touch when their centres
            // are 270 apart.
            SpinTop_InitPlayer(&p(i), i, 135, i == 0 ? nullptr : SpinTop_ComputerControl, &g());
        }
    }
    void TearDown() override {
        ClearArena();
        gSpinTopContext = nullptr;
    }
    static SpinTopGame& g() { return gSpinTop; }
    static SpinTopPlayer& p(int i) { return gSpinTop.players[i]; }
    // A top in play at (x, on the surface, z), at rest.
    static void InPlay(int i, double x, double z) {
        // The state is set before the position and velocity, so that whatever the state change
        // writes to the body is replaced by the values the test asked for.
        SpinTop_SetPlayerState(&p(i), kSpinTopInPlay);
        p(i).body.pos = {x, 0.0, z};
        // The body's position is its centre, so it goes one radius above the surface height at
        // that point.
        p(i).body.pos.y = SpinTop_CapHeight(&g().bowl, x, z) + 135;
        p(i).body.vel = {0, 0, 0};
    }
    static size_t Count(const std::string& line) { return Testing::CountRecorded(line); }
    // Tops 0 and 1 in play, 300 apart, after a collision of ordinary force.
    static void TwoCollided() {
        // The centres are 300 apart, 30 more than two radii. The collision is reported by the
        // direct call below and not found by the physics.
        InPlay(0, 300, 0);
        InPlay(1, 600, 0);
        const int8_t placement[2] = {0, 0};
        // A force of 1e6 lies between the tuning's hit_sound of 7e5 and hit_sound_hard of 2e6.
        // Neither top is dashing, so both are treated as ordinary hits. Afterwards each top has
        // the other as its last contact.
        SpinTop_Collided(&p(0), &p(1), placement, 1e6);
    }
};

// ---- Host layout guards ----

bool AbortedOrCrashHandler(int status) {
    // Accepts two ways for the stopped child process to end: killed by SIGABRT, or a normal exit
    // with status 3, as when a handler catches the abort and exits itself.
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) || (WIFEXITED(status) && WEXITSTATUS(status) == 3);
}

// A player's record is 6552 bytes, so the offsets try both edges: 6551 is the last byte of player
// 0, 6552 the first of player 1, and 26207 the last byte of the array.
TEST_F(SpinTopModules, EveryPointerIntoThePlayerArrayFindsItsPlayersSideRecord) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(gSpinTop.players);
    const struct {
        size_t offset;
        int side;
    } cases[] = {{0, 0}, {6551, 0}, {6552, 1}, {6552 + 6000, 1}, {13104, 2}, {26207, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(SpinTop_SideOf(base + c.offset), &gSpinTopSides[c.side]) << c.offset;
    }
    // Four records of 6552 bytes. If the record changes size, the offsets above no longer sit on
    // the edges and must be worked out again.
    EXPECT_EQ(sizeof(gSpinTop.players), 26208u);
}

TEST_F(SpinTopModules, APointerOutsideThePlayerArrayStopsTheProgramWithItsLine) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(gSpinTop.players);
    // Brackets and parentheses that are meant literally stand in character classes, such as [[]
    // and [(], so they need no backslashes. The two addresses differ from run to run and are
    // matched as runs of non-spaces.
    const char* pattern = "[[]fragment47] F47P of [^ ]+ outside the player array [(]base [^ ]+[)]";
    // One past the end is a pointer C++ lets the test form, but it belongs to no player.
    EXPECT_EXIT(SpinTop_SideOf(base + 26208), AbortedOrCrashHandler, Testing::StderrMatches(pattern));
    // The byte before the array, by its address: a pointer may not be stepped out of its object.
    const auto* before = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(base) - 1);
    EXPECT_EXIT(SpinTop_SideOf(before), AbortedOrCrashHandler, Testing::StderrMatches(pattern));
}

TEST_F(SpinTopModules, ConsoleNodeOffsetsMapToTheHostObjectsFields) {
    ModelObject o = {};
    // Matrix elements are four bytes each, row by row from offset 96: element [0][1] is at 100 and
    // [3][3] at 96 + 15 * 4 = 156. Host fields have other offsets, so the function has to map a
    // number to a field and cannot just add it to the object's address.
    const struct {
        uint32_t offset;
        const void* field;
    } cases[] = {{1, &o.node.flags},   {2, &o.node.option},  {20, &o.node.callback_value}, {26, &o.model},
                 {29, &o.fade},        {32, &o.rotation.y},  {40, &o.position.y},         {56, &o.scale.z},
                 {60, &o.tint},        {96, &o.matrix[0][0]}, {100, &o.matrix[0][1]},     {156, &o.matrix[3][3]},
                 {166, &o.pattern}};
    for (const auto& c : cases) {
        EXPECT_EQ(SpinTop_NodeField(&o, c.offset), c.field) << c.offset;
    }
    // The second colour: console byte 160 is red, the host word's most significant byte.
    o.blend_color = 0;
    *static_cast<uint8_t*>(SpinTop_NodeField(&o, 161)) = 0xAB;
    // Byte 161 is the second most significant of the colour word, so 0xAB lands in bits 16 to 23.
    // The returned pointer must allow for the host's byte order to get this result.
    EXPECT_EQ(o.blend_color, 0x00AB0000u);
    *static_cast<uint8_t*>(SpinTop_NodeField(&o, 160)) = 0x12;
    *static_cast<uint8_t*>(SpinTop_NodeField(&o, 163)) = 0x34;
    // The byte 0xAB from the step before stays, 160 and 163 fill the top and bottom bytes, and the
    // unwritten byte 162 stays 0.
    EXPECT_EQ(o.blend_color, 0x12AB0034u);
}

TEST_F(SpinTopModules, AnOffsetWithoutAHostFieldStopsTheProgramWithItsLine) {
    static ModelObject o;
    // Offset 97 lies inside the first matrix element: only an element's first byte is mapped.
    // Offset 164 comes just after the second colour's four bytes and before the pattern at 166.
    for (uint32_t offset : {164u, 97u, 4u, 168u}) {
        char pattern[96];
        // The offset is printed in upper-case hex, so 164 is expected as 0xA4.
        std::snprintf(pattern, sizeof pattern, "[[]fragment47] model node offset 0x%X has no host field", offset);
        EXPECT_EXIT(SpinTop_NodeField(&o, offset), AbortedOrCrashHandler, Testing::StderrMatches(pattern)) << offset;
    }
}

// ---- Tuning ----

TEST_F(SpinTopModules, TheDefaultsAreTheTuningTable) {
    const SpinTopTuning& t = gSpinTopTuning;
    const struct {
        double value, expected;
    } doubles[] = {{t.time_scale, 1.0},       {t.mass, 100},           {t.min_push, 600000},  {t.steer_force, 16000},
                   {t.max_force, 2.6e8},      {t.drop_time, 1.4},      {t.spin_rate, 27},     {t.speed_cap, 3400},
                   {t.speed_cap_stunned, 1e4}, {t.gravity, 20000},     {t.spin_dash, 67},     {t.ring_add, 160},
                   {t.respawn_speed, 800},    {t.respawn_rise, 4000},  {t.dash_time, 0.4},    {t.recharge_time, 1.5},
                   {t.dash_mass, 5.0},        {t.stun_mass, 0.25},     {t.stun_dash, 1.2},    {t.stun, 0.5},
                   {t.radius_default, 135},   {t.bowl_angle, 85},      {t.centre_angle, 10},  {t.centre_rim, 90},
                   {t.restitution_top, 3.0},  {t.bowl_friction, 0.1},  {t.centre_friction, 0.04},
                   {t.bowl_restitution, 0.5}, {t.centre_restitution, 0.2}, {t.drop_clearance, 50},
                   {t.restitution_one_dash, 5.0}, {t.restitution_both_dash, 0.0}, {t.cam_distance, 6500},
                   {t.cam_height, -300},      {t.tilt, -0.3},          {t.tilt_blend, 0.5},   {t.land_wait, 1.4},
                   {t.ground_margin, 10},     {t.respawn_time, 0.35},  {t.spin_accel, 80},    {t.knock_time, 1.0},
                   {t.ground_restitution[0], 0.1}, {t.ground_restitution[1], 0.8}, {t.ground_friction[1], 0.42},
                   {t.hit_sound, 7e5},        {t.hit_sound_hard, 2e6}, {t.hit_sound_dash, 8e6},
                   {t.ring_min, 1.5},         {t.ring_end, 5.5},       {t.spark_time, 8.0 / 15.0}, {t.ring_turn, 0.4}};
    for (size_t i = 0; i < std::size(doubles); i++) {
        EXPECT_DOUBLE_EQ(doubles[i].value, doubles[i].expected) << "row " << i;
    }
    EXPECT_EQ(t.substeps, 6);
    EXPECT_EQ(t.time_limit, 60);
    EXPECT_EQ(t.ko_target, 5);
    EXPECT_EQ(t.players, 4);
    EXPECT_EQ(t.fall_limit, 0);
    EXPECT_EQ(t.sparks_on, 1);
    // The ground takes the stored pair the other way round.
    EXPECT_DOUBLE_EQ(g().ground.restitution[0], 0.8);
    // SetUp built the arena from these same defaults, so the tuning's pair 0.1, 0.8 arrives in the
    // ground record as 0.8, 0.1.
    EXPECT_DOUBLE_EQ(g().ground.restitution[1], 0.1);
}

// The four friction rows of page 2 (rows 5, 6, 9, 10) go up to the tuning's coefficient maximum.
TEST_F(SpinTopModules, TheMenuRowsAreRegisteredAndRowsFourAndFiveOfPageZeroEditOneValueAndFrictionStopsAtItsMaximum) {
    MgLib_ResetState();
    SpinTop_AddTuningRows();
    int32_t rows = 0;
    const void* row4 = nullptr;
    const void* row5 = nullptr;
    std::vector<int32_t> bounded;
    for (int page = 0; page < kMgTunePages; page++) {
        for (const MgTuneItem& item : gMgTune.pages[page].items) {
            const auto* at = static_cast<const uint8_t*>(item.value);
            const auto* block = reinterpret_cast<const uint8_t*>(&gSpinTopTuning);
            // A row belongs to the game if its value pointer falls inside the tuning block. This
            // tells the game's rows from others in the same menu without relying on their names or
            // places.
            if (at < block || at >= block + sizeof gSpinTopTuning) {
                continue;  // the library's own rows
            }
            rows++;
            if (page == 0 && item.value_row == 4) row4 = item.value;
            if (page == 0 && item.value_row == 5) row5 = item.value;
            // Page and row are packed into one number, so page 2, row 5 becomes 205. The rows are
            // found by their maximum pointing to coefficient_max, so changing that one value moves
            // the limit of all four.
            if (item.max == &gSpinTopTuning.coefficient_max) bounded.push_back(page * 100 + item.value_row);
        }
    }
    EXPECT_EQ(rows, 47);
    EXPECT_EQ(row4, &gSpinTopTuning.restitution_both_dash);
    // Two menu rows share one value: editing either changes restitution_both_dash.
    EXPECT_EQ(row5, row4);
    EXPECT_EQ(bounded, (std::vector<int32_t>{205, 206, 209, 210}));
    EXPECT_DOUBLE_EQ(gSpinTopTuning.coefficient_max, 5.0);
}

TEST_F(SpinTopModules, SubstepsChangeTheStepButNotTheTimeAFrameSimulates) {
    // With no gravity and a height far above the arena, nothing but the velocity moves the top.
    gSpinTopTuning.gravity = 0;
    for (int32_t n : {6, 3, 1}) {
        gSpinTopTuning.substeps = n;
        // The step is the frame time divided by the number of sub-steps: 1/360 of a second for 6,
        // 1/60 for 1.
        EXPECT_DOUBLE_EQ(SpinTop_Step(&g()), 1.0 / 60.0 / n);
        p(0).active = 1;
        p(0).body.pos = {0, 5000, 0};
        p(0).body.vel = {600, 0, 0};
        SpinTop_PhysicsFrame(&g(), 0);
        // 600 units a second for 1/60 of a second is 10 units. For 6 sub-steps that is six moves
        // of 600/360.
        EXPECT_NEAR(p(0).body.pos.x, 10.0, 1e-9) << n;
    }
}

// ---- Physics ----

TEST_F(SpinTopModules, TheArenaIsABowlWithACentreCapWhoseRimSitsOnIt) {
    // The 85 degrees are the bowl's full opening, so half of it gives the sphere: 1000 / sin(42.5
    // degrees) = 1480.19. The centre's height is 1480.19 * cos(42.5 degrees) = 1091.3, which puts
    // the rim at height 0.
    EXPECT_NEAR(g().bowl.sphere_radius, 1480.19, 0.01);
    EXPECT_NEAR(g().bowl.centre.y, 1091.3, 0.1);
    EXPECT_DOUBLE_EQ(g().centre.rim_radius, 200.0);
    // At 200 units from the axis the two surfaces have the same height, so a top passing from bowl
    // to cap meets no step.
    EXPECT_NEAR(SpinTop_CapHeight(&g().centre, 200, 0), SpinTop_CapHeight(&g().bowl, 200, 0), 0.01);
    EXPECT_NEAR(SpinTop_CapHeight(&g().bowl, kRim, 0), 0.0, 0.01);
    EXPECT_DOUBLE_EQ(SpinTop_CapBottom(&g().bowl), g().bowl.centre.y - g().bowl.sphere_radius);
    EXPECT_DOUBLE_EQ(g().out_bowl.restitution[0], 0.3);
    EXPECT_DOUBLE_EQ(g().slide_bowl.friction[0], 0.0);
}

TEST_F(SpinTopModules, TopsHalfAUnitApartGetTheFullMinimumPushAndEndTouching) {
    SpinTopBody& a = p(0).body;
    SpinTopBody& b = p(1).body;
    // The centres are 270.5 apart, so the tops do not overlap but are within the one-unit margin.
    // They are at rest, so there is no closing speed to give a push and the tuning's min_push
    // decides. The call also moves them together until they are 270 apart.
    a.pos = {135.25, 500, 0};
    b.pos = {-135.25, 500, 0};
    Vec3d at;
    EXPECT_DOUBLE_EQ(SpinTop_CollideTops(&a, &b, 1.0 / 360, 3.0, &at), 600000.0);
    EXPECT_DOUBLE_EQ(a.force.x, 600000.0);
    EXPECT_DOUBLE_EQ(b.force.x, -600000.0);
    EXPECT_NEAR(Vec3d_Distance(&a.pos, &b.pos), 270.0, 1e-9);
    EXPECT_NEAR(at.x, 0.0, 1e-9);
    // Only the first top is moved out again, which takes the gap past one unit. The return value 0
    // means no contact.
    a.pos = {136.1, 500, 0};
    EXPECT_EQ(SpinTop_CollideTops(&a, &b, 1.0 / 360, 3.0, &at), 0.0) << "beyond the one-unit margin";
}

TEST_F(SpinTopModules, TheRestitutionOfATopTopHitFollowsWhoIsDashing) {
    // Two tops high above the ground closing at 200: the x velocity gained is j h / m.
    const double h = 1.0 / 360, inv = 0.02 + 2 * 0.003;  // 1/m + 1/m + r^2/I + r^2/I
    const struct {
        bool dash_a, dash_b;
        double e;
    } cases[] = {{true, true, 0.0}, {true, false, 5.0}, {false, true, 5.0}, {false, false, 3.0}};
    for (const auto& c : cases) {
        SetUp();
        for (int i = 0; i < 2; i++) {
            SpinTop_SetPlayerState(&p(i), kSpinTopInPlay);
            // Centres 270 apart are just touching, and at height 5000 neither the bowl nor the
            // ground can take part.
            p(i).body.pos = {i == 0 ? 135.0 : -135.0, 5000, 0};
            p(i).body.vel = {i == 0 ? -100.0 : 100.0, 0, 0};
        }
        gSpinTopSides[1].control = nullptr;  // no computer dash of its own
        p(0).dash = c.dash_a ? 0.3 : 0.0;
        p(1).dash = c.dash_b ? 0.3 : 0.0;
        SpinTop_SubStep(&g(), h, 0);
        // For e = 5 the push is 1200 * 360 / 0.026, about 1.66e7, and the top leaves at -100 +
        // 461.5 = 361.5. For e = 0 it is about 2.77e6 and the top ends at -23.1. Both are above
        // the minimum of 600000, which therefore does not decide any case here.
        const double j = std::fmax((1 + c.e) * 200.0 / (inv * h), 600000.0);
        EXPECT_NEAR(p(0).body.vel.x, -100.0 + j * h / 100.0, 1e-6) << c.dash_a << c.dash_b;
    }
}

TEST_F(SpinTopModules, ATopJustOutsideTheRimMeetsOnlyTheGround) {
    gSpinTopTuning.gravity = 0;
    // Half a unit on either side of the rim. At height 50 a top of radius 135 reaches 85 units
    // into the ground, so the ground lifts it if it acts at all. Inside the rim the ground is not
    // tested, and the height stays 50.
    const struct {
        double x;
        bool on_ground;
    } cases[] = {{kRim + 0.5, true}, {kRim - 0.5, false}};
    for (const auto& c : cases) {
        p(0).active = 1;
        p(0).state = kSpinTopFallen;
        p(0).body.pos = {c.x, 50, 0};
        p(0).body.vel = {0, 0, 0};
        SpinTop_SubStep(&g(), 1.0 / 360, 0);
        if (c.on_ground) {
            EXPECT_GE(p(0).body.pos.y, 135.0) << c.x;
        } else {
            EXPECT_DOUBLE_EQ(p(0).body.pos.y, 50.0) << c.x << ": the bowl's contact point lies beyond the rim";
        }
    }
}

TEST_F(SpinTopModules, TheBowlDoesNotActUnderAConcaveCentreCap) {
    SpinTopBody& b = p(0).body;
    // The exclusion is a distance from the axis within which the cap does not act. The top is 100
    // from the axis, so 0 lets the bowl touch it and 200, the centre cap's rim, shuts the bowl
    // out. Its centre is only 100 above the bowl, less than its radius, so there is a contact to
    // find.
    for (double exclusion : {0.0, 200.0}) {
        b.pos = {100, SpinTop_CapHeight(&g().bowl, 100, 0) + 100, 0};
        b.vel = {0, 0, 0};
        Vec3d at;
        EXPECT_EQ(SpinTop_CapContactAt(&b, 1.0 / 360, &g().bowl, exclusion, &at), exclusion == 0.0 ? 1 : 0)
            << exclusion;
    }
    // In the sub-step a top there touches only the centre cap, which lifts it onto its surface.
    InPlay(0, 100, 0);
    p(0).body.pos.y = SpinTop_CapHeight(&g().bowl, 100, 0) + 130;
    const double before = p(0).body.pos.y;
    Vec3d at;
    EXPECT_EQ(SpinTop_CapContactAt(&p(0).body, 1.0 / 360, &g().centre, 0, &at), 1);
    EXPECT_GT(p(0).body.pos.y, before);
}

TEST_F(SpinTopModules, ASpeedPastTheCapIsScaledBackToExactlyTheCap) {
    SpinTopBody& b = p(0).body;
    b.vel = {3000, 0, 0};
    // Force times step over mass is a gain of 2000, which would take the speed from 3000 to 5000.
    // The body is not stunned, so the cap is 3400 and not the 10000 of speed_cap_stunned.
    b.force = {2000.0 * 100 * 360, 0, 0};
    const Vec3d none = {0, 0, 0};
    SpinTop_Integrate(&b, &none, 1.0 / 360);
    EXPECT_DOUBLE_EQ(b.vel.x, 3400.0);
    EXPECT_DOUBLE_EQ(Vec3d_Length(&b.vel), 3400.0);
}

TEST_F(SpinTopModules, AnArenaFromZeroConstantsIsFlatAndOnlyTheGroundActs) {
    ClearArena();
    // The plane needs its normal back, or there would be no upward direction for the ground to
    // push in.
    gSpinTopGroundPlane[1] = 1;
    SpinTop_BuildArena(&g());
    for (const SpinTopCap* cap : {&g().bowl, &g().centre}) {
        EXPECT_TRUE(std::isfinite(cap->sphere_radius));
        // With zero angles and a zero rim, the sphere formulas would divide by zero. The build has
        // to return finite numbers, because one NaN would spread to the position of any top that
        // touches the cap.
        EXPECT_TRUE(std::isfinite(cap->centre.y));
        EXPECT_DOUBLE_EQ(cap->rim_radius, 0.0);
    }
    p(0).active = 1;
    p(0).state = kSpinTopInPlay;
    p(0).body.pos = {0, 100, 0};
    p(0).body.vel = {0, 0, 0};
    // Sixty steps of 1/360 are a sixth of a second. The top starts 35 units into the ground and
    // has to come to rest at its radius, 135.
    for (int k = 0; k < 60; k++) {
        SpinTop_SubStep(&g(), 1.0 / 360, 1);
    }
    EXPECT_TRUE(std::isfinite(p(0).body.pos.y));
    EXPECT_NEAR(p(0).body.pos.y, 135.0, 5.0) << "resting on the ground";
}

// ---- Players ----

TEST_F(SpinTopModules, AKnockoutNeedsTheWindowAndAHitterStillInPlay) {
    const struct {
        double knock_time;
        int32_t hitter_state;
        int32_t knockouts;
    } cases[] = {{0.5, kSpinTopInPlay, 1}, {-1.0, kSpinTopInPlay, 0}, {0.5, kSpinTopFallen, 0}};
    for (const auto& c : cases) {
        SetUp();
        TwoCollided();
        EXPECT_EQ(p(1).last_contact, 0);
        // Written after the collision, so these values replace the knock window and the hitter
        // state it left.
        p(1).knock_time = c.knock_time;
        p(0).state = c.hitter_state;
        SpinTop_SetPlayerState(&p(1), kSpinTopFallen);
        // The fall is counted whether or not anyone gets the knockout.
        EXPECT_EQ(p(1).falls, 1);
        EXPECT_EQ(p(0).knockouts, c.knockouts) << c.knock_time << " " << c.hitter_state;
        // -1 marks an empty place in the victims list, since 0 is a valid player number.
        EXPECT_EQ(p(0).victims[0], c.knockouts == 1 ? 1 : -1);
        EXPECT_EQ(Count(SoundLine("Sound_PlayForSide", kSoundRequestPointScored, 0)), size_t(c.knockouts));
        // A fall closes an open window even if the hitter was no longer in play: the third case
        // goes from 0.5 to -1 without a knockout. One hit can therefore not score twice.
        EXPECT_DOUBLE_EQ(p(1).knock_time, c.knock_time > 0 ? -1.0 : c.knock_time);
    }
}

TEST_F(SpinTopModules, KnockoutsPastEightAreCountedButNotRecorded) {
    InPlay(0, 300, 0);
    for (int k = 0; k < 10; k++) {
        // The fall before closed the window and took the top out of play, so the state, contact
        // and window are set up again for each of the ten.
        InPlay(1, 600, 0);
        p(1).last_contact = 0;
        p(1).knock_time = 0.5;
        SpinTop_SetPlayerState(&p(1), kSpinTopFallen);
    }
    EXPECT_EQ(p(0).knockouts, 10);
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(p(0).victims[k], 1) << k;
    }
    EXPECT_EQ(p(0).console_only[0], 0) << "nothing written past the list";
    SpinTopIcon icons[16];
    const int32_t n = SpinTop_KnockoutIcons(&p(0), icons, 16);
    ASSERT_EQ(n, 10) << "one icon per knockout, beyond the five slots";
    // Icon pictures are numbered victim + 1, with 0 for an empty slot, so victim 1 shows picture
    // 2.
    EXPECT_EQ(icons[7].image, 2);
    EXPECT_EQ(icons[8].image, 0) << "no victim recorded: the empty-slot picture";
    EXPECT_EQ(icons[9].x, 50 + 15 * 9);
}

TEST_F(SpinTopModules, TheKnockoutRowFillsTheFiveSlots) {
    p(1).knockouts = 2;
    p(1).victims[0] = 0;
    p(1).victims[1] = 3;
    SpinTopIcon icons[8];
    ASSERT_EQ(SpinTop_KnockoutIcons(&p(1), icons, 8), 5);
    // Victims 0 and 3 become pictures 1 and 4, and the remaining three slots show the empty
    // picture at alpha 100. Player 1's row starts at 254 and grows to the left, where player 0's
    // starts at 50 and grows to the right.
    const int32_t images[5] = {1, 4, 0, 0, 0};
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(icons[k].image, images[k]) << k;
        EXPECT_EQ(icons[k].x, 254 - 15 * k) << k;
        EXPECT_EQ(icons[k].alpha, k < 2 ? 255 : 100) << k;
    }
}

TEST_F(SpinTopModules, ADashPressSkipsTheRespawnWaitButNotTheRecharge) {
    SpinTop_SetPlayerState(&p(0), kSpinTopRespawnWait);
    EXPECT_GT(p(0).timer, 0.0);
    SpinTop_RequestDash(&p(0));
    // The press is used up by ending the wait: the top starts to drop in, but no dash begins.
    EXPECT_EQ(p(0).state, kSpinTopDropIn);
    EXPECT_DOUBLE_EQ(p(0).dash, 0.0);
    InPlay(1, 300, 0);
    p(1).recharge = 0.2;
    SpinTop_RequestDash(&p(1));
    EXPECT_DOUBLE_EQ(p(1).dash, 0.0);
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestSpinTopDash, 1)), 0u);
    p(1).recharge = 0;
    SpinTop_RequestDash(&p(1));
    // The dash runs for the tuning's dash_time, 0.4. The press during the recharge changed nothing
    // and made no sound, so the count below is 1.
    EXPECT_DOUBLE_EQ(p(1).dash, 0.4);
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestSpinTopDash, 1)), 1u);
}

TEST_F(SpinTopModules, ADashingTopKeepsItsTimerAndStunsTheOther) {
    InPlay(0, 300, 0);
    InPlay(1, 600, 0);
    // A dash in progress is a time left above 0. The force of 9e6 is also past hit_sound_dash,
    // 8e6, which the dash hit sound needs.
    p(0).dash = 0.3;
    p(0).timer = 0;
    const int8_t placement[2] = {0, 0};
    SpinTop_Collided(&p(0), &p(1), placement, 9e6);
    EXPECT_DOUBLE_EQ(p(0).timer, 0.0);
    EXPECT_NE(gSpinTopSides[0].anim_number, 7);
    // The top hit by the dash is stunned for stun_dash, 1.2, and plays animation 7. The dasher
    // keeps its timer and animation, and only its hit_time is set, to the ordinary stun of 0.5.
    EXPECT_DOUBLE_EQ(p(1).timer, 1.2);
    EXPECT_EQ(p(1).hit_by_dash, 1);
    EXPECT_EQ(gSpinTopSides[1].anim_number, 7);
    EXPECT_DOUBLE_EQ(p(1).hit_time, 1.2);
    EXPECT_DOUBLE_EQ(p(0).hit_time, 0.5);
    EXPECT_EQ(Count(SoundLine("Sound_PlayAt", kSoundRequestSpinTopDashHit)), 1u) << "the dash hit sound";
    // Hit sounds by force without a dash.
    p(0).dash = 0;
    const struct {
        double force;
        std::string line;  // empty: no hit sound
    } sounds[] = {{9e6, SoundLine("Sound_PlayAt", kSoundRequestSpinTopHardHit)},
                  {1e6, SoundLine("Sound_PlayAt", kSoundRequestSpinTopHit)},
                  {5e5, ""}};
    for (const auto& s : sounds) {
        // Clears the sounds of the previous hit, so the count is for this force alone.
        KernelTesting::Recorder::Get().Clear();
        SpinTop_Collided(&p(0), &p(1), placement, s.force);
        EXPECT_EQ(Testing::Recorded("Sound_PlayAt").size(), s.line.empty() ? 0u : 1u) << s.force;
        if (!s.line.empty()) {
            EXPECT_EQ(Count(s.line), 1u) << s.force;
        }
    }
}

TEST_F(SpinTopModules, ADroppingTopWaitsForFiftyUnitsOfClearance) {
    for (double gap : {49.0, 51.0}) {
        SetUp();
        SpinTop_SetPlayerState(&p(0), kSpinTopDropIn);
        // Shorter than one frame of 1/60, so the timer runs out in the first update and the
        // clearance alone decides.
        p(0).timer = 0.001;
        p(0).body.pos = {300, 0, 0};
        // The gap is measured between the surfaces: 270 for the two radii, then 49 or 51 against
        // the tuning's drop_clearance of 50.
        p(1).body.pos = {300 + 270 + gap, 0, 0};
        SpinTop_UpdatePlayer(&p(0));
        EXPECT_EQ(p(0).state, gap > 50 ? kSpinTopInPlay : kSpinTopDropIn) << gap;
        SpinTop_UpdatePlayer(&p(0));
        EXPECT_EQ(p(0).state, gap > 50 ? kSpinTopInPlay : kSpinTopDropIn) << gap << ", timer run out";
    }
}

TEST_F(SpinTopModules, WinnersStandOnAnArcAndEqualKnockoutsMeanNoWinner) {
    const struct {
        int32_t knockouts[4];
        int32_t winners;
    } cases[] = {{{2, 2, 0, 1}, 2}, {{3, 0, 0, 0}, 1}, {{0, 0, 0, 0}, 0}, {{1, 1, 1, 1}, 0}};
    // Those who share the highest count win together, unless all four are equal, as in the last
    // two cases, when everyone loses.
    for (const auto& c : cases) {
        SetUp();
        for (int i = 0; i < 4; i++) {
            InPlay(i, 150.0 * i, 0);
            p(i).knockouts = c.knockouts[i];
        }
        // Reaches the time limit of 60, so the check ends play whatever the knockouts are.
        g().elapsed = 60;
        SpinTop_CheckEnd(&g());
        EXPECT_EQ(g().state, kSpinTopResult);
        std::vector<double> angles;
        for (int i = 0; i < 4; i++) {
            if (p(i).state == kSpinTopWinnerWalk) {
                // The angle is measured from the z axis, so x comes first. The targets stand at
                // half the rim, 500 units from the centre.
                angles.push_back(std::atan2(p(i).target.x, p(i).target.z));
                EXPECT_NEAR(std::hypot(p(i).target.x, p(i).target.z), 500.0, 1e-6);
            } else {
                EXPECT_EQ(p(i).state, kSpinTopLost) << i;
            }
        }
        // Stops the test here if the number is wrong, since the checks below index the list.
        ASSERT_EQ(angles.size(), size_t(c.winners));
        if (c.winners == 2) {
            // Neighbours stand 30/180 apart and the row is centred on angle 0: two winners are
            // half a step to either side, about -0.083 and 0.083, and a single winner stands at 0.
            EXPECT_NEAR(angles[0], -0.5 * 30.0 / 180.0, 1e-9);
            EXPECT_NEAR(angles[1], 0.5 * 30.0 / 180.0, 1e-9);
        } else if (c.winners == 1) {
            EXPECT_NEAR(angles[0], 0.0, 1e-9);
        }
    }
}

TEST_F(SpinTopModules, PlayEndsAtTheTimeTheKnockoutTargetOrThreeOut) {
    const struct {
        double elapsed;
        int32_t best;
        int32_t out;
        int32_t ko_target;
        bool ends;
    } cases[] = {{59.9, 4, 2, 5, false}, {60.0, 0, 0, 5, true}, {10, 5, 0, 5, true},
                 {10, 0, 3, 5, true},    {0.0, 0, 0, 0, true}};
    for (const auto& c : cases) {
        SetUp();
        gSpinTopTuning.ko_target = c.ko_target;
        for (int i = 0; i < 4; i++) {
            InPlay(i, 150.0 * i, 0);
        }
        p(0).knockouts = c.best;
        for (int i = 0; i < c.out; i++) {
            // Players are taken out from the last one down, so player 0, who holds the best count,
            // stays in play.
            p(3 - i).state = kSpinTopLostStanding;
        }
        g().elapsed = c.elapsed;
        SpinTop_CheckEnd(&g());
        EXPECT_EQ(g().state, c.ends ? kSpinTopResult : kSpinTopPlay) << c.elapsed << " " << c.best << " " << c.out;
    }
    // In demo play the state stays.
    SetUp();
    // Comes after SetUp, which clears the context.
    gContext.kind = kMgKindDemo;
    g().elapsed = 61;
    SpinTop_CheckEnd(&g());
    EXPECT_EQ(g().state, kSpinTopPlay);
}

TEST_F(SpinTopModules, TheResultCodeFollowsTheFlagsAndThePlayKind) {
    const struct {
        uint8_t kind, flags;
        int32_t result;
    } cases[] = {{0, 0x04, 0}, {1, 0x04, 0}, {1, 0x00, 2}, {1, 0x08, 1}, {0, 0x00, 1}, {4, 0x04, 3}, {4, 0x00, 3}};
    for (const auto& c : cases) {
        MgContext context = {};
        context.kind = c.kind;
        SpinTopGame& game = g();
        game.flags = c.flags;
        EXPECT_EQ(SpinTop_Result(&game, &context), c.result) << int(c.kind) << " " << int(c.flags);
    }
}

// ---- Computer players ----

TEST_F(SpinTopModules, AComputerBeyondItsRangeSteersForTheAxis) {
    for (int i = 0; i < 4; i++) {
        InPlay(i, 800, 300.0 * i - 450);
    }
    // On the x axis the way to the centre is straight along -x, so the whole steering length shows
    // in x and y stays 0.
    p(1).body.pos = {800, p(1).body.pos.y, 0};
    float x = 0, y = 0;
    SpinTop_ComputerControl(&p(1), &x, &y);
    EXPECT_NEAR(x, -28.0f, 1e-4) << "the default row's length";
    EXPECT_NEAR(y, 0.0f, 1e-4);
}

TEST_F(SpinTopModules, ComputersTakeRowsByLevelAndRank) {
    // A lone computer (three humans) takes rownum[0][0] of its level.
    gContext.humans = 0x0B;
    gSpinTopRankRows[0] = 2;
    SpinTop_SideOf(&p(0))->control = nullptr;
    SpinTop_SideOf(&p(1))->control = nullptr;
    SpinTop_SideOf(&p(3))->control = nullptr;
    SpinTop_RankComputers(&g());
    // A level has four rows and the level is 1, so its rows start at 4. Rank row 2 then gives row
    // 6.
    EXPECT_EQ(gSpinTopSides[2].ai_row, &gSpinTopAiRows[4 + 2]);
    // A level's rows are numbered 0 to 3. A 7 would reach into another level's rows, so the side
    // gets no row.
    gSpinTopRankRows[0] = 7;
    SpinTop_RankComputers(&g());
    EXPECT_EQ(gSpinTopSides[2].ai_row, nullptr) << "a row past the level's rows: the default row";
    // Four computers with equal knockouts keep the order from the rotation start; more knockouts rank first.
    for (int i = 0; i < 4; i++) {
        SpinTop_SideOf(&p(i))->control = SpinTop_ComputerControl;
        // The rank rows are in groups of four by the number of computers: a lone one reads from 0,
        // four read from 12. Filling in 0 to 3 makes the row number equal the rank.
        gSpinTopRankRows[12 + i] = i;
    }
    g().rotation = 2;
    SpinTop_RankComputers(&g());
    // From rotation 2 the order is players 2, 3, 0, 1, so player 2 has rank 0 and player 0 rank 2.
    const int32_t equal[4] = {2, 3, 0, 1};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(gSpinTopSides[i].ai_row, &gSpinTopAiRows[4 + equal[i]]) << i;
    }
    p(1).knockouts = 2;
    p(0).knockouts = 1;
    SpinTop_RankComputers(&g());
    // Player 1 leads with 2 knockouts and player 0 follows with 1. Players 2 and 3 are level and
    // keep the rotation order.
    const int32_t ranked[4] = {1, 0, 2, 3};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(gSpinTopSides[i].ai_row, &gSpinTopAiRows[4 + ranked[i]]) << i;
    }
}

TEST_F(SpinTopModules, PredictedDistancesAndTheChase) {
    InPlay(0, 0, 0);
    InPlay(1, 100, 0);
    // The positions are written again at height 0, because InPlay set each top on the bowl's
    // surface, and a difference in height could add to the distance.
    p(1).body.pos = {100, 0, 0};
    p(0).body.pos = {0, 0, 0};
    // Resting: the distance now; closing: the distance after T, or the closest approach.
    EXPECT_NEAR(SpinTop_PredictDistance(&p(0), &p(1), 0.3), 100.0, 1e-4);
    p(1).body.vel = {-100, 0, 0};
    // Closing at 100 units a second for 0.3 seconds takes 30 off the distance of 100.
    EXPECT_NEAR(SpinTop_PredictDistance(&p(0), &p(1), 0.3), 70.0, 1e-4);
    p(1).body.vel = {-100, 0, 50};
    // The closest approach's form: sqrt(|q|^2 - t s) with t = -s / w.
    EXPECT_NEAR(SpinTop_PredictDistance(&p(0), &p(1), 5.0), std::sqrt(10000.0 + 0.8 * 10000.0), 1e-3);
    // The flag pairs: a search over humans only does not see a computer.
    EXPECT_EQ(SpinTop_NearestOpponent(&p(0), true, false, 0.3), nullptr);
    // The second flag lets computers in. Player 1 is the only other top put in play, and with both
    // flags off nobody qualifies.
    EXPECT_EQ(SpinTop_NearestOpponent(&p(0), false, true, 0.3), &p(1));
    EXPECT_EQ(SpinTop_NearestOpponent(&p(0), false, false, 0.3), nullptr);
    EXPECT_EQ(SpinTop_WeakestOpponent(&p(0), true, true), nullptr) << "knockouts never go below 0";
}

// ---- Figures, timer ----

TEST_F(SpinTopModules, AFigureRunsOnlyOnceItsFirstLeaveAnimationHasPlayed) {
    SpinTopFigure& f = gSpinTopFigures[0];
    f = {};
    SpinTop_InitBody(&f.body, 14);
    f.body.pos = {0, 0, 0};
    // Starting from 1 shows that the function writes zeros itself and does not just leave its
    // outputs alone.
    float x = 1, y = 1;
    SpinTop_FigureSteer(&f, &x, &y);
    EXPECT_EQ(x, 0.0f) << "no steering before START";
    EXPECT_EQ(y, 0.0f);
    f.leaving = 1;
    f.run_target = {300, 0, 400};
    f.anim.ended = 0;
    SpinTop_FigureSteer(&f, &x, &y);
    EXPECT_EQ(x, 0.0f) << "the first leave animation still plays";
    f.anim.ended = 1;
    f.facing = 1;
    SpinTop_FigureSteer(&f, &x, &y);
    // The target is 500 away and the full steering length is 140. The steering x follows the
    // target's z, 400/500 * 140 = 112, and y its x, 300/500 * 140 = 84. With facing 0 the x turns
    // round.
    EXPECT_NEAR(x, 112.0f, 1e-3);
    EXPECT_NEAR(y, 84.0f, 1e-3);
    f.facing = 0;
    SpinTop_FigureSteer(&f, &x, &y);
    EXPECT_NEAR(x, -112.0f, 1e-3);
}

TEST_F(SpinTopModules, TheFiguresHumWithACentredPlacementBeforeTheSceneCameraRuns) {
    for (int i = 0; i < 4; i++) {
        gSpinTopFigures[i] = {};
        gSpinTopFigures[i].leaving = i == 2 ? 1 : 0;
    }
    // A leftover value that the call has to replace with 0, the centre.
    p(2).placement[0] = 55;
    SpinTop_FiguresSound(&g());
    EXPECT_EQ(Count(SoundLine("Sound_PlayPitchedAt", kSoundRequestSpinTopDashHum, 2, 125)), 1u);
    EXPECT_EQ(Testing::Recorded("Sound_PlayPitchedAt").size(), 1u);
    EXPECT_EQ(p(2).placement[0], 0);
}

TEST_F(SpinTopModules, TheTimerSoundsOnceOnEachOfTheLastSeconds) {
    // A number that no count of seconds left in a 60-second round can equal.
    g().seconds_shown = 90000;
    // Runs two seconds past the limit, frame by frame. A second lasts 60 frames, so a sound tied
    // to the frame and not to the change of second would be counted many times, and the end must
    // not sound again after 60.
    for (int frame = 0; frame <= 62 * 60; frame++) {
        g().elapsed = frame / 60.0;
        SpinTop_TimerSeconds(&g());
    }
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestLastSeconds)), 3u);
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestTimeUp)), 1u);
}

TEST_F(SpinTopModules, ATrailEntryWithoutAColourHasNoTableEntry) {
    // Entries are eight bytes long, so byte 8 is the first of entry 1. Valid entries are 0 to 3,
    // and -1, which is no contact, gives null.
    gSpinTopTrailColours[8] = 77;
    EXPECT_EQ(SpinTop_TrailColour(-1), nullptr);
    EXPECT_EQ(SpinTop_TrailColour(4), nullptr);
    ASSERT_NE(SpinTop_TrailColour(1), nullptr);
    EXPECT_EQ(SpinTop_TrailColour(1)[0], 77);
    gSpinTopTrailColours[8] = 0;
}

// A top that was hit and then falls out draws its trail with the time since the hit as its share
// of the stun time: that time runs down to 0 in play and while fallen and stops there, so the
// trail of a top hit long ago is drawn, and clear in both passes.
TEST_F(SpinTopModules, TheHitTimeStopsAtZeroAndAnOldHitsTrailIsClear) {
    const uint8_t colour[8] = {200, 100, 50, 255, 10, 20, 30, 255};
    for (int k = 0; k < 8; k++) {
        // Fills entry 0, the colour for tops last hit by player 0, as player 1 is in TwoCollided.
        gSpinTopTrailColours[k] = colour[k];
    }
    const struct {
        int32_t state;
        double hit_time;  // before the frame
    } cases[] = {{kSpinTopInPlay, 0.01}, {kSpinTopInPlay, 0.3}, {kSpinTopFallen, 0.01}};
    std::vector<Gfx> buffer(256);
    for (const auto& c : cases) {
        SetUp();
        TwoCollided();
        if (c.state == kSpinTopFallen) {
            SpinTop_SetPlayerState(&p(1), kSpinTopFallen);
            p(1).body.vel = {0, -500, 0};  // still falling: no landing sequence yet
        }
        // Set after the collision and the fall, which would otherwise leave their own value.
        p(1).hit_time = c.hit_time;
        SpinTop_UpdatePlayer(&p(1));
        SpinTop_UpdatePlayer(&p(1));
        // Two frames take off 2/60, about 0.033. From 0.3 that leaves about 0.267. From 0.01 it
        // would go below 0 and has to stop there, since a negative share of the stun time would
        // give a wrong alpha.
        const double settled = c.hit_time - 2.0 / 60.0;
        EXPECT_DOUBLE_EQ(p(1).hit_time, settled > 0.0 ? settled : 0.0) << c.state << " " << c.hit_time;
        if (c.state != kSpinTopFallen) {
            continue;
        }
        // Every point projects to (160, 120).
        std::memset(g().camera.screen, 0, sizeof g().camera.screen);
        g().camera.screen[3][0] = 160, g().camera.screen[3][1] = 120, g().camera.screen[3][3] = 1;
        // The trail is drawn from recorded points, so one is recorded with the new camera before
        // drawing.
        SpinTop_PushTrail(&p(1));
        // The draw functions write at this global position. It is aimed at the local buffer for
        // one call and cleared afterwards, so nothing can write there once the buffer is gone.
        gGfxWritePos = buffer.data();
        SpinTop_DrawTrail(&p(1));
        const Testing::DlCapture got(buffer.data(), gGfxWritePos, Testing::DlCapture::Calls::kKeep);
        gGfxWritePos = nullptr;
        std::vector<uint64_t> env;
        for (const Testing::DlCommand& command : got.Commands()) {
            // 0xFB is the graphics command that sets the environment colour, with red, green, blue
            // and alpha in its second word.
            if (command.w0 == 0xFB000000u && command.w1 != 0xFFFFFF80u) {
                env.push_back(command.w1);
            }
        }
        // The first pass uses the entry's second colour, 10, 20, 30, or 0x0A141E, and the second
        // uses white. The last byte is the alpha, which is 0 in both because hit_time has reached
        // 0.
        EXPECT_EQ(env, (std::vector<uint64_t>{0x0A141E00u, 0xFFFFFF00u}));
    }
    // TearDown does not clear the trail table, so the test does it here.
    for (uint8_t& b : gSpinTopTrailColours) {
        b = 0;
    }
}

TEST_F(SpinTopModules, TheDashRingShrinksThenGrowsWhileTheDashRecharges) {
    const struct {
        double dash, recharge, scale;
    } cases[] = {{0.2, 0, 6.0}, {0, 1.5, 6.0}, {0, 0.4, 1.5}, {0, 0.2, 3.5}, {0, 0.0, 5.5}, {0, 0.95, 3.75}};
    for (const auto& c : cases) {
        p(0).dash = c.dash;
        p(0).recharge = c.recharge;
        EXPECT_NEAR(SpinTop_RingScale(&p(0)), c.scale, 1e-9) << c.dash << " " << c.recharge;
    }
}

}  // namespace
