#pragma once

// A controller's rumble part: its rumble mappings by id, listed in
// gControllers.Port<n>.RumbleMappingIds (each id followed by ","; n = port + 1). It holds the deck
// weakly.
//
// StartRumble and StopRumble run on the game's thread (the console's motor call) while the main
// thread may reload or clear the table and refresh the gamepads: the table is guarded by a mutex,
// and the motor call holds it and the gamepad manager's lock across its SDL calls. Every other
// operation runs on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class ConsoleVariable;
class ControlDeck;
class ControllerRumbleMapping;

class ControllerRumble {
  public:
    using Mappings = std::unordered_map<std::string, std::shared_ptr<ControllerRumbleMapping>>;

    ControllerRumble(uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
                     std::shared_ptr<ControlDeck> controlDeck);
    ~ControllerRumble();

    void SetControlDeck(std::shared_ptr<ControlDeck> controlDeck);
    // Every mapping's motors on at its strengths, or off.
    void StartRumble();
    void StopRumble();

    // Stores it under its own id (replacing one with the same id); saves nothing.
    void AddRumbleMapping(std::shared_ptr<ControllerRumbleMapping> mapping);
    void SaveRumbleMappingIdsToConfig();
    // Removes the id and saves the list; the mapping's entries stay.
    void ClearRumbleMappingId(const std::string& id);
    // Erases the mapping's entries, removes it and saves the list.
    void ClearRumbleMapping(const std::string& id);
    void ClearAllRumbleMappings();
    void ClearAllMappingsForDeviceType(PhysicalDeviceType physicalDeviceType);
    // A gamepad default (50 % / 50 %); then every mapping and the list are saved (for any type).
    void AddDefaultMappings(PhysicalDeviceType physicalDeviceType);
    void LoadRumbleMappingFromConfig(const std::string& id);
    // Rebuilds the table from the stored list (the list is not rewritten).
    void ReloadAllMappingsFromConfig();
    Mappings GetAllRumbleMappings();
    bool AddRumbleMappingFromRawPress();
    bool HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType);

  private:
    std::string IdListKey() const;
    void SaveIdsLocked();

    uint8_t mPortIndex;
    std::mutex mMutex;
    Mappings mRumbleMappings;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
};

}  // namespace Vev
