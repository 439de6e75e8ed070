#pragma once

// The default bindings a port receives for each console button and stick direction: six tables,
// read by the mapping factories through copies. Every table is given to the constructor; where a
// given table is empty, a built-in default applies (Vev's for the keyboard stick and the gamepad
// stick tables, LUX's for the console buttons on keyboard and gamepad).

#include <cstdint>
#include <unordered_set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vev/controller/controldevice/controller/Stick.h"

namespace Vev {

// Keyboard scancode: PC set-1 make code, +0x100 for keys sent with the E0 prefix.
using KbScancode = int32_t;
// SDL3's SDL_GamepadButton and SDL_GamepadAxis numbers; axis direction -1 or +1.
using SDLButton = int32_t;
using SDLAxis = int32_t;
using AxisDirection = int32_t;

using KeyboardKeyToButtonTable = std::unordered_map<uint16_t, std::unordered_set<KbScancode>>;
using KeyboardKeyToAxisDirectionTable = std::unordered_map<Stick, std::vector<std::pair<Direction, KbScancode>>>;
using SDLButtonToButtonTable = std::unordered_map<uint16_t, std::unordered_set<SDLButton>>;
using SDLButtonToAxisDirectionTable = std::unordered_map<Stick, std::vector<std::pair<Direction, SDLButton>>>;
using SDLAxisDirectionToButtonTable = std::unordered_map<uint16_t, std::vector<std::pair<SDLAxis, AxisDirection>>>;
using SDLAxisDirectionToAxisDirectionTable =
    std::unordered_map<Stick, std::vector<std::pair<Direction, std::pair<SDLAxis, AxisDirection>>>>;

class ControllerDefaultMappings {
  public:
    // Runs this class's setters (also while a derived object is being built).
    ControllerDefaultMappings(KeyboardKeyToButtonTable keyboardKeyToButton,
                              KeyboardKeyToAxisDirectionTable keyboardKeyToAxisDirection,
                              SDLButtonToButtonTable sdlButtonToButton,
                              SDLButtonToAxisDirectionTable sdlButtonToAxisDirection,
                              SDLAxisDirectionToButtonTable sdlAxisDirectionToButton,
                              SDLAxisDirectionToAxisDirectionTable sdlAxisDirectionToAxisDirection);
    ControllerDefaultMappings();
    virtual ~ControllerDefaultMappings() = default;

    KeyboardKeyToButtonTable GetDefaultKeyboardKeyToButtonMappings() const { return mKeyboardKeyToButton; }
    KeyboardKeyToAxisDirectionTable GetDefaultKeyboardKeyToAxisDirectionMappings() const {
        return mKeyboardKeyToAxisDirection;
    }
    SDLButtonToButtonTable GetDefaultSDLButtonToButtonMappings() const { return mSDLButtonToButton; }
    SDLButtonToAxisDirectionTable GetDefaultSDLButtonToAxisDirectionMappings() const {
        return mSDLButtonToAxisDirection;
    }
    SDLAxisDirectionToButtonTable GetDefaultSDLAxisDirectionToButtonMappings() const {
        return mSDLAxisDirectionToButton;
    }
    SDLAxisDirectionToAxisDirectionTable GetDefaultSDLAxisDirectionToAxisDirectionMappings() const {
        return mSDLAxisDirectionToAxisDirection;
    }

    // Tables 0, 2, 4: the given table, also an empty one. Table 1: an empty one gives the left
    // stick W, A, S, D. Table 3: an empty one changes nothing. Table 5: an empty one gives both
    // gamepad sticks.
    virtual void SetDefaultKeyboardKeyToButtonMappings(KeyboardKeyToButtonTable table);
    virtual void SetDefaultKeyboardKeyToAxisDirectionMappings(KeyboardKeyToAxisDirectionTable table);
    virtual void SetDefaultSDLButtonToButtonMappings(SDLButtonToButtonTable table);
    virtual void SetDefaultSDLButtonToAxisDirectionMappings(SDLButtonToAxisDirectionTable table);
    virtual void SetDefaultSDLAxisDirectionToButtonMappings(SDLAxisDirectionToButtonTable table);
    virtual void SetDefaultSDLAxisDirectionToAxisDirectionMappings(SDLAxisDirectionToAxisDirectionTable table);

  protected:
    KeyboardKeyToButtonTable mKeyboardKeyToButton;
    KeyboardKeyToAxisDirectionTable mKeyboardKeyToAxisDirection;
    SDLButtonToButtonTable mSDLButtonToButton;
    SDLButtonToAxisDirectionTable mSDLButtonToAxisDirection;
    SDLAxisDirectionToButtonTable mSDLAxisDirectionToButton;
    SDLAxisDirectionToAxisDirectionTable mSDLAxisDirectionToAxisDirection;
};

}  // namespace Vev

namespace LUX {

// The console pad's defaults: an empty table 0, 2 or 4 gives the console buttons on the keyboard,
// on gamepad buttons, and on gamepad triggers and the right stick ("LZ" has none).
class ControllerDefaultMappings : public Vev::ControllerDefaultMappings {
  public:
    ControllerDefaultMappings(Vev::KeyboardKeyToButtonTable keyboardKeyToButton,
                              Vev::KeyboardKeyToAxisDirectionTable keyboardKeyToAxisDirection,
                              Vev::SDLButtonToButtonTable sdlButtonToButton,
                              Vev::SDLButtonToAxisDirectionTable sdlButtonToAxisDirection,
                              Vev::SDLAxisDirectionToButtonTable sdlAxisDirectionToButton,
                              Vev::SDLAxisDirectionToAxisDirectionTable sdlAxisDirectionToAxisDirection);
    ControllerDefaultMappings();

    void SetDefaultKeyboardKeyToButtonMappings(Vev::KeyboardKeyToButtonTable table) override;
    void SetDefaultSDLButtonToButtonMappings(Vev::SDLButtonToButtonTable table) override;
    void SetDefaultSDLAxisDirectionToButtonMappings(Vev::SDLAxisDirectionToButtonTable table) override;
};

}  // namespace LUX
