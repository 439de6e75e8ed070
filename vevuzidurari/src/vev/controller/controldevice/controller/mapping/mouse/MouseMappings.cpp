/*
 * Turns mouse buttons and wheel movement into pad buttons or full stick deflection. Button
 * mappings keep a pressed flag that ProcessMouseButtonEvent updates, whereas wheel mappings store
 * only their direction and ask the deck's wheel handler each time they are read. Both kinds yield
 * nothing while the deck blocks mouse input for the game. Each concrete class also saves its
 * values to the console variables and clears them again, using the names the mapping factories
 * expect.
 */
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"

#include "libultra/os_cont.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

namespace {

// Indexed by the stored button number, so the order is part of the meaning of saved settings. The
// last entry doubles as the fallback for numbers outside the table.
constexpr const char* kMouseButtonNames[] = {"MouseLeft",    "MouseMiddle",     "MouseRight",       "MouseBackward",
                                             "MouseForward", "MOUSE_BTN_COUNT", "MOUSE_BTN_UNKNOWN"};
// Indexed by the numeric wheel direction; the order has to follow those numbers, and the last
// entry is the fallback.
constexpr const char* kWheelDirectionNames[] = {"LUS_WHEEL_NONE", "WheelLeft", "WheelRight",
                                                "WheelUp",        "WheelDown", "LUS_WHEEL_UNKNOWN"};

}  // namespace

// Stored values are not range-checked, so the tables are guarded here.
const char* MouseButtonName(int32_t mouseButton) {
    // As unsigned, -1 becomes 4294967295, so one comparison catches negative and too large numbers
    // alike: -1 and 7 both give entry 6, MOUSE_BTN_UNKNOWN. The 7 and the 6 have to follow the
    // table's length.
    return kMouseButtonNames[static_cast<uint32_t>(mouseButton) < 7 ? mouseButton : 6];
}

const char* WheelDirectionName(int32_t wheelDirection) {
    // Same guard for six entries: 3 gives WheelUp, while -1 and 6 both give entry 5,
    // LUS_WHEEL_UNKNOWN.
    return kWheelDirectionNames[static_cast<uint32_t>(wheelDirection) < 6 ? wheelDirection : 5];
}

MouseButtonToAnyMapping::MouseButtonToAnyMapping(int32_t mouseButton)
    : ControllerInputMapping(PhysicalDeviceType::Mouse), mMouseButton(mouseButton) {}

// Returns true only if the event was for this mapping's button. The flag keeps its value until the
// next matching event, so a release has to be delivered here as well, even while game input is
// blocked, or the button continues to count as held.
bool MouseButtonToAnyMapping::ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton) {
    if (mouseButton != mMouseButton) {
        return false;
    }
    mKeyPressed = isPressed;
    return true;
}

// Keeps no pressed flag, since a wheel has no release event to clear it; the derived classes look
// at the wheel handler instead.
MouseWheelToAnyMapping::MouseWheelToAnyMapping(int32_t wheelDirection)
    : ControllerInputMapping(PhysicalDeviceType::Mouse), mWheelDirection(wheelDirection) {}

// The virtual base ControllerInputMapping is initialized here because only the most derived class
// may do so; the same value passed by the two parents is ignored.
MouseButtonToButtonMapping::MouseButtonToButtonMapping(uint8_t portIndex, uint16_t bitmask, int32_t mouseButton,
                                                       std::shared_ptr<ControlDeck> controlDeck,
                                                       std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::Mouse), MouseButtonToAnyMapping(mouseButton),
      ControllerButtonMapping(PhysicalDeviceType::Mouse, portIndex, bitmask, std::move(controlDeck)),
      mConsoleVariables(std::move(consoleVariables)) {}

// Blocking hides the button without clearing mKeyPressed, so a button still held when the block
// ends sets its bit again. Bits from other mappings are left as they are.
void MouseButtonToButtonMapping::UpdatePad(uint16_t& padButtons) {
    if (LockControlDeck()->MouseGameInputBlocked()) {
        return;
    }
    if (mKeyPressed) {
        padButtons |= mBitmask;
    }
}

