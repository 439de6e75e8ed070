// The Controls page: its pure parts (button words, chips, the pad a player's button hands over,
// the set-up's input reading and mapping line), then the page on a headless GUI over a started
// control deck with SDL virtual gamepads: handing pads over, plugged-in controllers, capturing
// and removing bindings, and the set-up of the unknown test pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <SDL3/SDL.h>

#include "app/Pads.h"
#include "app/launcher/ControlsBinding.h"
#include "app/launcher/tests/LauncherWindowFixture.h"
#include "testing/TempDir.h"
#include "testing/VirtualPads.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

using namespace Port;

TEST(LauncherControls, PlainButtonNames) {
    const struct {
        const char* name;
        const char* plain;
    } cases[] = {
        {"D-Pad \xEF\x81\xA2", "D-Pad Up"},
        {"\xEF\x81\xA3 and \xEF\x81\xA3", "Down and Down"},
        {"\xEF\x81\xA0\xEF\x81\xA1", "LeftRight"},
        {"\xEF\x83\x89", "Start"},
        {"\xEF\x81\xA7 / \xEF\x81\xA8", "+ / -"},
        {"Left Stick Up", "LS Up"},
        {"Right Stick", "RS"},
        {"Space", "Space"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainButtonName(c.name), c.plain) << c.name;
    }
}

TEST(LauncherControls, ChipsOrderAndCuts) {
    std::vector<BindingChip> chips = {
        {"P0-B32768-KB31", "S", false}, {"P0-B32768-SDLB1", "B", true}, {"P0-B32768-KB30", "A", false},
        {"P0-B32768-SDLB0", "A", true},
    };
    SortBindingChips(chips);
    const char* order[] = {"P0-B32768-SDLB0", "P0-B32768-SDLB1", "P0-B32768-KB30", "P0-B32768-KB31"};
    for (size_t i = 0; i < chips.size(); i++) {
        EXPECT_EQ(chips[i].id, order[i]) << i;
    }
    const struct {
        std::string text;
        size_t limit;
        size_t keep;
        std::string shown;
    } cuts[] = {
        {"Twelve bytes", 13, 9, "Twelve bytes"},
        {"Thirteen byte", 13, 9, "Thirteen ..."},
        {"A pad of 20 bytes ok", 21, 18, "A pad of 20 bytes ok"},
        {"A pad of 21 bytes now", 21, 18, "A pad of 21 bytes ..."},
        // A cut inside a two-byte letter keeps the letter out.
        {"Manette Lumi\xC3\xA8re 2", 13, 13, "Manette Lumi..."},
        {"Manette Lumi\xC3\xA8re 2", 13, 14, "Manette Lumi\xC3\xA8..."},
    };
    for (const auto& c : cuts) {
        EXPECT_EQ(CutBytes(c.text, c.limit, c.keep), c.shown) << c.text;
    }
}

TEST(LauncherControls, CandidatePadFollowsInstanceIds) {
    auto pad = [](int32_t id, int32_t player) { return PadInfo{id, "Pad", "", player, nullptr}; };
    const struct {
        std::vector<PadInfo> pads;
        int32_t player;
        int32_t candidate;
    } cases[] = {
        {{}, 0, -1},
        {{pad(4, 0)}, 0, -1},                          // the player's own pad is the only one
        {{pad(4, 1)}, 0, 4},                           // somebody else's pad
        {{pad(7, 1), pad(3, 2), pad(9, 0)}, 0, 3},     // after 9 comes the first, 3
        {{pad(7, 0), pad(3, 2), pad(9, 1)}, 0, 9},
        {{pad(7, 0), pad(3, 2), pad(9, 1)}, 3, 3},     // no pad: the first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CandidatePad(c.pads, c.player), c.candidate) << c.pads.size() << " pads, player " << c.player;
    }
}

