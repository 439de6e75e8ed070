// The box dash's rules on a template set up by hand (no overlay run): the prize draw and the
// opening, feints, single prizes, coins and the bomb, dashes that bounce, the lunge's glide, the
// reaction values, the computer players' plans and guard, the final count and the cartridge values
// that would divide by zero or index past their tables.
// Among them: the prize kinds over five rounds at every level; the opening and feints with a player
// off the ring; two takers of a single prize and a single taker; coins one a frame and the pile's
// picture; the bomb's throw to 180 and the round's end held for the blast; a round without dashes
// ending 100 frames after the opening; a dash that bounces and a lunge's 8-frame glide; the dash's
// puffs on the press frame and on a later player's press; one-frame glides and a zero approach
// step; the computers' guards at 60 and 50 Hz; a level-2 computer facing a bomb; equal scores; the
// sixth icon.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "fragments/minigame_library/mg_effects.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "libultra/gu.h"
#include "pending_fakes.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr float kPi = 3.14159265f;

BoxDashGame& G() {
    return gBoxDashGame;
}

class BoxDash : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        MiniGameRulesTest::SetUp();
        gu_random_set_seed(21);
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
        context_.humans = 15;
        context_.level = 1;
        gBoxDash = {};
        gBoxDash.context = &context_;
        gBoxDash.is_60hz = 1;
        BoxDashGame t{};
        for (int p = 0; p < 4; p++) {
            t.radius[p] = 130.0f;
            t.angle[p] = kPi / 2 * float(p);
            t.player_state[p] = 2;
            t.seat_offset[p] = 0.0f;
            gBoxDashSeatAngle[p] = kPi / 2 * float(p);
            gBoxDashPlayerBit[p] = 1 << p;
        }
        t.kind_before = t.kind_last = -1;
        std::memcpy(gBoxDashTemplate, &t, 1204);
        gBoxDashApproachStep[0] = 5.0f;
        gBoxDashLookAhead[0] = 2.0f;
        MgActorPool_InitWithRoot(&group_, &gBoxDashPrizes, gBoxDashPrizeActors, 3);
        // The dash's puffs on slots and records of the test's own, as the pool's set-up pairs them.
        MgActorPool_InitWithRoot(&puff_group_, &gBoxDashPuffs.actors, puff_slots_, 99);
        for (int i = 0; i < 99; i++) {
            puffs_[i] = {};
            puffs_[i].pool = &gBoxDashPuffs;
            puff_slots_[i].data = &puffs_[i];
        }
        gBoxDashPuffs.records = puffs_;
        BoxDash_ResetGame();
    }
    void TearDown() override {
        MgActorPool_ReleaseFrom(&group_, &gBoxDashPrizes);
        gBoxDashPrizes = {};
        MgActorPool_ReleaseFrom(&puff_group_, &gBoxDashPuffs.actors);
        gBoxDashPuffs = {};
        for (InputPad*& pad : Input_PlayerPad) {
            pad = nullptr;
        }
    }
    // One frame: the state's step, then what the scene's callbacks do.
    void Frame() {
        switch (gBoxDash.state) {
        case 4: BoxDash_StepRoundSetup(); break;
        case 5: BoxDash_StepRoundStart(); break;
        case 6: BoxDash_StepPlay(); break;
        case 7: BoxDash_StepRoundEnd(); break;
        case 8: BoxDash_StepTally(); break;
        default: BoxDash_StepResults(); break;
        }
        BoxDash_BoxCallback(++scene_frame_);
        for (int p = 0; p < 4; p++) {
            BoxDash_StepPlayerAnimation(p);
        }
    }
    // A round in play with the box shut, the opening at `open` and no feints.
    void Play(int32_t open) {
        G().open_frame = open;
        G().feint_count = 0;
        G().frame = 0;
        G().box_state = 0;
        G().box_open = 0;
        for (BoxDashPlan& plan : G().plan) {
            plan = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, -1, -1};
        }
        gBoxDash.state = 6;
    }
    // The live puffs, in slot order.
    std::vector<const MgActor*> Puffs() const {
        std::vector<const MgActor*> out;
        for (const MgActor& a : puff_slots_) {
            if ((a.flags & 1) != 0) {
                out.push_back(&a);
            }
        }
        return out;
    }
    GraphNode group_{};
    GraphNode puff_group_{};
    MgActor puff_slots_[99];
    MgPuff puffs_[99];
    uint16_t scene_frame_ = 0;
};

