// The text balloons on the sprites of the synthetic image: opening widths, text fades, closing,
// refused operations, texts replaced while shown, and the mirrored slot's placement.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/balloons/balloons.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

alignas(64) uint16_t g_pixels[640 * 480];
GfxImage g_screen{0, 2, 640, 480, g_pixels, nullptr};
const uint8_t kEdge[3] = {10, 20, 30};
const uint8_t kFill[3] = {40, 50, 60};

// Sprite file 319: the edge (32 wide) and fill (16 wide) textures; 284: emblems 26 and 20 wide.
class BalloonTest : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"balloons"});
        LoadCart(cart);
    }
    SynthCart::Cart cart;
};

// On the game thread: the shared asset context the screens open, then the balloons' sprites.
int32_t Init() {
    Archive_OpenCommon(327);
    return Balloon_Init();
}

std::vector<int16_t> Widths(int32_t slot, int updates) {
    std::vector<int16_t> out;
    for (int i = 0; i < updates; i++) {
        Balloon_Update();
        out.push_back(int16_t(Balloon_GetWidth(slot)));
    }
    return out;
}

std::vector<int16_t> TextAlphas(int32_t slot, int updates) {
    std::vector<int16_t> out;
    for (int i = 0; i < updates; i++) {
        Balloon_Update();
        out.push_back(gBalloons.slots[slot].text_alpha);
    }
    return out;
}

TEST_F(BalloonTest, OpensInFiveStepsFadesItsTextInAndClosesInFive) {
    static std::vector<int16_t> widths, alphas, closing;
    static int16_t state_after;
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_NE(Init(), 0);
        // No font in these images: the empty text measures 0, so 0 + emblem 26 + 77 = 103.
        ASSERT_EQ(Balloon_Setup(0, 0, 48, 8, "", kEdge, kFill, 1), 1);
        ASSERT_EQ(gBalloons.slots[0].full_width, 103);
        ASSERT_EQ(Balloon_StartOpen(0), 1);
        widths = Widths(0, 5);
        alphas = TextAlphas(0, 11);
        ASSERT_EQ(Balloon_StartClose(0), 1);
        closing = TextAlphas(0, 5);
        state_after = gBalloons.slots[0].state;
    }));
    EXPECT_EQ(widths, (std::vector<int16_t>{20, 41, 61, 82, 103}));
    EXPECT_EQ(alphas, (std::vector<int16_t>{25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 255}));
    EXPECT_EQ(closing, (std::vector<int16_t>{204, 153, 102, 51, 0}));
    EXPECT_EQ(state_after, kBalloonIdle);
}

TEST_F(BalloonTest, RefusedOperationsChangeNothing) {
    static std::vector<int32_t> answers;
    static int16_t never_set_up_state, null_width;
    static size_t null_commands;
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_NE(Init(), 0);
        answers.clear();
        answers.push_back(Balloon_ShowNow(2));  // never set up
        never_set_up_state = gBalloons.slots[2].state;
        answers.push_back(Balloon_Setup(4, 0, 0, 8, "x", kEdge, kFill, 0));  // no such slot
        answers.push_back(Balloon_StartOpen(-1));
        Balloon_Setup(0, 0, 48, 8, "a", kEdge, kFill, 0);
        Balloon_StartOpen(0);
        answers.push_back(Balloon_Setup(0, 0, 48, 8, "b", kEdge, kFill, 0));  // opening
        Balloon_Update();
        answers.push_back(Balloon_Restart(0));  // not shown yet
        Widths(0, 5);
        answers.push_back(Balloon_Setup(0, 0, 48, 8, "b", kEdge, kFill, 0));  // shown
        Balloon_StartClose(0);
        answers.push_back(Balloon_Setup(0, 0, 48, 8, "b", kEdge, kFill, 0));  // closing
        // A null text: full width 0, never grows, never draws.
        Balloon_Setup(3, 100, 48, 8, nullptr, kEdge, kFill, 0);
        Balloon_StartOpen(3);
        Widths(3, 8);
        null_width = gBalloons.slots[3].width;
        Gfx_SetColorImage(&gGfxWritePos, &g_screen);
        TheFakes().ResetList();
        Balloon_DrawOne(&gBalloons.slots[3]);
        null_commands = TheFakes().ListCount();
    }));
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(never_set_up_state, kBalloonIdle);
    EXPECT_EQ(null_width, 0);
    EXPECT_EQ(null_commands, 0u);
}

