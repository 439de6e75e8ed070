// The presentation's fighter records, side routines, turn-record accessors, points, anchors and
// fighter actions, on fighters built in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/machine/effect_objects.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel_testing.h"
#include "host/address/link_tables.h"

namespace {

// Fixture for the record and action tests. Each test starts from a zeroed battle scene whose turn
// record is the one being played, with two fighters that own a blank species record each. Tests
// set state through F (a side's fighter) and R (the turn record), call one presentation routine
// and read the same globals back. Because that state is global, SetUp has to rebuild whatever an
// earlier test may have changed.
class BattleFxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link_install(&game_link);
        // 4096 steps make a full turn, and the extra 1024 entries extend the table by a quarter
        // turn. A cosine can then be read as entry i + 1024 without wrapping for every i below
        // 4096.
        for (int i = 0; i < 5120; i++) SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        TurnRec_Reset();
        std::memset(&gBattleScene, 0, sizeof(gBattleScene));
        // These pointers have to be set after the memset, which leaves them null. The anchor
        // records are part of the scene, so the same memset has already zeroed them.
        gBattleScene.record = &gTurnRing.playing;
        for (int side = 0; side < 2; side++) {
            gBattleScene.fighters[side].speciesRecord = species_[side].data();
            gBattleScene.fighters[side].anchors = &gBattleScene.anchorRecords[side];
        }
        std::memset(BattleFxHeadPointPair, 0, 4);
        // The curve-set test ends with 3 in this global; without the reset, later tests would pick
        // their actions under that set.
        gBattleFxCurveSet = 0;
    }
    // Unbinds the row table a test installed, so the next test does not begin with this one's
    // handlers.
    void TearDown() override { gBattleFxActions = FxActionTable{}; }

    BattleFxFighter& F(int side) { return gBattleScene.fighters[side]; }
    BattleTurnRecord& R() { return gTurnRing.playing; }

    // Zero-filled, and new for each test because gtest constructs a fresh fixture every time. The
    // scene keeps raw pointers into these buffers, so a test must not resize them.
    std::vector<uint8_t> species_[2] = {std::vector<uint8_t>(kSpeciesRecordSize),
                                        std::vector<uint8_t>(kSpeciesRecordSize)};
};

TEST_F(BattleFxTest, SidesFacingsAndSigns) {
    EXPECT_EQ(Battle_IsOpponentSide(&F(0)), 0);
    EXPECT_EQ(Battle_IsOpponentSide(&F(1)), 1);
    EXPECT_EQ(Battle_GetOtherSide(&F(0)), &F(1));
    EXPECT_EQ(Battle_GetOtherSide(&F(1)), &F(0));
    // A side number other than 0 selects side 1, so 7 is accepted and does not index past the two
    // fighters.
    EXPECT_EQ(Battle_GetFighter(7), &F(1));
    EXPECT_EQ(Battle_GetFighterByFlag(0), &F(0));
    EXPECT_EQ(Battle_GetSideFacing(&F(0)), 0x4000);
    EXPECT_EQ(Battle_GetSideFacing(&F(1)), -0x4000);
    EXPECT_EQ(Battle_GetSideSign(&F(0)), 1);
    EXPECT_EQ(Battle_GetSideSign(&F(1)), -1);
    // The effect objects reach a fighter through its model object: its scale, its foe's icon.
    uint16_t icons[2][4] = {};
    gBattleScene.iconImages[0] = icons[0];
    gBattleScene.iconImages[1] = icons[1];
    EXPECT_EQ(BattleFx_FighterOfModel(&F(1).model), &F(1));
    // The lookup matches the address of a fighter's main model only. Other model objects inside
    // the same fighter, such as echoA here and propModel below, find no fighter, and the icon
    // lookup then returns null too.
    EXPECT_EQ(BattleFx_FighterOfModel(&F(1).echoA), nullptr);
    EXPECT_EQ(BattleFx_GetFoeIconImage(&F(0).model), icons[1]);
    EXPECT_EQ(BattleFx_GetFoeIconImage(&F(1).model), icons[0]);
    EXPECT_EQ(BattleFx_GetFoeIconImage(&F(0).propModel), nullptr);
}