TEST_F(BoxDash, PrizeKindsNeverRunThreeRoundsAndRoundZeroHoldsNoBombAtLowLevels) {
    for (int32_t level = 0; level < 4; level++) {
        for (uint32_t seed = 1; seed <= 40; seed++) {
            gu_random_set_seed(seed);
            BoxDash_ResetGame();
            G().level = level;
            int32_t kinds[5];
            for (int32_t round = 0; round < 5; round++) {
                G().round = round;
                BoxDash_SetupRound();
                kinds[round] = G().prize_kind;
                if (round >= 2) {
                    EXPECT_FALSE(kinds[round] == kinds[round - 1] && kinds[round] == kinds[round - 2] && round < 4)
                        << level << " " << seed << " " << round;
                }
            }
            if (level <= 1) {
                EXPECT_NE(kinds[0], 2) << level << " " << seed;
            }
            EXPECT_EQ(kinds[4], 1);
            EXPECT_EQ(G().prize_variant, 1);
            EXPECT_EQ(G().pile[0] + G().pile[1] + G().pile[2], 30);
        }
    }
}

TEST_F(BoxDash, ThePlayerOffTheRingPutsTheOpeningAtSeventyToOneTwentyAndFeintsComeBeforeIt) {
    for (uint32_t seed = 1; seed <= 60; seed++) {
        gu_random_set_seed(seed);
        BoxDash_ResetGame();
        G().level = int32_t(seed % 4);
        G().round = 1;
        G().player_state[2] = seed % 2 == 0 ? 16 : 0;
        BoxDash_SetupRound();
        EXPECT_GE(G().open_frame, 70) << seed;
        EXPECT_LE(G().open_frame, 120) << seed;
        const int32_t slice = G().feint_count > 0 ? (G().open_frame - 10) / G().feint_count : 0;
        for (int32_t k = 0; k < G().feint_count; k++) {
            EXPECT_GE(G().feint_frame[k], k * slice + 10) << seed;
            EXPECT_LT(G().feint_frame[k], (k + 1) * slice) << seed;
        }
    }
}

TEST_F(BoxDash, TwoTakersOfASinglePrizeBothScoreAndNeitherWalksIn) {
    Play(0);
    G().prize_kind = 0;
    G().prize_variant = 0;
    G().box_state = 1;
    BoxDash_SpawnPrize(0, 0, 0, 0);
    G().radius[0] = G().radius[3] = 40.0f;
    G().player_state[0] = G().player_state[3] = 10;
    G().player_state[1] = 6;  // still dashing, outside
    BoxDash_UpdatePools();
    EXPECT_EQ(G().score[0], 1000);
    EXPECT_EQ(G().score[3], 1000);
    EXPECT_EQ(G().score[1], 0);
    EXPECT_EQ(G().player_state[0], 10);
    EXPECT_EQ(G().next_state[0], 13);
    EXPECT_EQ(G().next_state[1], 14);
    EXPECT_EQ(G().round_over, 1);
    EXPECT_EQ(gBoxDashPrizes.count, 0);
    // Alone, the taker walks into the box.
    BoxDash_SpawnPrize(0, 0, 1, 0);
    G().radius[3] = 130.0f;
    BoxDash_UpdatePools();
    EXPECT_EQ(G().score[0], 1500);
    EXPECT_EQ(G().player_state[0], 11);
    EXPECT_EQ(G().icon_kind[0][0], 1);
}

TEST_F(BoxDash, CoinsGoOneAFrameToEachPlayerInsideAndThePileNeverGoesBelowZero) {
    Play(0);
    G().prize_kind = 1;
    G().pile[0] = 3;
    G().box_state = 1;
    BoxDash_SpawnPrize(0, 1, 0, 0);
    G().radius[1] = G().radius[2] = 30.0f;
    BoxDash_UpdatePools();
    EXPECT_EQ(G().pile[0], 1);
    EXPECT_EQ(gBoxDashPileFrame[0], 8);
    EXPECT_EQ(G().score[1], 100);
    EXPECT_EQ(G().score[2], 100);
    BoxDash_UpdatePools();  // one coin left for two takers
    EXPECT_EQ(G().pile[0], 0);
    EXPECT_EQ(gBoxDashPileFrame[0], 9);
    EXPECT_EQ(G().score[1], 200);
    EXPECT_EQ(G().coins_pending[2], 2);
    EXPECT_EQ(G().round_over, 1);
    EXPECT_EQ(gBoxDashPrizes.count, 0);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayVariantAt", kSoundRequestBoxDashPrize, 1)), 1);
}

TEST_F(BoxDash, TheBombThrowsAPlayerOutAndHoldsTheRoundsEnd) {
    Play(0);
    G().prize_kind = 2;
    G().box_state = 1;
    BoxDash_SpawnPrize(0, 2, 0, 0);
    G().frame = 1;
    G().radius[1] = 40.0f;
    G().player_state[1] = 10;
    const float before = G().angle[1];
    BoxDash_UpdatePools();
    EXPECT_EQ(G().player_state[1], 16);
    EXPECT_GE(G().angle[1] - before, 0.17f);
    EXPECT_EQ(G().bomb_timer, 2);
    // Out to 180 by 8.4375 a frame; the round waits for the blast's 141 frames.
    int32_t frames = 0;
    for (; gBoxDash.state == 6 && frames < 400; frames++) {
        Frame();
        EXPECT_LE(G().radius[1], 180.0f);
    }
    EXPECT_EQ(gBoxDash.state, 7);
    EXPECT_GE(G().bomb_timer, 141);
    EXPECT_GE(G().round_over, 1);
}

