// The item haul's display rules: the camera's eye, the clock's seconds, the combo burst's and
// label's scales and the winner rows' colour cycle.
// The clock runs from 60 to 0; the stack frames and the footsteps too.
#include <gtest/gtest.h>

#include <cmath>

#include "fragments/item_haul/item_haul.h"
#include "game_link.h"

namespace {

TEST(ItemHaulDisplay, TheCameraEyeRisesAboveAndBehindTheTarget) {
    gItemHaulCameraDistance[0] = 500;
    gItemHaulCameraElevation[0] = 0.6f;
    gItemHaulCameraTargetY[0] = 10;
    gItemHaulCameraTargetZ[0] = -50;
    const Vec3f eye = ItemHaul_CameraEye();
    EXPECT_EQ(eye.x, 0.0f);
    EXPECT_NEAR(eye.y, 10 + 400 + 500 * std::sin(0.6), 1e-3);
    EXPECT_NEAR(eye.z, -50 + 500 * std::cos(0.6), 1e-3);
}

TEST(ItemHaulDisplay, TheClockShowsWholeSecondsFromSixtyDownToZero) {
    const struct {
        int fps, frames, seconds;
    } cases[] = {{30, 1800, 60}, {30, 1799, 60}, {30, 1770, 59}, {30, 1, 1}, {30, 0, 0}, {30, -61, 0},
                 {25, 1500, 60}, {25, 26, 2},    {25, 25, 1},    {25, -1, 0}};
    for (const auto& c : cases) {
        gItemHaul.fps = c.fps;
        gHaulState.framesLeft = c.frames;
        EXPECT_EQ(ItemHaul_ClockSeconds(), c.seconds) << c.fps << " " << c.frames;
    }
}

TEST(ItemHaulDisplay, TheBurstAndLabelScalesFollowTheComboFrames) {
    for (int n = 0; n < 11; n++) {
        gItemHaulBurstScales[n] = float(n);
    }
    for (int n = 0; n < 7; n++) {
        gItemHaulLabelScales[n] = float(n);
    }
    const struct {
        int t;
        float burst, label;
    } cases[] = {{30, 9, 0}, {29, 10, 1}, {28, 0, 2}, {25, 3, 5}, {24, 4, 6}, {20, 8, 6}, {19, 0, 6}, {1, 0, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(ItemHaul_BurstScale(c.t), c.burst) << c.t;
        EXPECT_EQ(ItemHaul_LabelScale(c.t), c.label) << c.t;
    }
}

TEST(ItemHaulDisplay, WinnerRowsCycleThroughTheSixColours) {
    gHaulState.flashPhase = 0;
    EXPECT_EQ(ItemHaul_StepFlash(), 0xB43C3CFFu);
    for (int n = 1; n < 5; n++) {
        ItemHaul_StepFlash();
    }
    // Halfway from the first colour to the second.
    EXPECT_EQ(ItemHaul_StepFlash(), 0xB46432FFu);
    for (int n = 6; n < 50; n++) {
        ItemHaul_StepFlash();
    }
    EXPECT_EQ(ItemHaul_StepFlash(), 0x963C96FFu);  // the sixth, then back toward the first
    EXPECT_EQ(gHaulState.flashTo, 0xB43C3CFFu);
    for (int n = 51; n < 60; n++) {
        ItemHaul_StepFlash();
    }
    EXPECT_EQ(gHaulState.flashPhase, 0);
}

}  // namespace

namespace {

TEST(ItemHaulDisplay, TheStackHoldsTheFrameOfItsLoadAndRunsBackWhileThrowing) {
    const struct {
        int action, load, next, frame;
    } cases[] = {
        {0, 3, 34, -1}, {0, 3, 35, 33},  // standing with three items: frame 34 held
        {0, 0, 2, 0},   {0, 7, 2, 0},    // no load (or one out of range): frame 1
        {2, 5, 57, 55}, {8, 1, 13, 11},  {4, 2, 20, -1},
        {9, 2, 12, -1}, {9, 2, 11, 22},  // throwing: backwards, snapping to the remaining load
        {6, 3, 99, -1}, {10, 3, 99, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemHaul_StackFrameRule(c.action, c.load, c.next), c.frame) << c.action << " " << c.load << " " << c.next;
    }
}

TEST(ItemHaulDisplay, FootstepsSoundOnTheWalksFramesOnlyWithALightLoad) {
    const struct {
        int action, load, next;
        bool due;
    } cases[] = {{1, 0, 3, true},  {1, 0, 7, true},  {1, 0, 5, false}, {2, 3, 10, true}, {3, 1, 14, true},
                 {4, 0, 23, true}, {5, 2, 35, true}, {5, 4, 35, false}, {1, 5, 3, false}, {0, 0, 3, false},
                 {8, 0, 3, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ItemHaul_FootstepDue(c.action, c.load, c.next), c.due) << c.action << " " << c.load << " " << c.next;
    }
}

}  // namespace
