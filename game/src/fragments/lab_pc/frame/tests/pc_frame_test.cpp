// The arrangement screens' frame on the lab harness: the opening and closing chain of its four
// widget records, its arrows, a notice with a full panel pool, and the marks' timing and fade at
// 60 and 50 Hz.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/effects/pc_marks.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "graphics/display_list.h"
#include "kernel/video.h"
#include "pc_dialog_test.h"

namespace {

using PcTesting::Creature;

PcFrameLayout Layout(int16_t firstArrow) {
    PcFrameLayout l{};
    l.mainPane = {44, 72, 230, 383};
    l.leftPane = {280, 72, 150, 383};
    l.rightPane = {440, 72, 150, 383};
    l.rows = {52, 80, 214, 30};
    l.arrows[0] = {firstArrow, 100};
    l.arrows[1] = {300, 100};
    l.arrows[2] = {420, 100};
    l.arrows[3] = {580, 100};
    return l;
}

int g_closings;
std::vector<uint32_t> g_statesAtClosing;

void Closing() {
    g_closings++;
    for (int32_t i = 0; i < 4; i++) {
        g_statesAtClosing.push_back(Pc_GetWidgetRecord(i) != nullptr ? Pc_GetWidgetRecord(i)->state : 99);
    }
}

class PcFrameTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        g_closings = 0;
        g_statesAtClosing.clear();
        gPcFrameSubState = 0;
    }
    void TearDown() override {
        Pc_FreeWidgetRecords();
        if (gPcFrame != nullptr) {
            Heap_FreeScratch(gPcFrame);
            gPcFrame = nullptr;
        }
        Video_SetFrameRateForTests(60);
        PcTesting::DialogTest::TearDown();
    }
    void ScreenFrame() override { Pc_StepFramePanels(); }
    uint32_t State(int32_t record) { return Pc_GetWidgetRecord(record)->state; }
    // Prim colours the frame's drawing wrote.
    std::vector<uint32_t> DrawnPrimColours() {
        std::vector<Gfx> commands(1 << 14);
        gGfxWritePos = commands.data();
        Pc_DrawTwoPaneFrame(false, 0, false, 0, nullptr, nullptr, nullptr);
        const Gfx* end = gGfxWritePos;
        gGfxWritePos = nullptr;
        std::vector<uint32_t> out;
        for (const Gfx* c = commands.data(); c < end; c++) {
            if (((c->w0 >> 24) & 0xFF) == 0xFA) {
                out.push_back(uint32_t(c->w1));
            }
        }
        return out;
    }
};

// The row column and the main pane open at once, the sub-panes only once the main pane is open;
// closing, the sub-panes go first and the caller's routine runs once all four are closed, with
// the frame freed.
TEST_F(PcFrameTest, SubPanesOpenAfterTheMainPaneAndTheClosingRoutineRunsLast) {
    ASSERT_TRUE(Pc_OpenTwoPaneFrame(Layout(-1), 6, 40, Closing));
    EXPECT_EQ(State(kPcFrameMain), uint32_t(kLabPanelOpening));
    EXPECT_EQ(State(kPcFrameRows), uint32_t(kLabPanelOpening));
    EXPECT_EQ(State(kPcFrameLeft), uint32_t(kLabPanelClosed));
    EXPECT_EQ(Pc_GetWidgetRecord(kPcFrameRows)->h, 30 + 40 * 5);
    int frames = 0;
    while (State(kPcFrameMain) != kLabPanelOpen && frames < 100) {
        EXPECT_EQ(State(kPcFrameLeft), uint32_t(kLabPanelClosed));
        EXPECT_EQ(State(kPcFrameRight), uint32_t(kLabPanelClosed));
        Frames(1);
        frames++;
    }
    ASSERT_EQ(State(kPcFrameMain), uint32_t(kLabPanelOpen));
    EXPECT_EQ(State(kPcFrameLeft), uint32_t(kLabPanelOpening));
    EXPECT_EQ(State(kPcFrameRight), uint32_t(kLabPanelOpening));
    Frames(60);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(State(i), uint32_t(kLabPanelOpen)) << i;
    }

    Pc_CloseFrameSubPanes();
    Frames(2);
    EXPECT_EQ(State(kPcFrameMain), uint32_t(kLabPanelOpen));
    for (int i = 0; i < 100 && g_closings == 0; i++) {
        Frames(1);
        if (g_closings == 0 && State(kPcFrameLeft) != kLabPanelClosed) {
            EXPECT_EQ(State(kPcFrameMain), uint32_t(kLabPanelOpen));
        }
    }
    ASSERT_EQ(g_closings, 1);
    EXPECT_EQ(g_statesAtClosing, (std::vector<uint32_t>(4, kLabPanelClosed)));
    EXPECT_EQ(gPcFrame, nullptr);
    Frames(5);
    EXPECT_EQ(g_closings, 1);
}

