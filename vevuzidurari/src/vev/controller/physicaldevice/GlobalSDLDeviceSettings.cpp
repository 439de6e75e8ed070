/*
 * Holds the two percentages, one for sticks and one for triggers, that an axis must pass to count
 * as a pressed button. The constructor reads them from the console variables, and SaveToConfig
 * writes them back.
 */
#include "vev/controller/physicaldevice/GlobalSDLDeviceSettings.h"

#include "vev/config/ConsoleVariable.h"

namespace Vev {

namespace {
constexpr const char* kStickKey = "gControllers.GlobalSDLDeviceSettings.StickAxisThresholdPercentage";
constexpr const char* kTriggerKey = "gControllers.GlobalSDLDeviceSettings.TriggerAxisThresholdPercentage";
constexpr int32_t kDefaultPercentage = 25;
}  // namespace

GlobalSDLDeviceSettings::GlobalSDLDeviceSettings(std::shared_ptr<ConsoleVariable> consoleVariables)
    : mConsoleVariables(std::move(consoleVariables)) {
    // Without console variables both settings start at 25, the same value that is used for a name
    // that is not stored.
    mStickAxisThresholdPercentage = mConsoleVariables ? mConsoleVariables->GetInteger(kStickKey, kDefaultPercentage)
                                                      : kDefaultPercentage;
    mTriggerAxisThresholdPercentage = mConsoleVariables ? mConsoleVariables->GetInteger(kTriggerKey, kDefaultPercentage)
                                                        : kDefaultPercentage;
}

void GlobalSDLDeviceSettings::SaveToConfig() {
    mConsoleVariables->SetInteger(kStickKey, mStickAxisThresholdPercentage);
    mConsoleVariables->SetInteger(kTriggerKey, mTriggerAxisThresholdPercentage);
    mConsoleVariables->Save();
}

// Leaves the percentages in memory as they are; the defaults return when a new object reads the
// cleared names.
void GlobalSDLDeviceSettings::EraseFromConfig() {
    mConsoleVariables->ClearVariable(kStickKey);
    mConsoleVariables->ClearVariable(kTriggerKey);
    mConsoleVariables->Save();
}

}  // namespace Vev
