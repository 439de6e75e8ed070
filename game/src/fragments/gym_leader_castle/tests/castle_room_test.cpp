// The castle's entry and room loop with fakes of the rest of the fragment: the result words by
// room input, the rule viewer between two room screens, the cursor stored per view, the entry
// pause, the confirmation path and the marks' three blink modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/gym_leader_castle/castle.h"
#include "kernel/video.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

// Builds the cartridge but does not load it: the tests that run the whole loop call LoadCart
// themselves.
class CastleTest : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"rule-screens", "graphics-tables"});
    }
    SynthCart::Cart cart;
};

// The castle receives its argument as an address in a 64-bit word and writes the view and cursors
// back through it, so the record must live until the run returns.
uint32_t RunCastle(CastleArgument* argument) {
    return Castle_Run(0, uint64_t(reinterpret_cast<uintptr_t>(argument)));
}

TEST_F(CastleTest, TheRoomInputDecidesTheResult) {
    LoadCart(cart);
    // The lambda given to RunOnGame captures nothing, so what it hands back has to be static.
    static uint32_t results[3];
    ASSERT_TRUE(RunOnGame([] {
        CastleArgument a{};
        a.view = 1;
        a.last_room = -1;
        TheFakes().Script("Castle_HandleHallInput", {-1});  // back: result -1
        results[0] = RunCastle(&a);
        TheFakes().Script("Castle_HandleHallInput", {-4});  // a move; the overlay's special exit: -2
        TheFakes().Script("Castle_GetCeremonyEvent", {513});
        results[1] = RunCastle(&a);
        // The input answers with the row plus 1, so 1 means row 0. The fake Castle_RowValue then
        // falls back to row + 1 = 1, and that value is the result.
        TheFakes().Script("Castle_HandleHallInput", {1, -1});  // row 0 of value 1: result 0
        results[2] = RunCastle(&a);
    }));
    EXPECT_EQ(results[0], 0u);
    EXPECT_EQ(results[1], 100u);
    EXPECT_EQ(results[2], 1u);
    EXPECT_EQ(Castle_GetResult(-3), 0u);
}

TEST_F(CastleTest, AfterTheRuleViewerTheLoopReturnsToItsViewWithoutBalloonZero) {
    LoadCart(cart);
    static CastleArgument a;
    ASSERT_TRUE(RunOnGame([] {
        a = CastleArgument{};
        a.view = 2;
        a.last_room = -1;
        TheFakes().Script("Castle_HandleHallInput", {-2, -1});
        RunCastle(&a);
    }));
    // The second argument is 0 on a fresh entry and 1 when the loop comes back from the rule
    // viewer, which the scripted -2 opened.
    EXPECT_EQ(Testing::Recorded("Castle_SetupHall"),
              (std::vector<std::string>{"Castle_SetupHall 2 0", "Castle_SetupHall 2 1"}));
    // The fake hall writes this note before it resets the slot, so each line tells what the hall
    // before it did: nothing yet for the first, an opened balloon for the second.
    EXPECT_EQ(Testing::Recorded("balloon 0"),
              (std::vector<std::string>{"balloon 0 opened before: 0", "balloon 0 opened before: 1"}));
    // The second hall set the slot up afresh, and idle at the end shows that the loop did not open
    // the balloon on the way back.
    EXPECT_EQ(gBalloons.slots[0].state, kBalloonIdle);
    EXPECT_EQ(a.view, 2);
}

TEST_F(CastleTest, AConfirmedRowAsksFirst) {
    LoadCart(cart);
    static uint32_t result;
    ASSERT_TRUE(RunOnGame([] {
        CastleArgument a{};
        a.view = 3;
        // An answer of 3 is row 2, which is the cursor stored for view 3 and the entry whose cards
        // are added. The team view then stays for one input of 0 and is accepted by the 1, and
        // only then does the row's value 7 become the result.
        TheFakes().Script("Castle_HandleHallInput", {3});
        TheFakes().Script("Castle_RowPartyCount", {2});
        TheFakes().Script("Castle_RowValue", {7});
        TheFakes().Script("Castle_HandleTeamInput", {0, 1});
        result = RunCastle(&a);
        EXPECT_EQ(a.cursor_view3, 2);
    }));
    EXPECT_EQ(result, 7u);
    EXPECT_EQ(Testing::Recorded("CastlePanel_ShowTeam"), (std::vector<std::string>{"CastlePanel_ShowTeam 41 0"}));
    EXPECT_EQ(Testing::Recorded("Castle_AddTrainerCards"), (std::vector<std::string>{"Castle_AddTrainerCards 2"}));
}

TEST(CastleChoice, ViewOneStoresTheRowBeforeARowThatOpensAView) {
    // The cursors start at -9, so that value marks a field that must stay untouched. In view 1 a
    // row that opens another view stores the row before it, 4 giving 3, but never less than 0;
    // with next at -1 the row itself is stored. Views 2 and 3 store the row even when next names a
    // view.
    struct Case {
        int16_t view, row, next, v1, v2, v3;
    } cases[] = {{1, 1, 2, 0, -9, -9}, {1, 0, 3, 0, -9, -9}, {1, 4, 2, 3, -9, -9},
                 {1, 4, -1, 4, -9, -9}, {2, 5, -1, -9, 5, -9}, {3, 6, 1, -9, -9, 6}};
    for (const Case& c : cases) {
        CastleArgument a{};
        a.cursor_view1 = a.cursor_view2 = a.cursor_view3 = -9;
        Castle_SaveCursor(&a, c.view, c.row, c.next);
        EXPECT_EQ(a.view, c.view);
        EXPECT_EQ(a.cursor_view1, c.v1) << c.view << " " << c.row;
        EXPECT_EQ(a.cursor_view2, c.v2);
        EXPECT_EQ(a.cursor_view3, c.v3);
    }
}