TEST_F(BalloonTest, ANewTextRestartsFromTheCurrentWidth) {
    static const char* const kOld = "old";
    static int32_t same_pointer, new_text;
    static std::vector<int16_t> grow, shrink, alphas_while_growing;
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_NE(Init(), 0);
        // Slot 2 set up without a text is shown at width 0; a text gives it 0 + 75.
        Balloon_Setup(2, 0, 96, 8, nullptr, kEdge, kFill, 0);
        Balloon_ShowNow(2);
        new_text = Balloon_SetText(2, kOld);
        same_pointer = Balloon_SetText(2, kOld);
        Balloon_Restart(2);
        grow = Widths(2, 5);
        // With an emblem the set-up width was 103; a new text has no emblem allowance: 75.
        Balloon_Setup(0, 0, 48, 8, "", kEdge, kFill, 1);
        Balloon_ShowNow(0);
        Balloon_SetText(0, "new");
        Balloon_Restart(0);
        for (int i = 0; i < 5; i++) {
            Balloon_Update();
            shrink.push_back(int16_t(Balloon_GetWidth(0)));
            alphas_while_growing.push_back(gBalloons.slots[0].text_alpha);
        }
    }));
    EXPECT_EQ(new_text, 1);
    EXPECT_EQ(same_pointer, 0);
    EXPECT_EQ(grow, (std::vector<int16_t>{15, 30, 45, 60, 75}));
    EXPECT_EQ(shrink, (std::vector<int16_t>{98, 92, 87, 81, 75}));
    EXPECT_EQ(alphas_while_growing, (std::vector<int16_t>{0, 0, 0, 0, 0}));
}

TEST_F(BalloonTest, AMirroredSlotGrowsLeftFromItsAnchor) {
    static std::vector<KernelTesting::GfxCall> drawn;
    static BalloonPlacement place;
    static int32_t mirrored;
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_NE(Init(), 0);
        Balloon_Setup(1, 640, 48, 16, "", kEdge, kFill, 0);
        Balloon_ShowNow(1);
        mirrored = Balloon_IsMirrored(1);
        place = Balloon_Place(&gBalloons.slots[1]);
        Gfx_SetColorImage(&gGfxWritePos, &g_screen);
        TheFakes().ResetList();
        Balloon_DrawOne(&gBalloons.slots[1]);
        drawn = TheFakes().Drawn();
    }));
    EXPECT_EQ(mirrored, 1);
    EXPECT_EQ(place.left, 640 - 75);
    EXPECT_EQ(place.text_x, 640 - 56);
    EXPECT_EQ(place.alignment, 2);
    std::vector<std::vector<int64_t>> rects;
    for (const auto& c : drawn) {
        if (c.kind == "rect") {
            rects.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], int16_t(c.args[6])});
        }
    }
    // Edge bands at the top and bottom, then the fill: the textures read right to left.
    const int64_t edge_step = -((1024 * 32 + 37) / 75), fill_step = -((1024 * 16 + 37) / 75);
    EXPECT_EQ(rects, (std::vector<std::vector<int64_t>>{{565, 48, 75, 2, 31 * 32, edge_step},
                                                        {565, 64, 75, 2, 31 * 32, edge_step},
                                                        {565, 50, 75, 14, 15 * 32, fill_step}}));
}

}  // namespace
