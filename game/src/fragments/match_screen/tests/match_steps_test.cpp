// The board's step machine on a board set by the test: its start and end, the before-battle
// opening, the medal slots, the defeat marks, the mode title and the closing steps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "match_step_testing.h"

using MatchTesting::Mark;
using MatchTesting::SoundsSince;

namespace {

// Calls the board's step functions one at a time on elements the tests place, then checks the next
// step, the element states, the sounds and the result word. The elements' own motions do not run
// under these direct calls, so a test moves things on by writing the states itself: 1 coming in, 2
// shown, 4 leaving, 0 gone. The fixture shortens the waits so that each can be counted in calls.
// MatchBanners builds on it with two shown party panels for the banner and message steps.
class MatchSteps : public MatchTesting::BoardTest {
protected:
    void SetUp() override {
        gMatchRowClearDelay = 3;
        gMatchMessageFrames = 5;
        gMatchMedalAfterFrames = 4;
        gMatchMarkDelay = 2;
        gMatchMarkTail = 3;
        BoardTest::SetUp();
    }
    // The opening test leaves the rate at 50, so it is put back to 60 for the tests that follow.
    void TearDown() override {
        BoardTest::TearDown();
        Video_SetFrameRateForTests(60);
    }
    // Hands out board slots in call order, and the pointers stay valid because the slots are part
    // of the board itself. Call it only after BoardTest::SetUp, which zeroes the board.
    BoardElement* Element(int16_t kind, int16_t instance, int16_t state) {
        BoardElement* e = &board->elements[used++];
        e->kind = kind;
        e->instance = instance;
        e->state = state;
        return e;
    }
    // The press stays on the pad until the next call, so each step call in between sees the button
    // as newly pressed.
    void Press(uint16_t pressed) { pad.pressed = pressed; }

