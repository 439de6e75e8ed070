/*
 * Reads SDL gamepad buttons and axes for a port and turns them into pad button bits or stick
 * deflection, one class for each pairing of source and target. The two ToAny classes hold the
 * source and name it for display; the concrete mappings combine one of them with a button or axis
 * direction target. On each read a mapping locks the deck, gives up if gamepad input to the game
 * is blocked, and otherwise asks the device manager for the port's gamepads. Saving and erasing go
 * through console variables below the mapping's config key.
 */
#include "vev/controller/controldevice/controller/mapping/sdl/SDLMappings.h"

#include <cmath>

#include <SDL3/SDL_gamepad.h>

#include "libultra/os_cont.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "vev/controller/physicaldevice/GlobalSDLDeviceSettings.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

namespace {

// Icon characters (private use area) of the GUI's icon font.
constexpr const char* kIconBars = "\xEF\x83\x89";        // U+F0C9
constexpr const char* kIconArrowLeft = "\xEF\x81\xA0";   // U+F060
constexpr const char* kIconArrowRight = "\xEF\x81\xA1";  // U+F061
constexpr const char* kIconArrowUp = "\xEF\x81\xA2";     // U+F062
constexpr const char* kIconArrowDown = "\xEF\x81\xA3";   // U+F063
constexpr const char* kIconPlus = "\xEF\x81\xA7";        // U+F067
constexpr const char* kIconMinus = "\xEF\x81\xA8";       // U+F068

// Supplies the last letter of the axis mapping ids. Whatever is not 1 yields N, so the letter
// alone does not prove that the direction is -1.
const char* AxisDirectionLetter(AxisDirection axisDirection) {
    return axisDirection == 1 ? "P" : "N";
}

// Asks the device manager anew on each call, so a gamepad that was just connected, or just ignored
// for this port, is taken into account at the next read.
std::unordered_map<SDL_JoystickID, SDL_Gamepad*> PortGamepads(const std::shared_ptr<ControlDeck>& deck,
                                                              uint8_t portIndex) {
    return deck->GetConnectedPhysicalDeviceManager()->GetConnectedSDLGamepadsForPort(portIndex);
}

// The port's gamepads count as alternatives: one of them holding the button is enough, and a port
// without gamepads gives false.
bool AnyGamepadHolds(const std::shared_ptr<ControlDeck>& deck, uint8_t portIndex, SDLButton button) {
    for (const auto& [id, gamepad] : PortGamepads(deck, portIndex)) {
        if (SDL_GetGamepadButton(gamepad, static_cast<SDL_GamepadButton>(button))) {
            return true;
        }
    }
    return false;
}

}  // namespace

SDLButtonToAnyMapping::SDLButtonToAnyMapping(SDLButton sdlButton)
    : ControllerInputMapping(PhysicalDeviceType::SDLGamepad), mControllerButton(sdlButton) {}

// Labels follow the Xbox layout whichever gamepad is attached. A number without a label of its own
// gets the generic form, so button 21 reads B21.
std::string SDLButtonToAnyMapping::GetPhysicalInputName() {
    switch (mControllerButton) {
        case 0:
            return "A";
        case 1:
            return "B";
        case 2:
            return "X";
        case 3:
            return "Y";
        case 4:
            return "View";
        case 5:
            return "Xbox";
        case 6:
            return Sprintf("%s", kIconBars);
        case 7:
            return "LS";
        case 8:
            return "RS";
        case 9:
            return "LB";
        case 10:
            return "RB";
        case 11:
            return Sprintf("D-Pad %s", kIconArrowUp);
        case 12:
            return Sprintf("D-Pad %s", kIconArrowDown);
        case 13:
            return Sprintf("D-Pad %s", kIconArrowLeft);
        case 14:
            return Sprintf("D-Pad %s", kIconArrowRight);
        case 15:
            return "Share";
        case 16:
            return "P1";
        case 17:
            return "P2";
        case 18:
            return "P3";
        case 19:
            return "P4";
        default:
            return Sprintf("B%d", mControllerButton);
    }
}

SDLAxisDirectionToAnyMapping::SDLAxisDirectionToAnyMapping(SDLAxis sdlAxis, AxisDirection axisDirection)
    : ControllerInputMapping(PhysicalDeviceType::SDLGamepad), mControllerAxis(sdlAxis), mAxisDirection(axisDirection) {}

