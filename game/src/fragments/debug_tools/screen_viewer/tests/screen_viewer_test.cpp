// The screen viewer on the booted kernel: the scroll's clamps and cancelling pairs, the state
// machine's buttons, a load that skips an unchanged number, an archive without scripts, and a run
// that changes the resolution and leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/debug_tools/screen_viewer/screen_viewer.h"
#include "game_link.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "libultra/os_cont.h"
#include "testing/ScreenHarness.h"

namespace {

TEST(ScreenViewerScroll, StaysWithinItsRangesAndPairsCancel) {
    struct Case {
        int16_t x, y;
        uint16_t buttons;
        int16_t after_x, after_y;
    };
    const Case cases[] = {
        {0, -955, U_CBUTTONS, 0, -960},      // C-up past the bottom of the range stops at -960
        {0, -960, U_JPAD, 0, -960},
        {0, -5, D_CBUTTONS, 0, 0},
        {0, -5, U_JPAD | D_JPAD, 0, -5},     // both cancel
        {0, -20, U_CBUTTONS | D_CBUTTONS, 0, -20},
        {635, 0, R_CBUTTONS, 640, 0},
        {-635, 0, L_CBUTTONS, -640, 0},
        {100, 0, L_CBUTTONS | R_CBUTTONS, 100, 0},
        {0, -100, D_JPAD | L_CBUTTONS, -10, -99},
    };
    for (const Case& c : cases) {
        int16_t x = c.x, y = c.y;
        ScreenViewer_ScrollBy(c.buttons, &x, &y);
        EXPECT_EQ(x, c.after_x) << c.x << "," << c.y << " buttons " << c.buttons;
        EXPECT_EQ(y, c.after_y) << c.x << "," << c.y << " buttons " << c.buttons;
    }
}

class ScreenViewer : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"debug-tools", "cup-select"});
    }
    SynthCart::Cart cart;
};

TEST_F(ScreenViewer, ButtonsWrapTheNumberAndAskForTheirStates) {
    LoadCart(cart);
    struct Case {
        int16_t number;
        uint16_t repeated, pressed;
        int32_t state;
        int16_t after;
        bool reload, info;
    };
    static const Case cases[] = {
        {0, L_JPAD, 0, 1, 9, false, true},  // before 0 comes count - 1
        {9, R_JPAD, 0, 1, 0, false, true},
        {4, R_JPAD, 0, 1, 5, false, true},  // a new number shows only after A
        {4, 0, A_BUTTON, 1, 4, true, true},
        {4, 0, L_TRIG, 1, 4, false, false},
        {4, 0, B_BUTTON, 2, 4, false, true},
        {4, R_TRIG, 0, 3, 4, false, true},
    };
    static std::vector<std::string> faults;
    faults.clear();
    ASSERT_TRUE(RunOnGame([] {
        for (const Case& c : cases) {
            gScreenViewer = {};
            gScreenViewer.count = 10;
            gScreenViewer.info = true;
            gScreenViewer.number = c.number;
            const int32_t state = ScreenViewer_Step(1, c.repeated, c.pressed);
            const ScreenViewerState& s = gScreenViewer;
            if (state != c.state || s.number != c.after || s.reload != c.reload || s.info != c.info) {
                faults.push_back("number " + std::to_string(c.number) + " buttons " +
                                 std::to_string(c.repeated | c.pressed) + ": state " + std::to_string(state));
            }
        }
    }));
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A on the loaded number builds nothing again; with no scripts in the archive nothing loads.
TEST_F(ScreenViewer, AnUnchangedNumberOrAnEmptyArchiveLoadsNothing) {
    LoadCart(cart);
    static UiNode* first = nullptr;
    static UiNode* again = nullptr;
    static int32_t free_before = 0, free_after = 0;
    static UiNode* empty = nullptr;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("test"));
        Archive_OpenCommon(275);
        Heap_PushRegion(HeapTag("scld"));
        gScreenViewer = {};
        gScreenViewer.count = 1;
        gScreenViewer.loaded = -1;
        ScreenViewer_Load();
        first = gScreenViewer.root;
        free_before = Heap_GetFreeSize();
        ScreenViewer_Load();
        again = gScreenViewer.root;
        free_after = Heap_GetFreeSize();
        gScreenViewer = {};
        gScreenViewer.loaded = -1;
        gScreenViewer.count = 0;
        ScreenViewer_Load();
        empty = gScreenViewer.root;
        Archive_ForgetCommon();
        Heap_PopRegion(HeapTag("test"));
    }));
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(free_after, free_before);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(gScreenViewer.loaded, -1);
}

// A run: A loads script 0, R rebuilds it at 320x240, B leaves; the hi-res flag flipped twice.
TEST_F(ScreenViewer, AResolutionChangeRebuildsAndTheRunEnds) {
    LoadCart(cart);
    static uint32_t answer = 1;
    ASSERT_TRUE(RunOnGame([] {
        Testing::PlayPadScript(Testing::Presses({{60, A_BUTTON}, {120, R_TRIG}, {300, B_BUTTON}}, 8));
        answer = Frag_RunImage(kLinkRange_fragment70, 0, 0);
    }, std::chrono::seconds(60)));
    EXPECT_EQ(answer, 0u);
    EXPECT_TRUE(gScreenViewer.hi_res);
    EXPECT_EQ(gScreenViewer.loaded, 0);
}

}  // namespace