    int used = 0;
};

TEST_F(MatchSteps, TheBoardStartsOnlyWhenOnAndIdleAndIsDoneBackAtStepZero) {
    BoardElement* side1 = Element(kBoardStatusPanel, 0, 0);
    BoardElement* side2 = Element(kBoardStatusPanel, 1, 0);
    board->mode = 1;
    board->flags = 0;
    EXPECT_EQ(MatchScreen_StartBoard(), 0);
    EXPECT_EQ(MatchScreen_UpdateMenus(), 0);
    // Step 0 alone does not count as done: with the on flag clear the answer is still 0.
    EXPECT_EQ(MatchScreen_BoardDone(), 0);
    board->flags = kBoardOn;
    EXPECT_EQ(MatchScreen_BoardDone(), 1);
    EXPECT_EQ(MatchScreen_StartBoard(), 1);
    // The first start moved the board to step 1, so it is no longer idle and a second start is
    // refused.
    EXPECT_EQ(MatchScreen_StartBoard(), 0);
    EXPECT_EQ(board->step, 1);
    ASSERT_EQ(board->moving_count, 2);
    EXPECT_EQ(board->moving[0], side1);
    EXPECT_EQ(board->moving[1], side2);
    EXPECT_EQ(side1->state, 1);
    EXPECT_EQ(side2->state, 1);
    EXPECT_EQ(MatchScreen_BoardDone(), 0);

    // Covers open at once: after the battle step 1 goes straight to the drain.
    MatchScreen_StepIntro(board);
    EXPECT_EQ(board->step, 7);
}

TEST_F(MatchSteps, TheOpeningNeverEndsBeforeThreeQuartersOfASecond) {
    // The row is already shown, so only the minimum time can hold the opening back.
    Element(kBoardOpponentRow, 0, 2);
    board->opponent_rows = 1;
    // Three quarters of a second is 45 frames at 60 Hz; at 50 Hz it is 37.5, which must round up
    // to 38.
    for (const auto& [rate, least] : {std::pair{60, 45}, std::pair{50, 38}}) {
        Video_SetFrameRateForTests(rate);
        board->step = 1;
        board->frame = 0;
        int frames = 0;
        while (board->step == 1 && frames < 100) {
            MatchScreen_StepIntro(board);
            frames++;
        }
        EXPECT_EQ(frames, least) << rate;
        EXPECT_EQ(board->step, 2);
    }
}

TEST_F(MatchSteps, TheRowsClearTheCurrentOneCentresAndItsMessageEndsWithA) {
    BoardElement* row0 = Element(kBoardOpponentRow, 0, 2);
    BoardElement* row1 = Element(kBoardOpponentRow, 1, 2);
    BoardElement* title = Element(kBoardModeTitle, 0, 2);
    BoardElement* round = Element(kBoardRoundTitle, 0, 2);
    BoardElement* box = Element(kBoardMessageBox, 0, 0);
    row0->row.current_entry = -1;
    row1->row.current_entry = 1;
    row1->home_x = 20;
    row1->width = 600;
    row1->home_y = 100;
    row1->height = 96;
    box->width = 400;
    box->height = 100;
    board->opponent_rows = 2;
    board->step = 2;

    // The clear delay is 3, so three calls only wait and the fourth sends the elements off.
    for (int i = 0; i < 3; i++) {
        MatchScreen_StepClearRows(board);
    }
    EXPECT_EQ(board->step, 2);
    const size_t mark = Mark();
    MatchScreen_StepClearRows(board);
    EXPECT_EQ(board->step, 3);
    ASSERT_EQ(board->moving_count, 3);
    // The row without a current entry leaves with both titles; row1 has an entry and is not on the
    // list.
    EXPECT_EQ(board->moving[0], row0);
    EXPECT_EQ(board->moving[1], title);
    EXPECT_EQ(board->moving[2], round);
    EXPECT_EQ(row0->state, 4);
    EXPECT_EQ(row1->state, 2);
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventDepart});

    // The listed elements are still in state 4, so the step has to wait until all three are at 0.
    MatchScreen_StepCentreRow(board);
    EXPECT_EQ(board->step, 3);
    row0->state = title->state = round->state = 0;
    MatchScreen_StepCentreRow(board);
    EXPECT_EQ(board->step, 4);
    EXPECT_EQ(row1->state, 3);
    // Centred on a screen 480 high, then raised by 50: (480 - 96) / 2 - 50 = 142.
    EXPECT_EQ(row1->target_y, (480 - 96) / 2 - 50);

    row1->state = 2;
    MatchScreen_StepOpponentMessage(board);
    EXPECT_EQ(box->state, 1);
    EXPECT_EQ(box->source_x, 20 + 134 + 11);
    // The box ends centred on the row: (600 - 400) / 2 = 100 from the row's left edge at 20.
    EXPECT_EQ(box->target_x, 20 + 100);
    // The box starts at the row's lower edge, 100 + 96.
    EXPECT_EQ(box->source_y, 196);

    box->state = 2;
    // With the box shown and no button pressed, one more call must not end the message.
    MatchScreen_StepOpponentMessage(board);
    EXPECT_EQ(board->step, 4);
    Press(0x8000);
    MatchScreen_StepOpponentMessage(board);
    EXPECT_EQ(board->step, 5);
    EXPECT_EQ(row1->state, 4);
    EXPECT_EQ(box->state, 4);
}

TEST_F(MatchSteps, TheMedalStepStartsTheMedalAndWaitsAfterIt) {
    BoardElement* first = Element(kBoardProgressPanel, 0, 0);
    BoardElement* second = Element(kBoardProgressPanel, 1, 0);
    board->step = 12;
    for (const bool menu : {false, true}) {
        board->flags = uint16_t(kBoardOn | (menu ? kBoardMenu : 0));
        // Everything the step changes is put back here, so the second pass starts from the same
        // board as the first.
        board->step = 12;
        board->moving_count = 0;
        board->medal = MatchMedal{};
        first->state = second->state = 0;
        context.result = 99;
        MatchScreen_StepMedalSlots(board);
        EXPECT_EQ(first->state, 1);
        EXPECT_EQ(second->state, 1);
        first->state = second->state = 2;
        MatchScreen_StepMedalSlots(board);
        EXPECT_EQ(board->medal.state, 1);
        // Nothing advances the medal in this test, so its finished state is written by hand.
        board->medal.state = 6;
        // The wait after the medal is 4 frames: three calls stay in step 12 and the fourth leaves
        // it.
        for (int i = 0; i < 3; i++) {
            MatchScreen_StepMedalSlots(board);
        }
        EXPECT_EQ(board->step, 12);
        MatchScreen_StepMedalSlots(board);
        EXPECT_EQ(board->step, menu ? 14 : 19) << menu;
        // With a menu to follow the result word is left alone; without one the step itself answers
        // 2 and closes the board.
        EXPECT_EQ(context.result, menu ? 99u : 2u) << menu;
        EXPECT_EQ(first->state, 4);
    }
}