// SDL's vertical stick axes grow downwards, so on axes 1 and 3 the negative direction is up, while
// on 0 and 2 it is left. Triggers move only from zero upwards, so their names carry no direction.
// An unlisted axis shows its number followed by a plus or minus icon.
std::string SDLAxisDirectionToAnyMapping::GetPhysicalInputName() {
    const bool negative = mAxisDirection == -1;
    switch (mControllerAxis) {
        case 0:
            return Sprintf("Left Stick %s", negative ? kIconArrowLeft : kIconArrowRight);
        case 1:
            return Sprintf("Left Stick %s", negative ? kIconArrowUp : kIconArrowDown);
        case 2:
            return Sprintf("Right Stick %s", negative ? kIconArrowLeft : kIconArrowRight);
        case 3:
            return Sprintf("Right Stick %s", negative ? kIconArrowUp : kIconArrowDown);
        case 4:
            return "LT";
        case 5:
            return "RT";
        default:
            return Sprintf("Axis %d %s", mControllerAxis, negative ? kIconMinus : kIconPlus);
    }
}

SDLButtonToButtonMapping::SDLButtonToButtonMapping(uint8_t portIndex, uint16_t bitmask, SDLButton sdlButton,
                                                   std::shared_ptr<ControlDeck> controlDeck,
                                                   std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::SDLGamepad), SDLButtonToAnyMapping(sdlButton),
      ControllerButtonMapping(PhysicalDeviceType::SDLGamepad, portIndex, bitmask, std::move(controlDeck)),
      mConsoleVariables(std::move(consoleVariables)) {}

// Adds bits and never clears them, so several mappings can feed the same word one after another. A
// released button leaves padButtons as it was; resetting the word between reads is up to the
// caller.
void SDLButtonToButtonMapping::UpdatePad(uint16_t& padButtons) {
    auto deck = LockControlDeck();
    if (deck->GamepadGameInputBlocked()) {
        return;
    }
    if (AnyGamepadHolds(deck, mPortIndex, mControllerButton)) {
        padButtons |= mBitmask;
    }
}

// Port, bitmask and button make up the id, so two mappings that agree in all three share it. Port
// 0, bitmask 16 and button 3 give P0-B16-SDLB3.
std::string SDLButtonToButtonMapping::GetButtonMappingId() {
    return Sprintf("P%d-B%d-SDLB%d", mPortIndex, mBitmask, mControllerButton);
}

// Sets all the variables first and saves once at the end. EraseFromConfig lists the same names by
// hand, so a value added here has to be added there too.
void SDLButtonToButtonMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->SetString((key + ".ButtonMappingClass").c_str(), "SDLButtonToButtonMapping");
    mConsoleVariables->SetInteger((key + ".Bitmask").c_str(), mBitmask);
    mConsoleVariables->SetInteger((key + ".SDLControllerButton").c_str(), mControllerButton);
    mConsoleVariables->Save();
}

// Must clear each name that SaveToConfig writes; one left out would stay behind in the
// configuration after the mapping is gone.
void SDLButtonToButtonMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".ButtonMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".Bitmask").c_str());
    mConsoleVariables->ClearVariable((key + ".SDLControllerButton").c_str());
    mConsoleVariables->Save();
}

SDLButtonToAxisDirectionMapping::SDLButtonToAxisDirectionMapping(uint8_t portIndex, Stick stick, Direction direction,
                                                                 SDLButton sdlButton,
                                                                 std::shared_ptr<ControlDeck> controlDeck,
                                                                 std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::SDLGamepad),
      ControllerAxisDirectionMapping(PhysicalDeviceType::SDLGamepad, portIndex, stick, direction, std::move(controlDeck)),
      SDLButtonToAnyMapping(sdlButton), mConsoleVariables(std::move(consoleVariables)) {}

// A button has no partial travel, so the result is either full deflection or zero. Blocked input
// reads the same as a released button.
float SDLButtonToAxisDirectionMapping::GetAxisDirectionValue() {
    auto deck = LockControlDeck();
    if (deck->GamepadGameInputBlocked()) {
        return 0.0f;
    }
    return AnyGamepadHolds(deck, mPortIndex, mControllerButton) ? STICK_FULL_DEFLECTION : 0.0f;
}

