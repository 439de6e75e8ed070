/*
 * Feeds key events to keyboard mappings, alone or grouped in a button or a stick, and checks what
 * the pad then sees. Each mapping remembers whether its key is held; events change that memory,
 * while blocking only hides it at the moment of reading. The last test runs Dear ImGui without a
 * display to show which GUI states take the keyboard from the game.
 */
#include <memory>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/ControllerStick.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"

namespace {

using namespace Vev;
using ControllerTest::DeckTest;
using Event = KeyboardEventType;

TEST_F(DeckTest, KeyEventsDriveTheHeldState) {
    auto button = std::make_shared<KeyboardKeyToButtonMapping>(0, 0x8000, 0x2D, deck, window, cvars);
    auto axis = std::make_shared<KeyboardKeyToAxisDirectionMapping>(0, LEFT_STICK, UP, 0x2D, deck, window, cvars);
    uint16_t buttons = 0;

    EXPECT_FALSE(button->ProcessKeyboardEvent(Event::KeyDown, 0x2C));  // another key
    button->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0);
    // A release of all keys names no key, so the scancode is not compared and the event counts as
    // handled.
    EXPECT_TRUE(button->ProcessKeyboardEvent(Event::AllKeysUp, 0));  // also when not held

    // One key on a button and a stick direction: both follow it.
    EXPECT_TRUE(button->ProcessKeyboardEvent(Event::KeyDown, 0x2D));
    EXPECT_TRUE(axis->ProcessKeyboardEvent(Event::KeyDown, 0x2D));
    button->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0x8000);
    EXPECT_EQ(axis->GetAxisDirectionValue(), 85.0f);

    // Only the button mapping gets this key up. The stick mapping keeps its own held state until
    // it is sent the release of all keys below.
    EXPECT_TRUE(button->ProcessKeyboardEvent(Event::KeyUp, 0x2D));
    buttons = 0;
    button->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0);

    EXPECT_TRUE(axis->ProcessKeyboardEvent(Event::AllKeysUp, 0));
    EXPECT_EQ(axis->GetAxisDirectionValue(), 0.0f);
    // The scancode matches, but an event type outside the known ones is not handled.
    EXPECT_FALSE(axis->ProcessKeyboardEvent(static_cast<Event>(7), 0x2D));
}

TEST_F(DeckTest, BlockedKeyboardHidesAHeldKeyUntilTheBlockEnds) {
    auto button = std::make_shared<KeyboardKeyToButtonMapping>(0, 0x2000, 0x39, deck, window, cvars);
    auto axis = std::make_shared<KeyboardKeyToAxisDirectionMapping>(0, LEFT_STICK, LEFT, 0x39, deck, window, cvars);
    button->ProcessKeyboardEvent(Event::KeyDown, 0x39);
    axis->ProcessKeyboardEvent(Event::KeyDown, 0x39);

    deck->BlockGameInput(7);
    deck->BlockGameInput(7);
    uint16_t buttons = 0;
    button->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(axis->GetAxisDirectionValue(), 0.0f);

    deck->UnblockGameInput(7);  // one removal ends a block registered twice
    EXPECT_FALSE(deck->AllGameInputBlocked());
    // No new key down was sent: the mappings remembered the held key through the block, so it
    // shows again at once.
    button->UpdatePad(buttons);
    EXPECT_EQ(buttons, 0x2000);
    EXPECT_EQ(axis->GetAxisDirectionValue(), 85.0f);
}