// The button is written as a number and not by its name: port 1, bitmask 16 and button 2 give
// "P1-B16-MOUSE2".
std::string MouseButtonToButtonMapping::GetButtonMappingId() {
    return Sprintf("P%d-B%d-MOUSE%d", mPortIndex, mBitmask, mMouseButton);
}

void MouseButtonToButtonMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    // Must match the name tested in CreateButtonMappingFromConfig; otherwise the entry is not
    // recognized when it is loaded.
    mConsoleVariables->SetString((key + ".ButtonMappingClass").c_str(), "MouseButtonToButtonMapping");
    mConsoleVariables->SetInteger((key + ".Bitmask").c_str(), mBitmask);
    mConsoleVariables->SetInteger((key + ".MouseButton").c_str(), mMouseButton);
    mConsoleVariables->Save();
}

// Removes the three variables one by one, in step with SaveToConfig, and then saves so that the
// removal also reaches the stored config.
void MouseButtonToButtonMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".ButtonMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".Bitmask").c_str());
    mConsoleVariables->ClearVariable((key + ".MouseButton").c_str());
    mConsoleVariables->Save();
}

MouseButtonToAxisDirectionMapping::MouseButtonToAxisDirectionMapping(uint8_t portIndex, Stick stick,
                                                                     Direction direction, int32_t mouseButton,
                                                                     std::shared_ptr<ControlDeck> controlDeck,
                                                                     std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::Mouse), MouseButtonToAnyMapping(mouseButton),
      ControllerAxisDirectionMapping(PhysicalDeviceType::Mouse, portIndex, stick, direction, std::move(controlDeck)),
      mConsoleVariables(std::move(consoleVariables)) {}

// Reports full deflection or none. The lock comes first in the condition, so an expired deck
// throws whether or not the button is held.
float MouseButtonToAxisDirectionMapping::GetAxisDirectionValue() {
    if (LockControlDeck()->MouseGameInputBlocked() || !mKeyPressed) {
        return 0.0f;
    }
    return STICK_FULL_DEFLECTION;
}

std::string MouseButtonToAxisDirectionMapping::GetAxisDirectionMappingId() {
    return Sprintf("P%d-S%d-D%d-MOUSE%d", mPortIndex, static_cast<int>(mStick), static_cast<int>(mDirection),
                   mMouseButton);
}

void MouseButtonToAxisDirectionMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->SetString((key + ".AxisDirectionMappingClass").c_str(), "MouseButtonToAxisDirectionMapping");
    mConsoleVariables->SetInteger((key + ".Stick").c_str(), mStick);
    // Stored as a number; the factory accepts only 0 to 3 when it reads it back and erases the
    // entry otherwise.
    mConsoleVariables->SetInteger((key + ".Direction").c_str(), mDirection);
    mConsoleVariables->SetInteger((key + ".MouseButton").c_str(), mMouseButton);
    mConsoleVariables->Save();
}