TEST_F(BattleFxTest, HomePlacementBySpecies) {
    struct Case {
        int side;
        int species;
        float x;
    };
    // The sign of x comes from the side (negative for 0, positive for 1) and the distance from the
    // species: 208 stands at 325 on either side, species 1 and 25 at 150.
    const Case cases[] = {{0, 208, -325}, {1, 208, 325}, {0, 3, -185}, {1, 250, 185}, {0, 95, -225},
                          {1, 130, 200},  {0, 249, -200}, {1, 1, 150},  {0, 25, -150}};
    for (const Case& c : cases) {
        BattleFxFighter& f = F(c.side);
        f.model.model = int16_t(c.species);
        f.homeHeight = 12.5f;
        EXPECT_EQ(BattleFx_ResetFighterPlacement(&f), c.species);
        EXPECT_EQ(f.model.position.x, c.x) << c.species;
        EXPECT_EQ(f.model.position.y, 12.5f);
        EXPECT_EQ(f.model.position.z, 0.0f);
        // The rotation is a signed 16-bit angle. Side 1's facing of -0x4000 reads as 0x10000 -
        // 0x4000 = 0xC000 once cast to unsigned.
        EXPECT_EQ(uint16_t(f.model.rotation.y), c.side == 0 ? 0x4000 : 0xC000);
        Vec3f home{};
        BattleFx_GetHomePosition(&f, &home);
        EXPECT_EQ(home.x, c.x);
    }
}

TEST_F(BattleFxTest, FocusPointRaisedHiddenAndBoth) {
    F(1).model.position = Vec3f{150, 0, 7};
    F(1).focusY = 40;
    // Flag 2 puts the point at 240, 200 above focusY; flag 4 alone drops it to 0; with both set
    // (6), flag 2 wins. x and z come straight from the model position in every case.
    const std::pair<uint16_t, float> cases[] = {{0, 40}, {2, 240}, {4, 0}, {6, 240}};
    for (auto [flags, y] : cases) {
        R().card[1].flags = flags;
        Vec3f out{};
        EXPECT_EQ(BattleFx_GetSideFocusPoint(&F(1), &out), flags);
        EXPECT_EQ(out.x, 150);
        EXPECT_EQ(out.y, y) << flags;
        EXPECT_EQ(out.z, 7);
    }
}

