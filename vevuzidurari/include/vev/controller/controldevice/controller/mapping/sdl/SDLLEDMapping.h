#pragma once

// The RGB LED of every SDL gamepad of the port that reports one. Holds the deck weakly.

#include <memory>

#include "vev/controller/controldevice/controller/mapping/ControllerLEDMapping.h"

namespace Vev {

class ControlDeck;

class SDLLEDMapping final : public ControllerLEDMapping {
  public:
    SDLLEDMapping(uint8_t portIndex, uint8_t colorSource, CVarColor24 savedColor,
                  std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<ConsoleVariable> consoleVariables);

    void SetLEDColor(CVarColor24 color) override;
    std::string GetLEDMappingId() override;
    void SaveToConfig() override;
    void EraseFromConfig() override;
    std::string GetPhysicalDeviceName() override { return "SDL Gamepad"; }

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
};

}  // namespace Vev
