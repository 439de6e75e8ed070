#pragma once

#include <cstdint>
#include <memory>

namespace Vev {

class ConsoleVariable;

// The thresholds, in percent of full deflection, at which a gamepad stick axis or trigger axis
// counts as a pressed button. Read from gControllers.GlobalSDLDeviceSettings.* (default 25) when
// made; the setters change memory only, SaveToConfig writes them.
class GlobalSDLDeviceSettings {
  public:
    explicit GlobalSDLDeviceSettings(std::shared_ptr<ConsoleVariable> consoleVariables);

    int32_t GetStickAxisThresholdPercentage() const { return mStickAxisThresholdPercentage; }
    void SetStickAxisThresholdPercentage(int32_t percentage) { mStickAxisThresholdPercentage = percentage; }
    int32_t GetTriggerAxisThresholdPercentage() const { return mTriggerAxisThresholdPercentage; }
    void SetTriggerAxisThresholdPercentage(int32_t percentage) { mTriggerAxisThresholdPercentage = percentage; }

    void SaveToConfig();
    // Removes both values, so the next start reads 25 again.
    void EraseFromConfig();

  private:
    int32_t mStickAxisThresholdPercentage;
    int32_t mTriggerAxisThresholdPercentage;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

}  // namespace Vev
