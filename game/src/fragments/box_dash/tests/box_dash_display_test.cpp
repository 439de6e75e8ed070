// The box dash's displays and effects on host records: the final count's colour cycle, the
// reaction labels' gate and timer, the round sign, the pickups' flight, the blast's sparks, the box
// glow by the box's state, and the bomb's blast and smoke from the rules.
// Also five puffs of the blast and the tags' places and heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "fragments/minigame_library/mg_effects.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel_testing.h"
#include "libultra/gu.h"

namespace {

BoxDashGame& G() {
    return gBoxDashGame;
}

// Counts actors still living in a pool, so a drop shows that one was removed during the last
// update.
int32_t Live(const MgActorPool& pool) {
    return pool.count;
}

// Each test starts from a zeroed game and a fixed random seed, so random picks come out the same
// on every run. The effects' pools live from SetUp to TearDown. The prize pool and the tags are
// not part of that, so a test that needs them sets them up and clears them itself.
class BoxDashDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        gu_random_set_seed(5);
        // A turn is 4096 steps and the table holds 5120, a turn and a quarter, so an index up to a
        // quarter turn past the end still reads a right sine.
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
        context_ = {};
        context_.humans = 1;
        gBoxDash = {};
        gBoxDash.context = &context_;
        gBoxDashGame = {};
        for (int p = 0; p < 4; p++) {
            // Takers are passed as a mask of these bits: 0b0010 in the pickups' test is player 1.
            gBoxDashPlayerBit[p] = 1 << p;
        }
        gBoxDashCameraWords[4] = 18.0f;  // smoke scale: 2 after / 9
        gBoxDashCameraWords[5] = 1.0f;   // blast spread
        BoxDash_InitEffects();
    }
    void TearDown() override {
        BoxDash_EndEffects();
    }
    MgContext context_{};
};

// A cycle is 60 frames with ten to a colour, so 120 frames run it twice. Frame 70 gives 70 / 10 %
// 6 = 1, the second colour again.
TEST_F(BoxDashDisplay, AWinnersCountPassesThroughEveryTallyColourOnceAMinuteWhileALoserKeepsHis) {
    constexpr uint32_t kTally[6] = {0xB43C3CFF, 0xB48C28FF, 0x28A028FF, 0x289696FF, 0x5050C8FF, 0x963C96FF};
    // Each player has six entries, so player 1's start at 6. They pack with a full alpha: 10, 20,
    // 30 become 0x0A141EFF and 40, 50, 60 become 0x28323CFF.
    for (int k = 0; k < 6; k++) {
        gBoxDashCountColours[6 + k] = 10 * (k + 1);  // player 1: prim 10, 20, 30; env 40, 50, 60
    }
    G().tally_done = 1;
    G().winner[0] = 1;
    std::set<uint32_t> seen;
    for (int frame = 0; frame < 120; frame++) {
        BoxDash_StepTallyColours();
        uint32_t env = 0;
        const uint32_t c = BoxDash_CountColour(0, &env);
        EXPECT_EQ(env, 0xFFFFFFFFu);
        // Between these frames the colour is on its way to the next one, so an exact match is
        // asked for only on every tenth.
        if (frame % 10 == 0) {
            EXPECT_EQ(c, kTally[frame / 10 % 6]) << "frame " << frame;
        }
        seen.insert(c);
        uint32_t loser_env = 0;
        EXPECT_EQ(BoxDash_CountColour(1, &loser_env), 0x0A141EFFu);
        EXPECT_EQ(loser_env, 0x28323CFFu);
    }
    // The set keeps one copy of a colour however often it was shown, so a count of 1 means that it
    // was seen, not that it was seen once.
    for (uint32_t t : kTally) {
        EXPECT_EQ(seen.count(t), 1u) << std::hex << t;
    }
    EXPECT_EQ(G().tally_color_frame, 0) << "back to 0 after 59, twice";
    // Half way between two colours.
    EXPECT_EQ(BoxDash_TallyBlend(0xB43C3CFF, 0xB48C28FF, 0.5f), 0xB46432FFu);
}

