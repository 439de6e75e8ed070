/*
 * Builds the mapping objects that tie a physical input to a pad button or a stick direction, from
 * three sources: saved config entries, the deck's default tables, and whatever gamepad input or
 * wheel movement is active at the moment of the call. The config loaders pick the concrete class
 * from a stored class name and erase entries whose values they refuse. The live-input creators
 * share FromSDLInput and WheelDirectionNow, and differ only in the mapping they construct. New
 * mappings are returned to the caller; the factories themselves do not save or register them, and
 * a null pointer or an empty vector means nothing was created.
 */
#include <SDL3/SDL_gamepad.h>

#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"
#include "vev/controller/controldevice/controller/mapping/factories/ButtonMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLMappings.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

namespace Vev {

namespace {

// Upper bounds of the scans in FromSDLInput: buttons 0 to 25 and axes 0 to 5 are polled, so an
// input with a higher number cannot be bound by pressing it. The config loaders do not apply these
// limits.
constexpr int kGamepadButtonCount = 26;
constexpr int kGamepadAxisCount = 6;
// Share of full travel an axis must exceed, in either direction, before it counts as a deliberate
// input. On the 32767 scale a raw 22937 passes (0.700003) and 22936 does not (0.69997), which
// keeps resting sticks with a little drift from being bound.
constexpr float kAxisPressThreshold = 0.7f;

// A refused entry: its whole block goes, so it is not read again at the next start.
void ClearRefusedEntry(const std::shared_ptr<ConsoleVariable>& consoleVariables, const std::string& key) {
    consoleVariables->ClearBlock(key.c_str());
    consoleVariables->Save();
}

// The entry argument carries its own leading dot, so key "gControllers.ButtonMappings.P0-B16-KB30"
// and entry ".Bitmask" are simply joined. An absent value yields defaultValue, and callers pick
// that default so that absence is either refused by their later check or accepted as a usable
// number.
int32_t ReadInteger(const std::shared_ptr<ConsoleVariable>& consoleVariables, const std::string& key,
                    const char* entry, int32_t defaultValue) {
    return consoleVariables->GetInteger((key + entry).c_str(), defaultValue);
}

bool IsDirection(int32_t direction) {
    // The unsigned cast folds both bounds into one comparison: 0 to 3 pass, 4 fails, and -1, the
    // default for an absent direction, becomes 4294967295 and fails too.
    return static_cast<uint32_t>(direction) <= 3;
}

// The raw input of the port's gamepads: a pressed button of any gamepad, else the first axis past
// the threshold (a later gamepad's pressed button still replaces an earlier gamepad's axis).
template <typename Result, typename MakeButton, typename MakeAxis>
std::shared_ptr<Result> FromSDLInput(const std::shared_ptr<ControlDeck>& controlDeck, uint8_t portIndex,
                                     MakeButton makeButton, MakeAxis makeAxis) {
    // Holds an axis mapping found on an earlier gamepad while the next one is still checked for
    // buttons; stays null when nothing is active.
    std::shared_ptr<Result> result;
    for (const auto& [id, gamepad] :
         controlDeck->GetConnectedPhysicalDeviceManager()->GetConnectedSDLGamepadsForPort(portIndex)) {
        for (int button = 0; button < kGamepadButtonCount; button++) {
            if (SDL_GetGamepadButton(gamepad, static_cast<SDL_GamepadButton>(button))) {
                // Returns at once, dropping an axis mapping already kept in result. Within one
                // gamepad the lowest button number wins, so with buttons 3 and 7 both held the
                // mapping is made for 3.
                return makeButton(button);
            }
        }
        // An axis came from the gamepad before this one, and this one has no pressed button. The
        // search ends here, so this gamepad's axes and the gamepads after it are not polled.
        if (result) {
            break;
        }
        for (int axis = 0; axis < kGamepadAxisCount; axis++) {
            // SDL reports a signed 16-bit value. Dividing by the double 32767.0 avoids integer
            // division, which would turn nearly every position into 0; a raw -32768 gives slightly
            // less than -1, which does no harm to a threshold test.
            const float value = SDL_GetGamepadAxis(gamepad, static_cast<SDL_GamepadAxis>(axis)) / 32767.0;
            if (value < -kAxisPressThreshold) {
                // The sign is passed on as -1 or 1, the same two values that the config loaders
                // accept for .AxisDirection. The break leaves only the axis loop, so the next
                // gamepad still gets its button check.
                result = makeAxis(axis, -1);
                break;
            }
            if (value > kAxisPressThreshold) {
                result = makeAxis(axis, 1);
                break;
            }
        }
    }
    return result;
}

// The horizontal direction when the wheel turned sideways, else the vertical one; None when still.
int32_t WheelDirectionNow(const std::shared_ptr<ControlDeck>& controlDeck) {
    const WheelDirections directions = controlDeck->GetWheelHandler()->GetDirections();
    // A single mapping can hold just one direction, so a wheel moving left and up at the same time
    // is recorded as left.
    const WheelDirection direction = directions.x != WheelDirection::None ? directions.x : directions.y;
    return static_cast<int32_t>(direction);
}

}  // namespace

// Rebuilds one button mapping from the values stored under its id, and returns null when that is
// not possible. The entry suffixes and class names must stay equal to those the mappings'
// SaveToConfig methods write, or saved bindings no longer load. A refused value erases the entry
// from the config, whereas an unrecognized class name leaves it in place.
std::shared_ptr<ControllerButtonMapping> ButtonMappingFactory::CreateButtonMappingFromConfig(
    uint8_t portIndex, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window) {
    const std::string key = "gControllers.ButtonMappings." + id;
    const std::string className = consoleVariables->GetString((key + ".ButtonMappingClass").c_str(), "");
    // The stored 32-bit value is cut to its low 16 bits before the zero test, so 65536 counts as 0
    // and is refused, while 65537 is taken as 1.
    const auto bitmask = static_cast<uint16_t>(ReadInteger(consoleVariables, key, ".Bitmask", 0));
    // A mapping without a bit could not set anything in the pad. This test comes before the class
    // name is looked at, so an entry with no bitmask is erased even if its class is unknown.
    if (bitmask == 0) {
        ClearRefusedEntry(consoleVariables, key);
        return nullptr;
    }

    if (className == "SDLButtonToButtonMapping") {
        const int32_t button = ReadInteger(consoleVariables, key, ".SDLControllerButton", -1);
        // -1 stands for an absent value, so a stored -1 is refused in the same way. Other numbers
        // are passed on without a range check.
        if (button == -1) {
            ClearRefusedEntry(consoleVariables, key);
            return nullptr;
        }
        return std::make_shared<SDLButtonToButtonMapping>(portIndex, bitmask, button, controlDeck, consoleVariables);
    }
    if (className == "SDLAxisDirectionToButtonMapping") {
        const int32_t axis = ReadInteger(consoleVariables, key, ".SDLControllerAxis", -1);
        const int32_t axisDirection = ReadInteger(consoleVariables, key, ".AxisDirection", 0);
        // The default direction 0 matches neither allowed sign, so an entry lacking .AxisDirection
        // is refused along with one lacking its axis.
        if (axis == -1 || (axisDirection != -1 && axisDirection != 1)) {
            ClearRefusedEntry(consoleVariables, key);
            return nullptr;
        }
        return std::make_shared<SDLAxisDirectionToButtonMapping>(portIndex, bitmask, axis, axisDirection, controlDeck,
                                                                 consoleVariables);
    }
    if (className == "KeyboardKeyToButtonMapping") {
        // No value is refused here: an absent scancode becomes 0 and still gives a mapping. The
        // window is passed along because the keyboard mapping needs it to look up the key's name.
        const int32_t scancode = ReadInteger(consoleVariables, key, ".KeyboardScancode", 0);
        return std::make_shared<KeyboardKeyToButtonMapping>(portIndex, bitmask, scancode, controlDeck, window,
                                                            consoleVariables);
    }
    if (className == "MouseButtonToButtonMapping") {
        // An absent value becomes 0, which MouseButtonName shows as MouseLeft, and is accepted.
        const int32_t mouseButton = ReadInteger(consoleVariables, key, ".MouseButton", 0);
        return std::make_shared<MouseButtonToButtonMapping>(portIndex, bitmask, mouseButton, controlDeck,
                                                            consoleVariables);
    }
    if (className == "MouseWheelToButtonMapping") {
        const int32_t wheelDirection = ReadInteger(consoleVariables, key, ".WheelDirection", 0);
        return std::make_shared<MouseWheelToButtonMapping>(portIndex, bitmask, wheelDirection, controlDeck,
                                                           consoleVariables);
    }
    // Reached only for a class name not listed above. The entry is kept, in contrast to the
    // refusals, so its stored values survive this start.
    return nullptr;
}

// Makes one mapping per scancode listed for this bitmask, so several keys can drive the same
// button. A bitmask that is not in the table gives an empty vector, not an error.
std::vector<std::shared_ptr<ControllerButtonMapping>> ButtonMappingFactory::CreateDefaultKeyboardButtonMappings(
    uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window) {
    std::vector<std::shared_ptr<ControllerButtonMapping>> mappings;
    // The table is held as a local object, so the iterator found in it stays valid for the whole
    // loop.
    const auto table = controlDeck->GetControllerDefaultMappings()->GetDefaultKeyboardKeyToButtonMappings();
    if (auto it = table.find(bitmask); it != table.end()) {
        for (KbScancode scancode : it->second) {
            mappings.push_back(std::make_shared<KeyboardKeyToButtonMapping>(portIndex, bitmask, scancode, controlDeck,
                                                                            window, consoleVariables));
        }
    }
    return mappings;
}

// Collects from two separate tables, plain buttons first and then axis directions, so one bitmask
// can get both kinds. The result is empty only if neither table yields an input for it.
std::vector<std::shared_ptr<ControllerButtonMapping>> ButtonMappingFactory::CreateDefaultSDLButtonMappings(
    uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck) {
    std::vector<std::shared_ptr<ControllerButtonMapping>> mappings;
    const auto defaults = controlDeck->GetControllerDefaultMappings();
    const auto buttons = defaults->GetDefaultSDLButtonToButtonMappings();
    if (auto it = buttons.find(bitmask); it != buttons.end()) {
        for (SDLButton button : it->second) {
            mappings.push_back(
                std::make_shared<SDLButtonToButtonMapping>(portIndex, bitmask, button, controlDeck, consoleVariables));
        }
    }
    const auto axes = defaults->GetDefaultSDLAxisDirectionToButtonMappings();
    if (auto it = axes.find(bitmask); it != axes.end()) {
        // Each pair is an axis number and the sign of the travel that counts as a press.
        for (const auto& [axis, axisDirection] : it->second) {
            mappings.push_back(std::make_shared<SDLAxisDirectionToButtonMapping>(portIndex, bitmask, axis, axisDirection,
                                                                                 controlDeck, consoleVariables));
        }
    }
    return mappings;
}

// Binds the bitmask to whatever is held on the port's gamepads right now. It polls once and does
// not wait, so a caller that wants to catch a press has to call again while the result is null.
std::shared_ptr<ControllerButtonMapping> ButtonMappingFactory::CreateButtonMappingFromSDLInput(
    uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck) {
    // The lambdas may capture by reference because FromSDLInput calls them before it returns and
    // does not keep them.
    return FromSDLInput<ControllerButtonMapping>(
        controlDeck, portIndex,
        [&](int button) {
            return std::make_shared<SDLButtonToButtonMapping>(portIndex, bitmask, button, controlDeck, consoleVariables);
        },
        [&](int axis, int axisDirection) {
            return std::make_shared<SDLAxisDirectionToButtonMapping>(portIndex, bitmask, axis, axisDirection,
                                                                     controlDeck, consoleVariables);
        });
}

std::shared_ptr<ControllerButtonMapping> ButtonMappingFactory::CreateButtonMappingFromMouseWheelInput(
    uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck) {
    const int32_t direction = WheelDirectionNow(controlDeck);
    // A still wheel means there is nothing to bind yet, so null is returned instead of a mapping
    // for None.
    if (direction == static_cast<int32_t>(WheelDirection::None)) {
        return nullptr;
    }
    return std::make_shared<MouseWheelToButtonMapping>(portIndex, bitmask, direction, controlDeck, consoleVariables);
}

// Axis counterpart of CreateButtonMappingFromConfig with a different order of checks: the class
// name is judged first, and only then are values read and possibly refused. The stick comes from
// the caller; the .Stick value that the mappings save is not consulted here.
std::shared_ptr<ControllerAxisDirectionMapping> AxisDirectionMappingFactory::CreateAxisDirectionMappingFromConfig(
    uint8_t portIndex, Stick stick, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window) {
    const std::string key = "gControllers.AxisDirectionMappings." + id;
    const std::string className = consoleVariables->GetString((key + ".AxisDirectionMappingClass").c_str(), "");
    // Settling the names up front lets the end of the method treat every null mapping as a refused
    // entry. Without it, an entry of an unknown class would be erased instead of kept.
    const bool known = className == "SDLAxisDirectionToAxisDirectionMapping" ||
                       className == "SDLButtonToAxisDirectionMapping" ||
                       className == "KeyboardKeyToAxisDirectionMapping" ||
                       className == "MouseButtonToAxisDirectionMapping" || className == "MouseWheelToAxisDirectionMapping";
    if (!known) {
        return nullptr;
    }
    // Absence gives -1, which IsDirection rejects. Each branch below makes that check before
    // handing the direction to a mapping.
    const int32_t directionValue = ReadInteger(consoleVariables, key, ".Direction", -1);
    const auto direction = static_cast<Direction>(directionValue);
    std::shared_ptr<ControllerAxisDirectionMapping> mapping;
    if (className == "SDLAxisDirectionToAxisDirectionMapping") {
        const int32_t axis = ReadInteger(consoleVariables, key, ".SDLControllerAxis", -1);
        const int32_t axisDirection = ReadInteger(consoleVariables, key, ".AxisDirection", 0);
        // All three values must hold: a direction of 0 to 3, an axis that is present, and a sign
        // of exactly -1 or 1. A failure just leaves mapping null, and the common cleanup below
        // does the rest.
        if (IsDirection(directionValue) && axis != -1 && (axisDirection == -1 || axisDirection == 1)) {
            mapping = std::make_shared<SDLAxisDirectionToAxisDirectionMapping>(portIndex, stick, direction, axis,
                                                                               axisDirection, controlDeck, consoleVariables);
        }
    } else if (className == "SDLButtonToAxisDirectionMapping") {
        const int32_t button = ReadInteger(consoleVariables, key, ".SDLControllerButton", -1);
        if (IsDirection(directionValue) && button != -1) {
            mapping = std::make_shared<SDLButtonToAxisDirectionMapping>(portIndex, stick, direction, button, controlDeck,
                                                                        consoleVariables);
        }
    } else if (className == "KeyboardKeyToAxisDirectionMapping") {
        const int32_t scancode = ReadInteger(consoleVariables, key, ".KeyboardScancode", 0);
        // The direction alone decides here; an absent scancode is 0 and is accepted, as for button
        // mappings.
        if (IsDirection(directionValue)) {
            mapping = std::make_shared<KeyboardKeyToAxisDirectionMapping>(portIndex, stick, direction, scancode,
                                                                          controlDeck, window, consoleVariables);
        }
    } else if (className == "MouseButtonToAxisDirectionMapping") {
        const int32_t mouseButton = ReadInteger(consoleVariables, key, ".MouseButton", 0);
        if (IsDirection(directionValue)) {
            mapping = std::make_shared<MouseButtonToAxisDirectionMapping>(portIndex, stick, direction, mouseButton,
                                                                          controlDeck, consoleVariables);
        }
    } else {
        // Only the wheel class can get this far, because the list of known names admits nothing
        // else. A name added to that list needs its own branch above, or it would be built as a
        // wheel mapping.
        const int32_t wheelDirection = ReadInteger(consoleVariables, key, ".WheelDirection", 0);
        if (IsDirection(directionValue)) {
            mapping = std::make_shared<MouseWheelToAxisDirectionMapping>(portIndex, stick, direction, wheelDirection,
                                                                         controlDeck, consoleVariables);
        }
    }
    // Single cleanup point for all five classes: a known class with unusable values is erased and
    // the null pointer is passed on to the caller.
    if (!mapping) {
        ClearRefusedEntry(consoleVariables, key);
    }
    return mapping;
}

// The table is keyed by stick, and each of its items carries its own direction, so one call
// returns the keys for all directions the table lists for that stick.
std::vector<std::shared_ptr<ControllerAxisDirectionMapping>>
AxisDirectionMappingFactory::CreateDefaultKeyboardAxisDirectionMappings(uint8_t portIndex, Stick stick,
                                                                        std::shared_ptr<ConsoleVariable> consoleVariables,
                                                                        std::shared_ptr<ControlDeck> controlDeck,
                                                                        std::shared_ptr<Window> window) {
    std::vector<std::shared_ptr<ControllerAxisDirectionMapping>> mappings;
    const auto table = controlDeck->GetControllerDefaultMappings()->GetDefaultKeyboardKeyToAxisDirectionMappings();
    if (auto it = table.find(stick); it != table.end()) {
        for (const auto& [direction, scancode] : it->second) {
            mappings.push_back(std::make_shared<KeyboardKeyToAxisDirectionMapping>(
                portIndex, stick, direction, scancode, controlDeck, window, consoleVariables));
        }
    }
    return mappings;
}

// As with the button defaults, gamepad buttons come before axes in the result, and a stick found
// in neither table gives an empty vector.
std::vector<std::shared_ptr<ControllerAxisDirectionMapping>>
AxisDirectionMappingFactory::CreateDefaultSDLAxisDirectionMappings(uint8_t portIndex, Stick stick,
                                                                   std::shared_ptr<ConsoleVariable> consoleVariables,
                                                                   std::shared_ptr<ControlDeck> controlDeck) {
    std::vector<std::shared_ptr<ControllerAxisDirectionMapping>> mappings;
    const auto defaults = controlDeck->GetControllerDefaultMappings();
    const auto buttons = defaults->GetDefaultSDLButtonToAxisDirectionMappings();
    if (auto it = buttons.find(stick); it != buttons.end()) {
        for (const auto& [direction, button] : it->second) {
            mappings.push_back(std::make_shared<SDLButtonToAxisDirectionMapping>(portIndex, stick, direction, button,
                                                                                 controlDeck, consoleVariables));
        }
    }
    const auto axes = defaults->GetDefaultSDLAxisDirectionToAxisDirectionMappings();
    if (auto it = axes.find(stick); it != axes.end()) {
        // Two directions meet here: the key is the stick direction to be driven, while the second
        // half of the pair is the sign of the physical axis that drives it.
        for (const auto& [direction, axisAndDirection] : it->second) {
            mappings.push_back(std::make_shared<SDLAxisDirectionToAxisDirectionMapping>(
                portIndex, stick, direction, axisAndDirection.first, axisAndDirection.second, controlDeck,
                consoleVariables));
        }
    }
    return mappings;
}

// The caller fixes the stick and the direction to fill, and the polled input only decides what
// drives them. A physical axis pushed to its negative side can therefore be bound to any of the
// stick's directions.
std::shared_ptr<ControllerAxisDirectionMapping> AxisDirectionMappingFactory::CreateAxisDirectionMappingFromSDLInput(
    uint8_t portIndex, Stick stick, Direction direction, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck) {
    return FromSDLInput<ControllerAxisDirectionMapping>(
        controlDeck, portIndex,
        [&](int button) {
            return std::make_shared<SDLButtonToAxisDirectionMapping>(portIndex, stick, direction, button, controlDeck,
                                                                     consoleVariables);
        },
        [&](int axis, int axisDirection) {
            return std::make_shared<SDLAxisDirectionToAxisDirectionMapping>(portIndex, stick, direction, axis,
                                                                            axisDirection, controlDeck, consoleVariables);
        });
}

// Here direction is the stick direction to be driven and wheelDirection the movement that drives
// it; the two are unrelated enumerations.
std::shared_ptr<ControllerAxisDirectionMapping>
AxisDirectionMappingFactory::CreateAxisDirectionMappingFromMouseWheelInput(uint8_t portIndex, Stick stick,
                                                                           Direction direction,
                                                                           std::shared_ptr<ConsoleVariable> consoleVariables,
                                                                           std::shared_ptr<ControlDeck> controlDeck) {
    const int32_t wheelDirection = WheelDirectionNow(controlDeck);
    if (wheelDirection == static_cast<int32_t>(WheelDirection::None)) {
        return nullptr;
    }
    return std::make_shared<MouseWheelToAxisDirectionMapping>(portIndex, stick, direction, wheelDirection, controlDeck,
                                                              consoleVariables);
}

}  // namespace Vev