// The four arrows are drawn (lit on the focused side) unless the first arrow value is -1.
TEST_F(PcFrameTest, NoArrowsForMinusOne) {
    const uint32_t kLit = 0xFFFF00FF, kGrey = 0x64646464;
    for (int16_t first : {int16_t(-1), int16_t(260)}) {
        SCOPED_TRACE(first);
        ASSERT_TRUE(Pc_OpenTwoPaneFrame(Layout(first), 6, 40, nullptr));
        const std::vector<uint32_t> colours = DrawnPrimColours();
        int lit = 0, grey = 0;
        for (uint32_t c : colours) {
            lit += c == kLit ? 1 : 0;
            grey += c == kGrey ? 1 : 0;
        }
        EXPECT_EQ(lit, first == -1 ? 0 : 2);
        EXPECT_EQ(grey, first == -1 ? 0 : 2);
        Pc_FreeWidgetRecords();
        Heap_FreeScratch(gPcFrame);
        gPcFrame = nullptr;
    }
}

// A full panel pool shows no notice and leaves the state field alone, with one log line.
TEST_F(PcFrameTest, ANoticeWithAFullPanelPoolOpensNothing) {
    for (int i = 0; i < kLabPanelCount; i++) {
        ASSERT_LT(LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0),
                  kLabPanelCount);
    }
    uint32_t field = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Pc_ShowNotice("full", &field));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(field, 0u);
    EXPECT_NE(log.find("[lab] no free panel"), std::string::npos);
    LabUi_ResetPanels();
    EXPECT_TRUE(Pc_ShowNotice("room", &field));
    EXPECT_EQ(field, 2u);
}

// A mark lasts half the frame rate; the move-order mark exchanges the two slots' moves and PP on
// the frame where the counter is at half, the fade being 0 there and never beyond 255.
TEST_F(PcFrameTest, TheMoveOrderMarkChangesAtItsTurningPoint) {
    const struct {
        int32_t rate, frames, change;
    } cases[] = {{60, 30, 15}, {50, 25, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Video_SetFrameRateForTests(c.rate);
        CreatureRecord shown = Creature(25, 10);
        shown.moves[0] = 10;
        shown.moves[2] = 30;
        shown.pp[0] = 5;
        shown.pp[2] = 7;
        gPcInfoCreature = &shown;
        ASSERT_TRUE(Pc_StartMoveSwapMark(0, 2, 0));
        int frames = 0, changedAtCounter = -1;
        int16_t half = 0, fadeAtChange = 1;
        while (gLabSwapFx.framesLeft != 0 && frames < 100) {
            int16_t v = 0;
            const int16_t counter = gLabSwapFx.framesLeft;
            Pc_GetMarkFade(&half, &v);
            EXPECT_LE(std::abs(v), 255);
            LabUi_StepSwapFx();
            frames++;
            if (shown.moves[0] == 30 && changedAtCounter < 0) {
                changedAtCounter = counter;
                fadeAtChange = v;
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(half, c.change);
        EXPECT_EQ(changedAtCounter, c.change);
        EXPECT_EQ(fadeAtChange, 0);
        EXPECT_EQ(shown.moves[2], 10);
        EXPECT_EQ(shown.pp[0], 7);
        EXPECT_EQ(shown.pp[2], 5);
        gPcInfoCreature = nullptr;
    }
}

}  // namespace
