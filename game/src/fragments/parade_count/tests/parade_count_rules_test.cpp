// The parade counting game's rules on small tables set up by hand (no overlay run): five rounds
// with exact counts, the points by distance, the parade's build and rebuilds, the question draw's
// refusals, the computer players' targets and presses, the level's rises, ties, the final show's
// pulsing mark and the camera.
// Among them: five exact rounds to 100 and a four-way tie; two- and three-member answers; built
// parades apart and sorted; the 64-rebuild and 200-refusal ends; kinds outside the tables; r(0);
// computer targets from the rows, the score-60 row and 28; computer presses up to the target and
// once after the parade; human presses to 99 and the dip; the all-human level and the size bonus;
// the pulsing mark of a total of 100; the opening sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "data/minigame.h"
#include "fragments/parade_count/parade_count.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "libultra/gu.h"
#include "pending_fakes.h"
#include "testing/MiniGameHarness.h"

namespace {

// The A button's bit in a controller's button word.
constexpr uint16_t kA = 0x8000;

ParadeState& S() {
    return gParadeState;
}
ParadeRound& R() {
    return gParadeRound;
}

int Count(const std::string& call) {
    return KernelTesting::Recorder::Get().Count(call);
}

// A row of the table is seven limits, one for each guess offset, and a level has six rows, so
// level 2 starts at row 12. A limit of 200 lies above every h and picks the first offset; a row of
// zeros lies above none, and the target becomes 28.
void FillRow(int32_t row, int32_t limit) {
    for (int32_t k = 0; k < 7; k++) {
        gParadeThresholds[row * 7 + k] = limit;
    }
}

// Drives the game's step functions directly. A test puts the run in a state by hand and calls that
// state's step until the state or its frame counter moves on, with the tables below in place of
// the game's own.
class Parade : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        MiniGameRulesTest::SetUp();
        // A fixed seed makes the draws, and with them the parades, the same on every run.
        gu_random_set_seed(11);
        // One bit for each human player: 15 is all four, and 7 leaves the fourth to the computer.
        context_.humans = 15;
        context_.level = 0;
        gParadeContext = &context_;
        // Every kind walks at 20 a frame over a wide stage; kinds 3 and 4 pop up in place.
        for (int32_t k = 0; k < kParadeKinds; k++) {
            const bool pop = k == 3 || k == 4;
            gParadeKindParams[k] = {1.0f, 0, 0, pop ? 0 : 20, 0, 0, 400, 300, 1400};
        }
        for (ParadeKindShape& shape : gParadeKindShape) {
            shape = {1.0f, 0.0f, 0.0f};
        }
        static constexpr int32_t kQ0[8] = {0, 1, 2, 10, 11, 12, 13, 15};
        static constexpr int32_t kQ1[15] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16};
        static constexpr int32_t kQ2[7] = {0, 3, 5, 8, 10, 13, 15};
        static constexpr int32_t kQ3[4] = {0, 3, 5, 8};
        std::copy(std::begin(kQ0), std::end(kQ0), gParadeQuestions0);
        std::copy(std::begin(kQ1), std::end(kQ1), gParadeQuestions1);
        std::copy(std::begin(kQ2), std::end(kQ2), gParadeQuestions2);
        std::copy(std::begin(kQ3), std::end(kQ3), gParadeQuestions3);
        for (int32_t i = 0; i < 15; i++) {
            gParadeQuestions4[i] = i % 17;
        }
        // Gaps of zero let ordinary parades find room. The test of the 64 rebuilds sets huge ones
        // instead.
        for (int32_t& gap : gParadeDepthGaps) {
            gap = 0;
        }
        for (int32_t row = 0; row < 24; row++) {
            FillRow(row, 200);  // h is always below the first limit: offset 0
        }
        // Matched by place with a row's seven limits: the first limit above h at place 5 means the
        // answer minus 9.
        static constexpr int32_t kOffsets[7] = {0, -1, 1, -2, 2, -9, 5};
        std::copy(std::begin(kOffsets), std::end(kOffsets), gParadeGuessOffsets);
        // Each entry holds its own index, so a camera value tells which entry it came from: set 0
        // begins at 0 and set 1 at 4.
        for (int32_t k = 0; k < 21; k++) {
            gParadeCameraTable[k] = float(k);
        }
        for (int32_t& w : gParadeInitialState) {
            w = 0;
        }
        for (int32_t p = 0; p < 4; p++) {
            gParadeInitialState[p] = 100;  // frames since the last press
        }
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
        gParade = {};
        gParade.is_60hz = 1;
        Video_SetFrameRateForTests(60);
        MgActorPool_InitWithRoot(&group_, &gParadePool, gParadeActors, kParadeActors);
        ParadeCount_InitPlayers();
        // ResetGame comes last because it takes the context and the initial state words, both
        // filled above. A test that changes either must call it again.
        ParadeCount_ResetGame();
    }
    void TearDown() override {
        // The pool and its actors are globals, while the group they hang from belongs to the
        // fixture. They are detached here so that the next test does not meet links into a
        // destroyed object.
        MgActorPool_ReleaseFrom(&group_, &gParadePool);
        gParadePool = {};
        for (InputPad*& pad : Input_PlayerPad) {
            pad = nullptr;
        }
        // It points at the fixture's own context, which ends with the test.
        gParadeContext = nullptr;
    }
    // State 6 until the counting window closes; humans press A `presses[p]` times on the first frames.
    void RunCounting(const int32_t presses[4] = nullptr) {
        gParadeRun.state = 6;
        // The cap of 20000 frames turns a parade that never ends into a failed assertion instead
        // of a hang.
        for (int32_t frame = 0; gParadeRun.state == 6 && frame < 20000; frame++) {
            for (int p = 0; p < 4; p++) {
                // A press falls on even frames, with a released frame between two: presses[p] = 3
                // means frames 0, 2 and 4. Without an array nobody presses.
                const bool press = presses != nullptr && frame % 2 == 0 && frame / 2 < presses[p];
                pads_[p].pressed = press ? kA : 0;
            }
            ParadeCount_StepCounting();
        }
        ASSERT_EQ(gParadeRun.state, 7);
    }
    // State 7 (or 8 and on for round 4) from its first frame to the next round.
    void Reveal() {
        // Ends in state 5 for rounds 0 to 3 and in state 8 after round 4. The cap keeps a reveal
        // that does not end from looping; the caller checks the state.
        for (int32_t frame = 0; gParadeRun.state == 7 && frame < 400; frame++) {
            ParadeCount_StepReveal();
        }
    }
    // Goes by the frame counter and not by the state, so it runs on through state 9 and later
    // ones. A second call continues where the first stopped: Final(339), then Final(480), steps on
    // from frame 340.
    void Final(int32_t until) {
        while (S().state_frame <= until) {
            ParadeCount_StepFinal();
        }
    }
    // Needs a round already set up, since the answer is counted from the current creatures.
    void ExactCounts() {
        for (int32_t& count : S().press_count) {
            count = ParadeCount_GetAnswer();
        }
    }
    GraphNode group_{};
};