TEST(LauncherControls, SetupInputsFromTheJoystickState) {
    const std::vector<int16_t> rest = {0, -32768, 0};
    const struct {
        JoystickSnapshot now;
        bool wholeAxis;
        const char* input;
    } cases[] = {
        {{{false, true, true}, {4}, {30000, -32768, 0}}, false, "b1"},   // buttons first, the lowest
        {{{}, {3}, {0, -32768, 0}}, false, ""},                          // two directions at once
        {{{}, {3, 4}, {0, -32768, 0}}, false, "h1.4"},
        {{{}, {}, {0, -32768, -25000}}, true, "a2~"},
        {{{}, {}, {25000, -32768, 0}}, true, "a0"},
        {{{}, {}, {0, 0, 0}}, false, "a1"},                               // a trigger at rest at -32768
        {{{}, {}, {19999, -32768, 0}}, false, ""},
        {{{}, {}, {20000, -32768, 0}}, false, "+a0"},
        {{{}, {}, {-20000, -32768, 0}}, false, "-a0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetupInputOf(c.now, rest, c.wholeAxis), c.input) << c.input;
    }
}

namespace {

class LauncherControlsTest : public Testing::LauncherWindowTest {
  protected:
    void SetUp() override {
        LauncherWindowTest::SetUp();
        // Gamepads only: the window tests that follow keep their video driver. Other programs'
        // windows may have the display's focus, which must not hide the virtual pads' input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        deck = std::make_shared<LUX::ControlDeck>(stub, gui.cvars);
        deck->Init(nullptr);
        ControllerBridgeSetInstance(deck);
        pads_reset_for_tests();
    }
    void TearDown() override {
        if (launcher) {
            headless->RemoveGuiWindow(launcher->GetName());
            launcher.reset();
        }
        pads_reset_for_tests();
        ControllerBridgeSetInstance(nullptr);
        deck.reset();
        pads.Close();
        // The mappings a set-up added stay in SDL's database while anything keeps the gamepads
        // started: the next test's pad would be known already.
        SDL_ReloadGamepadMappings();
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        LauncherWindowTest::TearDown();
    }
    SDL_JoystickID Attach(const char* name) {
        const SDL_JoystickID id = pads.Attach({.name = name});
        deck->GetConnectedPhysicalDeviceManager()->RefreshConnectedSDLGamepads();
        return id;
    }
    void OpenControls() {
        Open();
        Frame();
        Click(450.0f + 50.0f, 526.0f + 13.0f);  // the bottom bar's "Controls"
        Frame();
    }
    std::vector<std::string> ChipIds(int32_t player, int row) {
        std::vector<std::string> ids;
        for (const BindingChip& chip : launcher_binding_chips(player, launcher_binding_rows()[row])) {
            ids.push_back(chip.id);
        }
        return ids;
    }
    bool HasChip(int32_t player, int row, const std::string& id) {
        const auto ids = ChipIds(player, row);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    std::string Database() { return Testing::ReadText(gui.Dir().Path() / "gamecontrollerdb.txt"); }
    static constexpr float kTop = 58.0f;
    std::shared_ptr<LUX::ControlDeck> deck;
    Testing::VirtualPads pads;
};

}  // namespace

TEST_F(LauncherControlsTest, PadsChangeHandsAndAbsentControllersCanBePluggedIn) {
    const SDL_JoystickID first = Attach("Pad One");
    const SDL_JoystickID second = Attach("Pad Two");
    OpenControls();
    EXPECT_NE(Text("CONTROLS"), nullptr);
    EXPECT_NE(Text("Pad One"), nullptr) << "player 1 plays with the first pad";
    // "Change": player 1 takes the next pad, player 2 the first.
    Click(1044.0f - 252.0f - 58.0f + 29.0f, kTop + 9.0f + 13.0f);
    char guid[33];
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(second), guid, sizeof(guid));
    EXPECT_EQ(CVarGetInteger((std::string("gPort.PadPlayer.") + guid).c_str(), 0), 1);
    for (const PadInfo& pad : pads_list()) {
        EXPECT_EQ(pad.player, pad.instanceId == static_cast<int32_t>(first) ? 1 : 0) << pad.name;
    }
    Frame();
    EXPECT_NE(Text("Pad Two"), nullptr);

    // Player 3 has no pad: "Plugged in" stores the switch and writes the file.
    Click(126.0f + 84.0f * 2.0f + 39.0f, kTop + 9.0f + 13.0f);
    Click(474.0f + 8.0f, kTop + 11.0f + 8.0f);
    EXPECT_EQ(CVarGetInteger("gPort.Controller3.PluggedIn", 0), 1);
    EXPECT_NE(Testing::ReadText(gui.Dir().Path() / "norvane.cfg.json").find("\"PluggedIn\": 1"), std::string::npos);

    // "Reset to defaults" gives player 3 the controller defaults only: the keyboard plays player 1.
    Click(1044.0f - 246.0f + 65.0f, kTop + 9.0f + 13.0f);
    const auto chips = launcher_binding_chips(2, launcher_binding_rows()[0]);
    ASSERT_FALSE(chips.empty());
    for (const BindingChip& chip : chips) {
        EXPECT_TRUE(chip.gamepad) << chip.id;
    }
}

TEST_F(LauncherControlsTest, CapturedKeysBecomeChipsAndEscapeKeepsEverything) {
    OpenControls();
    EXPECT_NE(Text("Keyboard"), nullptr) << "player 1 without a pad";
    EXPECT_NE(Text("no controller connected"), nullptr);
    const std::string key = "P0-B32768-KB31";  // S on row A
    const auto before = ChipIds(0, 0);
    ASSERT_FALSE(HasChip(0, 0, key));

    // "+" on row A, then S: the click that opened the capture is not taken.
    Click(30.0f + 412.0f + 13.0f, kTop + 56.0f + 12.0f);
    EXPECT_EQ(launcher->CaptureRow(), 0);
    Frame();
    EXPECT_NE(Text("Press a key or controller input for A"), nullptr);
    stub->SetLastScancode(0x1F);
    Frame();
    stub->SetLastScancode(-1);
    EXPECT_EQ(launcher->CaptureRow(), -1);
    EXPECT_TRUE(HasChip(0, 0, key));
    EXPECT_EQ(CVarGetInteger("gControllers.Port1.HasConfig", 0), 1);
    EXPECT_NE(CVarGetString(("gControllers.ButtonMappings." + key + ".ButtonMappingClass").c_str(), nullptr), nullptr);

    // A key beats a pad held at the same time; the same input again is kept once.
    const SDL_JoystickID pad = Attach("Pad One");
    pads_sync();
    SDL_SetJoystickVirtualButton(SDL_GetJoystickFromID(pad), SDL_GAMEPAD_BUTTON_SOUTH, true);
    SDL_UpdateJoysticks();
    stub->SetLastScancode(0x1F);
    EXPECT_TRUE(CaptureBinding(0, launcher_binding_rows()[0], key, stub, true));
    stub->SetLastScancode(-1);
    SDL_SetJoystickVirtualButton(SDL_GetJoystickFromID(pad), SDL_GAMEPAD_BUTTON_SOUTH, false);
    SDL_UpdateJoysticks();
    const auto ids = ChipIds(0, 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), key), 1);
    EXPECT_EQ(ids.size(), before.size() + 1) << "no gamepad chip came with it";

    // Five chips in row Z show as three and "+2".
    for (int32_t key = 0x10; ChipIds(0, 2).size() < 5 && key < 0x20; key++) {
        stub->SetLastScancode(key);
        EXPECT_TRUE(CaptureBinding(0, launcher_binding_rows()[2], "", stub, true));
    }
    stub->SetLastScancode(-1);
    Frame();
    EXPECT_EQ(ChipIds(0, 2).size(), 5u);
    EXPECT_NE(Text("+2"), nullptr);

    // Escape cancels a capture and changes nothing.
    Click(30.0f + 412.0f + 13.0f, kTop + 56.0f + 29.0f + 12.0f);  // "+" on row B
    ASSERT_EQ(launcher->CaptureRow(), 1);
    const auto rowB = ChipIds(0, 1);
    Testing::Press(ImGuiKey_Escape);
    Frame();
    Testing::Release(ImGuiKey_Escape);
    Frame();
    EXPECT_EQ(launcher->CaptureRow(), -1);
    EXPECT_EQ(ChipIds(0, 1), rowB);
    // The control deck's own Escape code ends an armed capture with nothing stored.
    stub->SetLastScancode(1);
    EXPECT_TRUE(CaptureBinding(0, launcher_binding_rows()[1], "", stub, true));
    stub->SetLastScancode(-1);
    EXPECT_EQ(ChipIds(0, 1), rowB);

    // Right-click removes the chip (keyboard chips follow the gamepad ones) and writes the file.
    Frame();
    const auto chips = launcher_binding_chips(0, launcher_binding_rows()[0]);
    const auto at = std::find_if(chips.begin(), chips.end(), [&](const BindingChip& c) { return c.id == key; });
    ASSERT_NE(at, chips.end());
    const size_t k = static_cast<size_t>(at - chips.begin());
    ASSERT_LT(k, 3u) << "the chip is one of the three drawn";
    const ImVec2 where = launcher->ToScreen(30.0f + 96.0f + 98.0f * static_cast<float>(k) + 46.0f, kTop + 56.0f + 12.0f);
    ImGui::GetIO().AddMousePosEvent(where.x, where.y);
    Frame();
    ImGui::GetIO().AddMouseButtonEvent(1, true);
    Frame();
    ImGui::GetIO().AddMouseButtonEvent(1, false);
    Frame();
    EXPECT_FALSE(HasChip(0, 0, key));
}

