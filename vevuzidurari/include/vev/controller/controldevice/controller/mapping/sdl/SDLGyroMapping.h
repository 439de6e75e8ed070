#pragma once

// The gyroscope of the first SDL gamepad of the port that has one: (pitch rate - neutral pitch) and
// (yaw rate - neutral yaw), times the sensitivity; 0 when the gamepads' input is withheld or no
// gamepad of the port has a gyroscope. Holds the deck weakly.

#include <memory>

#include "vev/controller/controldevice/controller/mapping/ControllerGyroMapping.h"

namespace Vev {

class ConsoleVariable;
class ControlDeck;

class SDLGyroMapping final : public ControllerGyroMapping {
  public:
    SDLGyroMapping(uint8_t portIndex, float sensitivity, float neutralPitch, float neutralYaw, float neutralRoll,
                   std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<ConsoleVariable> consoleVariables);

    void UpdatePad(float& x, float& y) override;
    void SaveToConfig() override;
    void EraseFromConfig() override;
    void Recalibrate() override;
    std::string GetGyroMappingId() override;
    std::string GetPhysicalDeviceName() override { return "SDL Gamepad"; }

    float GetNeutralPitch() const { return mNeutralPitch; }
    float GetNeutralYaw() const { return mNeutralYaw; }
    float GetNeutralRoll() const { return mNeutralRoll; }

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
    float mNeutralPitch;
    float mNeutralYaw;
    float mNeutralRoll;
};

}  // namespace Vev