TEST_F(Parade, FiveExactRoundsTotalOneHundredAndTieEveryPlayer) {
    // Totals after an exact count in each round: 10, 10, 20, 20 and 40 points add up to 100.
    const int32_t after[5] = {10, 20, 40, 60, 100};
    for (int32_t round = 0; round < 5; round++) {
        ASSERT_EQ(S().round, round);
        ParadeCount_SetupRound();
        ASSERT_GE(ParadeCount_GetAnswer(), 1) << round;
        ASSERT_LE(R().count, 40);
        ExactCounts();
        // Goes straight to the reveal with the counts already in place, so the parade itself is
        // not played.
        S().state_frame = 0;
        gParadeRun.state = 7;
        Reveal();
        // Round 4 leaves the reveal for the final show, and its points are checked after that.
        if (round < 4) {
            EXPECT_EQ(gParadeRun.state, 5);
            for (int32_t p = 0; p < 4; p++) {
                EXPECT_EQ(S().score[p], after[round]) << round << " " << p;
            }
        }
    }
    ASSERT_EQ(gParadeRun.state, 8);
    S().round = 4;
    Final(300);
    for (int32_t p = 0; p < 4; p++) {
        EXPECT_EQ(S().score[p], 100) << p;
        EXPECT_EQ(gParadeWinner[p], 1) << p;
        // A platform's height follows the total: 10 + 0.61 * 100 = 71 for a full score.
        EXPECT_NEAR(gParadePlatforms[p].position.y, 10.0f + 0.61f * 100.0f, 1e-3) << p;
    }
    EXPECT_EQ(gParadeRun.state, 9);
    EXPECT_EQ(Count("Music_Start 31"), 1);
    EXPECT_GE(Count(SoundLine("Sound_Play", kSoundRequestParadeExact)), 5);
}

