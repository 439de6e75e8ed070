#pragma once

#include <cstdint>

namespace Vev {

// The console sticks and their four directions, with the names they have in console-variable keys.
enum Stick : int32_t { LEFT_STICK = 0, RIGHT_STICK = 1 };
enum Direction : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };

inline constexpr const char* kStickConfigNames[] = {"LeftStick", "RightStick"};
inline constexpr const char* kDirectionConfigNames[] = {"Left", "Right", "Up", "Down"};

// "LeftStick", "RightStick"; "" for any other value.
inline const char* StickConfigName(Stick stick) {
    return static_cast<uint32_t>(stick) < 2 ? kStickConfigNames[stick] : "";
}
// "Left", "Right", "Up", "Down"; "" for any other value.
inline const char* DirectionConfigName(Direction direction) {
    return static_cast<uint32_t>(direction) < 4 ? kDirectionConfigNames[direction] : "";
}

}  // namespace Vev
