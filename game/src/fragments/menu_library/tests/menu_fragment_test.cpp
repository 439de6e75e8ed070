// The menu library loaded from its cartridge range on the screen harness: its data rows lifted
// from the synthetic image's fragment11 window, the curve pointers resolved to the host curves at
// the addresses of the tests' map, and one pointer without host code taken as linear. A library
// loads without an entry routine and without a line about it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "synth_cart/Areas.h"
#include "testing/ScreenHarness.h"

namespace {

class MenuFragment : public Testing::ScreenTest {};

TEST_F(MenuFragment, LoadsItsTablesAndResolvesTheCurvePointers) {
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    static bool loaded;
    static uint8_t fill[3], side[3], fallback[3];
    static uint32_t ease_x, cell_word;
    static float eased[5];
    static std::string log, load_log;
    ASSERT_TRUE(RunOnGame([] {
        ::testing::internal::CaptureStderr();
        loaded = Testing::LoadFragment(kLinkRange_fragment11);
        load_log = ::testing::internal::GetCapturedStderr();
        std::memcpy(fill, gMenuWindowFill, 3);
        std::memcpy(side, MenuLib_GetSideColor(2), 3);
        std::memcpy(fallback, MenuLib_GetSideColor(9), 3);
        ease_x = gMenuEaseX;
        cell_word = MenuLib_GetCellWord(0, 0x0001, 5);
        eased[0] = MenuLib_EaseCurve(0.5f);  // square
        eased[1] = Menu_EaseA(0.5f);      // sine
        eased[2] = Menu_EaseB(0.5f);      // one minus cosine
        eased[3] = MenuLib_Ease4(0.5f);    // cube
        gMenuEaseCurves[1] = 0x81600404;     // no host code there
        ::testing::internal::CaptureStderr();
        eased[4] = MenuLib_Ease1(0.3f);
        MenuLib_Ease1(0.6f);
        log = ::testing::internal::GetCapturedStderr();
    }));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(load_log.find("[fragment]"), std::string::npos) << load_log;  // a library: no entry expected
    EXPECT_EQ(fill[0], 40);
    EXPECT_EQ(fill[2], 120);
    EXPECT_EQ(side[0], 202);
    EXPECT_EQ(fallback[0], 90);
    EXPECT_EQ(ease_x, 0x81600200u);
    EXPECT_EQ(cell_word, 0x103u);
    EXPECT_FLOAT_EQ(eased[0], 0.25f);
    EXPECT_NEAR(eased[1], 0.70710677f, 1e-6f);
    EXPECT_NEAR(eased[2], 0.29289323f, 1e-6f);
    EXPECT_FLOAT_EQ(eased[3], 0.125f);
    EXPECT_FLOAT_EQ(eased[4], 0.3f);
    EXPECT_EQ(log, "[menu] no easing routine at 0x81600404\n");
}

}  // namespace