TEST_F(Parade, PointsFallWithTheDistanceAndACountOfZeroNeverScores) {
    struct Case {
        int32_t round;
        uint8_t exact, one, two;
    };
    // With an answer of 2 in round 2, a count of 2 earns 20, 1 or 3 earn 10, 4 earns 5 and 5 earns
    // nothing.
    const Case cases[] = {{0, 10, 5, 1}, {1, 10, 5, 1}, {2, 20, 10, 5}, {3, 20, 10, 5}, {4, 40, 20, 10}};
    for (const Case& c : cases) {
        S().round = c.round;
        R() = {};
        R().count = 2;  // two creatures of variant 0: round 4 counts them all, the others variant 0
        const int32_t answer = ParadeCount_GetAnswer();
        ASSERT_EQ(answer, 2) << c.round;
        EXPECT_EQ(ParadeCount_PointsForCount(2), c.exact) << c.round;
        EXPECT_EQ(ParadeCount_PointsForCount(3), c.one) << c.round;
        EXPECT_EQ(ParadeCount_PointsForCount(1), c.one) << c.round;
        EXPECT_EQ(ParadeCount_PointsForCount(4), c.two) << c.round;
        EXPECT_EQ(ParadeCount_PointsForCount(5), 0) << c.round;
        EXPECT_EQ(ParadeCount_PointsForCount(0), 0) << c.round;  // 2 away, yet no points
    }
    // Past the last of the five rounds even an exact count is worth nothing.
    S().round = 5;
    EXPECT_EQ(ParadeCount_PointsForCount(2), 0);
}

TEST_F(Parade, TwoAndThreeMemberQuestionsNeedEveryMember) {
    S().round = 3;
    R() = {};
    R().count = 3;
    R().creature[0].variant = 0;
    R().creature[1].variant = 1;
    R().creature[2].variant = 1;
    struct Case {
        int32_t sub_kind, answer;
    };
    // The sub-kind plus one reads as a set of variant bits. With one creature of variant 0 and two
    // of variant 1, sub-kind 2 (bits 0 and 1) counts 1 + 2 = 3. Sub-kind 3 asks for variant 2 and
    // finds none, and sub-kind 6 wants all three variants, so the missing one makes the whole
    // answer 0.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 0}, Case{6, 0}}) {
        R().sub_kind = c.sub_kind;
        EXPECT_EQ(ParadeCount_GetAnswer(), c.answer) << c.sub_kind;
    }
    // Now each variant is there once, and sub-kind 6 answers 3.
    R().creature[2].variant = 2;
    R().sub_kind = 6;
    EXPECT_EQ(ParadeCount_GetAnswer(), 3);
}