TEST_F(LauncherControlsTest, UnknownPadIsSetUpIntoTheDatabase) {
    pads_attach_test_pad();
    OpenControls();
    EXPECT_NE(Text("\"Test Unknown Pad\" is connected but not recognized: its buttons are unknown."), nullptr);
    const float bottom = kTop + 366.0f;
    Click(1044.0f - 124.0f + 55.0f, bottom - 28.0f + 12.0f);  // "Set it up"
    ASSERT_NE(launcher->Setup().joystick, nullptr);
    const std::string guid = launcher->Setup().guid;
    Frame();
    EXPECT_NE(Text("Press the bottom face button (N64 A)"), nullptr);
    // A press per step, let go between steps; the sticks' steps are skipped.
    for (int button = 0; button < 14; button++) {
        pads_press_test_button(button);
        Frame();
        pads_press_test_button(-1);
        Frame();
    }
    EXPECT_EQ(launcher->Setup().step, 14);
    const float bx = (1028.0f - 460.0f) / 2.0f + 16.0f;
    for (int step = 14; step < 18; step++) {
        Click(bx + 246.0f + 45.0f, kTop + 108.0f + 110.0f + 14.0f);  // "Skip"
    }
    EXPECT_EQ(launcher->Setup().joystick, nullptr);
    const std::string line = guid + ",Test Unknown Pad,a:b0,b:b1,x:b2,y:b3,start:b4,back:b5,leftshoulder:b6,"
                                    "rightshoulder:b7,lefttrigger:b8,righttrigger:b9,dpup:b10,dpdown:b11,dpleft:b12,"
                                    "dpright:b13,platform:" + SDL_GetPlatform() + ",\n";
    EXPECT_EQ(Database(), line);
    EXPECT_EQ(launcher->Setup().message, "Test Unknown Pad is set up: it now plays like any other controller.");
    Frame();
    EXPECT_NE(Text("Test Unknown Pad is set up: it now plays like any other controller."), nullptr)
        << "the pad is a gamepad now, so the footer shows the message";
}

