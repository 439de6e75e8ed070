// Whole shows of the step machine, frame by frame through MatchScreen_UpdateMenus, with the
// elements' own motions on a board set by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "match_step_testing.h"

namespace {

// Plays whole shows on a hand-made board and compares the order of the steps and the state left
// behind. SetUp prepares an after-battle board with two status panels; the before-battle test
// clears it and lays out its own. Each test starts the board, then Steps drives
// MatchScreen_UpdateMenus until the board reports done. The result word starts at 99 in the base
// fixture, so finding 99 at the end means no step changed it.
class MatchShow : public MatchTesting::BoardTest {
protected:
    void SetUp() override {
        // A full turn is 4096 entries, and the extra 1024 are a quarter turn, so a cosine can be
        // read 1024 entries ahead of a sine. Entry 1024, for example, is sin(90 degrees) = 1.
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = std::sin(float(i) * 6.2831853f / 4096.0f);
        }
        gMatchMoveFrames = 4;
        gMatchLeaveFrames = 4;
        const int32_t drain[3] = {2, 4, 1};
        const int32_t tie[3] = {3, 4, 3};
        std::memcpy(gMatchDrainTimes, drain, sizeof drain);
        std::memcpy(gMatchTieTimes, tie, sizeof tie);
        KernelTesting::SetEnv("PORT_ASPECT", "4:3");
        // Clears the board and sets its context and flags, so everything written to the board must
        // come after it.
        BoardTest::SetUp();
        board->mode = 1;
        for (int16_t side = 0; side < 2; side++) {
            BoardElement& e = board->elements[side];
            e.kind = kBoardStatusPanel;
            e.instance = side;
            e.width = 600;
            e.height = 196;
            e.home_x = 20;
            e.home_y = int16_t(40 + 200 * side);
            e.panel.first_slot = int16_t(6 * side);
            e.panel.member_count = 1;
            e.panel.drain[0] = -1;
            // Shown HP starts at 50 and has to fall to 20, which gives the drain step 30 points to
            // take off.
            e.panel.start_hp[0] = e.panel.shown_hp[0] = 50;
            e.panel.end_hp[0] = 20;
        }
        for (int i = 0; i < 12; i++) {
            board->portrait_order[i] = int16_t(i);
        }
    }

    // The steps the show passes through, in order, until it is done.
    std::vector<int> Steps() {
        std::vector<int> steps;
        // The cap makes a stuck show fail the comparison instead of hanging: stuck in step 7, the
        // list would end 7, 7 and lack the closing 0.
        for (int frame = 0; frame < 2000 && MatchScreen_BoardDone() == 0; frame++) {
            if (steps.empty() || steps.back() != board->step) {
                steps.push_back(board->step);
            }
            MatchScreen_UpdateMenus();
        }
        // The loop stops as soon as the board is done, before step 0 is noted, so the last step is
        // added here.
        steps.push_back(board->step);
        return steps;
    }

};

TEST_F(MatchShow, ADrawRunsTheDrainAndTheTieBannerAndNeverTheBadges) {
    record.battle_result = 2;
    ASSERT_EQ(MatchScreen_StartBoard(), 1);
    // Step 10, the tie banner, stands where a win has step 8, the badges.
    EXPECT_EQ(Steps(), (std::vector<int>{1, 7, 10, 19, 0}));
    EXPECT_EQ(board->elements[0].panel.badge_state, 0);
    EXPECT_EQ(board->elements[0].panel.shown_hp[0], 20);
    EXPECT_EQ(context.result, 99u);
}

TEST_F(MatchShow, AWinRunsTheBadgesAndEndsWithoutChangingTheResultWord) {
    record.battle_result = 0;
    ASSERT_EQ(MatchScreen_StartBoard(), 1);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 7, 8, 19, 0}));
    EXPECT_EQ(board->elements[1].panel.badge_state, 7);
    EXPECT_EQ(context.result, 99u);
}

TEST_F(MatchShow, TheBeforeShowClearsTheRowsShowsTheMessageAndTheBanner) {
    // Also wipes the status panels from SetUp, so the context and the on flag have to be set again
    // before the board can start.
    std::memset(board, 0, sizeof(MatchBoard));
    board->context = &context;
    board->flags = kBoardOn;
    board->mode = 0;
    board->opponent_rows = 2;
    const int16_t kinds[7] = {kBoardOpponentRow, kBoardOpponentRow, kBoardModeTitle, kBoardRoundTitle,
                              kBoardMessageBox, kBoardPartyPanel, kBoardPartyPanel};
    const int16_t instances[7] = {0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 7; i++) {
        BoardElement& e = board->elements[i];
        e.kind = kinds[i];
        e.instance = instances[i];
        e.width = 600;
        e.height = 96;
        e.home_x = 20;
        e.home_y = int16_t(40 + 100 * i);
    }
    // An entry of -1 means the row has no current opponent and leaves when the rows clear; the
    // other row stays to be centred.
    board->elements[0].row.current_entry = -1;
    board->elements[1].row.current_entry = 0;
    board->elements[4].width = 300;
    for (int i = 5; i < 7; i++) {  // the party panels' covers lift once they are shown
        board->elements[i].panel.portrait_count = 1;
        board->elements[i].panel.cover[0] = 255;
    }
    gMatchRowClearDelay = 2;
    gMatchMessageFrames = 6;
    const int32_t banner[4] = {1, 2, 2, 2};
    std::memcpy(gMatchBannerTimes, banner, sizeof banner);
    // The pad stays released for the whole show, so the banner ends by this longest hold and not
    // by A.
    gMatchBannerLongestHold = 2;
    ASSERT_EQ(MatchScreen_StartBoard(), 1);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 2, 3, 4, 5, 19, 0}));
    EXPECT_EQ(context.result, 99u);
}

}  // namespace