TEST_F(Parade, BuiltParadesAnswerAndKeepTheirCreaturesApart) {
    gParadeDepthGaps[3] = 100;
    S().level = 3;
    for (uint32_t seed = 1; seed <= 12; seed++) {
        gu_random_set_seed(seed);
        // Cleared for each seed so that nothing of the parade before is left in the round.
        gParadeRound = {};
        S().round = 3;
        ParadeCount_SetupRound();
        ASSERT_GE(ParadeCount_GetAnswer(), 1) << seed;
        // Sorted by depth, and no two walkers closer than the clash rule allows.
        for (int32_t i = 0; i < R().count; i++) {
            const ParadeCreature& a = R().creature[i];
            if (i > 0) {
                EXPECT_LE(R().creature[i - 1].depth, a.depth) << seed;
            }
            for (int32_t j = 0; j < i; j++) {
                const ParadeCreature& b = R().creature[j];
                // The kinds that pop up in place do not walk past the others, so the distance rule
                // is not applied to them.
                if (a.kind == 3 || a.kind == 4 || b.kind == 3 || b.kind == 4) {
                    continue;
                }
                // The differences are squared in 64 bits, where they cannot overflow.
                const int64_t dx = int32_t(a.x) - int32_t(b.x), dy = int32_t(a.depth) - int32_t(b.depth);
                // Two walkers clash when less than 32 apart, or when their depths differ by less
                // than 10 and their x by less than 640. With dy = 9, dx = 639 clashes (408321 <
                // 409600), and dx = 640 does not.
                EXPECT_FALSE(dx * dx + dy * dy < 1024 || (dy * dy < 100 && dx * dx < 409600)) << seed;
            }
        }
        // A creature takes two actors. The live count must start equal to the pool's, because the
        // end of the parade is told by it reaching zero.
        EXPECT_EQ(R().live_actors, 2 * R().count);
        EXPECT_EQ(gParadePool.count, 2 * R().count);
    }
}

TEST_F(Parade, UnplaceableParadesAreKeptAfterSixtyFourRebuilds) {
    // Every creature clashes with every other: each pass runs out of its budget.
    for (int32_t& gap : gParadeDepthGaps) {
        gap = 0x7FFFFFFF;
    }
    for (ParadeKindParams& p : gParadeKindParams) {
        p.x_spread = 1;
    }
    testing::internal::CaptureStderr();
    ParadeCount_SetupRound();
    const std::string err = testing::internal::GetCapturedStderr();
    // What is kept is a parade of a single creature, which can still be asked about, so the round
    // goes on.
    EXPECT_EQ(R().count, 1) << err;
    EXPECT_EQ(ParadeCount_GetAnswer(), 1);
    EXPECT_NE(err.find("[minigame] parade count: no answerable parade after 64 rebuilds"), std::string::npos) << err;
}

TEST_F(Parade, RefusedQuestionsEndAfterTwoHundredDraws) {
    // Class 7 needs level 3; at level 0 every question of round 0 is refused.
    for (int32_t& kind : gParadeQuestions0) {
        kind = 15;
    }
    testing::internal::CaptureStderr();
    ParadeCount_SetupRound();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[minigame] parade count: 200 questions refused"), std::string::npos) << err;
    EXPECT_GE(ParadeCount_GetAnswer(), 1);
    // The last question drawn is used although it was refused: its kind reaches the parade.
    EXPECT_EQ(R().creature[0].kind, 15);
}

TEST_F(Parade, KindsOutsideTheTablesAreRefusedAndBecomeKindZeroInTheFinalParade) {
    // Two of the eight entries are bad, so a draw can refuse them and still find a good one. In
    // the final table all are bad, and there the kind is replaced by 0 instead.
    gParadeQuestions0[0] = 40;
    gParadeQuestions0[1] = -1;
    for (int32_t& kind : gParadeQuestions4) {
        kind = 99;
    }
    testing::internal::CaptureStderr();
    // Several seeds, since a single one might never draw either of the bad entries.
    for (uint32_t seed = 1; seed <= 6; seed++) {
        gu_random_set_seed(seed);
        gParadeRound = {};
        S().round = 0;
        ParadeCount_SetupRound();
        for (int32_t i = 0; i < R().count; i++) {
            EXPECT_TRUE(R().creature[i].kind >= 0 && R().creature[i].kind < 17) << seed;
        }
    }
    gParadeRound = {};
    S().round = 4;
    ParadeCount_SetupRound();
    const std::string err = testing::internal::GetCapturedStderr();
    for (int32_t i = 0; i < R().count; i++) {
        EXPECT_EQ(R().creature[i].kind, 0);
    }
    EXPECT_NE(err.find("a question table holds a kind outside 0-16"), std::string::npos);
}