TEST_F(MatchSteps, DefeatMarksGoOnTheCurrentEntriesAndABoardWithoutRowsGoesOnAtOnce) {
    board->step = 13;
    MatchScreen_StepMarkDefeated(board);
    EXPECT_EQ(board->step, 14);

    BoardElement* row = Element(kBoardOpponentRow, 0, 0);
    row->row.current_entry = 2;
    row->row.entries[2].later = 1;
    board->opponent_rows = 1;
    // The title flag sends the step on to 17, where the board without it went to 14 above.
    board->flags = kBoardOn | kBoardTitleStep;
    board->step = 13;
    board->frame = 0;
    MatchScreen_StepMarkDefeated(board);
    EXPECT_EQ(row->state, 1);
    row->state = 2;
    size_t mark = Mark();
    // The mark delay is 2, so two calls are enough to place the mark, which turns the entry from
    // later to defeated.
    MatchScreen_StepMarkDefeated(board);
    MatchScreen_StepMarkDefeated(board);
    EXPECT_EQ(row->row.entries[2].defeated, 1);
    EXPECT_EQ(row->row.entries[2].later, 0);
    EXPECT_EQ(SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventRowMoved, kSoundEventDefeated}));
    mark = Mark();
    // The rows stay for the tail of 3 frames after the mark, and leave on the last of them.
    for (int i = 0; i < 3; i++) {
        MatchScreen_StepMarkDefeated(board);
    }
    EXPECT_EQ(board->step, 17);
    EXPECT_EQ(row->state, 4);
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventRowsDepart});
}

TEST_F(MatchSteps, TheModeTitleHoldsByGroupThenGivesTheNextRound) {
    BoardElement* title = Element(kBoardModeTitle, 0, 0);
    Element(kBoardRoundTitle, 0, 0);
    for (const auto& [mode, frames] : {std::pair{0x600, 130}, std::pair{0x100, 90}}) {
        record.mode = uint16_t(mode);
        board->step = 17;
        board->frame = 0;
        // The first pass leaves its elements on the moving list; emptying it lets the second pass
        // bring the title in again.
        board->moving_count = 0;
        title->state = 0;
        MatchScreen_StepCupTitle(board);
        EXPECT_EQ(title->state, 1);
        title->state = 2;
        int n = 0;
        // The count includes the call that leaves step 17, and the cap of 200 lies above both
        // expected holds.
        while (board->step == 17 && n < 200) {
            MatchScreen_StepCupTitle(board);
            n++;
        }
        EXPECT_EQ(n, frames) << mode;
        EXPECT_EQ(context.result, 2u);
    }
}

TEST_F(MatchSteps, TheClosingStepsWaitForTheListedElements) {
    BoardElement* leaving = Element(kBoardMenuBox, 0, 4);
    board->step = 18;
    // The null entry stands for an element the board does not have; it must not be followed or
    // hold the step up.
    MatchScreen_SetMoving(board, {nullptr, leaving});
    // Twenty calls are well over the eight the settling takes, so this shows that its count does
    // not begin while an element is still leaving.
    for (int i = 0; i < 20; i++) {
        MatchScreen_StepSettle(board);
    }
    EXPECT_EQ(board->step, 18);
    leaving->state = 0;
    for (int i = 0; i < 7; i++) {
        MatchScreen_StepSettle(board);
    }
    EXPECT_EQ(board->step, 18);
    MatchScreen_StepSettle(board);
    EXPECT_EQ(board->step, 19);
    EXPECT_EQ(board->moving_count, 0);

    MatchScreen_SetMoving(board, {nullptr, leaving});
    // A shown element holds the finish too, not just a leaving one: only state 0 lets the board
    // return to step 0.
    leaving->state = 2;
    MatchScreen_StepFinish(board);
    EXPECT_EQ(board->step, 19);
    leaving->state = 0;
    MatchScreen_StepFinish(board);
    EXPECT_EQ(board->step, 0);
    EXPECT_EQ(MatchScreen_BoardDone(), 1);
}

}  // namespace

