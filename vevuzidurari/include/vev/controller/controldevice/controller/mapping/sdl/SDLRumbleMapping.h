#pragma once

// Both motors of every SDL gamepad of the port: strength = percentage / 100 * 65535, truncated
// (50 % gives 32767, 100 % 65535). A start runs the motors until the next stop. Holds the deck
// weakly; Start and Stop hold the gamepad manager's lock across their SDL calls.

#include <memory>

#include "vev/controller/controldevice/controller/mapping/ControllerRumbleMapping.h"

namespace Vev {

class ConsoleVariable;
class ControlDeck;

class SDLRumbleMapping final : public ControllerRumbleMapping {
  public:
    SDLRumbleMapping(uint8_t portIndex, uint8_t lowFrequencyIntensityPercentage,
                     uint8_t highFrequencyIntensityPercentage, std::shared_ptr<ControlDeck> controlDeck,
                     std::shared_ptr<ConsoleVariable> consoleVariables);

    void StartRumble() override;
    void StopRumble() override;
    void SetLowFrequencyIntensity(uint8_t percentage) override;
    void SetHighFrequencyIntensity(uint8_t percentage) override;
    std::string GetRumbleMappingId() override;
    void SaveToConfig() override;
    void EraseFromConfig() override;
    std::string GetPhysicalDeviceName() override { return "SDL Gamepad"; }

    uint16_t GetLowFrequencyStrength() const { return mLowFrequencyStrength; }
    uint16_t GetHighFrequencyStrength() const { return mHighFrequencyStrength; }
    static uint16_t StrengthFromPercentage(uint8_t percentage);

  private:
    void Rumble(uint16_t low, uint16_t high);

    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
    uint16_t mLowFrequencyStrength;
    uint16_t mHighFrequencyStrength;
};

}  // namespace Vev