TEST_F(Parade, ARandomDrawBelowZeroAnswersZeroAndStillAdvances) {
    gu_random_set_seed(5);
    guRandom();
    const u32 second = guRandom();
    gu_random_set_seed(5);
    EXPECT_EQ(ParadeCount_Random(0), 0);
    // Equal to the second draw, which shows that the call with 0 used up exactly one number. Under
    // so large a limit the draw comes back unchanged.
    EXPECT_EQ(uint32_t(ParadeCount_Random(0x40000000)), second);
}

TEST_F(Parade, ComputerTargetsComeFromTheThresholdRows) {
    S().round = 4;
    R() = {};
    R().count = 6;  // the final round's answer is the count
    context_.level = 2;
    struct Case {
        const char* name;
        int32_t score;
        int32_t row5, row4;  // the limits of the level's rows 5 and 4
        int32_t target;
    };
    // Round 4 reads row 4 of the level, and a score of exactly 60 reads row 5 first. A row of 200
    // gives offset 0 and so the answer, 6. With zeros in both the target is 28, and with a score
    // of 59 the 200 in row 5 makes no difference.
    const Case cases[] = {
        {"round row", 0, 0, 200, 6},         // offset 0
        {"score 60 special row", 60, 200, 0, 6},
        {"score 60, above both rows", 60, 0, 0, 28},
        {"not 60: row 5 is not read", 59, 200, 0, 28},
    };
    for (const Case& c : cases) {
        FillRow(12 + 5, c.row5);
        FillRow(12 + 4, c.row4);
        S().score[1] = c.score;
        EXPECT_EQ(ParadeCount_ChooseComputerTarget(1), c.target) << c.name;
    }
    // The first limit above h picks the offset of the same place; below 2 counts as 1.
    FillRow(16, 200);
    // Zeros in the first five places leave place 5, still 200, as the first limit above h. Its
    // offset is -9, and 6 - 9 = -3 is raised to 1.
    gParadeThresholds[16 * 7 + 0] = 0;
    gParadeThresholds[16 * 7 + 1] = 0;
    gParadeThresholds[16 * 7 + 2] = 0;
    gParadeThresholds[16 * 7 + 3] = 0;
    gParadeThresholds[16 * 7 + 4] = 0;
    S().score[1] = 0;
    EXPECT_EQ(ParadeCount_ChooseComputerTarget(1), 1);  // 6 - 9
}

TEST_F(Parade, ComputersPressUpToTheirTargetAndAlwaysOnceAfterTheParade) {
    context_.humans = 0;
    context_.level = 3;
    for (int32_t row = 0; row < 24; row++) {
        FillRow(row, 0);  // no limit above h: every target is 28
    }
    // The fixture's reset saw four humans, so the game is reset again for four computers at level
    // 3.
    ParadeCount_ResetGame();
    ParadeCount_SetupRound();
    for (int32_t p = 0; p < 4; p++) {
        EXPECT_EQ(R().computer_target[p], 28);
        EXPECT_EQ(R().computer_divisor[p], 3);
    }
    RunCounting();
    for (int32_t p = 0; p < 4; p++) {
        // How many presses fit depends on the parade's length, so the test holds just the two
        // bounds: at least one press and no more than the target.
        EXPECT_GE(S().press_count[p], 1) << p;
        EXPECT_LE(S().press_count[p], 28) << p;
    }
    // A tiny target: a single press, made only after the parade has gone.
    for (int32_t row = 0; row < 24; row++) {
        FillRow(row, 200);
    }
    // The initial state is an array of 32-bit words and offsetof counts bytes, hence the division
    // by 4.
    gParadeInitialState[offsetof(ParadeState, round) / 4] = 0;
    ParadeCount_ResetGame();
    S().round = 0;
    ParadeCount_SetupRound();
    for (int32_t p = 0; p < 4; p++) {
        // Written after SetupRound, which chooses targets and divisors itself and would overwrite
        // these.
        R().computer_target[p] = 1;
        R().computer_divisor[p] = 20;
    }
    RunCounting();
    for (int32_t p = 0; p < 4; p++) {
        EXPECT_EQ(S().press_count[p], 1) << p;
    }
}

