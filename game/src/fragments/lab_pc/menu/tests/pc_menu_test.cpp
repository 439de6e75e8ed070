// The PC's main menu as a state machine: its paths through the states, the speeds at 60 and 50 Hz,
// input read only while the help box is open, the mail entry skipped on a first-generation
// cartridge, the D-pad repeat a sub-screen starts with, and the PC's fades.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/entry/pc_entry.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "pc_dialog_test.h"
#include "pc_pad.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;

int g_opened = 0;
void CountOpen() {
    g_opened++;
}

// What a sub-screen's opener finds: the D-pad repeat's source, and the calls up to the first
// answer of a direction held into it.
const InputPad* g_open_source = nullptr;
int g_open_calls = 0;
void ProbeOpen() {
    g_opened++;
    g_open_source = Input_GetRepeatSource();
    PcTesting::SetPadButtons(0);
    Input_PlayerPad[0]->held = kDown;
    for (g_open_calls = 1; g_open_calls < 12 && Input_GetRepeatedDpad() == 0; g_open_calls++) {
    }
    PcTesting::SetPadButtons(0);
}

class PcMenuTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        g_opened = 0;
        for (int i = 0; i < kPcMenuEntries; i++) {
            saved_[i] = gPcMenuOpeners[i];
            gPcMenuOpeners[i] = CountOpen;
        }
        EnterRegion();
    }
    void TearDown() override {
        if (Pc_WidgetRecordCount() != 0) {
            Pc_LeaveMenuRegion();
        }
        for (int i = 0; i < kPcMenuEntries; i++) {
            gPcMenuOpeners[i] = saved_[i];
        }
        PcTesting::DialogTest::TearDown();
    }
    // What the PC's entry gives the menu each time: its region and its one widget record.
    void EnterRegion() {
        Heap_PushRegion(kPcMenuRegion);
        ASSERT_NE(Pc_AllocWidgetRecords(1), nullptr);
    }
    PcScreenOpener saved_[kPcMenuEntries];
    // One frame with the buttons pressed; the states seen, each once in a row.
    void Step(uint16_t buttons = 0) {
        PcTesting::SetPadButtons(buttons);
        Pc_MenuUpdate();
        PcTesting::SetPadButtons(0);
        if (states.empty() || states.back() != gPcMenu.state) {
            states.push_back(gPcMenu.state);
        }
    }
    // Frames until the menu reaches the state (at most n).
    void Until(uint32_t state, int n = 200, uint16_t buttons = 0) {
        for (int i = 0; i < n && gPcMenu.state != state; i++) {
            Step(buttons);
        }
        ASSERT_EQ(gPcMenu.state, state);
    }
    // Waits in state 3 until the help box is fully open.
    void UntilHelpOpen() {
        for (int i = 0; i < 40 && Pc_GetWidgetRecord(0)->state != kLabPanelOpen; i++) {
            Step();
        }
        ASSERT_EQ(Pc_GetWidgetRecord(0)->state, uint32_t(kLabPanelOpen));
    }
    std::vector<uint32_t> states;
};

// First entry 0-1-2-3; B during the slide-in is ignored; opening an entry 3-6-4-5 runs its opener
// once with the PC's screen set to it; the return 2-3; leaving 3-7-8-0 with the screen index 6.
TEST_F(PcMenuTest, TheStatePaths) {
    Pc_MenuInit();
    states = {gPcMenu.state};
    Until(2, 200, kB);
    Until(3, 200, kB);
    EXPECT_EQ(states, (std::vector<uint32_t>{0, 1, 2, 3}));
    UntilHelpOpen();
    Step(kDown);
    Step(kDown);
    EXPECT_EQ(gPcMenu.cursor, 2);
    states.clear();
    Step(kA);
    Until(5);
    EXPECT_EQ(states, (std::vector<uint32_t>{3, 6, 4, 5}));
    EXPECT_EQ(gPcScreen, 2);
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(gPcMenu.side_offset, kPcSideBarHalf);
    EXPECT_EQ(Pc_WidgetRecordCount(), 0) << "the menu's record is freed when a sub-screen opens";

    EnterRegion();
    Pc_MenuResume();
    states = {gPcMenu.state};
    Until(3);
    EXPECT_EQ(states, (std::vector<uint32_t>{2, 3}));
    UntilHelpOpen();
    states.clear();
    Step(kB);
    Until(0);
    EXPECT_EQ(states, (std::vector<uint32_t>{3, 7, 8, 0}));
    EXPECT_EQ(gPcScreen, kPcScreenLeave);
    EXPECT_EQ(gPcMenu.top_offset, kPcTopBarHidden);
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(Pc_WidgetRecordCount(), 0);
}

// A sub-screen starts as a screen does: with controller 1 the D-pad repeat's source and its count
// restarted, whatever source and count the menu left.
TEST_F(PcMenuTest, ASubScreenStartsWithController1sDpadRepeatRestarted) {
    for (PcScreenOpener& opener : gPcMenuOpeners) {
        opener = ProbeOpen;
    }
    Pc_MenuInit();
    Until(3);
    UntilHelpOpen();
    Input_SetRepeatSource(1);
    for (int i = 0; i < 12; i++) {
        Input_GetRepeatedDpad();
    }
    Step(kA);
    Until(5);
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(g_open_source, &Input_ReadPad(0));
    EXPECT_EQ(g_open_calls, 10);
}

// The bars' speeds and the fades by frame rate: 10 and 50 (48 out after B) at 60 Hz, 12, 60 and
// 58 at 50 Hz; fades of 9 and 7 frames.
TEST_F(PcMenuTest, SpeedsAndFadesFollowTheFrameRate) {
    const struct {
        int rate;
        int16_t top, side, side_out;
        int fade;
    } cases[] = {{60, 10, 50, 48, 9}, {50, 12, 60, 58, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Video_SetFrameRateForTests(c.rate);
        Pc_MenuInit();
        EXPECT_EQ(gPcMenu.top_speed, c.top);
        EXPECT_EQ(gPcMenu.side_speed, c.side);
        EXPECT_EQ(Pc_FadeFrames(), c.fade);
        Until(3);
        UntilHelpOpen();
        Step(kB);
        EXPECT_EQ(gPcMenu.side_speed, c.side_out);
        Until(0);
        LabUi_ResetPanels();
        EnterRegion();
    }
}

// On a first-generation cartridge the cursor goes from entry 3 to 0 going down and from 0 to 3
// going up: the mail entry is skipped.
TEST_F(PcMenuTest, TheMailEntryIsSkippedOnFirstGenerationCartridges) {
    gLabShared.cartKind = 2;
    Pc_MenuInit();
    Until(3);
    UntilHelpOpen();
    Step(kUp);
    EXPECT_EQ(gPcMenu.cursor, 3);
    Step(kDown);
    EXPECT_EQ(gPcMenu.cursor, 0);
    gLabShared.cartKind = 5;
    Pc_MenuInit();
    Until(3);
    UntilHelpOpen();
    Step(kUp);
    EXPECT_EQ(gPcMenu.cursor, 4);
}

}  // namespace