namespace {

class MatchBanners : public MatchSteps {
protected:
    void SetUp() override {
        // The base SetUp clears the board, so the panels can only be placed after it.
        MatchSteps::SetUp();
        party1 = Element(kBoardPartyPanel, 0, 2);
        party2 = Element(kBoardPartyPanel, 1, 2);
        party1->width = 600;
        party1->height = 90;
        party1->panel.portrait_count = 6;
        gMatchBannerLongestHold = 3;
    }
    // Frames of step 5 until it ends (A pressed on every frame when asked), with the sounds; the
    // panel's covers open after the first frame (before the banner shows its alpha is 0 too).
    int RunBattleBanner(bool press, std::vector<SoundEvent>* sounds) {
        // Cover 3 lies within the six portraits, so on the first call one portrait is still
        // covered.
        party1->panel.cover[3] = 1;
        board->step = 5;
        board->frame = 0;
        board->hold = 0;
        Press(press ? 0x8000 : 0);
        const size_t mark = Mark();
        int n = 0;
        while (board->step == 5 && n < 200) {
            MatchScreen_StepBattleBanner(board);
            party1->panel.cover[3] = 0;
            // Counts each call, the one that leaves step 5 included; at 200 a banner that never
            // ends makes the test fail instead of hang.
            n++;
        }
        *sounds = SoundsSince(mark);
        return n;
    }
    BoardElement* party1 = nullptr;
    BoardElement* party2 = nullptr;
};

TEST_F(MatchBanners, TheBattleBannerHoldsAtFullStrengthUntilAOrItsLongestHold) {
    const int32_t times[4] = {1, 2, 4, 2};
    std::memcpy(gMatchBannerTimes, times, sizeof times);
    std::vector<SoundEvent> sounds;
    // The four phases and the longest hold add up to 12 calls without a press.
    EXPECT_EQ(RunBattleBanner(false, &sounds), 1 + 2 + 4 + 2 + 3);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventBannerFlash, kSoundEventDepart, kSoundEventDepart}));
    EXPECT_EQ(board->step, 19);
    EXPECT_EQ(party1->state, 4);
    EXPECT_EQ(party2->state, 4);
    EXPECT_EQ(context.band_enabled, 0);

    // The first run sent both panels off in state 4, so they are shown again before the second.
    party1->state = party2->state = 2;
    // A on every frame removes just the hold of 3, leaving 9: a press does not cut the phases
    // short.
    EXPECT_EQ(RunBattleBanner(true, &sounds), 1 + 2 + 4 + 2);
}

TEST_F(MatchBanners, TheBandFollowsTheShownPartyPanelsWhileTheBannerRuns) {
    // With a first phase of zero the banner is already running on the first call, and so is the
    // band.
    const int32_t times[4] = {0, 4, 4, 4};
    std::memcpy(gMatchBannerTimes, times, sizeof times);
    board->step = 5;
    party1->home_x = 20;
    party1->home_y = 40;
    MatchScreen_StepBattleBanner(board);
    EXPECT_EQ(context.band_enabled, 1);
    EXPECT_EQ(context.band_x, 20);
    EXPECT_EQ(context.band_y, 40);
    EXPECT_EQ(context.band_width, 600);
    // Twice the first panel's height of 90; the second panel has no height set here.
    EXPECT_EQ(context.band_height, 180);
    // One panel no longer fully shown is enough to switch the band off.
    party2->state = 1;
    MatchScreen_StepBattleBanner(board);
    EXPECT_EQ(context.band_enabled, 0);
}

