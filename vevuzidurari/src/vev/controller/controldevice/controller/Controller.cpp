/*
 * Groups one port's buttons, two sticks, gyro, rumble and LED, and forwards each operation to
 * them. Configuration and input events take the same route: the deck calls the controller, which
 * visits every button and then the other parts that can handle the call. Changes to the mappings
 * run inside a save batch, and a per-port flag in the console variables records that the port has
 * been configured.
 */
#include "vev/controller/controldevice/controller/Controller.h"

#include "../../ControllerLog.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/ControllerGyro.h"
#include "vev/controller/controldevice/controller/ControllerLED.h"
#include "vev/controller/controldevice/controller/ControllerRumble.h"
#include "vev/controller/controldevice/controller/ControllerStick.h"
#include "vev/controller/controldevice/controller/mapping/ControllerGyroMapping.h"
#include "vev/controller/controldevice/controller/mapping/ControllerLEDMapping.h"
#include "vev/controller/controldevice/controller/mapping/ControllerRumbleMapping.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

// The body uses mConsoleVariables and mWindow because those parameters have been moved from.
// controlDeck may be null here, as it is when the deck builds its controllers in its own
// constructor; SetControlDeck supplies it later. A bitmask listed twice ends up with one button,
// the later one replacing the earlier.
Controller::Controller(uint8_t portIndex, const std::vector<uint16_t>& bitmasks,
                       std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<ControlDeck> controlDeck,
                       std::shared_ptr<Window> window)
    : ControlDevice(portIndex), mConsoleVariables(std::move(consoleVariables)), mControlDeck(controlDeck),
      mWindow(std::move(window)) {
    mButtons.max_load_factor(1.0f);
    for (uint16_t bitmask : bitmasks) {
        mButtons[bitmask] =
            std::make_shared<ControllerButton>(portIndex, bitmask, mConsoleVariables, controlDeck, mWindow);
    }
    mLeftStick = std::make_shared<ControllerStick>(portIndex, LEFT_STICK, mConsoleVariables, controlDeck, mWindow);
    mRightStick = std::make_shared<ControllerStick>(portIndex, RIGHT_STICK, mConsoleVariables, controlDeck, mWindow);
    mGyro = std::make_shared<ControllerGyro>(portIndex, mConsoleVariables, controlDeck);
    mRumble = std::make_shared<ControllerRumble>(portIndex, mConsoleVariables, controlDeck);
    mLED = std::make_shared<ControllerLED>(portIndex, mConsoleVariables, controlDeck);
}

Controller::~Controller() {
    VEV_CONTROLLER_LOG_AS("~Controller", spdlog::level::trace, "destruct controller");
}

// Gives null for a bitmask the controller was not built with, and adds no entry for it.
std::shared_ptr<ControllerButton> Controller::GetButton(uint16_t bitmask) const {
    auto it = mButtons.find(bitmask);
    return it != mButtons.end() ? it->second : nullptr;
}

// The parts hold their own reference to the deck, so each one has to be told. A part added to this
// class needs a line here too, or it keeps the deck from construction, which may be null.
void Controller::SetControlDeck(std::shared_ptr<ControlDeck> controlDeck) {
    mControlDeck = controlDeck;
    for (const auto& [bitmask, button] : GetAllButtons()) {
        button->SetControlDeck(controlDeck);
    }
    mLeftStick->SetControlDeck(controlDeck);
    mRightStick->SetControlDeck(controlDeck);
    mGyro->SetControlDeck(controlDeck);
    mRumble->SetControlDeck(controlDeck);
    mLED->SetControlDeck(controlDeck);
}

// The flag is read from the console variables on each call and belongs to this port's index, so
// configuring port 0 says nothing about port 1.
bool Controller::HasConfig() {
    return ReadSetting(*mConsoleVariables, FrameworkSetting::kControllerHasConfig, mPortIndex);
}

// Does not write the configured flag itself. A port that was configured still counts as such after
// clearing, so at the next Init port 0 takes the reload path and is not given the defaults again.
void Controller::ClearAllMappings() {
    ConsoleVariable::SaveBatch batch(mConsoleVariables);
    for (const auto& [bitmask, button] : GetAllButtons()) {
        button->ClearAllButtonMappings();
    }
    mLeftStick->ClearAllMappings();
    mRightStick->ClearAllMappings();
    mGyro->ClearGyroMapping();
    mRumble->ClearAllRumbleMappings();
    mLED->ClearAllLEDMappings();
}

void Controller::ClearAllMappingsForDeviceType(PhysicalDeviceType physicalDeviceType) {
    ConsoleVariable::SaveBatch batch(mConsoleVariables);
    for (const auto& [bitmask, button] : GetAllButtons()) {
        button->ClearAllButtonMappingsForDeviceType(physicalDeviceType);
    }
    mLeftStick->ClearAllMappingsForDeviceType(physicalDeviceType);
    mRightStick->ClearAllMappingsForDeviceType(physicalDeviceType);
    // The gyro has a single mapping and no clear by device type, so its type is tested first.
    // Without the test, clearing the keyboard mappings would also drop a gyro mapping that belongs
    // to a gamepad.
    if (mGyro->HasMappingForPhysicalDeviceType(physicalDeviceType)) {
        mGyro->ClearGyroMapping();
    }
    mRumble->ClearAllMappingsForDeviceType(physicalDeviceType);
    mLED->ClearAllMappingsForDeviceType(physicalDeviceType);
}