TEST_F(BoxDashDisplay, AReactionLabelShowsForEightyDrawnSceneFramesOnlyForALateEnoughDash) {
    // The label needs a press at least 5 frames after the opening and a timer above 0: 105 against
    // 100 passes and 104 does not. A press at 30, before the opening, fails though its timer still
    // runs.
    struct Case {
        int32_t press, open, timer;
        bool shown;
    } cases[] = {{105, 100, 80, true}, {104, 100, 80, false}, {120, 100, 0, false}, {30, 100, 80, false}};
    for (const Case& c : cases) {
        G().press_a[2] = c.press;
        G().open_frame = c.open;
        G().label_timer[2] = c.timer;
        EXPECT_EQ(BoxDash_LabelShown(2), c.shown) << c.press << " after " << c.open;
    }
    G().press_a[2] = 110;
    G().open_frame = 100;
    G().label_timer[2] = 80;
    uint16_t frame = 7;
    // The timer counts changes of the scene frame, not calls. 79 new frames take it from 80 to 1,
    // which still shows the label; counting the repeated calls too would have emptied it half way.
    for (int k = 0; k < 79; k++) {
        BoxDash_StepLabelTimers(++frame);
        BoxDash_StepLabelTimers(frame);  // a second call in one scene frame: no count
    }
    EXPECT_TRUE(BoxDash_LabelShown(2));
    // Paused: the scene frame stands still, and so does the timer.
    for (int k = 0; k < 10; k++) {
        BoxDash_StepLabelTimers(frame);
    }
    EXPECT_EQ(G().label_timer[2], 1);
    BoxDash_StepLabelTimers(++frame);
    EXPECT_FALSE(BoxDash_LabelShown(2));
    BoxDash_StepLabelTimers(++frame);
    EXPECT_EQ(G().label_timer[2], 0) << "never below 0";
}

TEST_F(BoxDashDisplay, TheRoundSignRisesFadesAndGoesInRoundsZeroToFourOnly) {
    G().round = 5;
    EXPECT_EQ(BoxDash_SpawnRoundSign(), nullptr) << "no sign after the last round";
    G().round = 2;
    MgActor* sign = BoxDash_SpawnRoundSign();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(G().sign_alpha, 255);
    // Update k sees k - 1 updates before it: still until its tenth, then growing and fading,
    // gone in the update after its thirtieth.
    for (int k = 1; k <= 31; k++) {
        // The twelfth update is the first to change the sign, to scale 2.06 and alpha 243. The
        // 31st leaves it at 3.2 and 255 - 12 * 20 = 15, so the alpha never goes below 0 before the
        // sign is removed.
        MgActor_UpdateAll(&gBoxDashSign);
        const int grown = std::max(k - 11, 0);
        EXPECT_NEAR(sign->model.scale.x, 2.0f + 0.06f * float(grown), 1e-5) << k;
        EXPECT_EQ(G().sign_alpha, 255 - 12 * grown) << k;
    }
    EXPECT_EQ(Live(gBoxDashSign), 1);
    MgActor_UpdateAll(&gBoxDashSign);
    EXPECT_EQ(Live(gBoxDashSign), 0) << "gone after its 30th frame";
}

