/*
 * Keeps the set of input mappings that feed one button on one controller port, and mirrors that
 * set in the config. The mappings store their own settings, while this class stores a
 * comma-separated list of their ids, so a change to the table is followed by a write of the list.
 * Reloading walks the other way, from list to factory to table. Key and mouse events go to the
 * mappings or, while a new binding is being captured, are noted for
 * AddOrEditButtonMappingFromRawPress to pick up.
 */
#include "vev/controller/controldevice/controller/ControllerButton.h"

#include <stdexcept>
#include <vector>

#include "IdList.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/mapping/factories/ButtonMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"
#include "vev/utils/StringHelper.h"
#include "vev/window/Window.h"
#include "vev/window/gui/GuiBase.h"

namespace Vev {

ControllerButton::ControllerButton(uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
                                   std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window)
    : mPortIndex(portIndex), mBitmask(bitmask), mConsoleVariables(std::move(consoleVariables)),
      mControlDeck(controlDeck), mWindow(std::move(window)) {}

ControllerButton::~ControllerButton() = default;

// The deck is held weakly, so it may be gone. The returned pointer keeps it alive for as long as
// the caller holds it.
std::shared_ptr<ControlDeck> ControllerButton::LockControlDeck() const {
    auto deck = mControlDeck.lock();
    if (!deck) {
        throw std::runtime_error("ControllerButton requires ControlDeck dependency");
    }
    return deck;
}

std::string ControllerButton::GetConfigNameFromBitmask(uint16_t bitmask) {
    return LockControlDeck()->GetButtonName(bitmask);
}

// Config keys count ports from 1: port index 0 gives "gControllers.Port1.Buttons." and then the
// button's name. That name comes from the deck, so this throws once the deck is gone.
std::string ControllerButton::IdListKey() {
    return Sprintf("gControllers.Port%d.Buttons.%sButtonMappingIds", mPortIndex + 1,
                   GetConfigNameFromBitmask(mBitmask).c_str());
}

std::shared_ptr<ControllerButtonMapping> ControllerButton::GetButtonMappingById(const std::string& id) const {
    auto it = mButtonMappings.find(id);
    return it != mButtonMappings.end() ? it->second : nullptr;
}

void ControllerButton::AddButtonMapping(std::shared_ptr<ControllerButtonMapping> mapping) {
    // std::move is only a cast here, so the id is read before the pointer is emptied. A mapping
    // already stored under the same id is replaced.
    mButtonMappings[mapping->GetButtonMappingId()] = std::move(mapping);
}

// Drops the id from the table and the list but leaves the mapping's own config entries, unlike
// ClearButtonMapping.
void ControllerButton::ClearButtonMappingId(const std::string& id) {
    mButtonMappings.erase(id);
    SaveButtonMappingIdsToConfig();
}

void ControllerButton::ClearButtonMapping(const std::string& id) {
    auto it = mButtonMappings.find(id);
    if (it != mButtonMappings.end()) {
        it->second->EraseFromConfig();
        mButtonMappings.erase(it);
    }
    SaveButtonMappingIdsToConfig();
}

void ControllerButton::ClearButtonMapping(std::shared_ptr<ControllerButtonMapping> mapping) {
    ClearButtonMapping(mapping->GetButtonMappingId());
}

void ControllerButton::SaveButtonMappingIdsToConfig() {
    std::string ids;
    for (const auto& [id, mapping] : mButtonMappings) {
        ids += id + ",";
    }
    // An expired deck throws here, before the stored list is touched. Two mappings "A" and "B" are
    // written as "A,B,"; an empty table removes the variable instead of storing an empty string.
    const std::string key = IdListKey();
    if (ids.empty()) {
        mConsoleVariables->ClearVariable(key.c_str());
    } else {
        mConsoleVariables->SetString(key.c_str(), ids.c_str());
    }
    mConsoleVariables->Save();
}

void ControllerButton::LoadButtonMappingFromConfig(const std::string& id) {
    auto mapping = ButtonMappingFactory::CreateButtonMappingFromConfig(mPortIndex, id, mConsoleVariables,
                                                                       LockControlDeck(), mWindow);
    // An id the factory turns down is skipped; the stored id list is not rewritten here.
    if (mapping) {
        AddButtonMapping(std::move(mapping));
    }
}

void ControllerButton::ReloadAllMappingsFromConfig() {
    mButtonMappings.clear();
    const std::string list = mConsoleVariables->GetString(IdListKey().c_str(), "");
    for (const std::string& id : SplitIdList(list)) {
        LoadButtonMappingFromConfig(id);
    }
}

void ControllerButton::ClearAllButtonMappings() {
    for (const auto& [id, mapping] : mButtonMappings) {
        mapping->EraseFromConfig();
    }
    mButtonMappings.clear();
    SaveButtonMappingIdsToConfig();
}

void ControllerButton::ClearAllButtonMappingsForDeviceType(PhysicalDeviceType physicalDeviceType) {
    // Ids are collected first because erasing inside the range loop would invalidate its iterator.
    std::vector<std::string> cleared;
    for (const auto& [id, mapping] : mButtonMappings) {
        if (mapping->GetPhysicalDeviceType() == physicalDeviceType) {
            mapping->EraseFromConfig();
            cleared.push_back(id);
        }
    }
    for (const auto& id : cleared) {
        mButtonMappings.erase(id);
    }
    SaveButtonMappingIdsToConfig();
}

// A device type other than these two adds nothing, yet the mappings already present are still
// written out again together with the list.
void ControllerButton::AddDefaultMappings(PhysicalDeviceType physicalDeviceType) {
    std::vector<std::shared_ptr<ControllerButtonMapping>> mappings;
    if (physicalDeviceType == PhysicalDeviceType::Keyboard) {
        mappings = ButtonMappingFactory::CreateDefaultKeyboardButtonMappings(mPortIndex, mBitmask, mConsoleVariables,
                                                                             LockControlDeck(), mWindow);
    } else if (physicalDeviceType == PhysicalDeviceType::SDLGamepad) {
        mappings = ButtonMappingFactory::CreateDefaultSDLButtonMappings(mPortIndex, mBitmask, mConsoleVariables,
                                                                        LockControlDeck());
    }
    for (auto& mapping : mappings) {
        AddButtonMapping(std::move(mapping));
    }
    for (const auto& [id, mapping] : mButtonMappings) {
        mapping->SaveToConfig();
    }
    SaveButtonMappingIdsToConfig();
}

void ControllerButton::UpdatePad(uint16_t& padButtons) {
    for (const auto& [id, mapping] : mButtonMappings) {
        mapping->UpdatePad(padButtons);
    }
}

bool ControllerButton::HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) const {
    for (const auto& [id, mapping] : mButtonMappings) {
        if (mapping->GetPhysicalDeviceType() == physicalDeviceType) {
            return true;
        }
    }
    return false;
}