// Covers the buttons, sticks and rumble; the gyro and LED get no defaults here. Init calls this
// three times for port 0, once per device type, with its own save batch already open, so batches
// nest.
void Controller::AddDefaultMappings(PhysicalDeviceType physicalDeviceType) {
    ConsoleVariable::SaveBatch batch(mConsoleVariables);
    for (const auto& [bitmask, button] : GetAllButtons()) {
        button->AddDefaultMappings(physicalDeviceType);
    }
    mLeftStick->AddDefaultMappings(physicalDeviceType);
    mRightStick->AddDefaultMappings(physicalDeviceType);
    mRumble->AddDefaultMappings(physicalDeviceType);
    // Marks the port as configured, which makes a later Init reload the stored mappings instead of
    // adding defaults. It is written after the mappings and before the save so that both are
    // stored together.
    WriteSetting(*mConsoleVariables, FrameworkSetting::kControllerHasConfig, mPortIndex, true);
    mConsoleVariables->Save();
}

// Unlike the defaults, this covers the gyro and LED as well. Init calls it only for ports whose
// configured flag is set, and after the deck has been handed over.
void Controller::ReloadAllMappingsFromConfig() {
    for (const auto& [bitmask, button] : GetAllButtons()) {
        button->ReloadAllMappingsFromConfig();
    }
    mLeftStick->ReloadAllMappingsFromConfig();
    mRightStick->ReloadAllMappingsFromConfig();
    mGyro->ReloadGyroMappingFromConfig();
    mRumble->ReloadAllMappingsFromConfig();
    mLED->ReloadAllMappingsFromConfig();
}

// Offers the event to every button and both sticks, even after one has taken it, because a key may
// be bound to several of them. If a button returns true and the sticks false, the result is still
// true. The call has to stay left of ||, or later parts would miss the event.
bool Controller::ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode) {
    bool taken = false;
    for (const auto& [bitmask, button] : GetAllButtons()) {
        taken = button->ProcessKeyboardEvent(eventType, scancode) || taken;
    }
    taken = mLeftStick->ProcessKeyboardEvent(eventType, scancode) || taken;
    taken = mRightStick->ProcessKeyboardEvent(eventType, scancode) || taken;
    return taken;
}

// Same rule as for keys: each part sees the press and the release, and the result tells whether at
// least one took it.
bool Controller::ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton) {
    bool taken = false;
    for (const auto& [bitmask, button] : GetAllButtons()) {
        taken = button->ProcessMouseButtonEvent(isPressed, mouseButton) || taken;
    }
    taken = mLeftStick->ProcessMouseButtonEvent(isPressed, mouseButton) || taken;
    taken = mRightStick->ProcessMouseButtonEvent(isPressed, mouseButton) || taken;
    return taken;
}

// Stops at the first part that has such a mapping, which is fine here since these are queries and
// not events to be delivered.
bool Controller::HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) {
    for (const auto& [bitmask, button] : GetAllButtons()) {
        if (button->HasMappingsForPhysicalDeviceType(physicalDeviceType)) {
            return true;
        }
    }
    return mLeftStick->HasMappingsForPhysicalDeviceType(physicalDeviceType) ||
           mRightStick->HasMappingsForPhysicalDeviceType(physicalDeviceType) ||
           mGyro->HasMappingForPhysicalDeviceType(physicalDeviceType) ||
           mRumble->HasMappingsForPhysicalDeviceType(physicalDeviceType) ||
           mLED->HasMappingsForPhysicalDeviceType(physicalDeviceType);
}

// Collects buttons, then sticks, gyro, rumble and LED into a new list. The list shares ownership
// of the mappings, so they stay alive while the caller holds it, but mappings added or cleared
// later do not show up in it.
std::vector<std::shared_ptr<ControllerMapping>> Controller::GetAllMappings() {
    std::vector<std::shared_ptr<ControllerMapping>> mappings;
    for (const auto& [bitmask, button] : GetAllButtons()) {
        for (const auto& [id, mapping] : button->GetAllButtonMappings()) {
            mappings.push_back(mapping);
        }
    }
    for (const auto& stick : {mLeftStick, mRightStick}) {
        // Stick mappings are nested one level deeper than button mappings: first by direction,
        // then by id.
        for (const auto& [direction, byId] : stick->GetAllAxisDirectionMappings()) {
            for (const auto& [id, mapping] : byId) {
                mappings.push_back(mapping);
            }
        }
    }
    mappings.push_back(mGyro->GetGyroMapping());
    for (const auto& [id, mapping] : mRumble->GetAllRumbleMappings()) {
        mappings.push_back(mapping);
    }
    for (const auto& [id, mapping] : mLED->GetAllLEDMappings()) {
        mappings.push_back(mapping);
    }
    return mappings;
}

}  // namespace Vev
