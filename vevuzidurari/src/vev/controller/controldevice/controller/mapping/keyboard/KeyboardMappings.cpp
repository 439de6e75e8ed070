/*
 * Turns the state of one keyboard key into a pad button or a full stick deflection. Key events
 * arrive at ProcessKeyboardEvent, which keeps the pressed flag of the common key class; UpdatePad
 * and GetAxisDirectionValue later read that flag, unless the deck blocks keyboard input for the
 * game. The two concrete classes also write their values to the console variables and remove them
 * again, in the form the mapping factories read back.
 */
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"

#include <stdexcept>

#include "libultra/os_cont.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/utils/StringHelper.h"
#include "vev/window/Window.h"

namespace Vev {

KeyboardKeyToAnyMapping::KeyboardKeyToAnyMapping(KbScancode scancode, std::shared_ptr<Window> window)
    : ControllerInputMapping(PhysicalDeviceType::Keyboard), mKeyboardScancode(scancode), mWindow(std::move(window)) {}

std::string KeyboardKeyToAnyMapping::GetPhysicalInputName() {
    const char* name = GetWindow()->GetKeyNameFromScancode(mKeyboardScancode);
    // A null name becomes an empty string, because building a std::string from a null pointer is
    // undefined behaviour.
    return name != nullptr ? name : "";
}

// Returns true when the event concerned this mapping, whether or not the flag changed. Blocking is
// not looked at here, so a key held down during a block counts again as soon as the block ends.
bool KeyboardKeyToAnyMapping::ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode) {
    // Must come before the scancode comparison: this event releases every key whatever scancode
    // comes with it, and filtering it would leave the key stuck as pressed.
    if (eventType == KeyboardEventType::AllKeysUp) {
        mKeyPressed = false;
        return true;
    }
    if (scancode != mKeyboardScancode) {
        return false;
    }
    switch (eventType) {
        case KeyboardEventType::KeyDown:
            mKeyPressed = true;
            return true;
        case KeyboardEventType::KeyUp:
            mKeyPressed = false;
            return true;
        default:
            return false;
    }
}

// Throws for a missing or uninitialized window, so GetPhysicalInputName can use the result
// directly. The event and pad methods do not go through here and work without a window.
std::shared_ptr<Window> KeyboardKeyToAnyMapping::GetWindow() const {
    if (!mWindow) {
        throw std::runtime_error("KeyboardKeyToAnyMapping requires Window dependency");
    }
    if (!mWindow->IsInitialized()) {
        throw std::runtime_error("KeyboardKeyToAnyMapping requires Window to be initialized");
    }
    return mWindow;
}

// ControllerInputMapping is a virtual base shared by both parents, so this most derived
// constructor has to initialize it; the parents' own initializers for it are skipped.
KeyboardKeyToButtonMapping::KeyboardKeyToButtonMapping(uint8_t portIndex, uint16_t bitmask, KbScancode scancode,
                                                       std::shared_ptr<ControlDeck> controlDeck,
                                                       std::shared_ptr<Window> window,
                                                       std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::Keyboard), KeyboardKeyToAnyMapping(scancode, std::move(window)),
      ControllerButtonMapping(PhysicalDeviceType::Keyboard, portIndex, bitmask, std::move(controlDeck)),
      mConsoleVariables(std::move(consoleVariables)) {}

// Only sets bits and leaves the others alone, so several mappings can fill one pad in turn: 0x0010
// with bitmask 0x8000 becomes 0x8010. Clearing the pad beforehand is up to the caller.
void KeyboardKeyToButtonMapping::UpdatePad(uint16_t& padButtons) {
    if (LockControlDeck()->KeyboardGameInputBlocked()) {
        return;
    }
    if (mKeyPressed) {
        padButtons |= mBitmask;
    }
}

// Port 0, bitmask 32768 and scancode 30 give "P0-B32768-KB30". Mappings that agree in all three
// share one id.
std::string KeyboardKeyToButtonMapping::GetButtonMappingId() {
    return Sprintf("P%d-B%d-KB%d", mPortIndex, mBitmask, mKeyboardScancode);
}

void KeyboardKeyToButtonMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    // This text is what CreateButtonMappingFromConfig compares to choose the class, so it has to
    // change together with the factory.
    mConsoleVariables->SetString((key + ".ButtonMappingClass").c_str(), "KeyboardKeyToButtonMapping");
    mConsoleVariables->SetInteger((key + ".Bitmask").c_str(), mBitmask);
    mConsoleVariables->SetInteger((key + ".KeyboardScancode").c_str(), mKeyboardScancode);
    mConsoleVariables->Save();
}

// Clears exactly the variables that SaveToConfig sets; a value added there has to be added here
// too, or it stays behind after the mapping is removed.
void KeyboardKeyToButtonMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".ButtonMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".Bitmask").c_str());
    mConsoleVariables->ClearVariable((key + ".KeyboardScancode").c_str());
    mConsoleVariables->Save();
}

KeyboardKeyToAxisDirectionMapping::KeyboardKeyToAxisDirectionMapping(uint8_t portIndex, Stick stick,
                                                                     Direction direction, KbScancode scancode,
                                                                     std::shared_ptr<ControlDeck> controlDeck,
                                                                     std::shared_ptr<Window> window,
                                                                     std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::Keyboard), KeyboardKeyToAnyMapping(scancode, std::move(window)),
      ControllerAxisDirectionMapping(PhysicalDeviceType::Keyboard, portIndex, stick, direction, std::move(controlDeck)),
      mConsoleVariables(std::move(consoleVariables)) {}

// A key has no travel, so the answer is all or nothing. The deck is locked before the flag is
// tested, so an expired deck throws even when the key is up.
float KeyboardKeyToAxisDirectionMapping::GetAxisDirectionValue() {
    if (LockControlDeck()->KeyboardGameInputBlocked() || !mKeyPressed) {
        return 0.0f;
    }
    return STICK_FULL_DEFLECTION;
}

std::string KeyboardKeyToAxisDirectionMapping::GetAxisDirectionMappingId() {
    return Sprintf("P%d-S%d-D%d-KB%d", mPortIndex, static_cast<int>(mStick), static_cast<int>(mDirection),
                   mKeyboardScancode);
}

void KeyboardKeyToAxisDirectionMapping::SaveToConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->SetString((key + ".AxisDirectionMappingClass").c_str(), "KeyboardKeyToAxisDirectionMapping");
    // The stick is stored for completeness of the entry; when loading, the factory takes the stick
    // from its caller and reads back only the direction and the scancode.
    mConsoleVariables->SetInteger((key + ".Stick").c_str(), mStick);
    mConsoleVariables->SetInteger((key + ".Direction").c_str(), mDirection);
    mConsoleVariables->SetInteger((key + ".KeyboardScancode").c_str(), mKeyboardScancode);
    mConsoleVariables->Save();
}

void KeyboardKeyToAxisDirectionMapping::EraseFromConfig() {
    const std::string key = ConfigKey();
    mConsoleVariables->ClearVariable((key + ".Stick").c_str());
    mConsoleVariables->ClearVariable((key + ".Direction").c_str());
    mConsoleVariables->ClearVariable((key + ".AxisDirectionMappingClass").c_str());
    mConsoleVariables->ClearVariable((key + ".KeyboardScancode").c_str());
    mConsoleVariables->Save();
}

}  // namespace Vev
