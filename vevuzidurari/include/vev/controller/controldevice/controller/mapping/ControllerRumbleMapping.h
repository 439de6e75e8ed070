/*
 * Holds the port and the two motor strengths of one rumble output, and leaves the motor calls, the
 * id and the storage to a derived class. ControllerRumble keeps such mappings by id and starts or
 * stops them together. A changed strength stays in memory until SaveToConfig is called.
 */
#pragma once

// A rumble mapping: the two motor strengths of a physical device as percentages (low- and
// high-frequency, 0 to 100, default 50). Settings live under gControllers.RumbleMappings.<id>.
// None of the setters saves.

#include <cstdint>
#include <string>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class ControllerRumbleMapping : public ControllerMapping {
  public:
    // The strengths go straight into the fields, so a derived override of the setters is not run
    // here.
    ControllerRumbleMapping(PhysicalDeviceType physicalDeviceType, uint8_t portIndex,
                            uint8_t lowFrequencyIntensityPercentage, uint8_t highFrequencyIntensityPercentage)
        : ControllerMapping(physicalDeviceType), mPortIndex(portIndex),
          mLowFrequencyIntensityPercentage(lowFrequencyIntensityPercentage),
          mHighFrequencyIntensityPercentage(highFrequencyIntensityPercentage) {}

    // Reached on the game's thread with ControllerRumble's mutex held; an override that calls back
    // into that object would deadlock, as std::mutex is not recursive.
    virtual void StartRumble() = 0;
    virtual void StopRumble() = 0;
    virtual void SetLowFrequencyIntensity(uint8_t percentage) { mLowFrequencyIntensityPercentage = percentage; }
    virtual void SetHighFrequencyIntensity(uint8_t percentage) { mHighFrequencyIntensityPercentage = percentage; }
    // "P<port>"
    virtual std::string GetRumbleMappingId() = 0;
    virtual void SaveToConfig() = 0;
    virtual void EraseFromConfig() = 0;

    // Goes through the virtual setter, so an override also sees a reset.
    void ResetLowFrequencyIntensityToDefault() { SetLowFrequencyIntensity(kDefaultIntensity); }
    void ResetHighFrequencyIntensityToDefault() { SetHighFrequencyIntensity(kDefaultIntensity); }
    uint8_t GetLowFrequencyIntensityPercentage() const { return mLowFrequencyIntensityPercentage; }
    uint8_t GetHighFrequencyIntensityPercentage() const { return mHighFrequencyIntensityPercentage; }
    // Compares values only: a 50 chosen by the user also counts as default.
    bool LowFrequencyIntensitySettingIsDefault() const { return mLowFrequencyIntensityPercentage == kDefaultIntensity; }
    bool HighFrequencyIntensitySettingIsDefault() const { return mHighFrequencyIntensityPercentage == kDefaultIntensity; }
    void SetPortIndex(uint8_t portIndex) { mPortIndex = portIndex; }
    uint8_t GetPortIndex() const { return mPortIndex; }

    static constexpr uint8_t kDefaultIntensity = 50;

  protected:
    uint8_t mPortIndex;
    uint8_t mLowFrequencyIntensityPercentage;
    uint8_t mHighFrequencyIntensityPercentage;
};

}  // namespace Vev