TEST_F(BoxDash, ARoundWithoutDashesEndsAHundredFramesAfterTheOpening) {
    Play(40);
    int32_t frames = 0;
    for (; gBoxDash.state == 6 && frames < 400; frames++) {
        Frame();
    }
    EXPECT_EQ(frames, 141);
    EXPECT_EQ(G().box_state, 1);
    EXPECT_EQ(gBoxDashPrizes.count, 1);
}

TEST_F(BoxDash, ADashBeforeTheBoxIsOpenBouncesAndALungeGlidesBack) {
    Play(30);
    // Player 0 dashes on the opening frame: the box opens only 4 frames later.
    for (int32_t f = 0; f < 31; f++) {
        pads_[0].pressed = G().frame == 30 ? kA : 0;
        pads_[1].pressed = G().frame == 30 ? kB : 0;
        Frame();
    }
    pads_[0].pressed = pads_[1].pressed = 0;
    EXPECT_EQ(G().player_state[0], 6);
    EXPECT_EQ(G().player_state[1], 12);
    for (int32_t f = 0; f < 2; f++) {
        Frame();
    }
    EXPECT_EQ(G().player_state[0], 14);
    EXPECT_FLOAT_EQ(G().bounce_step[0], 55.0f / 14.0f);
    EXPECT_EQ(G().player_state[1], 8);
    EXPECT_EQ(G().glide_frames[1], 8);  // (130 - 100) / 3.75
    for (int32_t f = 0; f < 8; f++) {
        Frame();
    }
    EXPECT_EQ(G().player_state[1], 2);
    EXPECT_FLOAT_EQ(G().radius[1], 130.0f);
    EXPECT_EQ(G().reaction[0], 0);  // 0-4 frames after the opening: no value
}

TEST_F(BoxDash, ADashPuffsOnItsPressFrameAndOnALaterPlayersPressWhileItsPhaseIsZero) {
    Play(30);
    // Player 3 dashes on frame 40; player 1 presses three frames later, when player 3's puff phase
    // has come round to 0 again: player 1's own puff and a second one for player 3.
    BoxDashPoint at_press{};
    for (int32_t f = 0; f < 44; f++) {
        const int32_t frame = G().frame;
        pads_[3].pressed = frame == 40 ? kA : 0;
        pads_[1].pressed = frame == 43 ? kA : 0;
        Frame();
        if (frame == 40) {
            at_press = G().pos[3];
            EXPECT_EQ(Puffs().size(), 1u);
        }
        if (frame == 42) {
            EXPECT_EQ(Puffs().size(), 1u) << "no puff without a press";
        }
    }
    const std::vector<const MgActor*> puffs = Puffs();
    ASSERT_EQ(puffs.size(), 3u);
    const MgActor& first = *puffs[0];
    EXPECT_FLOAT_EQ(first.model.position.x, at_press.x);
    EXPECT_FLOAT_EQ(first.model.position.y, 10.0f);
    EXPECT_FLOAT_EQ(first.model.position.z, at_press.z + 20.0f);
    EXPECT_FLOAT_EQ(first.model.scale.x, 2.25f);
    for (const MgActor* a : puffs) {
        const auto* puff = static_cast<const MgPuff*>(a->data);
        EXPECT_EQ(puff->life, 15);
        EXPECT_EQ(puff->kind, 0);
        EXPECT_EQ(puff->colour[0], 0x7F);
        EXPECT_EQ(puff->colour[1] & puff->colour[2] & puff->colour[3], 0xFF);
        EXPECT_EQ(puff->clock_step, 32);
    }
    EXPECT_EQ(G().label_timer[1], 80);
    EXPECT_EQ(G().label_timer[3], 80);
}

TEST_F(BoxDash, ReactionValuesByTheTelevisionRate) {
    struct Case {
        int32_t is_60hz, r, q, value;
    };
    for (const Case& c : {Case{1, 4, 2, -1}, Case{1, 5, 0, 0}, Case{1, 20, 2, 47}, Case{0, 5, 3, 3}, Case{0, 20, 1, 61},
                          Case{1, 500, 0, 999}}) {
        gBoxDash.is_60hz = c.is_60hz;
        EXPECT_EQ(BoxDash_ReactionValue(c.r, c.q), c.value) << c.is_60hz << " " << c.r;
    }
}

