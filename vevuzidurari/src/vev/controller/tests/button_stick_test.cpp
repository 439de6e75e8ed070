/*
 * Checks how buttons and sticks turn input into console pad values, and how their mappings reach
 * the console variables and come back. The stick value tests feed four fixed direction amounts
 * through a real ControllerStick and compare what UpdatePad writes. The others fill a button or
 * stick, read the stored id lists and entries, and reload from the same variables. Order matters
 * for raw presses: a key or mouse button must be held, or the wheel handler updated, before a
 * mapping is asked for.
 */
#include <cfenv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/ControllerStick.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"

namespace {

using namespace Vev;
using ControllerTest::DeckTest;
using Event = KeyboardEventType;

// A stick direction pushed by a given amount.
class FixedAxis : public ControllerAxisDirectionMapping {
  public:
    // ControllerInputMapping is a virtual base, so this most derived class has to construct it
    // itself; the initialiser inside the axis class is ignored here.
    FixedAxis(Direction direction, float value, std::shared_ptr<ControlDeck> deck)
        : ControllerInputMapping(PhysicalDeviceType::SDLGamepad),
          ControllerAxisDirectionMapping(PhysicalDeviceType::SDLGamepad, 0, LEFT_STICK, direction, std::move(deck)),
          value(value) {}
    float GetAxisDirectionValue() override { return value; }
    std::string GetAxisDirectionMappingId() override { return "fixed" + std::to_string(mDirection); }
    // Saving and erasing do nothing, so these axes put no entries of their own into the
    // configuration.
    void SaveToConfig() override {}
    void EraseFromConfig() override {}
    float value;
};

class StickTest : public DeckTest {
  protected:
    // Builds a new stick on port 0 for each call, applies the three fixture settings and returns
    // what one UpdatePad writes. Callers change sensitivity, deadzone or notch before calling, not
    // through parameters.
    std::pair<int, int> Read(float right, float left, float up, float down) {
        ControllerStick stick(0, LEFT_STICK, cvars, deck, window);
        stick.SetSensitivity(sensitivity);
        stick.SetDeadzone(deadzone);
        stick.SetNotchSnapAngle(notch);
        // The array is indexed by the Direction values, LEFT 0 to DOWN 3, so left comes first here
        // although the parameters start with right. Swapping the first two entries would mirror
        // the horizontal results.
        const float values[] = {left, right, up, down};
        for (Direction direction : {LEFT, RIGHT, UP, DOWN}) {
            stick.AddAxisDirectionMapping(direction, std::make_shared<FixedAxis>(direction, values[direction], deck));
        }
        // 99 is a result no case expects, so an UpdatePad that left a byte unwritten would show up
        // even where 0 is expected.
        int8_t x = 99;
        int8_t y = 99;
        stick.UpdatePad(x, y);
        return {x, y};
    }
    uint8_t sensitivity = 100;
    uint8_t deadzone = 20;
    uint8_t notch = 0;
};

TEST_F(StickTest, DirectionsBecomeTheConsoleStick) {
    struct Case {
        float right, left, up, down;
        uint8_t sensitivity, deadzone, notch;
        int x, y;
    };
    // With a notch of 30 the 10-degree push snaps to the horizontal axis and the 40-degree push to
    // the diagonal. The octagon edge from (85, 0) to (69, 69) cuts the 10-degree push from 85 to
    // about 82.9, which gives 81 and 14 unsnapped, 82 and 0 snapped.
    const double rad10 = 10.0 * 3.141592653589793 / 180.0;
    const double rad40 = 40.0 * 3.141592653589793 / 180.0;
    // The numbers follow from a range of 85. A 20 % dead zone is 17, and the remaining 68 are
    // stretched back to 85: 50 gives (50 - 17) * 1.25 = 41.25, cut to 41. Sensitivity comes first:
    // 40 at 200 % is 80, then 63 * 1.25 = 78.75, cut to 78, and 85 at 50 % is 42.5, then 31.875,
    // cut to 31. Opposite directions subtract, so 85 against 85 is 0.
    const Case cases[] = {
        {85, 0, 0, 0, 100, 20, 0, 85, 0},
        {0, 85, 0, 0, 100, 20, 0, -85, 0},
        {0, 0, 0, 85, 100, 20, 0, 0, -85},
        {85, 85, 0, 0, 100, 20, 0, 0, 0},
        {16, 0, 0, 0, 100, 20, 0, 0, 0},
        {17, 0, 0, 0, 100, 20, 0, 0, 0},
        {18, 0, 0, 0, 100, 20, 0, 1, 0},
        {50, 0, 0, 0, 100, 20, 0, 41, 0},
        {84, 0, 0, 0, 100, 20, 0, 83, 0},
        {10, 0, 0, 0, 200, 20, 0, 3, 0},
        {40, 0, 0, 0, 200, 20, 0, 78, 0},
        {85, 0, 0, 0, 50, 20, 0, 31, 0},
        {static_cast<float>(85 * std::cos(rad10)), 0, static_cast<float>(85 * std::sin(rad10)), 0, 100, 20, 0, 81, 14},
        {static_cast<float>(85 * std::cos(rad10)), 0, static_cast<float>(85 * std::sin(rad10)), 0, 100, 20, 30, 82, 0},
        {static_cast<float>(85 * std::cos(rad40)), 0, static_cast<float>(85 * std::sin(rad40)), 0, 100, 20, 0, 71, 59},
        {static_cast<float>(85 * std::cos(rad40)), 0, static_cast<float>(85 * std::sin(rad40)), 0, 100, 20, 30, 65, 65},
        // Below 90 % of full deflection nothing snaps.
        {60, 0, 10, 0, 100, 20, 90, 52, 8},
        // No dead zone at rest, and a dead zone of the whole range: 0, never a division of 0 by 0.
        {0, 0, 0, 0, 100, 0, 0, 0, 0},
        {85, 0, 0, 0, 100, 100, 0, 0, 0},
        {60, 0, 60, 0, 100, 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        sensitivity = c.sensitivity;
        deadzone = c.deadzone;
        notch = c.notch;
        EXPECT_EQ(Read(c.right, c.left, c.up, c.down), (std::pair<int, int>{c.x, c.y}))
            << c.right << " " << c.left << " " << c.up << " " << c.down << " at " << int(c.sensitivity) << "% dz "
            << int(c.deadzone) << " notch " << int(c.notch);
    }
}

// A stick at rest with no dead zone, and full deflection with a dead zone of the whole range: the
// dead-zone scaling must not divide 0 by 0 (the invalid-operation flag would show a NaN on its way
// to the byte conversion).
TEST_F(StickTest, NoNaNReachesTheBytes) {
    const struct {
        float right, up;
        uint8_t deadzone;
    } cases[] = {{0, 0, 0}, {85, 0, 100}, {0, 85, 100}};
    for (const auto& c : cases) {
        deadzone = c.deadzone;
        // The floating-point flags are sticky, so they are cleared for each case; otherwise one
        // invalid operation would fail the cases after it too.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(Read(c.right, 0, c.up, 0), (std::pair<int, int>{0, 0}));
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << c.right << " " << c.up << " dz " << int(c.deadzone);
    }
}

// Both come out at 69 before the truncation, within the last bits of double precision: the cosine
// of the 45-degree angle lands just above 69, its sine just below.
TEST_F(StickTest, FullDiagonalsReachTheOctagonsCorners) {
    EXPECT_EQ(Read(85, 0, 85, 0), (std::pair<int, int>{69, 68}));
    EXPECT_EQ(Read(0, 85, 0, 85), (std::pair<int, int>{-69, -68}));
    // Up and left is accepted with 68 or 69 on either axis, since the last bits of the sine and
    // cosine decide which side of 69 the truncation sees.
    const auto [x, y] = Read(0, 85, 85, 0);
    EXPECT_TRUE((x == -68 || x == -69) && (y == 68 || y == 69)) << x << " " << y;
}

TEST_F(DeckTest, ButtonIdListsEndInACommaAndAnEmptyTableRemovesTheKey) {
    // The port index is 1, which the list key spells as Port2 while the mapping ids keep the
    // zero-based P1. Bitmask 0x8000 appears as 32768 and scancode 0x2D as 45.
    ControllerButton a(1, 0x8000, cvars, deck, window);
    const char* key = "gControllers.Port2.Buttons.32768ButtonMappingIds";
    a.AddButtonMapping(std::make_shared<KeyboardKeyToButtonMapping>(1, 0x8000, 0x2D, deck, window, cvars));
    a.AddButtonMapping(std::make_shared<MouseButtonToButtonMapping>(1, 0x8000, 0, deck, cvars));
    a.SaveButtonMappingIdsToConfig();
    const std::string list = cvars->GetString(key, "");
    // Either order passes, because the order of the ids in the list is not part of what is
    // promised.
    EXPECT_TRUE(list == "P1-B32768-KB45,P1-B32768-MOUSE0," || list == "P1-B32768-MOUSE0,P1-B32768-KB45,") << list;

    // No save is called from here on: clearing has to rewrite the list itself, and to remove the
    // key once the last id is gone instead of storing an empty string.
    a.ClearAllButtonMappingsForDeviceType(PhysicalDeviceType::Mouse);
    EXPECT_STREQ(cvars->GetString(key, ""), "P1-B32768-KB45,");
    a.ClearAllButtonMappings();
    EXPECT_EQ(cvars->Get(key), nullptr);
    EXPECT_FALSE(Stored(key));
    EXPECT_FALSE(Stored("gControllers.ButtonMappings.P1-B32768-KB45.Bitmask"));
}

TEST_F(DeckTest, ReloadReadsEveryPieceOfTheListIncludingAnEmptyFirstId) {
    // A mapping stored under the empty id is found only when the list's leading comma asks for it.
    auto stored = std::make_shared<KeyboardKeyToButtonMapping>(0, 0x0010, 0x13, deck, window, cvars);
    stored->SaveToConfig();
    cvars->SetString("gControllers.ButtonMappings..ButtonMappingClass", "MouseButtonToButtonMapping");
    cvars->SetInteger("gControllers.ButtonMappings..Bitmask", 0x0010);
    cvars->SetInteger("gControllers.ButtonMappings..MouseButton", 1);
    // The pieces are the empty id, P0-B16-KB19 and missing. The last has no entry behind it and
    // yields no mapping, so three pieces give two mappings.
    cvars->SetString("gControllers.Port1.Buttons.16ButtonMappingIds", ",P0-B16-KB19,missing,");
    cvars->Save();

    ControllerButton r(0, 0x0010, cvars, deck, window);
    r.ReloadAllMappingsFromConfig();
    const auto mappings = r.GetAllButtonMappings();
    EXPECT_EQ(mappings.size(), 2u);
    EXPECT_NE(r.GetButtonMappingById("P0-B16-KB19"), nullptr);
    // A rebuilt mapping takes its id from its port, bitmask and input, not from the name it was
    // stored under.
    EXPECT_NE(r.GetButtonMappingById("P0-B16-MOUSE1"), nullptr);
    // The list is not rewritten by a reload.
    EXPECT_STREQ(cvars->GetString("gControllers.Port1.Buttons.16ButtonMappingIds", ""), ",P0-B16-KB19,missing,");
}

TEST_F(DeckTest, DefaultButtonMappingsSaveThemselvesAndTheList) {
    ControllerButton start(0, 0x1000, cvars, deck, window);
    start.AddDefaultMappings(PhysicalDeviceType::Keyboard);
    start.AddDefaultMappings(PhysicalDeviceType::SDLGamepad);
    start.AddDefaultMappings(PhysicalDeviceType::Mouse);
    // The keyboard and the gamepad give one mapping each for this button, and the mouse has no
    // defaults.
    EXPECT_EQ(start.GetAllButtonMappings().size(), 2u);
    EXPECT_TRUE(Stored("gControllers.ButtonMappings.P0-B4096-KB57.KeyboardScancode"));
    EXPECT_TRUE(Stored("gControllers.ButtonMappings.P0-B4096-SDLB6.SDLControllerButton"));
    EXPECT_TRUE(start.HasMappingsForPhysicalDeviceType(PhysicalDeviceType::SDLGamepad));
    EXPECT_FALSE(start.HasMappingsForPhysicalDeviceType(PhysicalDeviceType::Mouse));

    // A second button on the same port and bitmask shares only the console variables with the
    // first, so finding both mappings shows that adding defaults stored the entries and the id
    // list.
    ControllerButton reloaded(0, 0x1000, cvars, deck, window);
    reloaded.ReloadAllMappingsFromConfig();
    EXPECT_EQ(reloaded.GetAllButtonMappings().size(), 2u);
}

TEST_F(DeckTest, StickSettingsAndListsPersist) {
    const std::string base = "gControllers.Port1.LeftStick.";
    cvars->SetInteger((base + "SensitivityPercentage").c_str(), 300);
    // A mapping listed under Up whose own direction is left is filed under left.
    auto left = std::make_shared<KeyboardKeyToAxisDirectionMapping>(0, LEFT_STICK, LEFT, 0x1E, deck, window, cvars);
    left->SaveToConfig();
    cvars->SetString((base + "UpAxisDirectionMappingIds").c_str(), "P0-S0-D0-KB30,");
    cvars->Save();

    ControllerStick stick(0, LEFT_STICK, cvars, deck, window);
    stick.ReloadAllMappingsFromConfig();
    // The setting is held in one byte: 300 - 256 = 44. The reload also writes the 44 back over the
    // stored 300.
    EXPECT_EQ(stick.GetSensitivityPercentage(), 44);
    EXPECT_TRUE(Stored(base + "SensitivityPercentage"));
    EXPECT_EQ(cvars->GetInteger((base + "SensitivityPercentage").c_str(), 0), 44);
    EXPECT_EQ(stick.GetAllAxisDirectionMappingsByDirection(LEFT).size(), 1u);
    EXPECT_TRUE(stick.GetAllAxisDirectionMappingsByDirection(UP).empty());

    stick.SetSensitivity(150);
    stick.SetDeadzone(40);
    stick.SetNotchSnapAngle(15);
    stick.AddDefaultMappings(PhysicalDeviceType::Keyboard);
    EXPECT_STREQ(cvars->GetString((base + "UpAxisDirectionMappingIds").c_str(), ""), "P0-S0-D2-KB17,");
    // Clearing the mappings also puts the dead zone (40) and the notch angle (15) back to their
    // defaults, while the sensitivity of 150 stays.
    stick.ClearAllMappings();
    for (const char* direction : {"Left", "Right", "Up", "Down"}) {
        EXPECT_FALSE(Stored(base + direction + "AxisDirectionMappingIds")) << direction;
    }
    EXPECT_FALSE(Stored("gControllers.AxisDirectionMappings.P0-S0-D0-KB30.KeyboardScancode"));
    EXPECT_EQ(stick.GetSensitivityPercentage(), 150);
    EXPECT_TRUE(stick.DeadzoneSettingIsDefault());
    EXPECT_TRUE(stick.NotchSnapAngleSettingIsDefault());
}

// Follows one button through listening, capture and replacement. A false result means that nothing
// usable is held yet, so the caller can ask again later.
TEST_F(DeckTest, RawPressPrefersAKeyThenTheMouseAndForgetsAKeyLetGo) {
    ControllerButton b(0, 0x4000, cvars, deck, window);
    EXPECT_FALSE(b.AddOrEditButtonMappingFromRawPress(0x4000, ""));  // nothing held: keeps listening

    // A key pressed and let go while listening is forgotten.
    EXPECT_TRUE(b.ProcessKeyboardEvent(Event::KeyDown, 0x2E));
    b.ProcessKeyboardEvent(Event::KeyUp, 0x2E);
    EXPECT_FALSE(b.AddOrEditButtonMappingFromRawPress(0x4000, ""));

    // A held key wins over a held mouse button over the pop-up.
    gui->mouseOverActivePopup = true;
    EXPECT_TRUE(b.ProcessMouseButtonEvent(true, 1));
    EXPECT_TRUE(b.ProcessKeyboardEvent(Event::KeyDown, 0x2E));
    ASSERT_TRUE(b.AddOrEditButtonMappingFromRawPress(0x4000, ""));
    EXPECT_NE(b.GetButtonMappingById("P0-B16384-KB46"), nullptr);
    EXPECT_EQ(cvars->GetInteger("gControllers.Port1.HasConfig", 0), 1);
    EXPECT_TRUE(Stored("gControllers.ButtonMappings.P0-B16384-KB46.KeyboardScancode"));
    // The captured key went to the capture, not to the mapping.
    uint16_t buttons = 0;
    b.UpdatePad(buttons);
    EXPECT_EQ(buttons, 0);

    // Replacing it with the mouse button now held.
    EXPECT_FALSE(b.AddOrEditButtonMappingFromRawPress(0x4000, "P0-B16384-KB46"));
    b.ProcessMouseButtonEvent(true, 1);
    ASSERT_TRUE(b.AddOrEditButtonMappingFromRawPress(0x4000, "P0-B16384-KB46"));
    EXPECT_EQ(b.GetButtonMappingById("P0-B16384-KB46"), nullptr);
    EXPECT_FALSE(Stored("gControllers.ButtonMappings.P0-B16384-KB46.KeyboardScancode"));
    EXPECT_STREQ(cvars->GetString("gControllers.Port1.Buttons.16384ButtonMappingIds", ""), "P0-B16384-MOUSE1,");

    // A stick direction from the wheel, while the mouse is over the pop-up and no item.
    ControllerStick stick(0, RIGHT_STICK, cvars, deck, window);
    EXPECT_FALSE(stick.AddOrEditAxisDirectionMappingFromRawPress(UP, ""));
    window->wheel = {0.0f, -1.0f};
    // The handler takes the window's wheel movement only in Update. The reading then stays, so the
    // refusal over an item does not use it up and the last call succeeds without another Update.
    deck->GetWheelHandler()->Update();
    gui->mouseOverAnyItem = true;
    EXPECT_FALSE(stick.AddOrEditAxisDirectionMappingFromRawPress(UP, ""));
    gui->mouseOverAnyItem = false;
    ASSERT_TRUE(stick.AddOrEditAxisDirectionMappingFromRawPress(UP, ""));
    EXPECT_NE(stick.GetAxisDirectionMappingById(UP, "P0-S1-D2-WHEEL4"), nullptr);
}

}  // namespace
