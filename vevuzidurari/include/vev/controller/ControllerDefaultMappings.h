#pragma once

// The tables from which the control deck creates the mappings of a controller that has none in the
// configuration. Button tables are keyed by the console pad's 16-bit button mask, stick tables by
// the stick. Keyboard keys are PC set-1 scan codes (+0x100 for E0 keys); gamepad buttons and axes
// are SDL3's numbers; an axis direction is -1 or +1.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Vev {

enum Stick : int32_t { LEFT_STICK = 0, RIGHT_STICK = 1 };
enum Direction : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };

using CONTROLLERBUTTONS_T = uint16_t;
using KeyboardKeyToButtonTable = std::unordered_map<CONTROLLERBUTTONS_T, std::unordered_set<int32_t>>;
using KeyboardKeyToAxisDirectionTable = std::unordered_map<Stick, std::vector<std::pair<Direction, int32_t>>>;
using SDLButtonToButtonTable = std::unordered_map<CONTROLLERBUTTONS_T, std::unordered_set<int32_t>>;
using SDLButtonToAxisDirectionTable = std::unordered_map<Stick, std::vector<std::pair<Direction, int32_t>>>;
using SDLAxisDirectionToButtonTable =
    std::unordered_map<CONTROLLERBUTTONS_T, std::vector<std::pair<int32_t, int32_t>>>;
using SDLAxisDirectionToAxisDirectionTable =
    std::unordered_map<Stick, std::vector<std::pair<Direction, std::pair<int32_t, int32_t>>>>;

class ControllerDefaultMappings {
  public:
    ControllerDefaultMappings() = default;
    ControllerDefaultMappings(KeyboardKeyToButtonTable keyToButton, KeyboardKeyToAxisDirectionTable keyToAxis,
                              SDLButtonToButtonTable buttonToButton, SDLButtonToAxisDirectionTable buttonToAxis,
                              SDLAxisDirectionToButtonTable axisToButton,
                              SDLAxisDirectionToAxisDirectionTable axisToAxis)
        : mKeyboardKeyToButton(std::move(keyToButton)), mKeyboardKeyToAxisDirection(std::move(keyToAxis)),
          mSDLButtonToButton(std::move(buttonToButton)), mSDLButtonToAxisDirection(std::move(buttonToAxis)),
          mSDLAxisDirectionToButton(std::move(axisToButton)),
          mSDLAxisDirectionToAxisDirection(std::move(axisToAxis)) {}
    virtual ~ControllerDefaultMappings() = default;

    const KeyboardKeyToButtonTable& GetDefaultKeyboardKeyToButtonMappings() const { return mKeyboardKeyToButton; }
    const KeyboardKeyToAxisDirectionTable& GetDefaultKeyboardKeyToAxisDirectionMappings() const {
        return mKeyboardKeyToAxisDirection;
    }
    const SDLButtonToButtonTable& GetDefaultSDLButtonToButtonMappings() const { return mSDLButtonToButton; }
    const SDLButtonToAxisDirectionTable& GetDefaultSDLButtonToAxisDirectionMappings() const {
        return mSDLButtonToAxisDirection;
    }
    const SDLAxisDirectionToButtonTable& GetDefaultSDLAxisDirectionToButtonMappings() const {
        return mSDLAxisDirectionToButton;
    }
    const SDLAxisDirectionToAxisDirectionTable& GetDefaultSDLAxisDirectionToAxisDirectionMappings() const {
        return mSDLAxisDirectionToAxisDirection;
    }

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

// The console pad's defaults.
class ControllerDefaultMappings : public Vev::ControllerDefaultMappings {
  public:
    using Vev::ControllerDefaultMappings::ControllerDefaultMappings;
};

}  // namespace LUX
