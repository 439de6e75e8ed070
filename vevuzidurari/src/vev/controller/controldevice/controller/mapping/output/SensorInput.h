#pragma once

// What the gyro, rumble and LED factories count as the user pressing a gamepad now.

#include <SDL3/SDL_gamepad.h>

namespace Vev {

inline bool AnyGamepadButtonDown(SDL_Gamepad* gamepad) {
    for (int button = 0; button < 26; button++) {
        if (SDL_GetGamepadButton(gamepad, static_cast<SDL_GamepadButton>(button))) {
            return true;
        }
    }
    return false;
}

inline bool AnyGamepadAxisMoved(SDL_Gamepad* gamepad) {
    for (int axis = 0; axis < 6; axis++) {
        const double value = SDL_GetGamepadAxis(gamepad, static_cast<SDL_GamepadAxis>(axis)) / 32767.0;
        if (value > 0.7 || value < -0.7) {
            return true;
        }
    }
    return false;
}

// The walk every factory shares over the port's gamepads that qualify: a button down ends it with
// a mapping; otherwise a moved axis makes one and the walk goes on, stopping at the next gamepad.
template <typename Gamepads, typename Qualifies, typename Make>
auto MappingFromSDLInput(const Gamepads& gamepads, Qualifies qualifies, Make make) -> decltype(make()) {
    decltype(make()) result;
    for (const auto& [id, gamepad] : gamepads) {
        if (!qualifies(gamepad)) {
            continue;
        }
        if (AnyGamepadButtonDown(gamepad)) {
            return make();
        }
        if (result) {
            break;
        }
        if (AnyGamepadAxisMoved(gamepad)) {
            result = make();
        }
    }
    return result;
}

}  // namespace Vev
