/*
 * Checks how the GUI's answers decide whether held keyboard and mouse input reaches the pad. A
 * test gives the window a GUI, or none, presses one key and one mouse button once, then changes
 * the answers or blocks the deck and reads the button word again. The mappings keep their held
 * state throughout, so each change in the word comes from the deck's blocking alone.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"
#include "vev/window/gui/GuiBase.h"

namespace {

using namespace Vev;
using ControllerTest::DeckTest;
using Event = KeyboardEventType;

// A GUI that is not Dear ImGui's: its answers are plain fields, and no ImGui context exists while
// the deck asks it.
class AnsweringGui : public GuiBase {
  public:
    AnsweringGui() : GuiBase("AnsweringGui", nullptr) {}

    bool keyboardTaken = false;
    bool mouseOverGameView = false;

    bool IsKeyboardTakenByGui() override { return keyboardTaken; }
    bool IsMouseOverGameView() override { return mouseOverGameView; }
    bool IsMenuShown() override { return false; }
    uint32_t GetGameViewWindowId() override { return 0; }
    bool IsMouseOverAnyGuiItem() override { return false; }
    bool IsMouseOverActivePopup() override { return false; }
    void RefreshGamepads() override {}
    void ShowNotification(float, const std::string&) override {}
    void SaveSettings() override {}
    void ShutdownImGui() override {}
};

// A held key on button A and a held right mouse button on B, as the pad sees them.
struct HeldInputs {
    std::shared_ptr<KeyboardKeyToButtonMapping> key;
    std::shared_ptr<MouseButtonToButtonMapping> mouse;

    // Both mappings add their bits to one word, so with neither withheld it reads 0x8000 | 0x4000
    // = 0xC000.
    uint16_t Pad() const {
        uint16_t buttons = 0;
        key->UpdatePad(buttons);
        mouse->UpdatePad(buttons);
        return buttons;
    }
};

// Sends the two press events once and never a release. Blocking is looked up when the pad is read,
// so the caller can change the GUI's answers afterwards without pressing again.
HeldInputs Hold(const std::shared_ptr<ControllerTest::TestDeck>& deck, const std::shared_ptr<Testing::StubWindow>& window,
                const std::shared_ptr<ConsoleVariable>& cvars) {
    HeldInputs held{std::make_shared<KeyboardKeyToButtonMapping>(0, 0x8000, 0x2D, deck, window, cvars),
                    std::make_shared<MouseButtonToButtonMapping>(0, 0x4000, 2, deck, cvars)};
    held.key->ProcessKeyboardEvent(Event::KeyDown, 0x2D);
    held.mouse->ProcessMouseButtonEvent(true, 2);
    return held;
}

TEST_F(DeckTest, WithoutAGuiNobodyHasTheKeyboardAndTheMouseIsOverNoWindow) {
    window->SetGui(nullptr);
    const HeldInputs held = Hold(deck, window, cvars);
    EXPECT_FALSE(deck->KeyboardGameInputBlocked());
    EXPECT_TRUE(deck->MouseGameInputBlocked());
    EXPECT_FALSE(deck->GamepadGameInputBlocked());
    // The mouse button is held as well, but its 0x4000 is missing because the mouse counts as
    // blocked when no GUI can place it over the game view.
    EXPECT_EQ(held.Pad(), 0x8000);
    deck->BlockGameInput(2);
    EXPECT_TRUE(deck->KeyboardGameInputBlocked());
    EXPECT_EQ(held.Pad(), 0);
}

TEST_F(DeckTest, TheGuisAnswersDecideWhetherThePadsSeeTheKeyboardAndTheMouse) {
    // The test keeps its own typed pointer, so it can change the answers after the window has
    // taken the GUI.
    auto answering = std::make_shared<AnsweringGui>();
    window->SetGui(answering);
    const HeldInputs held = Hold(deck, window, cvars);

    struct Case {
        bool keyboardTaken;
        bool mouseOverGameView;
        uint16_t pad;
    };
    // The two answers work independently and in opposite senses: a taken keyboard removes 0x8000,
    // while the mouse has to be over the game view to add 0x4000.
    for (const Case& c : {Case{false, false, 0x8000}, Case{true, false, 0}, Case{true, true, 0x4000},
                          Case{false, true, 0xC000}}) {
        answering->keyboardTaken = c.keyboardTaken;
        answering->mouseOverGameView = c.mouseOverGameView;
        EXPECT_EQ(deck->KeyboardGameInputBlocked(), c.keyboardTaken);
        EXPECT_EQ(deck->MouseGameInputBlocked(), !c.mouseOverGameView);
        EXPECT_EQ(held.Pad(), c.pad) << c.keyboardTaken << c.mouseOverGameView;
    }
    // A block withholds both whatever the GUI answers.
    deck->BlockGameInput(4);
    EXPECT_TRUE(deck->MouseGameInputBlocked());
    // The last case left both inputs showing as 0xC000, so the zero is due to the block.
    EXPECT_EQ(held.Pad(), 0);
}

}  // namespace
