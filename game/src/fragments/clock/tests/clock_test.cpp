// The clock on the booted kernel: its page over host-built widgets (the overlay's widget list in
// its data row), START refused while the page moves and taken once it is settled, the fade to the
// loop's end, and the hands' angles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fragments/clock/clock.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr float kTurn = 6.2831853f;

WidgetStyle Style(const WidgetRect& r, WidgetDrawFn draw) {
    WidgetStyle s{};
    s.bounds = Widget_LerpBounds;
    s.draw = draw;
    s.rect = r;
    s.blend_id = -1;
    return s;
}

// The face slides in from the right and fades in: the page moves for 56 sixtieths.
Widget g_background{nullptr, Style({0, 0, 640, 480}, Clock_DrawBackground), nullptr};
WidgetStyle g_face_in = Style({200, 150, 240, 180}, Clock_DrawFace);
const WidgetStyleEntry g_face_table[] = {{1, {}, &g_face_in}, {-1, {}, nullptr}};
Widget g_face{nullptr, Style({700, 150, 240, 180}, Clock_DrawFace), g_face_table};

class ClockTest : public Testing::ScreenTest {};

TEST_F(ClockTest, StartWhileThePageMovesDoesNothing) {
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    struct Step {
        int32_t state;
        bool start;
        bool settled;
    };
    static std::vector<Step> steps;
    steps.clear();
    ASSERT_TRUE(RunOnGame([] {
        gClockWidgets[0].widget = &g_background;
        gClockWidgets[1].widget = &g_face;
        gClockWidgets[2].widget = nullptr;
        Testing::PlayPadScript(Testing::Presses({{20, 0x1000}, {150, 0x1000}}, 20));
        Heap_PushRegion(HeapTag("WDPR"));
        Clock_Init();
        for (int32_t state = 0, n = 0; state != 4 && n < 400; n++) {
            state = Clock_Step(state);
            steps.push_back({state, (Input_Pressed(0) & 0x1000) != 0, Widget_IsSettled(&Clock_Screen()->page)});
            Clock_DrawFrame();
        }
        Clock_Shutdown();
    }));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().state, 4);
    std::vector<size_t> presses;
    for (size_t i = 0; i < steps.size(); i++) {
        if (steps[i].start && (i == 0 || !steps[i - 1].start)) {
            presses.push_back(i);
        }
    }
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_FALSE(steps[presses[0]].settled);
    EXPECT_EQ(steps[presses[0]].state, 2);
    EXPECT_EQ(steps[presses[0] + 1].state, 2);
    EXPECT_EQ(steps[presses[1]].state, 3);
    for (size_t i = presses[1]; i + 1 < steps.size(); i++) {
        EXPECT_EQ(steps[i].state, 3) << i;  // until the screen is black
    }
}

TEST(Clock, TheHandsAtHalfPastThree) {
    for (float& f : gClockHandFactors) {
        f = kTurn;
    }
    ClockScreen c{};
    c.hour = 3;
    c.minute = 30;
    c.second = 0;
    float angles[3];
    Clock_HandAngles(&c, angles);
    EXPECT_NEAR(angles[0], 3.5f / 12.0f * kTurn, 1e-5f);
    EXPECT_NEAR(angles[1], 0.5f * kTurn, 1e-5f);
    EXPECT_NEAR(angles[2], 0.0f, 1e-6f);
    c.second = 15;
    Clock_HandAngles(&c, angles);
    EXPECT_NEAR(angles[2], 0.25f * kTurn, 1e-5f);
    EXPECT_NEAR(angles[1], 30.25f / 60.0f * kTurn, 1e-5f);
}

}  // namespace