TEST_F(BoxDashDisplay, PickupsRiseFadeAndFlyToTheirTakers) {
    G().pos[1] = {50.0f, -100.0f};
    // A prize shared by two flies toward the first taker; taken alone it rises straight up.
    MgActor* shared = BoxDash_SpawnPickup(0, 0, 0b0010, 2, 0, 20, 0);
    MgActor* alone = BoxDash_SpawnPickup(0, 1, 0b0010, 1, 0, 20, 0);
    MgActor* coin = BoxDash_SpawnPickup(1, 0, 0b0010, 1, 10, 20, -10);
    ASSERT_TRUE(shared && alone && coin);
    // The flight lasts 25 frames, so the speed is the way to the taker over 25: 50 / 25 = 2 and
    // -100 / 25 = -4. The coin starts at 10, -10 and has 40 and -90 left to go.
    EXPECT_FLOAT_EQ(shared->velocity[0], 2.0f);
    EXPECT_FLOAT_EQ(shared->velocity[2], -4.0f);
    EXPECT_FLOAT_EQ(alone->velocity[0], 0.0f);
    EXPECT_FLOAT_EQ(coin->velocity[0], 40.0f / 25.0f);
    EXPECT_FLOAT_EQ(coin->velocity[2], -90.0f / 25.0f);
    EXPECT_EQ(shared->model.model, 209) << "the 1000 prize";
    EXPECT_EQ(alone->model.model, 213) << "the 500 prize";
    EXPECT_EQ(coin->model.model, 211);
    for (MgActor* a : {shared, alone, coin}) {
        const float v = a->velocity[1];
        EXPECT_TRUE(v == 12.0f || v == 13.0f || v == 12.5f) << v;
    }
    const float rise = alone->velocity[1];
    MgActor_UpdateAll(&gBoxDashPickups);
    // The height moves by the old speed before the speed loses 1, so the first step is the full
    // rise.
    EXPECT_FLOAT_EQ(alone->model.position.y, 20 + rise);
    EXPECT_FLOAT_EQ(alone->velocity[1], rise - 1);
    EXPECT_EQ(alone->model.fade, 250);
    // With the update above this makes 24, the last after which the pickups still live.
    for (int f = 2; f < 25; f++) {
        MgActor_UpdateAll(&gBoxDashPickups);
    }
    EXPECT_EQ(Live(gBoxDashPickups), 3);
    MgActor_UpdateAll(&gBoxDashPickups);
    EXPECT_EQ(Live(gBoxDashPickups), 0) << "gone at 25 frames";
}

TEST_F(BoxDashDisplay, TheBlastRingThrowsFiveSparksAndBothGo) {
    MgActor* ring = BoxDash_SpawnBlast(0);
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->model.scale.x, 2.0f);
    // A spark on the ring's frames 0, 2, 4, 6 and 8, each gone on its own frame 8; the ring from
    // its frame 9.
    constexpr int32_t kLive[17] = {2, 2, 3, 3, 4, 4, 5, 5, 5, 4, 3, 3, 2, 2, 1, 1, 0};
    // The first update already leaves the ring and a spark. After frame 8 the fifth spark has come
    // and the first has gone, so 5 are left: the ring and four sparks. Frame 9 takes the ring,
    // then every second frame a spark, until the last goes at 8 + 8 = 16.
    for (int f = 0; f < 17; f++) {
        MgActor_UpdateAll(&gBoxDashBlasts);
        EXPECT_EQ(Live(gBoxDashBlasts), kLive[f]) << "after frame " << f;
    }
    // A spark stands on the circle of 45 x the spread.
    MgActor* spark = BoxDash_SpawnBlast(1);
    ASSERT_NE(spark, nullptr);
    // The circle stands upright, in x and y. Only the distance is checked, so the spark may stand
    // at any angle.
    EXPECT_NEAR(std::hypot(spark->model.position.x, spark->model.position.y), 45.0f, 0.05f);
}

TEST_F(BoxDashDisplay, TheBoxGlowFollowsTheBoxsOpeningAndClosing) {
    MgActor* glow = BoxDash_SpawnBoxGlow();
    ASSERT_NE(glow, nullptr);
    // The same glow goes through all the cases, its look following the box's state and frame at
    // each update. By frame 30 of state 1 both scale and drawn value have halved, with the fade
    // still full; in state 2 the scale is 7 again and the fade is down to 128. The drawn value is
    // what BoxDash_GlowMaterial writes as its alpha.
    struct Case {
        int32_t box_state, frame;
        float scale;
        int32_t value, alpha;
    } cases[] = {{0, 0, 7.0f, 64, 255}, {1, 0, 7.0f, 128, 255}, {1, 30, 3.5f, 64, 255}, {2, 27, 7.0f, 64, 128}};
    for (const Case& c : cases) {
        G().box_state = c.box_state;
        gBoxDash.box_frame = c.frame;
        MgActor_UpdateAll(&gBoxDashGlow);
        EXPECT_FLOAT_EQ(glow->model.scale.x, c.scale) << c.box_state << "/" << c.frame;
        EXPECT_EQ(int32_t(glow->model.node.callback_value), c.value) << c.box_state << "/" << c.frame;
        EXPECT_EQ(glow->model.fade, c.alpha) << c.box_state << "/" << c.frame;
    }
}