TEST_F(BattleFxTest, ContextAnchorsByGroupAndRow) {
    FxAnchorRecord& a = *F(0).anchors;
    // Each group holds x, y, z, scale and anchor, one byte each, with values that differ by group
    // so that reading the wrong group shows up. The y bytes are negative numbers in two's
    // complement: group 0 stores 0xFF and must read as -1. The anchors go up to 215 and must come
    // back unsigned.
    for (int g = 0; g < 16; g++) {
        a.groups[g][0] = uint8_t(g + 1);
        a.groups[g][1] = uint8_t(-(g + 1));
        a.groups[g][2] = uint8_t(g);
        a.groups[g][3] = uint8_t(100 + g);
        a.groups[g][4] = uint8_t(200 + g);
    }
    uint8_t* rows = species_[0].data();
    // Some contexts skip the groups and read the species record's 20-byte rows: context 255 uses
    // row 82 from byte 16, context 281 row 253 from byte 16, and context 294 row 253 from byte 12.
    // The order is again x, y, z, scale, so 0xFE is a y of -2.
    const uint8_t row82[4] = {3, 0xFE, 5, 90}, row253a[4] = {9, 8, 7, 60}, row253b[4] = {1, 2, 3, 40};
    std::memcpy(rows + 82 * 20 + 16, row82, 4);
    std::memcpy(rows + 253 * 20 + 16, row253a, 4);
    std::memcpy(rows + 253 * 20 + 12, row253b, 4);
    // The anchors of these contexts lie apart from their offsets, in bytes 2 and 3 of rows 253 and
    // 254: 31 answers context 255, 32 context 281 and 33 context 283.
    rows[254 * 20 + 2] = 31;
    rows[253 * 20 + 3] = 32;
    rows[253 * 20 + 2] = 33;
    struct Case {
        int context, group;
    };
    const Case groups[] = {{252, 0}, {273, 0}, {254, 1}, {296, 2}, {256, 3}, {259, 4}, {260, 5}, {261, 6},
                           {264, 7}, {266, 8}, {267, 9}, {268, 10}, {295, 11}, {280, 12}, {277, 13},
                           {299, 14}, {291, 15}};
    for (const Case& c : groups) {
        EXPECT_EQ(BattleFx_GetContextOffsetX(&F(0), c.context), c.group + 1) << c.context;
        EXPECT_EQ(BattleFx_GetContextOffsetY(&F(0), c.context), -(c.group + 1)) << c.context;
        EXPECT_EQ(BattleFx_GetContextOffsetZ(&F(0), c.context), c.group);
        EXPECT_EQ(BattleFx_GetContextScale(&F(0), c.context), 100 + c.group);
        EXPECT_EQ(BattleFx_GetContextAnchor(&F(0), c.context), 200 + c.group);
    }
    EXPECT_EQ(BattleFx_GetContextOffsetY(&F(0), 255), -2);
    EXPECT_EQ(BattleFx_GetContextScale(&F(0), 255), 90);
    EXPECT_EQ(BattleFx_GetContextAnchor(&F(0), 255), 31);
    EXPECT_EQ(BattleFx_GetContextOffsetX(&F(0), 281), 9);
    EXPECT_EQ(BattleFx_GetContextAnchor(&F(0), 281), 32);
    EXPECT_EQ(BattleFx_GetContextScale(&F(0), 294), 40);
    EXPECT_EQ(BattleFx_GetContextAnchor(&F(0), 283), 33);
    // Contexts with neither a group nor a row give 0 from all five getters. 262 and 263 lie
    // between mapped contexts, so the mapping cannot be a plain range check.
    for (int context : {262, 300, 251, 0, 263}) {
        EXPECT_EQ(BattleFx_GetContextOffsetX(&F(0), context), 0);
        EXPECT_EQ(BattleFx_GetContextOffsetY(&F(0), context), 0);
        EXPECT_EQ(BattleFx_GetContextOffsetZ(&F(0), context), 0);
        EXPECT_EQ(BattleFx_GetContextScale(&F(0), context), 0);
        EXPECT_EQ(BattleFx_GetContextAnchor(&F(0), context), 0);
    }

    // A raised side: the y exceptions.
    R().card[0].flags = 2;
    struct Raised {
        int context, species, y;
    };
    // Each y is written as the group's own value plus the lift for the species. Context 260 reads
    // group 5, which is -6, and species 84 adds 45, giving 39; species 1 adds nothing. The lift
    // also depends on the context: species 163 gets 30 at 260 but 35 at 296. Context 295 gave
    // group 11's -12 on the ground and gives -3 here, the value of group 2.
    const Raised raised[] = {{260, 84, -6 + 45}, {260, 85, -6 + 40}, {260, 163, -6 + 30}, {260, 1, -6},
                             {271, 84, -3 + 45}, {296, 163, -3 + 35}, {269, 163, -12 + 35}, {270, 1, -3},
                             {295, 84, -3},      {254, 84, -2}};
    for (const Raised& c : raised) {
        F(0).model.model = int16_t(c.species);
        EXPECT_EQ(BattleFx_GetContextOffsetY(&F(0), c.context), c.y) << c.context << " " << c.species;
    }
}

TEST_F(BattleFxTest, ListHasValueHostAndImageLists) {
    const uint16_t host[3] = {4, 25, 300};
    // The length counts bytes, not values: three 16-bit entries take 6.
    EXPECT_EQ(BattleFx_ListHasValue(300, host, 6), 1);
    EXPECT_EQ(BattleFx_ListHasValue(300, host, 5), 0);  // an odd length drops the last byte
    EXPECT_EQ(BattleFx_ListHasValue(7, host, 6), 0);
    // A list in a lifted image of the overlay is big-endian bytes.
    uint8_t* image = BattleWeatherTypeFactors;
    uint8_t saved[4];
    // The image is shared with the rest of the program, so its first four bytes are put back at
    // the end of the test.
    std::memcpy(saved, image, 4);
    // Read big-endian, these are 0x012C = 300 and 0x0019 = 25. The 0x2C01 check below would
    // succeed only if the bytes were read in the wrong order, and a length of 3 cuts off the 25.
    const uint8_t bytes[4] = {0x01, 0x2C, 0x00, 0x19};
    std::memcpy(image, bytes, 4);
    EXPECT_EQ(BattleFx_ListHasValue(300, image, 4), 1);
    EXPECT_EQ(BattleFx_ListHasValue(25, image, 4), 1);
    EXPECT_EQ(BattleFx_ListHasValue(25, image, 3), 0);
    EXPECT_EQ(BattleFx_ListHasValue(0x2C01, image, 4), 0);
    std::memcpy(image, saved, 4);
}