bool ControllerButton::ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode) {
    // During capture a key down is swallowed, so it does not also trigger an existing mapping. Any
    // other key event forgets the noted key and then carries on to the mappings, so held buttons
    // are still released.
    if (mUseEventInputToCreateNewMapping) {
        if (eventType == KeyboardEventType::KeyDown) {
            mKeyboardScancodeForNewMapping = scancode;
            return true;
        }
        mKeyboardScancodeForNewMapping = 0;
    }
    // All keys up releases every keyboard mapping (a button may have several held keys); a key
    // down or up goes to the first mapping that takes it.
    const bool everyMapping = eventType == KeyboardEventType::AllKeysUp;
    bool result = false;
    // Looping over a copy keeps the iteration valid, and the mappings alive, if a handler changes
    // this button's table.
    const auto mappings = mButtonMappings;
    for (const auto& [id, mapping] : mappings) {
        if (result && !everyMapping) {
            break;
        }
        if (mapping->GetMappingType() != MappingType::Keyboard) {
            continue;
        }
        if (auto keyboard = std::dynamic_pointer_cast<KeyboardKeyToButtonMapping>(mapping)) {
            // The call stands left of the || on purpose: with result first, short-circuiting would
            // skip the remaining mappings on AllKeysUp.
            result = keyboard->ProcessKeyboardEvent(eventType, scancode) || result;
        }
    }
    return result;
}

