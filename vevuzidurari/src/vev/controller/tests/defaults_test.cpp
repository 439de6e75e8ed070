/*
 * Pins down the default mapping tables by size and by a few entries. Constructor arguments are
 * positional, one table per kind of input and target, and an empty table selects the built-in one.
 * Changing a built-in table means changing the counts here.
 */
#include <gtest/gtest.h>

#include "libultra/os_cont.h"
#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"

namespace {

using namespace Vev;

TEST(DefaultMappings, BuiltInTablesFromEmptyOnes) {
    LUX::ControllerDefaultMappings defaults;
    const auto keyboard = defaults.GetDefaultKeyboardKeyToButtonMappings();
    EXPECT_EQ(keyboard.size(), 14u);
    EXPECT_FALSE(keyboard.contains(LZ_TRIG));
    EXPECT_EQ(keyboard.at(A_BUTTON), std::unordered_set<KbScancode>{0x2D});
    EXPECT_EQ(defaults.GetDefaultSDLButtonToButtonMappings().size(), 8u);
    EXPECT_EQ(defaults.GetDefaultSDLAxisDirectionToButtonMappings().size(), 6u);

    const auto keyboardStick = defaults.GetDefaultKeyboardKeyToAxisDirectionMappings();
    ASSERT_EQ(keyboardStick.size(), 1u);
    EXPECT_EQ(keyboardStick.at(LEFT_STICK).size(), 4u);
    EXPECT_TRUE(defaults.GetDefaultSDLButtonToAxisDirectionMappings().empty());
    const auto gamepadStick = defaults.GetDefaultSDLAxisDirectionToAxisDirectionMappings();
    EXPECT_EQ(gamepadStick.size(), 2u);
    // Index 2 is the Up entry: axis 3 in the negative direction, as up is negative on a gamepad
    // axis.
    EXPECT_EQ(gamepadStick.at(RIGHT_STICK)[2], (std::pair<Direction, std::pair<SDLAxis, AxisDirection>>{UP, {3, -1}}));

    // The framework's own class has no console button defaults.
    Vev::ControllerDefaultMappings generic;
    EXPECT_TRUE(generic.GetDefaultKeyboardKeyToButtonMappings().empty());
    EXPECT_EQ(generic.GetDefaultKeyboardKeyToAxisDirectionMappings().size(), 1u);
}

TEST(DefaultMappings, AGivenTableReplacesTheDefault) {
    SDLAxisDirectionToAxisDirectionTable leftOnly = {{LEFT_STICK, {{LEFT, {0, -1}}}}};
    // The first and last tables are given and the four between are empty. A given table replaces
    // the built-in one whole, with no merging per stick or button: the right stick loses its
    // gamepad axes, while the eight gamepad buttons stay.
    LUX::ControllerDefaultMappings defaults({{A_BUTTON, {0x2D}}}, {}, {}, {}, {}, leftOnly);
    const auto keyboard = defaults.GetDefaultKeyboardKeyToButtonMappings();
    ASSERT_EQ(keyboard.size(), 1u);
    EXPECT_TRUE(keyboard.contains(A_BUTTON));
    EXPECT_EQ(defaults.GetDefaultSDLButtonToButtonMappings().size(), 8u);
    EXPECT_FALSE(defaults.GetDefaultSDLAxisDirectionToAxisDirectionMappings().contains(RIGHT_STICK));

    auto copy = defaults.GetDefaultKeyboardKeyToButtonMappings();
    copy.clear();
    EXPECT_EQ(defaults.GetDefaultKeyboardKeyToButtonMappings().size(), 1u);
}

}  // namespace