TEST_F(BattleFxTest, TurnRecordAccessors) {
    R().pending = 1;
    // The return value is 0 when an event was waiting, and taking it clears the pending mark; 1
    // means there was nothing to take, as the second call shows.
    EXPECT_EQ(BattleFx_TakeTurnEvent(), 0);
    EXPECT_EQ(R().pending, 0);
    EXPECT_EQ(BattleFx_TakeTurnEvent(), 1);
    BattleFx_PostTurnEvent(1, 37, 88);
    EXPECT_EQ(R().actor, 1);
    EXPECT_EQ(R().event, 37);
    EXPECT_EQ(R().moveId, 88);
    EXPECT_EQ(R().pending, 1);
    // A delay of 2 is counted down three times to show that it stops at 0 and does not go below.
    BattleFx_SetTurnDelay(2);
    BattleFx_CountTurnDelay();
    BattleFx_CountTurnDelay();
    BattleFx_CountTurnDelay();
    EXPECT_EQ(R().busyFrames, 0);
    // The marks are combined: 1 and 4 together leave 5 in startFlags.
    BattleFx_MarkTurnFlag1(&F(0));
    BattleFx_MarkTurnFlag4(&F(0));
    // The flags byte the battle side reads, not the result byte.
    EXPECT_EQ(R().startFlags, 5);
    EXPECT_EQ(R().flags, 0);

    R().busyFrames = 600;
    // These routines return 1 and zero the delay only when their condition holds for the given
    // side; otherwise they return 0 and leave the delay running, here at 600.
    EXPECT_EQ(BattleFx_EndDelayIfRaised(1), 0);
    EXPECT_EQ(R().busyFrames, 600);
    R().card[1].flags = 2;
    EXPECT_EQ(BattleFx_EndDelayIfRaised(1), 1);
    EXPECT_EQ(R().busyFrames, 0);
    R().busyFrames = 600;
    R().card[0].status = 7;
    // Status 7 must not satisfy the check for 32, so the delay is still there for the next call to
    // end.
    EXPECT_EQ(BattleFx_EndDelayIfStatus32(0), 0);
    EXPECT_EQ(BattleFx_EndDelayIfStatus7(0), 1);
    R().card[1].hp = 0;
    EXPECT_EQ(BattleFx_EndDelayIfNoHp(1), 1);

    // With no record attached, setting a delay must do nothing, and taking an event must report
    // that none is waiting.
    gBattleScene.record = nullptr;
    BattleFx_SetTurnDelay(5);
    EXPECT_EQ(BattleFx_TakeTurnEvent(), 1);
}

// Fighter actions: slot handlers that record what ran.
std::vector<int> gRan;
// Each N makes a separate function with the plain slot signature, so the order of numbers in gRan
// shows which slots ran.
template <int N>
void Mark(BattleFxFighter*) {
    gRan.push_back(N);
}
// The runner steps the slot index after each handler. Setting it to 2 makes slot 3 the next to
// run, so slots 1 and 2 are skipped.
void SkipToThree(BattleFxFighter*) {
    gRan.push_back(100);
    gBattleFxSlotIndex = 2;
}
// 6 is the last of the seven slots, so the step after this handler ends the run.
void StopRun(BattleFxFighter*) {
    gRan.push_back(200);
    gBattleFxSlotIndex = 6;
}

