/*
 * Drives the wheel handler, the mouse mappings, the input-blocking rules and the mouse state
 * managers with stub windows and GUIs instead of real devices. A test writes a wheel step, cursor
 * position or menu flag into a stub, calls the matching update, then reads what the mappings or
 * window report. Wheel input passes through two stages: the handler takes the window's movement on
 * Update, and mappings then read the handler. The order of set, update and check therefore matters
 * throughout.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "fast/Fast3dWindow.h"
#include "vev/controller/MouseStateManager.h"
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"

namespace {

using namespace Vev;
using ControllerTest::DeckTest;

TEST_F(DeckTest, WheelBufferKeepsAStepForAFewFrames) {
    auto wheel = deck->GetWheelHandler();
    // One frame of input and what is expected after it: the raw movement, the signed buffer value
    // and the vertical direction. A sequence is a run of frames that share one buffer, so the
    // order of its rows counts.
    struct Step {
        float movement;
        float buffered;
        WheelDirection vertical;
    };
    // A movement of 5 is cut to 3 and then falls by one per still frame: 3, 2, 1, 0. In the last
    // row -2 plus 1 gives -1, whereas decaying first would have given -1 plus 1, which is 0. The
    // direction follows the new movement, so it reads Up while the buffer is still negative.
    const std::vector<std::vector<Step>> sequences = {
        {{1, 1, WheelDirection::Up}, {0, 0, WheelDirection::None}},
        {{5, 3, WheelDirection::Up}, {0, 2, WheelDirection::None}, {0, 1, WheelDirection::None}, {0, 0, WheelDirection::None}},
        // The new movement is added to the buffer, not the decay.
        {{-2, -2, WheelDirection::Down}, {1, -1, WheelDirection::Up}},
    };
    for (const auto& sequence : sequences) {
        for (const auto& step : sequence) {
            window->wheel = {0.0f, step.movement};
            wheel->Update();
            EXPECT_EQ(wheel->GetDirections().y, step.vertical);
            // The buffered value (signed) from its two magnitudes.
            const float up = wheel->GetBufferedDirectionValue(WheelDirection::Up);
            const float down = wheel->GetBufferedDirectionValue(WheelDirection::Down);
            EXPECT_EQ(up - down, step.buffered) << step.movement;
        }
        // The handler is shared by all sequences. A full buffer of 3 is gone within four updates,
        // so the next sequence starts from rest.
        for (int i = 0; i < 4; i++) {
            wheel->Update();
        }
    }
    // A direction reads the magnitude on its own side and zero on the opposite one. A value
    // outside the enum also gives zero, even with movement on the other axis.
    EXPECT_EQ(WheelHandler::GetDirectionValue({-0.5f, 0.0f}, WheelDirection::Right), 0.0f);
    EXPECT_EQ(WheelHandler::GetDirectionValue({-0.5f, 0.0f}, WheelDirection::Left), 0.5f);
    EXPECT_EQ(WheelHandler::GetDirectionValue({-0.5f, 3.0f}, static_cast<WheelDirection>(9)), 0.0f);
    EXPECT_THROW(WheelHandler(nullptr), std::runtime_error);
}

TEST_F(DeckTest, MouseMappingsFollowTheirButtonAndTheWheelUnlessBlocked) {
    ControllerTest::HeadlessGui imgui;
    // Cursor moves further down are judged against this window: over it the mouse belongs to the
    // game, elsewhere to the GUI.
    gui->gameViewWindowId = imgui.GameViewId();
    auto rightButton = std::make_shared<MouseButtonToButtonMapping>(0, 0x8000, 2, deck, cvars);
    auto rightAxis = std::make_shared<MouseButtonToAxisDirectionMapping>(0, LEFT_STICK, UP, 2, deck, cvars);
    auto wheelUp = std::make_shared<MouseWheelToButtonMapping>(0, 0x4000, 3, deck, cvars);
    auto wheelLeft = std::make_shared<MouseWheelToButtonMapping>(0, 0x2000, 1, deck, cvars);
    auto wheelDown = std::make_shared<MouseWheelToAxisDirectionMapping>(0, LEFT_STICK, DOWN, 4, deck, cvars);
    // Starts from an empty pad on every call, so a bit left over from an earlier frame cannot hide
    // a mapping that has stopped reporting.
    auto pad = [&] {
        uint16_t buttons = 0;
        for (const auto& mapping : std::vector<std::shared_ptr<ControllerButtonMapping>>{rightButton, wheelUp, wheelLeft}) {
            mapping->UpdatePad(buttons);
        }
        return buttons;
    };

    // Button 0 is not the one this mapping was built with, so neither its press nor its release is
    // claimed and the pad stays empty.
    EXPECT_FALSE(rightButton->ProcessMouseButtonEvent(true, 0));
    EXPECT_FALSE(rightButton->ProcessMouseButtonEvent(false, 0));
    EXPECT_EQ(pad(), 0);
    EXPECT_TRUE(rightButton->ProcessMouseButtonEvent(true, 2));
    EXPECT_TRUE(rightAxis->ProcessMouseButtonEvent(true, 2));
    EXPECT_EQ(pad(), 0x8000);
    EXPECT_EQ(rightAxis->GetAxisDirectionValue(), 85.0f);

    window->wheel = {-1.0f, 1.0f};
    deck->GetWheelHandler()->Update();
    EXPECT_EQ(pad(), 0x8000 | 0x4000 | 0x2000);
    // The buffer still holds the upward 1, so adding -2 leaves -1, which is enough to give the
    // down direction its full 85.
    window->wheel = {0.0f, -2.0f};
    deck->GetWheelHandler()->Update();
    EXPECT_EQ(wheelDown->GetAxisDirectionValue(), 85.0f);

    // Over the settings window, and over no window: the mouse is the GUI's.
    for (auto [x, y] : {std::pair{800.0f, 100.0f}, std::pair{950.0f, 550.0f}}) {
        imgui.MoveMouse(x, y);
        EXPECT_TRUE(deck->MouseGameInputBlocked());
        EXPECT_EQ(pad(), 0);
        EXPECT_EQ(rightAxis->GetAxisDirectionValue(), 0.0f);
        EXPECT_EQ(wheelDown->GetAxisDirectionValue(), 0.0f);
    }
    // Back over the game view: the held button shows again without a new press.
    imgui.MoveMouse(100, 100);
    EXPECT_FALSE(deck->MouseGameInputBlocked());
    EXPECT_EQ(pad(), 0x8000);
    // This block is separate from the cursor position: the cursor is still over the game view and
    // the button still held, yet the pad is empty. It lasts until the same id is unblocked.
    deck->BlockGameInput(1);
    EXPECT_EQ(pad(), 0);

    deck->UnblockGameInput(1);
    for (int frame = 0; frame < 3; frame++) {
        deck->GetWheelHandler()->Update();
    }
    EXPECT_EQ(wheelDown->GetAxisDirectionValue(), 0.0f);
    EXPECT_TRUE(rightButton->ProcessMouseButtonEvent(false, 2));
    EXPECT_EQ(pad(), 0);
}

// The open menu alone does not take the gamepads, nor does the navigation setting once the menu is
// closed; both must hold together. An explicit block works without either.
TEST_F(DeckTest, GamepadsAreTheGuisWhileItsMenuNavigatesWithThem) {
    EXPECT_FALSE(deck->GamepadGameInputBlocked());
    gui->menuShown = true;
    EXPECT_FALSE(deck->GamepadGameInputBlocked());
    cvars->SetInteger("gControlNav", 1);
    EXPECT_TRUE(deck->GamepadGameInputBlocked());
    gui->menuShown = false;
    EXPECT_FALSE(deck->GamepadGameInputBlocked());
    deck->BlockGameInput(3);
    EXPECT_TRUE(deck->GamepadGameInputBlocked());
}

class MouseStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window->SetGui(gui);
        manager.SetWindow(window);
        manager.ResetCursorHideTimer();
        manager.UpdateCursorVisibility();  // takes the current position as the last one
    }
    std::shared_ptr<Testing::StubGui> gui = std::make_shared<Testing::StubGui>();
    std::shared_ptr<Testing::StubWindow> window = std::make_shared<Testing::StubWindow>();
    MouseStateManager manager;
};

// The move to {5, 7} restarts the count, after which 180 still frames keep the cursor shown and
// the next one hides it. The call counter proves that 500 further still frames do not repeat the
// hide call.
TEST_F(MouseStateTest, CursorHidesOnceAfterTheStillFrames) {
    window->mousePos = {5, 7};
    manager.UpdateCursorVisibility();
    EXPECT_TRUE(window->cursorVisible);
    const int callsBefore = window->cursorVisibilityCalls;
    for (int frame = 1; frame <= 180; frame++) {
        manager.UpdateCursorVisibility();
    }
    EXPECT_TRUE(window->cursorVisible);
    manager.UpdateCursorVisibility();  // the 181st still frame
    EXPECT_FALSE(window->cursorVisible);
    for (int frame = 0; frame < 500; frame++) {
        manager.UpdateCursorVisibility();
    }
    EXPECT_EQ(window->cursorVisibilityCalls, callsBefore + 1);

    window->mousePos = {6, 7};
    manager.UpdateCursorVisibility();
    EXPECT_TRUE(window->cursorVisible);
    for (int frame = 0; frame < 180; frame++) {
        manager.UpdateCursorVisibility();
    }
    EXPECT_TRUE(window->cursorVisible);

    // Disabled, or while captured: nothing.
    manager.SetCursorAutoHideDisabled(true);
    for (int frame = 0; frame < 400; frame++) {
        manager.UpdateCursorVisibility();
    }
    EXPECT_TRUE(window->cursorVisible);
}

// The menu overrides the capture setting without changing it, which is why closing the menu brings
// capture back. The toggle acts at once, with no update call between it and the check.
TEST_F(MouseStateTest, CaptureIsReleasedWhileTheMenuShows) {
    manager.SetMouseCaptureSetting(true);
    manager.UpdateMouseCapture();
    EXPECT_TRUE(window->mouseCaptured);
    gui->menuShown = true;
    manager.UpdateMouseCapture();
    EXPECT_FALSE(window->mouseCaptured);
    gui->menuShown = false;
    manager.UpdateMouseCapture();
    EXPECT_TRUE(window->mouseCaptured);
    manager.ToggleMouseCapture();
    EXPECT_FALSE(window->mouseCaptured);
}

class FastWindow : public Testing::StubWindowOf<Fast::Fast3dWindow> {
  public:
    std::weak_ptr<Fast::Interpreter> GetInterpreterWeak() override { return {}; }
    void GetPixelDepthPrepare(float, float) override {}
    uint16_t GetPixelDepth(float, float) override { return 0; }
    // The hide delay below is worked out from this rate: 30 frames a second give 90 frames, or
    // three seconds.
    int32_t GetTargetFps() override { return 30; }
};

TEST(FastMouseState, HideFramesFollowTheTargetFrameRate) {
    Fast::FastMouseStateManager manager;
    // The window has to be set before the timer is reset, since the frame count depends on the
    // window's target rate.
    manager.SetWindow(std::make_shared<FastWindow>());
    manager.ResetCursorHideTimer();
    EXPECT_EQ(manager.GetCursorHideFrames(), 90);
}

}  // namespace
