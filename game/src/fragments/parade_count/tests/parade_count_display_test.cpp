// What the parade counting game shows, on records set up by hand: the question layouts with their
// kinds and text frames, the digit plates, the counting words, the parade sprites' frames, the
// finish sign, the question sign's slide and the panels' digit modes.
// Digit plates for 5, 40, 100 and counts of 7 and 99; counting words for 9, 10, 19; kind 5's
// reversed frames and the pop-up window; the finish sign's growth and shrink.
#include <gtest/gtest.h>

#include <cmath>

#include "fragments/parade_count/parade_count.h"
#include "game_link.h"
#include "graphics/vectors.h"

namespace {

// The tested functions read the game's globals, so a test begins from zeroed state, round and run,
// with small tables filled by hand. A field that a test leaves alone is therefore 0.
class ParadeDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        gParadeState = {};
        gParadeRound = {};
        gParadeRun = {};
        // An entry is the first kind of a family, found by question index: question 2 of round 2
        // reads 5, and question 5 reads 13.
        static constexpr int32_t kQ2[7] = {0, 3, 5, 8, 10, 13, 15};
        static constexpr int32_t kQ3[4] = {0, 3, 5, 8};
        std::copy(std::begin(kQ2), std::end(kQ2), gParadeQuestions2);
        std::copy(std::begin(kQ3), std::end(kQ3), gParadeQuestions3);
        for (int32_t i = 0; i < 8; i++) {
            gParadeQuestions0[i] = 13;
        }
        for (int32_t d = 0; d < 10; d++) {
            gParadeDigitSprites[d] = 20 + d;  // the digits' sprites, apart from sprite 10
        }
        // A full turn is 4096 entries, and the 5120 entries run a quarter turn further. Entry 1024
        // holds 1.0.
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
        // Factor on the finish sign's shrink: the sign test expects 3.0 * 0.5 = 1.5 at frame 20 of
        // state 7.
        gParadeSignShrink[0] = 0.5f;
    }
};

TEST_F(ParadeDisplay, QuestionLayoutsShowTheirKindsAndTextFrames) {
    struct Case {
        const char* name;
        int32_t round, question, easy, sub_kind;
        int32_t layout, n, kinds[3];
    };
    // Rows to trace: round 2, question 2 reads 5 from the table, so sub-kind 2 shows the pair {5,
    // 6} and sub-kind 1 the second member, 6. Kind 13 stays alone even with sub-kind 2. An easy
    // question takes the place of the table: question 1 would give kind 3, but easy 1 gives {5,
    // 16}.
    const Case cases[] = {
        {"round 0, one kind", 0, 0, 0, 0, 0, 1, {13}},
        {"round 2, family 0-1", 2, 0, 0, 2, 1, 2, {1, 0}},
        {"round 2, family 5-6", 2, 2, 0, 2, 1, 2, {5, 6}},
        {"round 2, one member", 2, 2, 0, 1, 0, 1, {6}},
        {"round 2, kind 13 has no pair", 2, 5, 0, 2, 0, 1, {13}},
        {"round 2, easy 1", 2, 1, 1, 2, 1, 2, {5, 16}},
        {"round 3, family 0-1-2", 3, 0, 0, 6, 2, 3, {1, 0, 2}},
        {"round 3, easy 2", 3, 2, 1, 6, 2, 3, {13, 8, 10}},
        {"round 3, the third member", 3, 0, 0, 3, 0, 1, {2}},
        {"round 3, family 8-9", 3, 3, 0, 2, 1, 2, {8, 9}},
        {"round 4, all of them", 4, 0, 0, 0, 3, 0, {}},
    };
    for (const Case& c : cases) {
        gParadeState.round = c.round;
        gParadeRound.question_index = c.question;
        gParadeRound.easy_question = c.easy;
        gParadeRound.sub_kind = c.sub_kind;
        // Starts at -1 so that an entry left unwritten below n cannot pass for kind 0. Entries
        // from n on are not checked.
        int32_t kinds[3] = {-1, -1, -1};
        EXPECT_EQ(ParadeCount_GetQuestionLayout(), c.layout) << c.name;
        ASSERT_EQ(ParadeCount_QuestionKinds(kinds), c.n) << c.name;
        for (int32_t i = 0; i < c.n; i++) {
            EXPECT_EQ(kinds[i], c.kinds[i]) << c.name << " " << i;
        }
    }
    // Indexed by kind. Kinds 7 and 14 have no text frame and give -1, the same answer as kind 17,
    // the first past the table.
    const int32_t frames[17] = {15, 14, 7, 3, 6, 1, 10, -1, 5, 4, 9, 8, 13, 17, -1, 2, 16};
    for (int32_t k = 0; k < 17; k++) {
        EXPECT_EQ(ParadeCount_TextFrame(k), frames[k]) << k;
    }
    EXPECT_EQ(ParadeCount_TextFrame(17), -1);
}