TEST_F(Parade, HumanPressesCountToNinetyNineAndDipTheCreature) {
    ParadeCount_SetupRound();
    // One below the cap: the first press makes 99, and the second must leave it there.
    S().press_count[2] = 98;
    pads_[0].pressed = kA;
    pads_[2].pressed = kA;
    gParadeRun.state = 6;
    ParadeCount_StepCounting();
    EXPECT_EQ(S().press_count[0], 1);
    EXPECT_EQ(S().press_count[2], 99);
    // The frame of the press lowers the creature by 3, to 7, and the first frame without a press
    // has it back at 9. Player 1 did not press and stays at 10.
    EXPECT_FLOAT_EQ(gParadeCreatures[0].position.y, 10.0f - 3.0f);
    EXPECT_FLOAT_EQ(gParadeCreatures[1].position.y, 10.0f);
    EXPECT_EQ(gParadeLooks[0].platform_frame, 3);
    // The pads still hold the A press, so this step is a second press for players 0 and 2.
    ParadeCount_StepCounting();
    EXPECT_EQ(S().press_count[0], 2);
    EXPECT_EQ(S().press_count[2], 99);
    // Player 2 pressed twice, but the press at 99 changed nothing and makes no sound.
    EXPECT_EQ(Count(SoundLine("Sound_PlayForSide", kSoundRequestParadePress, 2)), 1);
    pads_[0].pressed = 0;
    ParadeCount_StepCounting();
    EXPECT_FLOAT_EQ(gParadeCreatures[0].position.y, 10.0f - 1.0f);
}

TEST_F(Parade, AllHumanGamesStartAtLevelOneAndRiseAfterPerfectRoundsZeroAndTwo) {
    // The context's level is 0; four humans start one higher.
    EXPECT_EQ(S().level, 1);
    EXPECT_EQ(S().all_human, 1);
    struct Case {
        int32_t round;
        int32_t scores[4];
        int32_t level_before, level_after, bonus;
    };
    // The perfect totals after rounds 0 to 3 are 10, 20, 40 and 60. The level rises after rounds 0
    // and 2 when all four players have them. The bonus of 2 needs fewer: three perfect players
    // after rounds 0 and 1, two after round 2 and one after round 3. So {10, 10, 10, 5} brings the
    // bonus but no rise, and a 59 after round 3 brings nothing.
    const Case cases[] = {
        {0, {10, 10, 10, 10}, 1, 2, 2}, {0, {10, 10, 10, 5}, 1, 1, 2}, {0, {10, 10, 5, 5}, 1, 1, 0},
        {1, {20, 20, 20, 0}, 2, 2, 2},  {1, {20, 20, 0, 0}, 2, 2, 0},  {2, {40, 40, 40, 40}, 2, 3, 2},
        {2, {40, 40, 0, 0}, 2, 2, 2},   {2, {40, 0, 0, 0}, 2, 2, 0},   {3, {60, 0, 0, 0}, 3, 3, 2},
        {3, {59, 0, 0, 0}, 3, 3, 0},
    };
    for (const Case& c : cases) {
        ParadeCount_ResetGame();
        S().round = c.round;
        S().level = c.level_before;
        std::copy(std::begin(c.scores), std::end(c.scores), S().score);
        // The answer is 1 and the press counts are 0, so the step adds no points and the row's
        // scores stay as given.
        R().count = 1;
        // Late enough in the reveal that a single step ends the round.
        S().state_frame = 190;
        gParadeRun.state = 7;
        ParadeCount_StepReveal();
        EXPECT_EQ(gParadeRun.state, 5);
        EXPECT_EQ(S().round, c.round + 1);
        EXPECT_EQ(S().level, c.level_after) << c.round << " " << c.scores[3];
        EXPECT_EQ(S().count_bonus, c.bonus) << c.round << " " << c.scores[2];
    }
    // Not all human: the level is the context's and does not rise.
    context_.humans = 7;
    ParadeCount_ResetGame();
    EXPECT_EQ(S().level, 0);
    EXPECT_EQ(S().all_human, 0);
    S().score[0] = S().score[1] = S().score[2] = S().score[3] = 10;
    R().count = 1;
    S().state_frame = 190;
    ParadeCount_StepReveal();
    EXPECT_EQ(S().level, 0);
    // The bonus is given here too, although the level stays.
    EXPECT_EQ(S().count_bonus, 2);
}

