#pragma once

// Stateless makers of button mappings: from a mapping's stored entries, from the deck's default
// tables, and from the gamepad or wheel input present at the moment of the call. They never save;
// the callers save what they add. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class Window;

class ButtonMappingFactory {
  public:
    // Rebuilds the mapping stored under gControllers.ButtonMappings.<id> for the given port. An
    // entry with bitmask 0 or with unacceptable values of a known class makes no mapping and its
    // whole block is removed and saved; an unknown class makes none and changes nothing.
    static std::shared_ptr<ControllerButtonMapping> CreateButtonMappingFromConfig(
        uint8_t portIndex, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window);

    static std::vector<std::shared_ptr<ControllerButtonMapping>> CreateDefaultKeyboardButtonMappings(
        uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window);
    // The gamepad button defaults, then the axis-direction defaults.
    static std::vector<std::shared_ptr<ControllerButtonMapping>> CreateDefaultSDLButtonMappings(
        uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);

    // From the port's gamepads: a pressed button (of any gamepad) wins over an axis past 70 %.
    static std::shared_ptr<ControllerButtonMapping> CreateButtonMappingFromSDLInput(
        uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);
    // From this frame's wheel directions, the horizontal one first.
    static std::shared_ptr<ControllerButtonMapping> CreateButtonMappingFromMouseWheelInput(
        uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);
};

class AxisDirectionMappingFactory {
  public:
    // As for buttons; the stick always comes from the caller (the stored one is not read).
    static std::shared_ptr<ControllerAxisDirectionMapping> CreateAxisDirectionMappingFromConfig(
        uint8_t portIndex, Stick stick, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window);

    static std::vector<std::shared_ptr<ControllerAxisDirectionMapping>> CreateDefaultKeyboardAxisDirectionMappings(
        uint8_t portIndex, Stick stick, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window);
    // The gamepad button defaults, then the axis-direction defaults.
    static std::vector<std::shared_ptr<ControllerAxisDirectionMapping>> CreateDefaultSDLAxisDirectionMappings(
        uint8_t portIndex, Stick stick, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);

    static std::shared_ptr<ControllerAxisDirectionMapping> CreateAxisDirectionMappingFromSDLInput(
        uint8_t portIndex, Stick stick, Direction direction, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);
    static std::shared_ptr<ControllerAxisDirectionMapping> CreateAxisDirectionMappingFromMouseWheelInput(
        uint8_t portIndex, Stick stick, Direction direction, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);
};

}  // namespace Vev
