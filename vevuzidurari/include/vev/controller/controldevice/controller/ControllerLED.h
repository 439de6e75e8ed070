#pragma once

// A controller's LED part: its LED mappings by id, listed in gControllers.Port<n>.LEDMappingIds
// (each id followed by ","; n = port + 1). There are no default LED mappings. It holds the deck
// weakly. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class ControlDeck;
class ControllerLEDMapping;

class ControllerLED {
  public:
    using Mappings = std::unordered_map<std::string, std::shared_ptr<ControllerLEDMapping>>;

    ControllerLED(uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
                  std::shared_ptr<ControlDeck> controlDeck);
    ~ControllerLED();

    void SetControlDeck(std::shared_ptr<ControlDeck> controlDeck) { mControlDeck = controlDeck; }
    // Hands the colour to every mapping, which shows it, its saved colour or black.
    void SetLEDColor(CVarColor24 color);

    void AddLEDMapping(std::shared_ptr<ControllerLEDMapping> mapping);
    void SaveLEDMappingIdsToConfig();
    void ClearLEDMappingId(const std::string& id);
    void ClearLEDMapping(const std::string& id);
    void ClearAllLEDMappings();
    void ClearAllMappingsForDeviceType(PhysicalDeviceType physicalDeviceType);
    void LoadLEDMappingFromConfig(const std::string& id);
    void ReloadAllMappingsFromConfig();
    Mappings GetAllLEDMappings() const { return mLEDMappings; }
    bool AddLEDMappingFromRawPress();
    bool HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) const;

  private:
    uint8_t mPortIndex;
    Mappings mLEDMappings;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
};

}  // namespace Vev