TEST_F(Parade, TiesMakeSeveralWinners) {
    const int32_t scores[4] = {35, 70, 70, 12};
    std::copy(std::begin(scores), std::end(scores), S().score);
    ParadeCount_ShowWinners();
    EXPECT_EQ(gParadeWinner[0], 0);
    EXPECT_EQ(gParadeWinner[1], 1);
    EXPECT_EQ(gParadeWinner[2], 1);
    EXPECT_EQ(gParadeWinner[3], 0);
}

TEST_F(Parade, OnlyATotalOfOneHundredGetsItsPulsingMarkOnceTheFinalCountIsOver) {
    // The final round scores nothing (no presses): the totals stay, the best of them wins.
    const int32_t scores[4] = {100, 60, 60, 30};
    std::copy(std::begin(scores), std::end(scores), S().score);
    S().round = 4;
    gParadeRun.state = 8;
    // Stops right before the frames in which the marks may start.
    Final(339);
    EXPECT_EQ(PulseMarker_IsShown(0), 0) << "before the towers are done";
    Final(480);
    ASSERT_EQ(S().finale_marks, 1);
    EXPECT_EQ(PulseMarker_IsShown(0), 1);
    EXPECT_EQ(S().mark_pending[0], 0);
    EXPECT_NEAR(gPulseMarkerObjects[0].position.x, -157.5f, 1e-4);
    // The mark hangs at a fixed distance below its platform's position, so it moves with the
    // total: at a height of 71 it is near 34.6.
    EXPECT_NEAR(gPulseMarkerObjects[0].position.y, gParadePlatforms[0].position.y - 36.402622f, 1e-3);
    for (int32_t p = 1; p < 4; p++) {
        EXPECT_EQ(PulseMarker_IsShown(p), 0) << p;
        // Still pending for the others: a total below 100 never uses up its mark, not even for the
        // best of them.
        EXPECT_EQ(S().mark_pending[p], 1) << p;
    }
    // A reset must hide a mark still on show, or it would carry over into the next game.
    ParadeCount_ResetGame();
    EXPECT_EQ(PulseMarker_IsShown(0), 0);
}

TEST_F(Parade, TheOpeningSweepEasesFromTheFirstCameraSetToTheSecond) {
    gParadeRun.state = 4;
    S().state_frame = 0;
    ParadeCount_StepOpeningSweep();
    // The first step is at frame 0, so the camera must be exactly on set 0 before it starts to
    // move.
    for (int32_t k = 0; k < 4; k++) {
        EXPECT_NEAR(gParadeCamera[k], float(k), 1e-4) << k;  // set 0
    }
    while (S().state_frame < 67) {
        ParadeCount_StepOpeningSweep();
    }
    ParadeCount_StepOpeningSweep();  // frame 67: t just under a half
    // Halfway from 0 to 4 is 2; the tolerance covers t being a little short of a half.
    EXPECT_NEAR(gParadeCamera[0], 0.0f * 0.5f + 4.0f * 0.5f, 0.05f);
    while (gParadeRun.state == 4) {
        ParadeCount_StepOpeningSweep();
    }
    for (int32_t k = 0; k < 4; k++) {
        EXPECT_NEAR(gParadeCamera[k], float(4 + k), 1e-4) << k;  // set 1
    }
    EXPECT_EQ(gParadeRun.state, 5);
    // The counter starts again at 0 because the next state counts its own frames with it.
    EXPECT_EQ(S().state_frame, 0);
    EXPECT_EQ(Count("Music_Start 29"), 1);
    EXPECT_EQ(S().intro_jingle_started, 1);
    EXPECT_EQ(ParadeCount_Angle(180.0f), 32768);
    // A full turn is 65536 units, so 180 degrees is 32768. One degree is 182.04 and is cut to 182;
    // the negative angle wraps round to 65536 - 182 = 65354.
    EXPECT_EQ(ParadeCount_Angle(-1.0f), uint16_t(-182));
}

}  // namespace
