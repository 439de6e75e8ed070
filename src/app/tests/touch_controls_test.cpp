// The touch-controls overlay: the hit test, fingers on the stick and the buttons, taps, and the
// switch, with synthetic fingers on a 1000 x 500 display.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/TouchControls.h"
#include "host/runtime/rt_env.h"
#include "testing/HeadlessGui.h"
#include "testing/StubWindow.h"
#include "vev/window/gui/GuiWindow.h"

namespace {

// Feeds the overlay a hand-made finger list in place of real touches and reads the result off an
// OSContPad. Tests fill g_fingers through at(), run touch_controls_update() and compare buttons
// and stick; short taps go in through touch_controls_on_event() instead. The fixture's Use() sets
// the switch, resets the overlay and installs fingers() with this display size. It also empties
// the list, so fingers go in after it. The last two tests add a headless GUI and count vertices to
// see whether anything is drawn.
constexpr float kW = 1000.0f;
constexpr float kH = 500.0f;
// The stick: centre (200, 380), radius 65.
constexpr float kStickX = 200.0f;
constexpr float kStickY = 380.0f;
constexpr float kStick = 65.0f;

std::vector<TouchFinger> g_fingers;

std::vector<TouchFinger> fingers() {
    return g_fingers;
}

// Fingers carry positions as fractions of the display, so (915, 400) becomes (0.915, 0.8).
TouchFinger at(uint64_t id, float x, float y) {
    return {id, x / kW, y / kH};
}

class TouchControls : public ::testing::Test {
  protected:
    void SetUp() override { Use("1"); }
    void TearDown() override {
        unsetenv("PORT_TOUCH_CONTROLS");
        rt_env_reset_for_tests();
        touch_controls_reset_for_tests();
        touch_controls_set_sources_for_tests(nullptr, 0.0f, 0.0f);
    }
    static void Use(const char* value) {
        if (value != nullptr) {
            setenv("PORT_TOUCH_CONTROLS", value, 1);
        } else {
            unsetenv("PORT_TOUCH_CONTROLS");
        }
        // The resets come after the variable has changed, and the sources go in after the reset,
        // so the overlay starts from the new value with these fingers.
        rt_env_reset_for_tests();
        touch_controls_reset_for_tests();
        touch_controls_set_sources_for_tests(fingers, kW, kH);
        g_fingers.clear();
    }
    // The pad goes in by value and comes back changed: passing a filled one shows what the overlay
    // leaves of the live input.
    static OSContPad Update(OSContPad pad = {}) {
        touch_controls_update(&pad, nullptr);
        return pad;
    }
};

TEST_F(TouchControls, HitTest) {
    // Some points sit just inside or outside a control's reach. For A, 1.24 x 37.5 = 46.5 pixels
    // hits and 47.25 misses. START is a box: the corner point 42.5 across and 29 down still hits,
    // while 43 across or 29.5 down alone misses.
    const struct {
        float x, y;
        uint16_t bits;
    } cases[] = {
        {915, 400, A_BUTTON},
        {915 + 1.24f * 37.5f, 400, A_BUTTON},
        {915 + 1.26f * 37.5f, 400, 0},
        {840, 360, B_BUTTON},
        {900, 250, 0},  // the C pad's centre
        {900, 250 - 40, U_CBUTTONS},
        {900, 250 + 40, D_CBUTTONS},
        {900 - 40, 250, L_CBUTTONS},
        {900 + 40, 250, R_CBUTTONS},
        {85, 210 - 10, 0},  // within 0.25 R of the direction pad's centre
        {85 + 21.2f, 210 + 21.2f, D_JPAD | R_JPAD},
        {85 - 21.2f, 210 - 21.2f, U_JPAD | L_JPAD},
        {85 - 30, 210 + 5, L_JPAD},
        {60, 40, L_TRIG},
        {150, 40, Z_TRIG},
        {940, 40, R_TRIG},
        {500 + 1.89f * 22.5f, 465 + 1.29f * 22.5f, START_BUTTON},
        {500 + 1.91f * 22.5f, 465, 0},
        {500, 465 + 1.31f * 22.5f, 0},
        {500, 250, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(touch_controls_hit(c.x, c.y, kW, kH), c.bits) << c.x << ", " << c.y;
    }
}

TEST_F(TouchControls, StickEdgesGiveEighty) {
    // Screen y grows downwards but stick_y upwards, so a finger above the centre gives +80. Half a
    // radius right and down gives 0.5 x 80 = 40 and -40.
    const struct {
        float x, y;
        int stickX, stickY;
    } cases[] = {
        {kStickX + kStick, kStickY, 80, 0},
        {kStickX, kStickY - kStick, 0, 80},
        {kStickX - kStick, kStickY, -80, 0},
        {kStickX + kStick / 2, kStickY + kStick / 2, 40, -40},
        {kStickX + 1.3f * kStick, kStickY, 80, 0},  // taken within 1.4 S, its vector at length 1
    };
    for (const auto& c : cases) {
        // Finger 7 would otherwise still own the stick from the case before, and the last case
        // would not show that 84.5 pixels is near enough to take it.
        Use("1");
        g_fingers = {at(7, c.x, c.y)};
        const OSContPad pad = Update();
        EXPECT_EQ(pad.stick_x, c.stickX) << c.x << ", " << c.y;
        EXPECT_EQ(pad.stick_y, c.stickY) << c.x << ", " << c.y;
        EXPECT_EQ(pad.button, 0);
    }
    g_fingers = {at(7, kStickX + 1.5f * kStick, kStickY)};
    Use("1");
    // Use() has emptied the list, so the finger is placed again; 97.5 pixels is beyond 1.4 x 65 =
    // 91.
    g_fingers = {at(7, kStickX + 1.5f * kStick, kStickY)};
    OSContPad live{};
    live.stick_x = 12;
    EXPECT_EQ(Update(live).stick_x, 12) << "too far to take the stick: live input stays";
}

TEST_F(TouchControls, TheStickFingerKeepsItAndOtherFingersPress) {
    g_fingers = {at(1, kStickX + 10, kStickY)};
    Update();
    // It slides onto A: it still steers, at length 1, and presses nothing.
    g_fingers = {at(1, 915, 400)};
    OSContPad pad = Update();
    EXPECT_EQ(pad.button, 0);
    // The vector (715, 20) scaled to length 80 is about (79.97, -2.24); the tolerance leaves room
    // for whole-number stick values.
    EXPECT_NEAR(std::hypot(pad.stick_x, pad.stick_y), 80.0, 1.0);
    EXPECT_GT(pad.stick_x, 70);
    // A second finger near the stick does not take it; one on B presses B.
    g_fingers = {at(2, kStickX - 20, kStickY), at(1, 915, 400), at(3, 840, 360)};
    pad = Update();
    EXPECT_GT(pad.stick_x, 70) << "still the first finger's vector";
    EXPECT_EQ(pad.button, B_BUTTON);
    // The first finger lifts: the second one near the stick takes it at the next update.
    g_fingers = {at(2, kStickX - kStick, kStickY)};
    pad = Update();
    EXPECT_EQ(pad.stick_x, -80);
    // The deck's own presses stay.
    OSContPad live{};
    live.button = Z_TRIG;
    g_fingers = {at(4, 915, 400)};
    EXPECT_EQ(Update(live).button, Z_TRIG | A_BUTTON);
}

TEST_F(TouchControls, ATapShorterThanOneFramePressesInTheNextUpdate) {
    Update();
    SDL_Event down{};
    down.type = SDL_EVENT_FINGER_DOWN;
    down.tfinger.x = 915 / kW;
    down.tfinger.y = 400 / kH;
    EXPECT_TRUE(touch_controls_on_event(nullptr, &down));
    EXPECT_EQ(Update().button, A_BUTTON) << "no finger is down any more";
    EXPECT_EQ(Update().button, A_BUTTON) << "a tap lasts 70 ms";
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(Update().button, 0);
    SDL_Event up{};
    up.tfinger = down.tfinger;
    up.type = SDL_EVENT_FINGER_UP;
    EXPECT_TRUE(touch_controls_on_event(nullptr, &up));
    EXPECT_EQ(Update().button, 0) << "only a finger-down taps";
}

// The foreground vertices of one GUI frame.
int foreground_vertices(Testing::HeadlessGui& gui) {
    gui.BeginGuiFrame();
    gui.Draw();
    const int drawn = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
    gui.FinishGuiFrame();
    return drawn;
}

TEST_F(TouchControls, DisabledLeavesThePadAloneButTheWindowExists) {
    for (const char* value : {static_cast<const char*>(nullptr), "0", "-3", "x"}) {
        Use(value);
        Testing::GuiContext env;
        auto gui = std::make_shared<Testing::HeadlessGui>();
        auto window = std::make_shared<Testing::StubWindow>(gui, env.config);
        env.context->GetChildren().Add(window);
        window->Init();
        gui->Init();
        // Counted before the overlay has been given this GUI, as the baseline for the frame drawn
        // later.
        const int before = foreground_vertices(*gui);
        // With the switch on these would give A and stick_x 80, so an untouched pad proves they
        // were ignored.
        g_fingers = {at(1, 915, 400), at(2, kStickX + kStick, kStickY)};
        OSContPad pad{};
        pad.button = B_BUTTON;
        pad.stick_y = -5;
        touch_controls_update(&pad, gui.get());
        SDL_Event down{};
        down.type = SDL_EVENT_FINGER_DOWN;
        down.tfinger.x = 915 / kW;
        down.tfinger.y = 400 / kH;
        touch_controls_on_event(nullptr, &down);
        // A second update, since a tap taken from the event above would press here.
        touch_controls_update(&pad, gui.get());
        EXPECT_EQ(pad.button, B_BUTTON) << (value ? value : "unset");
        EXPECT_EQ(pad.stick_x, 0);
        EXPECT_EQ(pad.stick_y, -5);
        auto overlay = gui->GetGuiWindow("Touch controls");
        ASSERT_TRUE(overlay) << (value ? value : "unset");
        EXPECT_TRUE(overlay->IsVisible());
        EXPECT_EQ(foreground_vertices(*gui), before) << "nothing drawn";
        gui->ShutdownImGui();
    }
}

TEST_F(TouchControls, EnabledDrawsOverThePicture) {
    Testing::GuiContext env;
    auto gui = std::make_shared<Testing::HeadlessGui>();
    auto window = std::make_shared<Testing::StubWindow>(gui, env.config);
    env.context->GetChildren().Add(window);
    window->Init();
    gui->Init();
    const int before = foreground_vertices(*gui);
    OSContPad pad{};
    g_fingers = {at(1, 915, 400)};
    touch_controls_update(&pad, gui.get());
    EXPECT_EQ(pad.button, A_BUTTON);
    EXPECT_GT(foreground_vertices(*gui), before + 100) << "the pad's shapes";
    gui->ShutdownImGui();
}

}  // namespace