// The engine gives Z two keys: with both held, a focus loss (all keys up) must release both; a
// key up releases only its own key.
TEST_F(DeckTest, AllKeysUpReleasesEveryKeyOfAButtonAndAStick) {
    ControllerButton z(0, 0x2000, cvars, deck, window);
    z.AddButtonMapping(std::make_shared<KeyboardKeyToButtonMapping>(0, 0x2000, 0x39, deck, window, cvars));
    z.AddButtonMapping(std::make_shared<KeyboardKeyToButtonMapping>(0, 0x2000, 0x36, deck, window, cvars));
    EXPECT_TRUE(z.ProcessKeyboardEvent(Event::KeyDown, 0x39));
    EXPECT_TRUE(z.ProcessKeyboardEvent(Event::KeyDown, 0x36));
    // The button passes the event to its mappings, and one match is enough for true. Only the
    // mapping for 0x39 lets go.
    EXPECT_TRUE(z.ProcessKeyboardEvent(Event::KeyUp, 0x39));
    uint16_t buttons = 0;
    z.UpdatePad(buttons);
    EXPECT_EQ(buttons, 0x2000);  // the other key still holds it

    // Presses the first key again so that both are held. If handling stopped at the first mapping
    // that accepts the event, the second key would stay down.
    z.ProcessKeyboardEvent(Event::KeyDown, 0x39);
    EXPECT_TRUE(z.ProcessKeyboardEvent(Event::AllKeysUp, 0));
    buttons = 0;
    z.UpdatePad(buttons);
    EXPECT_EQ(buttons, 0);

    ControllerStick stick(0, LEFT_STICK, cvars, deck, window);
    stick.AddAxisDirectionMapping(
        LEFT, std::make_shared<KeyboardKeyToAxisDirectionMapping>(0, LEFT_STICK, LEFT, 0x1E, deck, window, cvars));
    stick.AddAxisDirectionMapping(
        UP, std::make_shared<KeyboardKeyToAxisDirectionMapping>(0, LEFT_STICK, UP, 0x11, deck, window, cvars));
    stick.ProcessKeyboardEvent(Event::KeyDown, 0x1E);
    stick.ProcessKeyboardEvent(Event::KeyDown, 0x11);
    EXPECT_EQ(stick.GetDirectionValue(LEFT), 85.0f);
    EXPECT_EQ(stick.GetDirectionValue(UP), 85.0f);
    EXPECT_TRUE(stick.ProcessKeyboardEvent(Event::AllKeysUp, 0));
    EXPECT_EQ(stick.GetDirectionValue(LEFT), 0.0f);
    EXPECT_EQ(stick.GetDirectionValue(UP), 0.0f);
}

TEST_F(DeckTest, KeyboardIsBlockedByAnActiveItemElsewhereOrAModalPopup) {
    // Supplies the ImGui context that the calls below and the GUI's answer rely on, so it has to
    // exist before the first question.
    ControllerTest::HeadlessGui imgui;
    gui->gameViewWindowId = imgui.GameViewId();
    EXPECT_FALSE(deck->KeyboardGameInputBlocked());

    // A text field of the settings window being edited.
    char text[16] = "";
    // ImGui acts on a focus request in a later frame, so the field may need a few frames to become
    // active. The loop ends once it is, or after four frames, and the assertion then stops a test
    // that would prove nothing.
    for (int frame = 0; frame < 4 && ImGui::GetCurrentContext()->ActiveIdWindow == nullptr; frame++) {
        imgui.Frame([&] {
            // Focus is requested once, for the widget submitted next.
            if (frame == 0) {
                ImGui::SetKeyboardFocusHere();
            }
            ImGui::InputText("##field", text, sizeof(text));
        });
    }
    ASSERT_NE(ImGui::GetCurrentContext()->ActiveIdWindow, nullptr);
    EXPECT_TRUE(deck->KeyboardGameInputBlocked());
    // Ending the edit gives the keyboard back, so the block below can only come from the modal
    // popup.
    ImGui::ClearActiveID();
    EXPECT_FALSE(deck->KeyboardGameInputBlocked());

    auto modal = [] {
        ImGui::OpenPopup("Confirm");
        // EndPopup may be called only when BeginPopupModal returned true.
        if (ImGui::BeginPopupModal("Confirm")) {
            ImGui::EndPopup();
        }
    };
    imgui.Frame(nullptr, modal);
    imgui.Frame(nullptr, modal);
    EXPECT_TRUE(deck->KeyboardGameInputBlocked());
}

}  // namespace