TEST_F(BattleFxTest, RunnerFollowsTheSlotIndex) {
    static const FxActionRow rows[3] = {
        {SkipToThree, Mark<1>, Mark<2>, Mark<3>, Mark<4>, Mark<5>, Mark<6>},
        {Mark<0>, StopRun, Mark<2>, Mark<3>, Mark<4>, Mark<5>, Mark<6>},
        {Mark<0>, nullptr, Mark<2>, nullptr, nullptr, nullptr, Mark<6>},
    };
    gBattleFxActions = FxActionTable{rows, 3};
    // Row 2's empty slots run nothing, even though the fighter held row 1 just before, whose slots
    // in those places were filled. Taking an action therefore replaces all seven slots.
    const std::vector<int> expected[3] = {{100, 3, 4, 5, 6}, {0, 200}, {0, 2, 6}};
    for (int action = 0; action < 3; action++) {
        gRan.clear();
        F(0).actionFrame = 9;
        BattleFx_SetFighterAction(&F(0), action);
        BattleFx_RunFighterAction(&F(0));
        EXPECT_EQ(gRan, expected[action]) << action;
        // Setting an action keeps the frame counter and running adds one, so 9 becomes 10 even
        // when a handler ends the run early.
        EXPECT_EQ(F(0).actionFrame, 10);
    }
    // Past the table: the fighter keeps its slots.
    BattleFx_SetFighterAction(&F(0), 3);
    // 3 is the first index past the table and -1 lies before it. Both are refused, so the run
    // below repeats row 2.
    BattleFx_SetFighterAction(&F(0), -1);
    gRan.clear();
    BattleFx_RunFighterAction(&F(0));
    EXPECT_EQ(gRan, expected[2]);
}

// Each row's slot 0 names its action, so the action a fighter took is read off its slots.
int gLastAction[2];
template <int N>
void Took(BattleFxFighter* f) {
    gLastAction[Battle_IsOpponentSide(f)] = N;
}
// Builds one Took handler for each action number at compile time. The number has to be a template
// argument, because a slot handler receives nothing but the fighter.
template <int... N>
constexpr std::array<FighterSlot, sizeof...(N)> TookSlots(std::integer_sequence<int, N...>) {
    return {Took<N>...};
}

// Adds a full-size action table in which every action only reports its own number, so a test can
// post an event and see which action each side was given.
class BattleFxEventTest : public BattleFxTest {
  protected:
    void SetUp() override {
        BattleFxTest::SetUp();
        static FxActionRow rows[kFxActionCount];
        static const auto took = TookSlots(std::make_integer_sequence<int, kFxActionCount>());
        for (int i = 0; i < kFxActionCount; i++) {
            // With the other slots empty, the reporting handler in slot 0 is the only one that
            // runs.
            for (auto& s : rows[i]) s = nullptr;
            rows[i][0] = took[i];
        }
        gBattleFxActions = FxActionTable{rows, kFxActionCount};
    }
    // The actions of both sides after the event (-1: untouched).
    std::pair<int, int> Play(int side, int event, int move) {
        // Removes the slots left by the previous Play; otherwise a side the event does not touch
        // would report its old action instead of -1.
        for (int s = 0; s < 2; s++) BattleFx_SetAllSlots(&F(s));
        gLastAction[0] = gLastAction[1] = -1;
        R().actor = uint8_t(side);
        R().event = uint16_t(event);
        R().moveId = uint8_t(move);
        R().pending = 1;
        // 7 is none of the delays the tests expect, so a 100 or 300 afterwards shows that the
        // event set it.
        R().busyFrames = 7;
        BattleFx_StartTurnEvent();
        EXPECT_EQ(R().pending, 0);
        // Starting an event only fills the slots; the handlers report when the fighters run.
        for (int s = 0; s < 2; s++) BattleFx_RunFighterAction(&F(s));
        return {gLastAction[0], gLastAction[1]};
    }
};