TEST(CastleStates, TheEntryPauseLastsFortyFramesAtSixtyHertz) {
    Video_SetFrameRateForTests(60);
    CastleScreenState s{};
    s.view = 2;
    int frames = 0;
    int32_t state = 1;
    // State 1 is the entry pause and 2 waits for input. The bound of 200 keeps a pause that never
    // ends from hanging the test.
    while (state == 1 && frames < 200) {
        state = Castle_Step(&s, state, true);
        frames++;
    }
    EXPECT_EQ(state, 2);
    EXPECT_EQ(frames, 40);
    // View 1 on a row of slot 14: no panel.
    KernelTesting::Recorder::Get().Clear();
    s = CastleScreenState{};
    s.view = 1;
    TheFakes().Script("Castle_RowSlot", {14});
    // Starting at 39 makes the next step the fortieth frame, so a single call ends the pause.
    s.frame_counter = 39;
    EXPECT_EQ(Castle_Step(&s, 1, false), 2);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count("CastlePanel_Open"), 0);
}

TEST(CastleStates, ThePanelAndOverlayAreAwaited) {
    CastleScreenState s{};
    // Each wait is scripted as busy once and then idle, so the state must hold for one step before
    // it moves on: 4 ends the room, 6 goes back to the input when the event is 0, and 5 returns
    // there when the team view is declined.
    TheFakes().Script("CastlePanel_IsIdle", {0, 1});
    EXPECT_EQ(Castle_Step(&s, 4, false), 4);
    EXPECT_EQ(Castle_Step(&s, 4, false), kCastleDone);
    TheFakes().Script("Castle_IsCeremonyIdle", {0, 1});
    TheFakes().Script("Castle_GetCeremonyEvent", {0});
    EXPECT_EQ(Castle_Step(&s, 6, false), 6);
    EXPECT_EQ(Castle_Step(&s, 6, false), 2);  // a move between rows: back to the input
    TheFakes().Script("Castle_HandleTeamInput", {-1});
    EXPECT_EQ(Castle_Step(&s, 5, false), 2);
    EXPECT_TRUE(s.rules_hint);
}

TEST(CastleMarks, BlinkLevelsAndTheThreeModes) {
    // The four numbers are fade-in, hold, fade-out and off, a cycle of 30 frames. Frame 20 is 5 of
    // 10 into the fade-out, 27 is in the off part, and 35 is frame 5 of the next cycle. The flag
    // is set on the first hold frame only.
    const int32_t timing[4] = {10, 5, 10, 5};
    bool first = false;
    EXPECT_FLOAT_EQ(Castle_BlinkLevel(5, timing, &first), 0.5f);
    EXPECT_FLOAT_EQ(Castle_BlinkLevel(10, timing, &first), 1.0f);
    EXPECT_TRUE(first);
    EXPECT_FLOAT_EQ(Castle_BlinkLevel(20, timing, &first), 0.5f);
    EXPECT_FALSE(first);
    EXPECT_FLOAT_EQ(Castle_BlinkLevel(27, timing, &first), 0.0f);
    EXPECT_FLOAT_EQ(Castle_BlinkLevel(35, timing, &first), 0.5f);  // the next cycle
    // A cycle of length 0 cannot be used as a divisor, so it has to be handled before the clock is
    // reduced to a place in the cycle.
    const int32_t none[4] = {0, 0, 0, 0};
    EXPECT_FLOAT_EQ(Castle_BlinkLevel(123, none, &first), 1.0f);  // no cycle: full level

    CastleMarkInput in{};
    in.timing_a[0] = 10, in.timing_a[1] = 10, in.timing_a[2] = 10, in.timing_a[3] = 10;
    in.timing_b[0] = 4, in.timing_b[1] = 4, in.timing_b[2] = 4, in.timing_b[3] = 4;
    in.row = 3;
    in.cursor = 0;
    // A level of -1 means no mark at all. In modes 0 and 1 the focused mark follows timing B, 2 of
    // 4 frames giving 0.5, but mode 0 wants it cleared as well. Mode 2 also needs it cleared and
    // follows timing A by row: row 3 at clock 38 is at frame 8 of 10, level 0.8.
    struct Case {
        int32_t mode;
        bool cleared, focused;
        int32_t clock;
        float level;
    } cases[] = {
        {1, true, false, 2, 1.0f},  {1, false, false, 2, -1.0f}, {1, false, true, 2, 0.5f},  // the cursor blinks B
        {2, false, true, 38, -1.0f}, {2, true, false, 38, 0.8f},  // A at clock - 10 r
        {2, true, false, 8, 1.0f},   // row 3 at clock 8: 18 frames into the cycle of 40, held
        {0, false, true, 2, -1.0f}, {0, true, false, 2, 1.0f},   {0, true, true, 2, 0.5f},
    };
    for (const Case& c : cases) {
        in.mode = c.mode;
        in.cleared = c.cleared;
        in.same_cup = c.focused;
        in.clock = c.clock;
        EXPECT_FLOAT_EQ(Castle_MarkLevel(in, &first), c.level) << c.mode << c.cleared << c.focused << " " << c.clock;
    }
}

}  // namespace
