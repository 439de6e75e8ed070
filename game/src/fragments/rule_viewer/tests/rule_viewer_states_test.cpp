// The rule viewer's states: the line cursor, the detail box, the species grid's input and the
// animations, with frame counts from the image that may be 0.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fragments/rule_viewer/rule_viewer.h"
#include "fragments/rules_common/rules_common.h"
#include "libultra/os_cont.h"

namespace {

class RuleViewerStates : public ::testing::Test {
  protected:
    void SetUp() override {
        viewer = std::make_unique<RuleViewer>();
        rules = {};
        RuleEditor_SetDefaults(&rules);
        RulesBits_Toggle(rules.species_set, 25);  // 250 species: the first line opens the grid
        data.rects[0] = {0, 0, 640, 480};
        data.rects[1] = {40, 40, 560, 360};
        data.rects[2] = {30, 30, 580, 400};
        // The two counts differ, so the check for 4 frames can tell the opening count from the
        // slide count.
        data.open_frames = 4;
        data.slide_frames = 3;
    }
    // Kept apart from SetUp so that a test can change data first, as the zero-count test does.
    void Start() { RuleViewer_Setup(viewer.get(), 0, &rules, &data); }
    // Runs frames with nothing pressed until the state leaves `state` (at most 100 frames).
    int RunWhile(uint8_t state) {
        int frames = 0;
        // The cap turns an animation that never ends into a failed check instead of a hang.
        while (viewer->state == state && frames < 100) {
            Frame(0, 0);
            frames++;
        }
        return frames;
    }
    // Animate follows Input in the same frame, so a press that starts an animation also gets its
    // first step. repeat copies pressed, so a button that is only held reaches the viewer through
    // held alone.
    void Frame(uint16_t pressed, uint16_t held) {
        viewer->pressed = pressed;
        viewer->repeat = pressed;
        viewer->held = held;
        RuleViewer_Input(viewer.get());
        RuleViewer_Animate(viewer.get());
    }
    std::unique_ptr<RuleViewer> viewer;
    RulesRecord rules;
    RuleViewerData data;
};

TEST_F(RuleViewerStates, OpensThenMovesTheCursorWithWrap) {
    Start();
    EXPECT_EQ(viewer->state, kRuleViewerOpening);
    EXPECT_EQ(RunWhile(kRuleViewerOpening), 4);
    EXPECT_EQ(viewer->window.h, 360);
    EXPECT_EQ(viewer->window.y, 40);
    const int n = viewer->lines.count;
    ASSERT_GT(n, 2);
    Frame(U_JPAD, 0);
    EXPECT_EQ(viewer->cursor, n - 1);
    Frame(D_JPAD, 0);
    EXPECT_EQ(viewer->cursor, 0);
    // A single line keeps the cursor on it.
    viewer->lines.count = 1;
    Frame(U_JPAD, 0);
    EXPECT_EQ(viewer->cursor, 0);
    Frame(D_JPAD, 0);
    EXPECT_EQ(viewer->cursor, 0);
    Frame(B_BUTTON, 0);
    EXPECT_EQ(viewer->state, kRuleViewerFinished);
}

TEST_F(RuleViewerStates, BClosesTheDetailBoxAndADoesNot) {
    Start();
    RunWhile(kRuleViewerOpening);
    Frame(D_JPAD, 0);  // line 1 has a detail box
    ASSERT_EQ(viewer->lines.lines[1].kind, kRuleLineDetail);
    Frame(A_BUTTON, 0);
    EXPECT_EQ(viewer->state, kRuleViewerBoxOpening);
    RunWhile(kRuleViewerBoxOpening);
    ASSERT_EQ(viewer->state, kRuleViewerBoxShown);
    EXPECT_EQ(viewer->lines.lines[1].current.h, viewer->lines.lines[1].box.h);
    // B closes the box only when A is not pressed with it: A alone, both together and no button
    // must each leave it shown.
    for (uint16_t keep : {uint16_t(A_BUTTON), uint16_t(A_BUTTON | B_BUTTON), uint16_t(0)}) {
        Frame(keep, 0);
        EXPECT_EQ(viewer->state, kRuleViewerBoxShown) << keep;
    }
    Frame(B_BUTTON, 0);
    EXPECT_EQ(viewer->state, kRuleViewerBoxClosing);
    RunWhile(kRuleViewerBoxClosing);
    EXPECT_EQ(viewer->state, kRuleViewerChoosing);
    EXPECT_LT(viewer->lines.lines[1].current.h, viewer->lines.lines[1].box.h);
}

TEST_F(RuleViewerStates, GridOrdersCycleToTheTopAndTheTargetStaysInRange) {
    Start();
    RunWhile(kRuleViewerOpening);
    ASSERT_EQ(viewer->lines.lines[0].kind, kRuleLineSpeciesGrid);
    Frame(A_BUTTON, 0);
    EXPECT_EQ(viewer->state, kRuleViewerToGrid);
    EXPECT_EQ(viewer->grid.order_mode, kGridOrderFirst);
    RunWhile(kRuleViewerToGrid);
    ASSERT_EQ(viewer->state, kRuleViewerGrid);

    // Up at the top does not move; held down runs to the bottom and no further.
    Frame(U_JPAD, U_JPAD);
    EXPECT_EQ(viewer->grid.target, 0);
    // The button counts as pressed and held in this frame, yet the target moves 61 once, not
    // twice.
    Frame(D_JPAD, D_JPAD);
    EXPECT_EQ(viewer->grid.target, 61);
    for (int i = 0; i < 400; i++) {
        Frame(0, D_JPAD);
        // Checked on every frame, so an overshoot that is pulled back later still fails.
        ASSERT_LE(viewer->grid.target, kRuleViewerGridBottom);
    }
    EXPECT_EQ(viewer->grid.target, kRuleViewerGridBottom);
    EXPECT_EQ(viewer->grid.eased, kRuleViewerGridBottom);

    for (uint8_t next : {kGridOrderSecond, kGridOrderById, kGridOrderFirst}) {
        Frame(R_CBUTTONS, 0);
        EXPECT_EQ(viewer->grid.order_mode, next);
        EXPECT_EQ(viewer->grid.target, 0);
        EXPECT_EQ(viewer->grid.eased, 0);
        EXPECT_EQ(viewer->grid.first_row, 0);
        EXPECT_EQ(viewer->state, kRuleViewerGrid);
        // Held down before the next order change, so its zero checks follow scrolling input and
        // not an untouched view.
        for (int i = 0; i < 10; i++) {
            Frame(0, D_JPAD);
        }
    }
    Frame(B_BUTTON, 0);
    EXPECT_EQ(viewer->state, kRuleViewerFromGrid);
    RunWhile(kRuleViewerFromGrid);
    EXPECT_EQ(viewer->state, kRuleViewerChoosing);
}

TEST_F(RuleViewerStates, ZeroFrameCountsStillEndEveryAnimation) {
    data.open_frames = 0;
    data.slide_frames = 0;
    Start();
    // A count of 0 acts as a single frame: the state must still end, with the window at its full
    // height.
    EXPECT_EQ(RunWhile(kRuleViewerOpening), 1);
    EXPECT_EQ(viewer->window.h, 360);
    Frame(A_BUTTON, 0);
    EXPECT_EQ(RunWhile(kRuleViewerToGrid), 0);  // the press frame was its only one
    EXPECT_EQ(viewer->state, kRuleViewerGrid);
    Frame(B_BUTTON, 0);
    EXPECT_EQ(viewer->state, kRuleViewerChoosing);
    Frame(D_JPAD, 0);
    Frame(A_BUTTON, 0);
    // The box also opens fully within the press frame, so its opening state is never seen from
    // here.
    EXPECT_EQ(viewer->state, kRuleViewerBoxShown);
    Frame(B_BUTTON, 0);
    EXPECT_EQ(viewer->state, kRuleViewerChoosing);
}

}  // namespace