TEST_F(BattleFxEventTest, EventsToActions) {
    // Runs of events and their action; every event up to 105 not listed starts action 9.
    struct Run {
        int first, last, action;
    };
    const Run runs[] = {{1, 1, 16},   {2, 5, 17},   {7, 9, 17},   {44, 44, 17}, {10, 21, 4},  {59, 59, 4},
                        {75, 75, 4},  {22, 25, 8},  {26, 26, 6},  {27, 27, 7},  {28, 28, 5},  {29, 29, 19},
                        {30, 32, 18}, {33, 33, 12}, {35, 36, 12}, {41, 43, 12}, {56, 58, 12}, {34, 34, 24},
                        {37, 37, 3},  {38, 38, 20}, {39, 39, 21}, {40, 40, 23}, {45, 47, 25}, {48, 54, 28},
                        {55, 55, 32}, {92, 100, 31}, {104, 105, 31}, {101, 101, 26}, {103, 103, 30}};
    // An event outside the runs falls through to 9; event 6, between 2-5 and 7-9, is one.
    auto expected = [&runs](int event) {
        for (const Run& run : runs) {
            if (event >= run.first && event <= run.last) return run.action;
        }
        return 9;
    };
    for (int event = 1; event <= 105; event++) {
        // These three do not give a single action to the acting side, so they are checked
        // separately below.
        if (event == 90 || event == 91 || event == 102) continue;
        for (int side = 0; side < 2; side++) {
            auto [a0, a1] = Play(side, event, 0);
            EXPECT_EQ(side == 0 ? a0 : a1, expected(event)) << "event " << event << " side " << side;
            EXPECT_EQ(side == 0 ? a1 : a0, -1) << "event " << event;
            EXPECT_EQ(R().busyFrames, 100);
        }
    }
    // Send out: both fighters to action 0, the main view's preset drawn from the five of the game
    // data; return: both to 27 with flag bit 0, delay 300 and preset 0.
    BattleCameraControl main{};
    BattleCameraControl* const savedMain = gBattleCamMain;
    // The camera is a local, so the saved pointer has to be restored before this test returns.
    gBattleCamMain = &main;
    const uint8_t savedPresets[5] = {BattleFxSendOutPresets[0], BattleFxSendOutPresets[1], BattleFxSendOutPresets[2],
                                     BattleFxSendOutPresets[3], BattleFxSendOutPresets[4]};
    const uint8_t presets[5] = {11, 12, 13, 14, 15};
    std::memcpy(BattleFxSendOutPresets, presets, sizeof presets);
    for (uint32_t seed : {3u, 4u, 5u, 6u, 7u}) {
        // The draw is predicted with the same seed and the seed is then set again, so the event
        // gets the same number. This holds only while the preset is the first random number the
        // event draws.
        Rand_SetSeed(seed);
        const uint32_t draw = Rand_Next() % 5;
        Rand_SetSeed(seed);
        main.preset = 0;
        EXPECT_EQ(Play(1, 90, 0), std::make_pair(0, 0));
        EXPECT_EQ(R().busyFrames, 100);
        EXPECT_EQ(main.preset, presets[draw]) << seed;
    }
    R().startFlags = 0;
    EXPECT_EQ(Play(0, 91, 0), std::make_pair(27, 27));
    EXPECT_EQ(R().busyFrames, 300);
    EXPECT_EQ(R().startFlags & 1, 1);
    // The send-out loop left one of 11 to 15 here, so 0 shows that the return event wrote the
    // preset.
    EXPECT_EQ(main.preset, 0);
    std::memcpy(BattleFxSendOutPresets, savedPresets, sizeof savedPresets);
    gBattleCamMain = savedMain;
    // Side 1 acts, but side 0 takes the action.
    EXPECT_EQ(Play(1, 102, 0), std::make_pair(29, -1));
    // Event 106 and above clear play-pending and set the delay, starting nothing.
    EXPECT_EQ(Play(0, 106, 0), std::make_pair(-1, -1));
    EXPECT_EQ(R().busyFrames, 100);
    EXPECT_EQ(Play(1, 400, 0), std::make_pair(-1, -1));
}

