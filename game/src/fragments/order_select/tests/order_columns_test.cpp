// The order columns' falling balls and the help bar's scroll, stepped with the menu library's
// frame time pinned.
#include <gtest/gtest.h>

#include <string>

#include "fragments/menu_library/menu_library.h"
#include "fragments/order_select/order_select.h"
#include "kernel_testing.h"

namespace {

// The pinned frame time and the recorder are shared between tests, so each test starts with an
// empty recorder and hands the clock back at its end.
class OrderColumns : public ::testing::Test {
  protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        MenuLib_PinTime60(true, 1.0f / 6.0f);  // one sub-step a frame
    }
    void TearDown() override {
        MenuLib_PinTime60(false, 0.0f);
    }
    static int32_t Count(const std::string& entry) {
        return KernelTesting::Recorder::Get().Count(entry);
    }
};

// A lane is free when its label is -1, so this counts the lanes that hold a ball, falling or at
// rest.
int32_t Balls(const BallStack& s) {
    int32_t n = 0;
    for (const BallLane& lane : s.lanes) {
        n += lane.label != -1 ? 1 : 0;
    }
    return n;
}

TEST_F(OrderColumns, TheFirstBallDropsFromItsHeightAndBouncesOffTheFloor) {
    BallStack s;
    BallStack_Init(&s, 22.0f);
    BallStack_AddBall(&s, 2, 4);
    const BallLane& lane = s.lanes[0];
    EXPECT_FLOAT_EQ(BallStack_Height(lane, s.ring), 22.0f + 203.0f);
    EXPECT_EQ(lane.label, 2);
    bool bounced = false;
    for (int frame = 0; frame < 2000 && !bounced; frame++) {
        const float before = lane.velocity;
        BallStack_Step(&s);
        if (lane.velocity > 0.0f) {
            bounced = true;
            // A ball arriving at -1 leaves at 0.42 - 0.029 = 0.391 and records an impact of 100.
            EXPECT_FLOAT_EQ(lane.velocity, -before * 0.42f - 0.029f);
            EXPECT_FLOAT_EQ(s.impact, -before * 100.0f);
            EXPECT_GE(BallStack_Height(lane, s.ring), 22.0f);
        }
    }
    EXPECT_TRUE(bounced);
    // Later balls drop 23 above the highest ball (and never below floor + 203).
    for (float& p : s.lanes[0].positions) {
        // Every entry of the ring is set, so the lane's height is 300 whichever entry s.ring
        // points at; the next ball then starts at 300 + 23 = 323, above the minimum of 225.
        p = 300.0f;
    }
    BallStack_AddBall(&s, 1, 0);
    EXPECT_FLOAT_EQ(BallStack_Height(s.lanes[1], s.ring), 323.0f);
}

TEST_F(OrderColumns, BallsStackOnTheBallBelowThem) {
    BallStack s;
    BallStack_Init(&s, 22.0f);
    BallStack_AddBall(&s, 0, 0);
    BallStack_AddBall(&s, 0, 1);
    for (int frame = 0; frame < 5000; frame++) {
        BallStack_Step(&s);
    }
    int32_t order[6];
    // The sorted indices run from the lowest ball up, so order[0] is the one on the floor at 22
    // and order[1] rests one ball height above it, near 44.
    ASSERT_EQ(BallStack_SortLanes(&s, order), 2);
    const float low = BallStack_Height(s.lanes[order[0]], s.ring);
    const float high = BallStack_Height(s.lanes[order[1]], s.ring);
    EXPECT_NEAR(low, 22.0f, 1.0f);
    EXPECT_NEAR(high - low, 22.0f, 1.0f);
}

TEST_F(OrderColumns, SixLanesTakeSixBallsAndASeventhIsDropped) {
    BallStack s;
    BallStack_Init(&s, 22.0f);
    for (int ball = 0; ball < 7; ball++) {
        BallStack_AddBall(&s, ball, ball);
    }
    EXPECT_EQ(Balls(s), 6);
    for (const BallLane& lane : s.lanes) {
        EXPECT_NE(lane.label, 6);
    }
}

