// The after-battle show's HP drain and result badges on a board set by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "match_step_testing.h"

using MatchTesting::Mark;
using MatchTesting::SoundsSince;

namespace {

// Turns the board's first two elements into the status panels of the two sides, already in state
// 2, so that the step functions can be called without running the panels' entrance first.
class MatchDrain : public MatchTesting::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        side1 = &board->elements[0];
        side2 = &board->elements[1];
        side1->kind = side2->kind = kBoardStatusPanel;
        side1->instance = 0;
        side2->instance = 1;
        side1->state = side2->state = 2;
    }
    // Sets member i up before its drain: the shown HP equals the start HP, and a drain word of -1
    // means not started. The count only grows, so members can be added in any order.
    void Member(BoardElement* panel, int i, uint16_t start, uint16_t end) {
        PanelData& d = panel->panel;
        d.member_count = int16_t(i + 1 > d.member_count ? i + 1 : d.member_count);
        d.drain[i] = -1;
        d.start_hp[i] = d.shown_hp[i] = start;
        d.end_hp[i] = end;
    }

    BoardElement* side1 = nullptr;
    BoardElement* side2 = nullptr;
};

TEST_F(MatchDrain, MembersDrainInBattleOrderThenTheRestTogether) {
    // The first value gives a reveal every 2 frames, the second a drain of 4 frames. 60 to 0 loses
    // 15 a frame (45, 30, 15, 0), while 100 to 50 loses 12.5 and shows 88 first.
    const int32_t times[3] = {2, 4, 1};
    std::memcpy(gMatchDrainTimes, times, sizeof times);
    side2->panel.first_slot = 6;
    Member(side1, 0, 100, 50);
    Member(side1, 1, 80, 80);
    Member(side2, 0, 60, 0);
    // Slot 6 is member 0 of side 2, whose panel starts at slot 6. With an order_count of 2, slots
    // 6 and 0 get a turn of their own and the other ten start together.
    const int16_t order[12] = {6, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11};
    std::memcpy(board->portrait_order, order, sizeof order);
    board->order_count = 2;
    board->step = 7;

    size_t mark = Mark();
    MatchScreen_StepHpDrain(board);
    EXPECT_EQ(side2->panel.shown_hp[0], 60);
    MatchScreen_StepHpDrain(board);  // frame 2: the first in battle order
    EXPECT_EQ(side2->panel.shown_hp[0], 45);
    EXPECT_EQ(side1->panel.shown_hp[0], 100);
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventHpDrain});
    MatchScreen_StepHpDrain(board);
    MatchScreen_StepHpDrain(board);  // frame 4: the second
    EXPECT_EQ(side1->panel.shown_hp[0], 88);
    EXPECT_EQ(side1->panel.drain_counter[1], 0);
    MatchScreen_StepHpDrain(board);
    EXPECT_EQ(side2->panel.shown_hp[0], 0);
    EXPECT_EQ(side2->panel.fainted[0], 1);
    MatchScreen_StepHpDrain(board);  // frame 6: everyone else
    EXPECT_EQ(board->reveal_count, 12);
    EXPECT_EQ(side1->panel.drain_counter[1], 1);
    mark = Mark();
    int n = 0;
    // The limit of 50 ends the loop if the step does not advance; the check for step 8 then fails
    // instead of the test hanging.
    while (board->step == 7 && n < 50) {
        MatchScreen_StepHpDrain(board);
        n++;
    }
    EXPECT_EQ(board->step, 8);
    EXPECT_EQ(side1->panel.shown_hp[0], 50);
    EXPECT_EQ(side1->panel.drain[0], 0);
    EXPECT_EQ(context.band_enabled, 1);
}

TEST_F(MatchDrain, AnIntervalOfZeroRevealsEveryoneAtOnceAndADrawGoesToTheTieBanner) {
    const int32_t times[3] = {0, 0, 0};
    std::memcpy(gMatchDrainTimes, times, sizeof times);
    Member(side1, 0, 30, 10);
    side2->panel.first_slot = 6;
    Member(side2, 0, 40, 0);
    for (int i = 0; i < 12; i++) {
        board->portrait_order[i] = int16_t(i);
    }
    // Slot 6 lies beyond the two ordered entries, so its faint after a single call shows that the
    // rest are revealed in that call too.
    board->order_count = 2;
    record.battle_result = 2;
    board->step = 7;
    MatchScreen_StepHpDrain(board);
    EXPECT_EQ(side1->panel.shown_hp[0], 10);
    EXPECT_EQ(side2->panel.fainted[0], 1);
    EXPECT_EQ(board->step, 10);
}

// Frames of step 8 until it ends, A pressed from frame `press_at` (never when 0).
int RunBadges(MatchBoard* board, InputPad* pad, int press_at) {
    board->step = 8;
    int n = 0;
    while (board->step == 8 && n < 300) {
        n++;
        // From press_at on, A counts as pressed in each frame, so a wait that begins later still
        // sees it.
        pad->pressed = press_at != 0 && n >= press_at ? 0x8000 : 0;
        MatchScreen_StepResultBadges(board);
    }
    return n;
}

TEST_F(MatchDrain, TheBadgesRunTheirPhasesAndWaitForAOnlyWithFlagBitFive) {
    const size_t mark = Mark();
    EXPECT_EQ(RunBadges(board, &pad, 0), 1 + 10 + 20 + 10 + 1 + 10 + 15 + 9);  // the count starts on the last frame
    EXPECT_EQ(SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventBadge, kSoundEventBadge, kSoundEventDepart}));
    EXPECT_EQ(board->step, 19);  // no trainer table, no menu
    EXPECT_EQ(context.result, 99u);
    EXPECT_EQ(side1->state, 4);
    EXPECT_EQ(side2->state, 4);

    // The first run leaves both panels in state 4 with their badge phases played, so they are
    // reset to run again.
    std::memset(&side1->panel, 0, sizeof side1->panel);
    std::memset(&side2->panel, 0, sizeof side2->panel);
    side1->state = side2->state = 2;
    board->frame = 0;
    board->flags = kBoardOn | kBoardWaitForA;
    // The first five terms of the sum above, 42 frames, are over long before frame 100. A ends the
    // wait there and the last three phases follow: 100 + 34 = 134.
    EXPECT_EQ(RunBadges(board, &pad, 100), 100 + 10 + 15 + 9);
}

TEST_F(MatchDrain, TheSparklesOfAFlawlessWinComeBeforeTheBadges) {
    board->flags = kBoardOn | kBoardFlawless;
    side1->panel.flawless_mark = 1;
    board->step = 8;
    const size_t mark = Mark();
    MatchScreen_StepResultBadges(board);
    MatchScreen_StepResultBadges(board);
    EXPECT_EQ(side1->panel.burst_state, 1);
    EXPECT_EQ(side1->panel.badge_state, 0);
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventStarBurst});
    // Nothing here steps the elements, so the burst cannot finish by itself; its end state, 3, is
    // set by hand to let the badges begin.
    side1->panel.burst_state = 3;
    MatchScreen_StepResultBadges(board);
    EXPECT_EQ(side1->panel.badge_state, 1);
}

}  // namespace