// Stick and direction are part of the id, so one button can drive several directions under
// different ids. Port 0, stick 0, direction 1 and button 11 give P0-S0-D1-SDLB11.
std::string SDLButtonToAxisDirectionMapping::GetAxisDirectionMappingId() {
    return Sprintf("P%d-S%d-D%d-SDLB%d", mPortIndex, static_cast<int>(mStick), static_cast<int>(mDirection),
                   mControllerButton);
}

// The numeric values of the stick and the direction end up in the configuration, so renumbering
// either would change the meaning of mappings that are already saved.
void SDLButtonToAxisDirectionMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->SetString((key + ".AxisDirectionMappingClass").c_str(), "SDLButtonToAxisDirectionMapping");
    mConsoleVariables->SetInteger((key + ".Stick").c_str(), mStick);
    mConsoleVariables->SetInteger((key + ".Direction").c_str(), mDirection);
    mConsoleVariables->SetInteger((key + ".SDLControllerButton").c_str(), mControllerButton);
    mConsoleVariables->Save();
}

// The names match those in SaveToConfig; the order of clearing does not matter, as the save comes
// after all of them.
void SDLButtonToAxisDirectionMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".Stick").c_str());
    mConsoleVariables->ClearVariable((key + ".Direction").c_str());
    mConsoleVariables->ClearVariable((key + ".AxisDirectionMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".SDLControllerButton").c_str());
    mConsoleVariables->Save();
}

SDLAxisDirectionToButtonMapping::SDLAxisDirectionToButtonMapping(uint8_t portIndex, uint16_t bitmask, SDLAxis sdlAxis,
                                                                 AxisDirection axisDirection,
                                                                 std::shared_ptr<ControlDeck> controlDeck,
                                                                 std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::SDLGamepad),
      ControllerButtonMapping(PhysicalDeviceType::SDLGamepad, portIndex, bitmask, std::move(controlDeck)),
      SDLAxisDirectionToAnyMapping(sdlAxis, axisDirection), mConsoleVariables(std::move(consoleVariables)) {}

// The final letter keeps the two halves of an axis apart: on port 0 with bitmask 1, axis 0 gives
// P0-B1-SDLA0-ADP for direction 1 and P0-B1-SDLA0-ADN for -1.
std::string SDLAxisDirectionToButtonMapping::GetButtonMappingId() {
    return Sprintf("P%d-B%d-SDLA%d-AD%s", mPortIndex, mBitmask, mControllerAxis, AxisDirectionLetter(mAxisDirection));
}

// Treats the axis as a pressed button once it passes a threshold in the mapped direction on one of
// the port's gamepads. As with the button source, bits are added and never cleared.
void SDLAxisDirectionToButtonMapping::UpdatePad(uint16_t& padButtons) {
    auto deck = LockControlDeck();
    if (deck->GamepadGameInputBlocked()) {
        return;
    }
    // This default stays in force for an axis that is neither stick nor trigger. The other two
    // percentages are fetched on each call, so a changed setting applies from the next read.
    int32_t percentage = 25;
    if (AxisIsStick()) {
        percentage = deck->GetGlobalSDLDeviceSettings()->GetStickAxisThresholdPercentage();
    } else if (AxisIsTrigger()) {
        percentage = deck->GetGlobalSDLDeviceSettings()->GetTriggerAxisThresholdPercentage();
    }
    // The percentage is scaled to SDL's axis range: 25 gives 0.25 * 32767 = 8191.75, so a reading
    // of 8192 presses the button and 8191 does not.
    const float threshold = static_cast<float>(percentage) / 100.0f * 32767.0f;
    for (const auto& [id, gamepad] : PortGamepads(deck, mPortIndex)) {
        const float value = SDL_GetGamepadAxis(gamepad, static_cast<SDL_GamepadAxis>(mControllerAxis));
        // The direction picks which half of the axis counts: with the threshold above, a reading
        // of -9000 sets the bits for direction -1 and does nothing for 1.
        if ((mAxisDirection == 1 && value > threshold) || (mAxisDirection == -1 && value < -threshold)) {
            padButtons |= mBitmask;
        }
    }
}

// The axis direction is stored as its signed number, not as the letter used in the mapping id.
void SDLAxisDirectionToButtonMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->SetString((key + ".ButtonMappingClass").c_str(), "SDLAxisDirectionToButtonMapping");
    mConsoleVariables->SetInteger((key + ".Bitmask").c_str(), mBitmask);
    mConsoleVariables->SetInteger((key + ".SDLControllerAxis").c_str(), mControllerAxis);
    mConsoleVariables->SetInteger((key + ".AxisDirection").c_str(), mAxisDirection);
    mConsoleVariables->Save();
}

void SDLAxisDirectionToButtonMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".ButtonMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".Bitmask").c_str());
    mConsoleVariables->ClearVariable((key + ".SDLControllerAxis").c_str());
    mConsoleVariables->ClearVariable((key + ".AxisDirection").c_str());
    mConsoleVariables->Save();
}

SDLAxisDirectionToAxisDirectionMapping::SDLAxisDirectionToAxisDirectionMapping(
    uint8_t portIndex, Stick stick, Direction direction, SDLAxis sdlAxis, AxisDirection axisDirection,
    std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::SDLGamepad),
      ControllerAxisDirectionMapping(PhysicalDeviceType::SDLGamepad, portIndex, stick, direction, std::move(controlDeck)),
      SDLAxisDirectionToAnyMapping(sdlAxis, axisDirection), mConsoleVariables(std::move(consoleVariables)) {}

// Returns the strongest deflection among the port's gamepads rather than their sum, so a second
// gamepad at rest takes nothing away and two pushed together do not add up. The result is never
// negative, since the mapped direction already says which way it points. Neither a threshold nor a
// dead zone is applied here.
float SDLAxisDirectionToAxisDirectionMapping::GetAxisDirectionValue() {
    auto deck = LockControlDeck();
    if (deck->GamepadGameInputBlocked()) {
        return 0.0f;
    }
    float largest = 0.0f;
    for (const auto& [id, gamepad] : PortGamepads(deck, mPortIndex)) {
        const float value = SDL_GetGamepadAxis(gamepad, static_cast<SDL_GamepadAxis>(mControllerAxis));
        // Readings from the opposite half of the axis have to be skipped, because fabs below would
        // turn them into movement in this direction. With direction 1, a reading of -20000 would
        // otherwise count as a strong push.
        if ((mAxisDirection == 1 && value < 0) || (mAxisDirection == -1 && value > 0)) {
            continue;
        }
        // Maps the raw range onto a deflection of 85: a reading of 16384 gives about 42.5 and
        // 32767 gives 85.
        const float magnitude = std::fabs(value * 85.0f / 32767.0f);
        if (magnitude > largest) {
            largest = magnitude;
        }
    }
    return largest;
}

// Two directions are involved: the number after D is the stick direction being driven, the letter
// after AD the half of the physical axis that drives it. Port 0, stick 0, direction 1, axis 0 and
// axis direction 1 give P0-S0-D1-SDLA0-ADP.
std::string SDLAxisDirectionToAxisDirectionMapping::GetAxisDirectionMappingId() {
    return Sprintf("P%d-S%d-D%d-SDLA%d-AD%s", mPortIndex, static_cast<int>(mStick), static_cast<int>(mDirection),
                   mControllerAxis, AxisDirectionLetter(mAxisDirection));
}

// Direction and AxisDirection are separate values, target and source, and both are needed to
// describe the mapping.
void SDLAxisDirectionToAxisDirectionMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->SetString((key + ".AxisDirectionMappingClass").c_str(), "SDLAxisDirectionToAxisDirectionMapping");
    mConsoleVariables->SetInteger((key + ".Stick").c_str(), mStick);
    mConsoleVariables->SetInteger((key + ".Direction").c_str(), mDirection);
    mConsoleVariables->SetInteger((key + ".SDLControllerAxis").c_str(), mControllerAxis);
    mConsoleVariables->SetInteger((key + ".AxisDirection").c_str(), mAxisDirection);
    mConsoleVariables->Save();
}

// Clears the five names written by SaveToConfig, then saves once so that the removal reaches the
// configuration.
void SDLAxisDirectionToAxisDirectionMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".Stick").c_str());
    mConsoleVariables->ClearVariable((key + ".Direction").c_str());
    mConsoleVariables->ClearVariable((key + ".AxisDirectionMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".SDLControllerAxis").c_str());
    mConsoleVariables->ClearVariable((key + ".AxisDirection").c_str());
    mConsoleVariables->Save();
}

}  // namespace Vev
