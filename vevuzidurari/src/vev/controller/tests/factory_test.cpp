/*
 * Checks how the factories build mappings from stored entries, from the default tables and from a
 * wheel movement. Store writes an entry to the configuration file, a factory is asked for its id,
 * and the returned mapping and the file text are compared with what is expected. A known class
 * with invalid values has its block erased, while an unknown class name leaves the file alone.
 */
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "vev/controller/controldevice/controller/mapping/factories/ButtonMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"

namespace {

using namespace Vev;
using ControllerTest::DeckTest;

class FactoryTest : public DeckTest {
  protected:
    // Stores an entry and saves, as a previous run would have left it.
    void Store(const std::string& key, const char* className, const char* classEntry,
               std::initializer_list<std::pair<const char*, int32_t>> integers) {
        cvars->SetString((key + classEntry).c_str(), className);
        for (const auto& [entry, value] : integers) {
            cvars->SetInteger((key + entry).c_str(), value);
        }
        cvars->Save();
    }
    // Searches the file text for the id in quotes, as the name of a JSON block. It takes the bare
    // id, not the dotted key, and sees only what has been saved.
    bool BlockStored(const std::string& key) { return ConfigText().find("\"" + key + "\"") != std::string::npos; }
    std::string ConfigText() {
        std::ifstream stream(ConfigPath());
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
};

TEST_F(FactoryTest, RefusedEntriesLeaveNoBlock) {
    const std::string buttons = "gControllers.ButtonMappings.";
    const std::string axes = "gControllers.AxisDirectionMappings.";
    struct Refusal {
        bool button;
        std::string id;
        const char* className;
        std::initializer_list<std::pair<const char*, int32_t>> integers;
    };
    // Each entry has one value out of range: a bitmask of 0, a bitmask of 65536, which is one more
    // than 16 bits hold, an axis direction of 0, which is neither positive nor negative, and a
    // stick direction of -1.
    const Refusal refusals[] = {
        {true, "P0-B0-KB44", "KeyboardKeyToButtonMapping", {{".Bitmask", 0}, {".KeyboardScancode", 44}}},
        {true, "P0-B65536-KB44", "KeyboardKeyToButtonMapping", {{".Bitmask", 65536}, {".KeyboardScancode", 44}}},
        {true, "P0-B16-SDLA5-ADX", "SDLAxisDirectionToButtonMapping",
         {{".Bitmask", 16}, {".SDLControllerAxis", 5}, {".AxisDirection", 0}}},
        {false, "P0-S0-D0-SDLA0-ADX", "SDLAxisDirectionToAxisDirectionMapping",
         {{".Stick", 0}, {".Direction", 0}, {".SDLControllerAxis", 0}, {".AxisDirection", 0}}},
        {false, "P0-S0-D-1-KB30", "KeyboardKeyToAxisDirectionMapping",
         {{".Stick", 0}, {".Direction", -1}, {".KeyboardScancode", 30}}},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.id);
        const std::string key = (r.button ? buttons : axes) + r.id;
        Store(key, r.className, r.button ? ".ButtonMappingClass" : ".AxisDirectionMappingClass", r.integers);
        // Confirms that the block was written first, so that its absence later means the factory
        // erased it.
        ASSERT_TRUE(BlockStored(r.id));
        if (r.button) {
            EXPECT_EQ(ButtonMappingFactory::CreateButtonMappingFromConfig(0, r.id, cvars, deck, window), nullptr);
        } else {
            EXPECT_EQ(AxisDirectionMappingFactory::CreateAxisDirectionMappingFromConfig(0, LEFT_STICK, r.id, cvars,
                                                                                        deck, window),
                      nullptr);
        }
        EXPECT_FALSE(BlockStored(r.id));
        // The values must be gone from memory as well as from the file. Both names are tried for
        // each entry, and the one it did not use is absent anyway.
        EXPECT_EQ(cvars->Get((key + ".Stick").c_str()), nullptr);
        EXPECT_EQ(cvars->Get((key + ".Bitmask").c_str()), nullptr);
    }
}

TEST_F(FactoryTest, UnknownClassChangesNothingAndKnownOnesRebuild) {
    const std::string key = "gControllers.AxisDirectionMappings.P0-S0-D1-X";
    // The class name is one letter short of a known one, so it counts as unknown. The whole file
    // text is compared, so even a rewritten value would fail.
    Store(key, "KeyboardKeyToAxisDirectionMaping", ".AxisDirectionMappingClass", {{".Direction", 1}});
    const std::string before = ConfigText();
    EXPECT_EQ(AxisDirectionMappingFactory::CreateAxisDirectionMappingFromConfig(0, LEFT_STICK, "P0-S0-D1-X", cvars, deck,
                                                                                window),
              nullptr);
    EXPECT_EQ(ConfigText(), before);
    Store("gControllers.ButtonMappings.Y", "NoSuchMapping", ".ButtonMappingClass", {{".Bitmask", 16}});
    EXPECT_EQ(ButtonMappingFactory::CreateButtonMappingFromConfig(0, "Y", cvars, deck, window), nullptr);
    EXPECT_TRUE(BlockStored("Y"));

    // Bitmask 16 without a scancode: scancode 0; the port and stick come from the caller.
    Store("gControllers.ButtonMappings.Z", "KeyboardKeyToButtonMapping", ".ButtonMappingClass", {{".Bitmask", 16}});
    auto button = ButtonMappingFactory::CreateButtonMappingFromConfig(2, "Z", cvars, deck, window);
    ASSERT_NE(button, nullptr);
    // The new id comes from the caller's port 2 and the stored bitmask, not from the name Z.
    EXPECT_EQ(button->GetButtonMappingId(), "P2-B16-KB0");
    Store("gControllers.AxisDirectionMappings.W", "MouseWheelToAxisDirectionMapping", ".AxisDirectionMappingClass",
          {{".Stick", 0}, {".Direction", 3}, {".WheelDirection", 4}});
    auto axis = AxisDirectionMappingFactory::CreateAxisDirectionMappingFromConfig(1, RIGHT_STICK, "W", cvars, deck, window);
    ASSERT_NE(axis, nullptr);
    // The stored stick is 0, but the caller asked for the right stick, so the id says S1. The
    // direction 3 and the wheel direction 4 come from the entry.
    EXPECT_EQ(axis->GetAxisDirectionMappingId(), "P1-S1-D3-WHEEL4");
}

TEST_F(DeckTest, DefaultMappingsFromTheDeckTables) {
    auto keyboard = ButtonMappingFactory::CreateDefaultKeyboardButtonMappings(0, 0x8000, cvars, deck, window);
    ASSERT_EQ(keyboard.size(), 1u);
    EXPECT_EQ(keyboard[0]->GetButtonMappingId(), "P0-B32768-KB45");
    // A bitmask with no key in the table gives an empty list, not a list with a null in it.
    EXPECT_TRUE(ButtonMappingFactory::CreateDefaultKeyboardButtonMappings(0, 0x0040, cvars, deck, window).empty());
    // R: no gamepad button, the right trigger.
    auto gamepad = ButtonMappingFactory::CreateDefaultSDLButtonMappings(0, 0x0010, cvars, deck);
    ASSERT_EQ(gamepad.size(), 1u);
    // Gamepad defaults for a button come from two tables, buttons and axis directions. Here only
    // the second has an entry: axis 5 in the positive direction.
    EXPECT_EQ(gamepad[0]->GetButtonMappingId(), "P0-B16-SDLA5-ADP");
    // The right stick has gamepad defaults for all four directions but none on the keyboard.
    EXPECT_EQ(AxisDirectionMappingFactory::CreateDefaultSDLAxisDirectionMappings(1, RIGHT_STICK, cvars, deck).size(), 4u);
    EXPECT_TRUE(AxisDirectionMappingFactory::CreateDefaultKeyboardAxisDirectionMappings(0, RIGHT_STICK, cvars, deck,
                                                                                        window)
                    .empty());
}

TEST_F(DeckTest, WheelInputPrefersTheHorizontalDirection) {
    // With no wheel movement there is nothing to map, so the result is null.
    EXPECT_EQ(ButtonMappingFactory::CreateButtonMappingFromMouseWheelInput(0, 16, cvars, deck), nullptr);
    // Both axes move at once. Update passes the movement on to the handler, and the horizontal one
    // decides the id, WHEEL1.
    window->wheel = {-1.0f, 1.0f};
    deck->GetWheelHandler()->Update();
    auto mapping = ButtonMappingFactory::CreateButtonMappingFromMouseWheelInput(0, 16, cvars, deck);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->GetButtonMappingId(), "P0-B16-WHEEL1");
}

}  // namespace