TEST_F(LauncherControlsTest, SetupLinesOfSkippedStepsAndOddNames) {
    const struct {
        const char* name;
        const char* written;
    } cases[] = {{"Pad, Model 2", "Pad  Model 2"}, {"Evil\nName\r,x", "Evil Name  x"}};
    for (const auto& c : cases) {
        GamepadSetup setup;
        setup.name = c.name;
        setup.guid = "03000000341200007856000000000000";
        for (int step = 0; step < 18; step++) {
            EXPECT_EQ(GamepadSetupStep(setup, ""), step);
        }
        EXPECT_EQ(setup.message, std::string(c.written) + " is set up: it now plays like any other controller.");
    }
    EXPECT_EQ(Database(), "03000000341200007856000000000000,Pad  Model 2,platform:" + std::string(SDL_GetPlatform()) +
                              ",\n03000000341200007856000000000000,Evil Name  x,platform:" + SDL_GetPlatform() +
                              ",\n")
        << "one line each, whatever the name holds";
}

TEST_F(LauncherControlsTest, SetupEndsWhenThePadGoes) {
    pads_attach_test_pad();
    OpenControls();
    Click(1044.0f - 124.0f + 55.0f, kTop + 366.0f - 28.0f + 12.0f);  // "Set it up"
    ASSERT_NE(launcher->Setup().joystick, nullptr);
    pads_reset_for_tests();  // the test pad is unplugged
    Frame();
    EXPECT_EQ(launcher->Setup().joystick, nullptr);
    EXPECT_EQ(launcher->Setup().message, "The controller was disconnected.");
    Frame();
    EXPECT_NE(Text("The controller was disconnected."), nullptr);
    EXPECT_EQ(Database(), "") << "nothing written";
}