TEST_F(BoxDash, GlidesOfOneFrameAndAZeroApproachStepEndAtOnce) {
    G().player_state[2] = 8;
    G().radius[2] = 129.0f;
    G().glide_frames[2] = 1;
    G().to_radius[2] = 130.0f;
    G().to_angle[2] = 1.0f;
    BoxDash_MovePlayer(2);
    EXPECT_EQ(G().player_state[2], 2);
    EXPECT_FLOAT_EQ(G().radius[2], 130.0f);
    gBoxDashApproachStep[0] = 0.0f;
    G().radius[3] = 60.0f;
    BoxDash_MovePlayer(3);
    EXPECT_FLOAT_EQ(G().radius[3], 130.0f);
}

TEST_F(BoxDash, ComputerGuardsKeepTheFirstFramesAfterTheOpening) {
    context_.humans = 0;
    struct Case {
        int32_t level, is_60hz, guard;
    };
    for (const Case& c : {Case{0, 1, 23}, Case{3, 0, 10}, Case{2, 1, 14}}) {
        G().level = c.level;
        gBoxDash.is_60hz = c.is_60hz;
        gBoxDash.state = 6;
        G().open_frame = 50;
        G().plan[0] = {{-1, -1, -1, 50}, {-1, -1, -1, -1}, -1, 50};
        int32_t first = -1;
        for (int32_t f = 40; f < 100 && first < 0; f++) {
            G().frame = f;
            pads_[0].pressed = 0;
            if ((BoxDash_ReadPlayerPad(0)->pressed & kA) != 0) {
                first = f;
            }
        }
        EXPECT_EQ(first, 50 + c.guard) << c.level;
    }
}

TEST_F(BoxDash, ALevelTwoComputerFacingABombWithoutFeintsDashesOneTimeInFive) {
    G().level = 2;
    G().prize_kind = 2;
    G().feint_count = 0;
    G().open_frame = 100;
    int32_t dashes = 0;
    const int32_t plans = 2000;
    for (int32_t i = 0; i < plans; i++) {
        BoxDashPlan plan;
        BoxDash_PlanComputer(&plan);
        EXPECT_EQ(plan.hold_a, -1);
        EXPECT_EQ(plan.b_press[3], -1);
        if (plan.a_press[3] >= 0) {
            EXPECT_GE(plan.a_press[3], 100 + 14);
            EXPECT_LE(plan.a_press[3], 100 + 22);
            dashes++;
        }
    }
    EXPECT_NEAR(double(dashes) / plans, 0.2, 0.04);
}

TEST_F(BoxDash, EqualScoresMakeNoWinner) {
    struct Case {
        int32_t scores[4];
        int32_t winners[4];
    };
    const Case cases[] = {{{500, 500, 500, 500}, {0, 0, 0, 0}}, {{1500, 200, 1500, 0}, {1, 0, 1, 0}}};
    for (const Case& c : cases) {
        BoxDash_ResetGame();
        std::copy(std::begin(c.scores), std::end(c.scores), G().score);
        gBoxDash.state = 8;
        for (int32_t f = 0; f < 400 && G().tally_done == 0; f++) {
            BoxDash_StepTally();
        }
        ASSERT_EQ(G().tally_done, 1);
        for (int p = 0; p < 4; p++) {
            EXPECT_EQ(G().winner[p], c.winners[p]) << p;
            EXPECT_EQ(G().shown_score[p], c.scores[p]) << p;
            EXPECT_EQ(G().player_state[p], c.winners[p] != 0 ? 13 : 19) << p;
        }
    }
    BoxDash_StepTally();
    EXPECT_EQ(gBoxDash.state, 8);  // a winner walks first
}

TEST_F(BoxDash, ASixthIconAddsNothingButItsCoinsGoToTheFifth) {
    Play(0);
    G().icon_count[3] = 5;
    G().icon_kind[3][4] = 0;
    G().pile[0] = 10;
    G().box_state = 1;
    BoxDash_SpawnPrize(0, 1, 0, 0);
    G().radius[3] = 10.0f;
    BoxDash_UpdatePools();
    EXPECT_EQ(G().coins_pending[3], 1);
    EXPECT_EQ(G().icon_kind[3][4], 0);
    EXPECT_EQ(G().score[3], 100);
    G().player_state[3] = 13;
    BoxDash_StepPlayerAnimation(3);
    EXPECT_EQ(G().icon_count[3], 5);
    EXPECT_EQ(G().icon_number[3][4], 1);
    EXPECT_EQ(G().coins_pending[3], 0);
    G().icon_count[2] = 9;  // a template value past the table counts as five
    BoxDash_CommitIcon(2);
    EXPECT_EQ(G().icon_count[2], 5);
}

}  // namespace