TEST_F(MatchBanners, BannerPhasesOfZeroFramesEndAtOnce) {
    for (const int32_t flash : {0, 1}) {
        const int32_t times[4] = {0, 0, flash, 0};
        std::memcpy(gMatchBannerTimes, times, sizeof times);
        party1->state = party2->state = 2;
        std::vector<SoundEvent> sounds;
        // One call goes by with the cover still closed, so a second may be needed even though the
        // phases take next to no time.
        EXPECT_LE(RunBattleBanner(true, &sounds), 2) << flash;
        EXPECT_EQ(board->step, 19);
    }
    const int32_t tie[3] = {0, 0, 0};
    std::memcpy(gMatchTieTimes, tie, sizeof tie);
    board->step = 10;
    board->frame = 0;
    // All three tie times are zero, so a single call must run through the whole banner.
    MatchScreen_StepTieBanner(board);
    EXPECT_EQ(board->step, 19);  // no trainer table, no menu
    EXPECT_EQ(context.result, 99u);
}

TEST_F(MatchBanners, TheTieBannerWaitsForAWithFlagBitFiveThenGoesOnAsTheBadgesDo) {
    const int32_t tie[3] = {2, 2, 2};
    std::memcpy(gMatchTieTimes, tie, sizeof tie);
    BoardElement* side1 = Element(kBoardStatusPanel, 0, 2);
    BoardElement* side2 = Element(kBoardStatusPanel, 1, 2);
    const uint8_t table[4] = {1, 0, 0, 0};
    struct Case {
        uint16_t flags;
        const uint8_t* table;
        int16_t next;
        bool side2_leaves;
    } cases[] = {
        {kBoardOn, table, 9, false},
        {kBoardOn | kBoardMenu, nullptr, 14, true},
        {kBoardOn | kBoardNoCentredMessage, table, 19, true},
    };
    // Step 9 follows only with a trainer table and without the flag against the centred message.
    // The second panel then stays shown for it; in the other two cases both panels leave.
    for (const Case& c : cases) {
        board->flags = uint16_t(c.flags | kBoardWaitForA);
        context.trainer_table = c.table;
        side1->state = side2->state = 2;
        board->step = 10;
        board->frame = 0;
        Press(0);
        // Fifty calls far exceed the 2 + 2 + 2 frames of the phases, yet the banner must stay at
        // full alpha until A.
        for (int i = 0; i < 50; i++) {
            MatchScreen_StepTieBanner(board);
        }
        EXPECT_EQ(board->step, 10);
        EXPECT_EQ(board->tie_alpha, 255);
        Press(0x8000);
        // Three calls after the press cover the last phase of 2 frames and the move to the next
        // step.
        for (int i = 0; i < 3; i++) {
            MatchScreen_StepTieBanner(board);
        }
        EXPECT_EQ(board->step, c.next) << c.flags;
        EXPECT_EQ(side1->state, 4);
        EXPECT_EQ(side2->state, c.side2_leaves ? 4 : 2);
    }
}

TEST_F(MatchBanners, TheAfterMessageGoesOnByTheBoardFlags) {
    BoardElement* box = Element(kBoardMessageBox, 0, 2);
    Element(kBoardStatusPanel, 1, 2);
    struct Case {
        uint16_t flags;
        int16_t next;
        uint32_t result;
    } cases[] = {
        {kBoardTitleStep | kBoardMedal, 17, 99},
        {kBoardMedal | kBoardCastleRows, 12, 99},
        {kBoardCastleRows | kBoardMenu, 13, 99},
        {kBoardMenu, 14, 99},
        {0, 19, 2},
    };
    // The flags are tried in a fixed order: title, medal, castle rows, menu. The first three cases
    // set two flags each to show that the earlier one wins, and only the case with none of them
    // answers 2.
    for (const Case& c : cases) {
        board->flags = uint16_t(kBoardOn | c.flags);
        board->step = 11;
        board->frame = 0;
        box->state = 2;
        context.result = 99;
        Press(0);
        // The message time is 5 frames and A is not pressed, so four calls wait and the fifth
        // moves on.
        for (int i = 0; i < 4; i++) {
            MatchScreen_StepAfterMessage(board);
        }
        EXPECT_EQ(board->step, 11);
        MatchScreen_StepAfterMessage(board);
        EXPECT_EQ(board->step, c.next) << c.flags;
        EXPECT_EQ(context.result, c.result) << c.flags;
        EXPECT_EQ(box->state, 4);
    }
}

}  // namespace