TEST_F(BattleFxEventTest, AReturnClearsTheConditionsItsSideLeaves) {
    // Side flags bits 4-6 mirror conditions 1-3: condition 1 queues extra effect 287, 2 and 3 end
    // the timed particles (flag 0x40000 with its end mark 0x80).
    static EffectParticle pool[kBattleObjCount];
    EffectParticle* saved = gBattleObjects.objects;
    // The test's own pool stands in for the game's, and the saved pointer is put back at the end.
    // Its other particles stay zeroed, so particle 3 is the only one in use.
    gBattleObjects.objects = pool;
    struct Case {
        uint16_t flags;
        bool extra, timedCleared;
    };
    const Case cases[] = {{0x00, false, false}, {0x10, true, false}, {0x20, false, true},
                          {0x40, false, true},  {0x70, true, true},  {0x08, false, false}};
    for (const Case& c : cases) {
        // Cleared for each case, so an extra effect queued by one cannot count for the next.
        gFxExtraId = 0;
        gFxExtraPending = 0;
        pool[3] = EffectParticle{};
        pool[3].inUse = 1;
        // 0x40081 is the timed flag 0x40000, the end mark 0x80 and an unrelated bit 1. Clearing
        // must remove the first two and keep the 1.
        pool[3].flags = 0x40081;
        R().card[1].flags = c.flags;
        R().card[0].flags = 0x70;  // the other side's conditions stay
        Play(1, 91, 0);
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        EXPECT_EQ(gFxExtraPending == 1 && gFxExtraId == 287, c.extra);
        EXPECT_EQ(pool[3].flags, c.timedCleared ? 0x1u : 0x40081u);
    }
    gBattleObjects.objects = saved;
}

TEST_F(BattleFxEventTest, MovesOfEventZeroAndCurveSetFive) {
    // Event 0 chooses by move number: 1 and 250 share action 2, while 251 has its own, 22. Moves
    // 0, 252 and 255 start nothing, yet the delay of 100 is still set.
    const std::pair<int, int> moves[] = {{0, -1}, {1, 2}, {91, 15}, {144, 13}, {164, 11}, {250, 2},
                                         {251, 22}, {252, -1}, {255, -1}};
    for (auto [move, action] : moves) {
        EXPECT_EQ(Play(1, 0, move).second, action) << move;
        EXPECT_EQ(R().busyFrames, 100);
    }
    // Under curve set 5, event 34 gives side 0 action 34 while side 1 keeps the usual 24, and
    // event 101 gives 33 instead of 26. Set 3 brings back the usual 26.
    gBattleFxCurveSet = 5;
    EXPECT_EQ(Play(0, 34, 0).first, 34);
    EXPECT_EQ(Play(1, 34, 0).second, 24);
    EXPECT_EQ(Play(0, 101, 0).first, 33);
    gBattleFxCurveSet = 3;
    EXPECT_EQ(Play(0, 101, 0).first, 26);
}

TEST_F(BattleFxEventTest, SideStarters) {
    using Starter = void (*)(int32_t);
    // Each starter is paired with the action it must give. The last one depends on the curve set,
    // and its 24 is the result for set 0, which SetUp leaves in place.
    const std::pair<Starter, int> starters[] = {
        {BattleFx_ActionSide2, 2},   {BattleFx_ActionSide3, 3},   {BattleFx_ActionSide4, 4},
        {BattleFx_ActionSide5, 5},   {BattleFx_ActionSide6, 6},   {BattleFx_ActionSide7, 7},
        {BattleFx_ActionSide8, 8},   {BattleFx_ActionSide9, 9},   {BattleFx_ActionSide11, 11},
        {BattleFx_ActionSide12, 12}, {BattleFx_ActionSide13, 13}, {BattleFx_ActionSide15, 15},
        {BattleFx_ActionSide16, 16}, {BattleFx_ActionSide17, 17}, {BattleFx_ActionSide18, 18},
        {BattleFx_ActionSide19, 19}, {BattleFx_ActionSide20, 20}, {BattleFx_ActionSide21, 21},
        {BattleFx_ActionSide22, 22}, {BattleFx_ActionSide23, 23}, {BattleFx_ActionSide25, 25},
        {BattleFx_ActionSide28, 28}, {BattleFx_ActionIdleByCurveSet, 24}};
    for (auto [start, action] : starters) {
        for (int side = 0; side < 2; side++) {
            gLastAction[side] = -1;
            start(side * 5);  // any non-zero flag is side 1
            BattleFx_RunFighterAction(&F(side));
            EXPECT_EQ(gLastAction[side], action);
        }
    }
}

}  // namespace