TEST_F(OrderColumns, AResetSoundsOnlyWithBallsAndTheBallsShrinkOutOver400SubSteps) {
    OrderColumn column;
    OrderColumn_Init(&column, 1);
    OrderPlayer player{};
    player.toChoose = 3;
    OrderColumn_AddPlayer(&column, &player);
    EXPECT_EQ(column.total, 3);
    player.order[0] = 2;
    // No ball has dropped yet, so this reset clears the picks in silence. The count is cumulative:
    // 1 after the second reset means the first added nothing.
    OrderColumn_Reset(&column);
    EXPECT_EQ(Count("Sound_PlayIndexedEffect 1 0 1"), 0);
    EXPECT_EQ(player.order[0], -1) << "the side's picks are cleared";
    OrderColumn_DropBall(&column, 1, 0);
    OrderColumn_DropBall(&column, 1, 1);
    OrderColumn_Reset(&column);
    EXPECT_EQ(Count("Sound_PlayIndexedEffect 1 0 1"), 1);
    EXPECT_EQ(Balls(column.stack), 0);
    int32_t out = 0;
    for (const OutgoingBall& b : column.stack.outgoing) {
        if (b.label == 1) {
            out++;
            EXPECT_FLOAT_EQ(b.timer, 400.0f);
        }
    }
    EXPECT_EQ(out, 2);
    // After 396 of the 400 sub-steps the balls are still there with 4 to go; the next frame's 6
    // run past the end, and the timer must stop at 0, not -2.
    MenuLib_PinTime60(true, 66.0f);  // 396 sub-steps
    BallStack_Step(&column.stack);
    EXPECT_EQ(column.stack.outgoing[0].label, 1);
    MenuLib_PinTime60(true, 1.0f);
    BallStack_Step(&column.stack);
    EXPECT_EQ(column.stack.outgoing[0].label, -1);
    EXPECT_FLOAT_EQ(column.stack.outgoing[0].timer, 0.0f);
}

TEST_F(OrderColumns, AFrameRunsSixSubStepsPerSixtiethOfASecond) {
    struct Case {
        float time60;
        int32_t steps;
    } cases[] = {{2.0f, 12}, {1.0f, 6}, {0.5f, 3}, {0.0f, 0}, {-3.0f, 0}};
    for (const Case& c : cases) {
        BallStack s;
        BallStack_Init(&s, 22.0f);
        BallStack_AddBall(&s, 0, 0);
        MenuLib_PinTime60(true, c.time60);
        BallStack_Step(&s);
        // The ring index moves on by one each sub-step from 0, so it serves as the step count; a
        // zero or negative frame time must not move it.
        EXPECT_EQ(s.ring, c.steps) << c.time60;
    }
}

TEST_F(OrderColumns, ImpactsPlayTheirSoundsByStrengthAndTheColumnSlides) {
    OrderColumn column;
    OrderColumn_Init(&column, 0);
    MenuLib_PinTime60(true, 1.0f);
    OrderColumn_Open(&column);
    // Sixteen frames at 1.0 cover the whole slide, so the column reaches state 2 when opened and
    // is back at 0 when closed.
    for (int frame = 0; frame < 16; frame++) {
        OrderColumn_Update(&column, nullptr);
    }
    EXPECT_EQ(column.state, 2);
    int32_t rect[4];
    OrderColumn_GetRect(&column, rect);
    EXPECT_EQ(rect[3], 220);
    OrderColumn_DropBall(&column, 0, 0);
    for (int frame = 0; frame < 120; frame++) {
        OrderColumn_Update(&column, nullptr);
    }
    EXPECT_EQ(Count("Sound_PlayIndexedEffect 0 1 0") + Count("Sound_PlayIndexedEffect 0 0 0"), 1)
        << "the first fall lands hard once";
    EXPECT_GE(Count("Sound_PlayIndexedEffect 0 2 0"), 1) << "the smaller bounces after it";
    OrderColumn_Close(&column);
    for (int frame = 0; frame < 16; frame++) {
        OrderColumn_Update(&column, nullptr);
    }
    EXPECT_EQ(column.state, 0);
}

TEST(OrderColumnIcons, TheParticipantsLabelsChooseTheOwnerIcon) {
    // The ten masks with one or two bits of four each have an icon of their own, 1 to 10; no bits
    // or three bits give 11.
    const std::pair<uint32_t, int32_t> cases[] = {{0x1, 4}, {0x2, 7}, {0x3, 1}, {0x4, 9}, {0x5, 2}, {0x6, 5},
                                                  {0x8, 10}, {0x9, 3}, {0xA, 6}, {0xC, 8}, {0x7, 11}, {0, 11}};
    for (const auto& [mask, icon] : cases) {
        EXPECT_EQ(OrderColumn_OwnerIcon(mask), icon) << mask;
    }
}

TEST(OrderHelpBar, TheHintScrollsTwoPixelsAFrameAndRestartsAfterItsWidth) {
    // 98 + 2 = 100 is kept because the offset may equal the width; 99 + 2 = 101 is past it and
    // comes back as 1.
    const std::array<int32_t, 3> cases[] = {{0, 100, 2}, {98, 100, 100}, {99, 100, 1}, {385, 386, 1}};
    for (const auto& [offset, width, next] : cases) {
        EXPECT_EQ(OrderSelect_ScrollHelp(offset, width), next) << offset << " " << width;
    }
}

}  // namespace
