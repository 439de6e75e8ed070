/*
 * Pins down the outward form of the input mappings: their ids, the configuration entries they
 * write and remove, their display names and the errors they raise when something they depend on is
 * absent. Table-driven tests build one mapping per row and compare it with literal strings and
 * numbers, since stored configurations are found again by exactly those keys. A shared check saves
 * a mapping, reads its entries back and erases them. The remaining tests cover the pad record's
 * memory layout and who owns the deck.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "libultra/os_cont.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLMappings.h"

namespace {

using namespace Vev;
using ControllerTest::DeckTest;

TEST(PadRecord, ButtonWordAndClearedRecords) {
    OSContPad pads[4];
    std::memset(pads, 0, sizeof(pads));
    // Four records of 20 bytes each; a changed or newly padded field would alter the sum.
    EXPECT_EQ(sizeof(pads), 80u);
    pads[0].button = A_BUTTON | LZ_TRIG;
    const auto* bytes = reinterpret_cast<const uint8_t*>(pads);
    EXPECT_EQ(bytes[0], 0x40);  // little-endian button word 0x8040
    EXPECT_EQ(bytes[1], 0x80);
}

// What one mapping should store. An entry's key is the base, the id and the entry name joined
// together, such as gControllers.ButtonMappings. + P1-B16-KB44 + .Bitmask.
struct MappingCase {
    const char* className;
    std::function<std::shared_ptr<void>(DeckTest&)> make;
    std::string id;
    std::string base;
    std::vector<std::pair<const char*, int32_t>> integers;
    uint8_t mappingType;
};

// Every class's id, the exact entries SaveToConfig writes and that EraseFromConfig removes.
class MappingConfigTest : public DeckTest {
  protected:
    // Runs one save and erase round for a mapping. The two actions are passed in because button
    // and axis-direction mappings have separate base types, and classEntry names the entry that
    // holds the class name, which also differs between them.
    void Check(const MappingCase& c, const std::function<void()>& save, const std::function<void()>& erase,
               const std::string& classEntry) {
        SCOPED_TRACE(c.className);
        save();
        const std::string key = c.base + c.id;
        EXPECT_STREQ(cvars->GetString((key + classEntry).c_str(), ""), c.className);
        for (const auto& [entry, value] : c.integers) {
            // No row expects -999, so an entry that was not written fails here instead of matching
            // a default such as 0.
            EXPECT_EQ(cvars->GetInteger((key + entry).c_str(), -999), value) << entry;
            EXPECT_TRUE(Stored(key + entry)) << entry;
        }
        EXPECT_TRUE(Stored(key + classEntry));
        erase();
        EXPECT_FALSE(Stored(key + classEntry));
        for (const auto& [entry, value] : c.integers) {
            EXPECT_FALSE(Stored(key + entry)) << entry;
            // The variable itself must be gone too, not merely reset to some value.
            EXPECT_EQ(cvars->Get((key + entry).c_str()), nullptr) << entry;
        }
    }
};

TEST_F(MappingConfigTest, TenClassesSaveAndEraseTheirEntries) {
    const std::string buttons = "gControllers.ButtonMappings.";
    const std::string axes = "gControllers.AxisDirectionMappings.";
    // The mapping is held by its base type, so that five different classes fit into one table.
    struct ButtonCase {
        std::shared_ptr<ControllerButtonMapping> mapping;
        const char* className;
        std::string id;
        std::vector<std::pair<const char*, int32_t>> integers;
        MappingType type;
    };
    // A button id joins the port, the bitmask in decimal and the physical input: port 1, bitmask
    // 16 and scancode 44 give P1-B16-KB44. For an axis, direction 1 ends the id in ADP, while the
    // entry stores the plain number.
    const std::vector<ButtonCase> buttonCases = {
        {std::make_shared<KeyboardKeyToButtonMapping>(1, 16, 44, deck, window, cvars), "KeyboardKeyToButtonMapping",
         "P1-B16-KB44", {{".Bitmask", 16}, {".KeyboardScancode", 44}}, MappingType::Keyboard},
        {std::make_shared<MouseButtonToButtonMapping>(0, 32768, 0, deck, cvars), "MouseButtonToButtonMapping",
         "P0-B32768-MOUSE0", {{".Bitmask", 32768}, {".MouseButton", 0}}, MappingType::Mouse},
        {std::make_shared<MouseWheelToButtonMapping>(2, 8, 3, deck, cvars), "MouseWheelToButtonMapping",
         "P2-B8-WHEEL3", {{".Bitmask", 8}, {".WheelDirection", 3}}, MappingType::Mouse},
        {std::make_shared<SDLButtonToButtonMapping>(3, 4096, 6, deck, cvars), "SDLButtonToButtonMapping",
         "P3-B4096-SDLB6", {{".Bitmask", 4096}, {".SDLControllerButton", 6}}, MappingType::Gamepad},
        {std::make_shared<SDLAxisDirectionToButtonMapping>(0, 16, 5, 1, deck, cvars), "SDLAxisDirectionToButtonMapping",
         "P0-B16-SDLA5-ADP", {{".Bitmask", 16}, {".SDLControllerAxis", 5}, {".AxisDirection", 1}}, MappingType::Gamepad},
    };
    for (const auto& c : buttonCases) {
        EXPECT_EQ(c.mapping->GetButtonMappingId(), c.id);
        EXPECT_EQ(c.mapping->GetMappingType(), c.type);
        // The lambdas refer to the current row and run before Check returns, so the reference
        // stays valid.
        Check({c.className, nullptr, c.id, buttons, c.integers, 0}, [&] { c.mapping->SaveToConfig(); },
              [&] { c.mapping->EraseFromConfig(); }, ".ButtonMappingClass");
    }

    struct AxisCase {
        std::shared_ptr<ControllerAxisDirectionMapping> mapping;
        const char* className;
        std::string id;
        std::vector<std::pair<const char*, int32_t>> integers;
        MappingType type;
    };
    // Axis-direction ids carry the stick and the direction in place of a bitmask: the right stick
    // and up give S1-D2, the left stick and down S0-D3. A negative axis direction ends in ADN and
    // is stored as -1.
    const std::vector<AxisCase> axisCases = {
        {std::make_shared<KeyboardKeyToAxisDirectionMapping>(0, RIGHT_STICK, UP, 44, deck, window, cvars),
         "KeyboardKeyToAxisDirectionMapping", "P0-S1-D2-KB44",
         {{".Stick", 1}, {".Direction", 2}, {".KeyboardScancode", 44}}, MappingType::Keyboard},
        {std::make_shared<MouseButtonToAxisDirectionMapping>(1, RIGHT_STICK, UP, 1, deck, cvars),
         "MouseButtonToAxisDirectionMapping", "P1-S1-D2-MOUSE1", {{".Stick", 1}, {".Direction", 2}, {".MouseButton", 1}},
         MappingType::Mouse},
        {std::make_shared<MouseWheelToAxisDirectionMapping>(0, LEFT_STICK, DOWN, 4, deck, cvars),
         "MouseWheelToAxisDirectionMapping", "P0-S0-D3-WHEEL4", {{".Stick", 0}, {".Direction", 3}, {".WheelDirection", 4}},
         MappingType::Mouse},
        {std::make_shared<SDLButtonToAxisDirectionMapping>(2, LEFT_STICK, LEFT, 13, deck, cvars),
         "SDLButtonToAxisDirectionMapping", "P2-S0-D0-SDLB13",
         {{".Stick", 0}, {".Direction", 0}, {".SDLControllerButton", 13}}, MappingType::Gamepad},
        {std::make_shared<SDLAxisDirectionToAxisDirectionMapping>(0, LEFT_STICK, UP, 1, -1, deck, cvars),
         "SDLAxisDirectionToAxisDirectionMapping", "P0-S0-D2-SDLA1-ADN",
         {{".Stick", 0}, {".Direction", 2}, {".SDLControllerAxis", 1}, {".AxisDirection", -1}}, MappingType::Gamepad},
    };
    for (const auto& c : axisCases) {
        EXPECT_EQ(c.mapping->GetAxisDirectionMappingId(), c.id);
        EXPECT_EQ(c.mapping->GetMappingType(), c.type);
        Check({c.className, nullptr, c.id, axes, c.integers, 0}, [&] { c.mapping->SaveToConfig(); },
              [&] { c.mapping->EraseFromConfig(); }, ".AxisDirectionMappingClass");
    }
}

TEST_F(DeckTest, SetPortIndexChangesTheIdButNotTheStoredEntries) {
    auto mapping = std::make_shared<KeyboardKeyToButtonMapping>(1, 16, 44, deck, window, cvars);
    mapping->SaveToConfig();
    // The id is computed from the current port, but entries written earlier are not renamed. Code
    // that moves a saved mapping has to deal with the entries under the old port itself.
    mapping->SetPortIndex(2);
    EXPECT_EQ(mapping->GetButtonMappingId(), "P2-B16-KB44");
    EXPECT_TRUE(Stored("gControllers.ButtonMappings.P1-B16-KB44.Bitmask"));
}

TEST_F(DeckTest, InputNamesOfMiceAndGamepads) {
    struct NameCase {
        std::shared_ptr<ControllerInputMapping> mapping;
        std::string name;
    };
    // Values outside the known range, negative ones included, must give a fallback name and not
    // index past a table. Both trigger directions read RT, since a trigger moves only one way,
    // while stick axes and unknown axes add a direction sign.
    const std::vector<NameCase> cases = {
        {std::make_shared<MouseButtonToButtonMapping>(0, 1, 2, deck, cvars), "MouseRight"},
        {std::make_shared<MouseButtonToButtonMapping>(0, 1, 7, deck, cvars), "MOUSE_BTN_UNKNOWN"},
        {std::make_shared<MouseButtonToButtonMapping>(0, 1, -3, deck, cvars), "MOUSE_BTN_UNKNOWN"},
        {std::make_shared<MouseWheelToButtonMapping>(0, 1, 4, deck, cvars), "WheelDown"},
        {std::make_shared<MouseWheelToButtonMapping>(0, 1, 6, deck, cvars), "LUS_WHEEL_UNKNOWN"},
        {std::make_shared<MouseWheelToButtonMapping>(0, 1, 1 << 30, deck, cvars), "LUS_WHEEL_UNKNOWN"},
        {std::make_shared<SDLButtonToButtonMapping>(0, 1, -1, deck, cvars), "B-1"},
        {std::make_shared<SDLButtonToButtonMapping>(0, 1, 11, deck, cvars), "D-Pad \xEF\x81\xA2"},
        {std::make_shared<SDLAxisDirectionToButtonMapping>(0, 1, 5, -1, deck, cvars), "RT"},
        {std::make_shared<SDLAxisDirectionToButtonMapping>(0, 1, 5, 1, deck, cvars), "RT"},
        {std::make_shared<SDLAxisDirectionToButtonMapping>(0, 1, 1, -1, deck, cvars), "Left Stick \xEF\x81\xA2"},
        {std::make_shared<SDLAxisDirectionToButtonMapping>(0, 1, 7, 1, deck, cvars), "Axis 7 \xEF\x81\xA7"},
        {std::make_shared<KeyboardKeyToButtonMapping>(0, 1, 0x148, deck, window, cvars), "Key148"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mapping->GetPhysicalInputName(), c.name);
    }
    // A key's name depends on the window, so a mapping built without one throws when asked for it.
    auto keyboard = std::make_shared<KeyboardKeyToButtonMapping>(0, 1, 0x148, deck, nullptr, cvars);
    EXPECT_THROW(keyboard->GetPhysicalInputName(), std::runtime_error);
}

TEST_F(DeckTest, MappingsHoldTheDeckWeakly) {
    auto mapping = std::make_shared<KeyboardKeyToButtonMapping>(0, 16, 44, deck, window, cvars);
    EXPECT_EQ(mapping->GetControlDeck(), deck);
    std::weak_ptr<ControlDeck> watch = deck;
    // The fixture held the only owning reference, so the deck dies here while the mapping lives
    // on.
    deck.reset();
    EXPECT_TRUE(watch.expired());
    uint16_t buttons = 0;
    try {
        mapping->UpdatePad(buttons);
        // Reached only if UpdatePad did not throw. The expected message names the base class,
        // where the deck is looked up, not the keyboard class.
        FAIL() << "no deck";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "ControllerButtonMapping requires ControlDeck dependency");
    }
}

TEST_F(DeckTest, TheDeckChecksItsDependencies) {
    // Compares the whole message, because all these errors share one exception type and only the
    // text tells which dependency is absent. An exception of another type is not caught here and
    // fails the test.
    auto expectError = [](const std::function<void()>& call, const char* message) {
        try {
            call();
            ADD_FAILURE() << "no error, expected " << message;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), message);
        }
    };
    auto bare = std::make_shared<ControllerTest::TestDeck>(nullptr, nullptr, nullptr);
    expectError([&] { bare->GetWheelHandler(); }, "ControlDeck requires WheelHandler to be initialized");
    expectError([&] { bare->GamepadGameInputBlocked(); }, "ControlDeck requires Window dependency");
    EXPECT_NE(bare->GetControllerDefaultMappings(), nullptr);  // built-in defaults

    // Supplies the dependencies one at a time, so that each call gets one check further: first no
    // window, then a window not yet initialised, then no console variables.
    auto idle = std::make_shared<Testing::StubWindow>();
    idle->SetGui(gui);
    auto unready = std::make_shared<ControllerTest::TestDeck>(nullptr, idle, nullptr);
    expectError([&] { unready->GamepadGameInputBlocked(); }, "ControlDeck requires Window to be initialized");
    idle->MarkInitialized();
    // Without a shown menu the deck need not ask whether gamepads navigate it, and the absent
    // console variables would not matter.
    gui->menuShown = true;
    expectError([&] { unready->GamepadGameInputBlocked(); }, "ControlDeck requires ConsoleVariable dependency");

    // This deck exists but was never initialised, which is reported differently from a deck that
    // is gone.
    auto mapping = std::make_shared<KeyboardKeyToButtonMapping>(0, 16, 44, unready, window, cvars);
    expectError([&] { mapping->GetControlDeck(); }, "ControllerButtonMapping requires ControlDeck to be initialized");
}

// The names use the same decimal form as the bitmask part of a mapping id, where 0x8000 also
// appears as 32768.
TEST_F(DeckTest, ButtonNamesAreDecimalBitmasks) {
    EXPECT_EQ(deck->GetButtonName(0x8000), "32768");
    EXPECT_EQ(deck->GetButtonName(0x0040), "64");
}

}  // namespace