bool ControllerButton::ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton) {
    // Same capture rule as for keys: a press is noted and swallowed, a release resets the note and
    // still reaches the mappings.
    if (mUseEventInputToCreateNewMapping) {
        if (isPressed) {
            mMouseButtonForNewMapping = mouseButton;
            return true;
        }
        mMouseButtonForNewMapping = static_cast<int32_t>(MouseButton::Unknown);
    }
    bool result = false;
    const auto mappings = mButtonMappings;
    for (const auto& [id, mapping] : mappings) {
        if (result) {
            break;
        }
        if (mapping->GetMappingType() != MappingType::Mouse) {
            continue;
        }
        if (auto mouse = std::dynamic_pointer_cast<MouseButtonToButtonMapping>(mapping)) {
            result = mouse->ProcessMouseButtonEvent(isPressed, mouseButton);
        }
    }
    return result;
}

// Meant to be called repeatedly until it returns true. The first call switches capture on; events
// arriving between calls are noted, and a later call turns them into a mapping. A non-empty id
// names the mapping to replace.
bool ControllerButton::AddOrEditButtonMappingFromRawPress(uint16_t bitmask, const std::string& id) {
    mUseEventInputToCreateNewMapping = true;
    auto deck = LockControlDeck();
    std::shared_ptr<ControllerButtonMapping> mapping;
    // Sources are tried in order: noted key, then mouse, then gamepad. Scancode 0 means no key was
    // noted.
    if (mKeyboardScancodeForNewMapping != 0) {
        mapping = std::make_shared<KeyboardKeyToButtonMapping>(mPortIndex, bitmask, mKeyboardScancodeForNewMapping, deck,
                                                               mWindow, mConsoleVariables);
    } else if (auto gui = mWindow ? mWindow->GetGuiBase() : nullptr;
               gui && !gui->IsMouseOverAnyGuiItem() && gui->IsMouseOverActivePopup()) {
        // With no button noted the wheel is tried; if that yields nothing, the gamepad check below
        // still runs.
        if (mMouseButtonForNewMapping == static_cast<int32_t>(MouseButton::Unknown)) {
            mapping = ButtonMappingFactory::CreateButtonMappingFromMouseWheelInput(mPortIndex, bitmask,
                                                                                   mConsoleVariables, deck);
        } else {
            mapping = std::make_shared<MouseButtonToButtonMapping>(mPortIndex, bitmask, mMouseButtonForNewMapping, deck,
                                                                   mConsoleVariables);
        }
    }
    if (!mapping) {
        mapping = ButtonMappingFactory::CreateButtonMappingFromSDLInput(mPortIndex, bitmask, mConsoleVariables, deck);
    }
    if (!mapping) {
        return false;
    }

    // Reached only on success. After a failed call capture stays on, so the next call can still
    // find an event.
    mKeyboardScancodeForNewMapping = 0;
    mMouseButtonForNewMapping = static_cast<int32_t>(MouseButton::Unknown);
    mUseEventInputToCreateNewMapping = false;

    // The old mapping goes before the new one is added and saved. If both share an id, the reverse
    // order would erase the new one.
    if (!id.empty()) {
        ClearButtonMapping(id);
    }
    AddButtonMapping(mapping);
    mapping->SaveToConfig();
    SaveButtonMappingIdsToConfig();
    WriteSetting(*mConsoleVariables, FrameworkSetting::kControllerHasConfig, mPortIndex, true);
    mConsoleVariables->Save();
    return true;
}

}  // namespace Vev
