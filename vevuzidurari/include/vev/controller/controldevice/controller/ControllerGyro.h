#pragma once

// A controller's gyro part: at most one gyro mapping, named in
// gControllers.Port<n>.Gyro.GyroMappingId (n = port + 1). It holds the deck weakly. Main thread.

#include <cstdint>
#include <memory>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class ConsoleVariable;
class ControlDeck;
class ControllerGyroMapping;

class ControllerGyro {
  public:
    ControllerGyro(uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
                   std::shared_ptr<ControlDeck> controlDeck);
    ~ControllerGyro();

    uint8_t GetPortIndex() const { return mPortIndex; }
    void SetControlDeck(std::shared_ptr<ControlDeck> controlDeck) { mControlDeck = controlDeck; }
    std::shared_ptr<ControllerGyroMapping> GetGyroMapping() const { return mGyroMapping; }
    // Replaces the mapping; saves nothing.
    void SetGyroMapping(std::shared_ptr<ControllerGyroMapping> mapping) { mGyroMapping = std::move(mapping); }

    // The mapping's reading; without a mapping x and y are left as they are.
    void UpdatePad(float& x, float& y);
    // The stored id's block becomes the mapping (written back); an id whose block is refused is
    // removed from the configuration; an empty id drops the mapping.
    void ReloadGyroMappingFromConfig();
    void SaveGyroMappingIdToConfig();
    // Erases the mapping's entries, drops it and saves the id.
    void ClearGyroMapping();
    // A mapping from the gamepad input held now (calibrated at once), saved with HasConfig = 1.
    bool AddGyroMappingFromRawPress();
    bool HasMappingForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) const;

  private:
    uint8_t mPortIndex;
    std::shared_ptr<ControllerGyroMapping> mGyroMapping;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
};

}  // namespace Vev