TEST_F(ParadeDisplay, DigitPlatesShowOnlyTheDigitsANumberHas) {
    struct Case {
        int32_t mode, value;
        int32_t plates[3];
    };
    // Leading zeros are hidden in mode 0: 5 lights the last plate with 20 + 5 = 25, while 100
    // keeps its inner zeros as 21, 20, 20. Mode 1 puts sprite 10 in the first plate, so a value
    // has two digits at most there. Mode 2 blanks all three plates.
    const Case cases[] = {
        {0, 5, {-1, -1, 25}},  {0, 40, {-1, 24, 20}}, {0, 100, {21, 20, 20}},
        {1, 7, {10, -1, 27}},  {1, 99, {10, 29, 29}}, {2, 40, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        gParadeState.digit_mode = c.mode;
        // Score and press count get the same value, so a row's result depends on the mode and not
        // on which of the two is read.
        gParadeState.score[2] = c.value;
        gParadeState.press_count[2] = c.value;
        for (int32_t place = 0; place < 3; place++) {
            // A player owns three plates in a row, so player 2 starts at 2 * 3 = 6. Index 12 is
            // the first past the fourth player.
            EXPECT_EQ(ParadeCount_DigitSprite(6 + place), c.plates[place]) << c.mode << " " << c.value << " " << place;
        }
    }
    EXPECT_EQ(ParadeCount_DigitSprite(12), -1);
}

TEST_F(ParadeDisplay, CountingWordsFollowTheLastDigit) {
    struct Case {
        int32_t answer, frame;
    };
    // 9 and 19 share frame 1, 3 and 13 share frame 0, and 10, 1 and 8 give frame 3.
    for (const Case& c : {Case{9, 1}, Case{10, 3}, Case{19, 1}, Case{3, 0}, Case{13, 0}, Case{8, 3}, Case{1, 3}}) {
        EXPECT_EQ(ParadeCount_CountingWord(c.answer), c.frame) << c.answer;
    }
}

TEST_F(ParadeDisplay, OddPhasesOfSomeKindsRunTheirFramesBackwards) {
    for (int32_t frame = 0; frame < 40; frame++) {
        gParadeState.parade_frame = frame;
        // A picture lasts two game frames. At frame 0 with phase 3, (3 + 0) / 2 = 1 going forward,
        // and kind 5 shows 5 - 1 = 4 instead. With the even phase 4 kind 5 runs forward too.
        const int32_t forward = ((3 + frame) / 2) % 6;
        EXPECT_EQ(ParadeCount_WalkFrame(5, 3, 6), 5 - forward) << frame;
        EXPECT_EQ(ParadeCount_WalkFrame(0, 3, 6), forward) << frame;
        EXPECT_EQ(ParadeCount_WalkFrame(5, 4, 6), ((4 + frame) / 2) % 6) << frame;
    }
    // A walk of zero frames must answer 0 instead of dividing by the count.
    EXPECT_EQ(ParadeCount_WalkFrame(5, 3, 0), 0);
    // The argument is the frame at which the pop-up starts. Its window is 24 frames long: a start
    // at 7 gives 30 - 7 = 23, the last one, a start at 6 is over and a start at 31 is still to
    // come.
    gParadeState.parade_frame = 30;
    EXPECT_EQ(ParadeCount_PopUpFrame(31), -1);
    EXPECT_EQ(ParadeCount_PopUpFrame(30), 0);
    EXPECT_EQ(ParadeCount_PopUpFrame(7), 23);
    EXPECT_EQ(ParadeCount_PopUpFrame(6), -1);
}

TEST_F(ParadeDisplay, TheFinishSignGrowsAfterTheParadeAndShrinksInTheReveal) {
    gParadeRun.state = 6;
    gParadeRound.live_actors = 2;
    gParadeState.state_frame = 55;
    gParadeSignScale = 0.0f;
    ParadeCount_UpdateFinishSign();
    EXPECT_EQ(gParadeSignScale, 0.0f);  // the parade is still there
    gParadeRound.live_actors = 0;
    struct Case {
        int32_t state, frame;
        float scale;
    };
    const float full = 2.0526316f;
    // In state 6 the sign grows along a quarter sine from frame 50 to 60, so frame 55 is at sin 45
    // degrees. In state 7 it holds to frame 19, steps to 1.5 at frame 20 and falls to 0 by frame
    // 30; frame 25 gives (3 - 2.121) * 0.5, about 0.44.
    const Case cases[] = {
        {6, 50, 0.0f}, {6, 55, full * std::sin(float(M_PI) / 4)}, {6, 60, full},
        {7, 0, full},  {7, 19, full},                             {7, 20, 3.0f * 0.5f},
        {7, 25, (3.0f - 3.0f * std::sin(float(M_PI) / 4)) * 0.5f}, {7, 30, 0.0f},
    };
    for (const Case& c : cases) {
        gParadeRun.state = c.state;
        gParadeState.state_frame = c.frame;
        ParadeCount_UpdateFinishSign();
        EXPECT_NEAR(gParadeSignScale, c.scale, 2e-3) << c.state << " " << c.frame;
    }
}

TEST_F(ParadeDisplay, TheQuestionSignSlidesInHoldsAndLeaves) {
    struct Case {
        int32_t frame, x;
    };
    // -1 means that no sign is shown. The way in lasts 24 frames from 644 to 73, the hold runs to
    // frame 60 and the way out covers 573 in 24 frames. The divisions are whole-number ones: frame
    // 83 gives 73 - 549 = -476.
    for (const Case& c : {Case{11, -1}, Case{12, 644}, Case{24, 644 - 571 / 2}, Case{36, 73}, Case{59, 73},
                          Case{60, 73}, Case{72, 73 - 573 / 2}, Case{83, 73 - 573 * 23 / 24}, Case{84, -1}}) {
        EXPECT_EQ(ParadeCount_QuestionSignX(c.frame), c.x) << c.frame;
    }
}

TEST_F(ParadeDisplay, ThePanelsSwitchTheDigitPlatesBetweenCountsAndScores) {
    struct Case {
        int32_t state, round, frame;
        int32_t mode;
        uint32_t shown;
    };
    const Case cases[] = {
        {7, 0, 0, 1, 0},  {7, 4, 0, 2, 0},
        {7, 1, 30, 1, kParadePanelReveal},  {7, 1, 60, 1, kParadePanelReveal | kParadePanelAnswer},
        {7, 1, 90, 0, 0}, {8, 4, 10, 0, 0},
        {8, 4, 120, 1, kParadePanelFinal | kParadePanelReveal},
        {8, 4, 180, 1, kParadePanelFinal | kParadePanelReveal | kParadePanelAnswer},
        {8, 4, 250, 0, 0}, {8, 4, 300, 2, 0}, {10, 4, 341, 2, kParadePanelBanner},
    };
    for (const Case& c : cases) {
        gParadeRun.state = c.state;
        gParadeState.round = c.round;
        gParadeState.state_frame = c.frame;
        // Set to 2 before each row, so an expected 0 or 1 shows that StepPanels wrote the mode,
        // while an expected 2 also fits a mode left as it was, as at the start of round 4's
        // reveal.
        gParadeState.digit_mode = 2;
        EXPECT_EQ(ParadeCount_StepPanels(), c.shown) << c.state << " " << c.frame;
        EXPECT_EQ(gParadeState.digit_mode, c.mode) << c.state << " " << c.frame;
    }
}

}  // namespace
