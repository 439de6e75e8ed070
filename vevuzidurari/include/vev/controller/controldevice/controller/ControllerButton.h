#pragma once

// One console button of one controller (one bit of the pad's button word) with any number of
// mappings from physical inputs. It ORs its bit from all of them every frame, keeps the list of
// their ids in gControllers.Port<n>.Buttons.<name>ButtonMappingIds (each id followed by ","), and
// can turn the user's next raw press into a new mapping: a captured key wins over a captured mouse
// button or the wheel, and those over the gamepads. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"

namespace Vev {

class Window;

class ControllerButton {
  public:
    ControllerButton(uint8_t portIndex, uint16_t bitmask, std::shared_ptr<ConsoleVariable> consoleVariables,
                     std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window);
    ~ControllerButton();

    std::string GetConfigNameFromBitmask(uint16_t bitmask);
    std::unordered_map<std::string, std::shared_ptr<ControllerButtonMapping>> GetAllButtonMappings() const {
        return mButtonMappings;
    }
    std::shared_ptr<ControllerButtonMapping> GetButtonMappingById(const std::string& id) const;
    uint16_t GetBitmask() const { return mBitmask; }

    // Stores it under its own id (replacing one with the same id); saves nothing.
    void AddButtonMapping(std::shared_ptr<ControllerButtonMapping> mapping);
    // Removes the id and saves the list; the mapping's own entries stay.
    void ClearButtonMappingId(const std::string& id);
    // Erases the mapping's entries, removes it and saves the list.
    void ClearButtonMapping(const std::string& id);
    void ClearButtonMapping(std::shared_ptr<ControllerButtonMapping> mapping);
    void SaveButtonMappingIdsToConfig();
    void LoadButtonMappingFromConfig(const std::string& id);
    // Rebuilds the table from the stored id list (the list is not rewritten).
    void ReloadAllMappingsFromConfig();
    void ClearAllButtonMappings();
    void ClearAllButtonMappingsForDeviceType(PhysicalDeviceType physicalDeviceType);
    // Keyboard and gamepad defaults; then every mapping and the list are saved (for any type).
    void AddDefaultMappings(PhysicalDeviceType physicalDeviceType);

    void UpdatePad(uint16_t& padButtons);
    bool HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) const;

    // Key down and up reach the first keyboard mapping that takes them; all keys up releases every
    // keyboard mapping. While listening, a key down is captured instead.
    bool ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode);
    bool ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton);

    // Makes a mapping from the raw input held now (replacing the one with the given id, when not
    // empty) and answers true; false while there is none (it keeps listening).
    bool AddOrEditButtonMappingFromRawPress(uint16_t bitmask, const std::string& id);

    void SetControlDeck(std::shared_ptr<ControlDeck> controlDeck) { mControlDeck = controlDeck; }

  private:
    std::shared_ptr<ControlDeck> LockControlDeck() const;
    std::string IdListKey();

    uint8_t mPortIndex;
    uint16_t mBitmask;
    std::unordered_map<std::string, std::shared_ptr<ControllerButtonMapping>> mButtonMappings;
    bool mUseEventInputToCreateNewMapping = false;
    KbScancode mKeyboardScancodeForNewMapping = 0;
    int32_t mMouseButtonForNewMapping = 6;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
    std::shared_ptr<Window> mWindow;
};

}  // namespace Vev