// Has four variables to clear, one more than the button variant, because an axis entry holds a
// stick and a direction in place of a bitmask.
void MouseButtonToAxisDirectionMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".Stick").c_str());
    mConsoleVariables->ClearVariable((key + ".Direction").c_str());
    mConsoleVariables->ClearVariable((key + ".AxisDirectionMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".MouseButton").c_str());
    mConsoleVariables->Save();
}

MouseWheelToButtonMapping::MouseWheelToButtonMapping(uint8_t portIndex, uint16_t bitmask, int32_t wheelDirection,
                                                     std::shared_ptr<ControlDeck> controlDeck,
                                                     std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::Mouse), MouseWheelToAnyMapping(wheelDirection),
      ControllerButtonMapping(PhysicalDeviceType::Mouse, portIndex, bitmask, std::move(controlDeck)),
      mConsoleVariables(std::move(consoleVariables)) {}

void MouseWheelToButtonMapping::UpdatePad(uint16_t& padButtons) {
    // The deck is kept in a local so that a single lock serves both the block test and the wheel
    // handler, and the deck cannot be destroyed in between.
    auto deck = LockControlDeck();
    if (deck->MouseGameInputBlocked()) {
        return;
    }
    const WheelDirections directions = deck->GetWheelHandler()->GetDirections();
    const auto direction = static_cast<WheelDirection>(mWheelDirection);
    // Both wheel axes are compared, unlike in WheelDirectionNow, which settles for one. If the
    // wheel moves left and up together, a mapping for left and a mapping for up each set their
    // bit.
    if (direction == directions.x || direction == directions.y) {
        padButtons |= mBitmask;
    }
}

// Port 0, bitmask 8 and wheel direction 3 give "P0-B8-WHEEL3".
std::string MouseWheelToButtonMapping::GetButtonMappingId() {
    return Sprintf("P%d-B%d-WHEEL%d", mPortIndex, mBitmask, mWheelDirection);
}

void MouseWheelToButtonMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->SetString((key + ".ButtonMappingClass").c_str(), "MouseWheelToButtonMapping");
    mConsoleVariables->SetInteger((key + ".Bitmask").c_str(), mBitmask);
    // Read back by the factory without a range check, which is why WheelDirectionName guards its
    // table.
    mConsoleVariables->SetInteger((key + ".WheelDirection").c_str(), mWheelDirection);
    mConsoleVariables->Save();
}

void MouseWheelToButtonMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".ButtonMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".Bitmask").c_str());
    mConsoleVariables->ClearVariable((key + ".WheelDirection").c_str());
    mConsoleVariables->Save();
}

MouseWheelToAxisDirectionMapping::MouseWheelToAxisDirectionMapping(uint8_t portIndex, Stick stick, Direction direction,
                                                                   int32_t wheelDirection,
                                                                   std::shared_ptr<ControlDeck> controlDeck,
                                                                   std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::Mouse), MouseWheelToAnyMapping(wheelDirection),
      ControllerAxisDirectionMapping(PhysicalDeviceType::Mouse, portIndex, stick, direction, std::move(controlDeck)),
      mConsoleVariables(std::move(consoleVariables)) {}

// Uses the handler's buffered value, where the button variant compares the current directions.
float MouseWheelToAxisDirectionMapping::GetAxisDirectionValue() {
    auto deck = LockControlDeck();
    if (deck->MouseGameInputBlocked()) {
        return 0.0f;
    }
    const float buffered = deck->GetWheelHandler()->GetBufferedDirectionValue(static_cast<WheelDirection>(mWheelDirection));
    // Only the sign of the buffered amount matters: 0.2 and 5.0 both give full deflection, and 0
    // gives none, so faster scrolling does not push the stick further.
    return buffered > 0.0f ? STICK_FULL_DEFLECTION : 0.0f;
}

// Here D is the stick direction and WHEEL the wheel direction: port 0, stick 0, direction 2 and
// wheel 4 give "P0-S0-D2-WHEEL4".
std::string MouseWheelToAxisDirectionMapping::GetAxisDirectionMappingId() {
    return Sprintf("P%d-S%d-D%d-WHEEL%d", mPortIndex, static_cast<int>(mStick), static_cast<int>(mDirection),
                   mWheelDirection);
}

// .Direction and .WheelDirection are separate values and must not be mixed up: the first is the
// stick direction being driven, the second the movement that triggers it.
void MouseWheelToAxisDirectionMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->SetString((key + ".AxisDirectionMappingClass").c_str(), "MouseWheelToAxisDirectionMapping");
    mConsoleVariables->SetInteger((key + ".Stick").c_str(), mStick);
    mConsoleVariables->SetInteger((key + ".Direction").c_str(), mDirection);
    mConsoleVariables->SetInteger((key + ".WheelDirection").c_str(), mWheelDirection);
    mConsoleVariables->Save();
}

// Needs to stay in step with SaveToConfig, since it clears named variables and not the whole
// block.
void MouseWheelToAxisDirectionMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".Stick").c_str());
    mConsoleVariables->ClearVariable((key + ".Direction").c_str());
    mConsoleVariables->ClearVariable((key + ".AxisDirectionMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".WheelDirection").c_str());
    mConsoleVariables->Save();
}

}  // namespace Vev