TEST_F(BoxDashDisplay, TheBombBlowsItsBlastAndFivePuffsOfSmoke) {
    GraphNode group{};
    // The prize pool hangs under a group local to this test, so it must be released before the
    // group goes out of scope.
    MgActorPool_InitWithRoot(&group, &gBoxDashPrizes, gBoxDashPrizeActors, 3);
    // Player 0 stands inside the box, within the bomb's reach, and the others wait on the ring at
    // 130.
    for (int p = 0; p < 4; p++) {
        G().radius[p] = p == 0 ? 40.0f : 130.0f;
    }
    G().box_state = 1;
    BoxDash_SpawnPrize(0, 2, 0, 0);
    int32_t puffs = 0;
    bool blast = false;
    // The smoke pool is not updated in this loop, so no puff ages away and the rise in its count
    // is the number of puffs born in that update. The limit of 60 ends the loop even if the bomb
    // stays.
    for (int f = 0; f < 60 && Live(gBoxDashPrizes) > 0; f++) {
        const int32_t before = Live(gBoxDashSmoke);
        MgActor_UpdateAll(&gBoxDashPrizes);
        blast = blast || Live(gBoxDashBlasts) > 0;
        puffs += Live(gBoxDashSmoke) - before;
        G().radius[0] = 130.0f;  // blown out of the box
    }
    EXPECT_TRUE(blast);
    EXPECT_EQ(puffs, 5);
    MgActorPool_ReleaseFrom(&group, &gBoxDashPrizes);
    gBoxDashPrizes = {};
}

TEST_F(BoxDashDisplay, TagsStandOverTheirPlayersAtTheBouncesAndTheCheersHeights) {
    for (int f = 0; f < 44; f++) {
        gBoxDashBounceTagHeights[f] = float(f);
    }
    for (int f = 0; f < 50; f++) {
        gBoxDashCheerTagHeights[f] = float(100 + f);
    }
    // The tags' pool is set up by hand: four records on the stack and a capacity to match.
    MgPlayerTag records[4]{};
    gBoxDashTags.records = records;
    gBoxDashTags.actors.capacity = 4;
    struct Case {
        int32_t state, frame;
        float height;
    };
    // A table height is scaled by 50 / 6 and lowered by 5.260833: bounce frame 3 gives 25 -
    // 5.260833 = 19.739167. The cheer table starts at 100, so reading the wrong table would show.
    // The other two states take a fixed 55 whatever their frame.
    const Case cases[4] = {
        {14, 3, 3 * 50.0f / 6 - 5.260833f},    // bouncing back from the box
        {13, 7, 107 * 50.0f / 6 - 5.260833f},  // cheering
        {2, 7, 55.0f},                          // riding
        {16, 3, 55.0f},                         // blown out
    };
    for (int p = 0; p < 4; p++) {
        records[p].anchor = reinterpret_cast<ModelObject*>(&records[p]);  // a stale anchor goes
        G().pos[p] = {10.0f * float(p), -20.0f * float(p)};
        G().player_state[p] = cases[p].state;
        gBoxDash.anim_frame[p] = cases[p].frame;
    }
    BoxDash_PlaceTags();
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(records[p].anchor, nullptr);
        EXPECT_FLOAT_EQ(records[p].offset[0], 10.0f * float(p));
        EXPECT_NEAR(records[p].offset[1], cases[p].height, 1e-4f) << "state " << cases[p].state;
        EXPECT_FLOAT_EQ(records[p].offset[2], -20.0f * float(p));
    }
    // The records end with this test, so the global must let go of them first.
    gBoxDashTags = {};
}

}  // namespace
