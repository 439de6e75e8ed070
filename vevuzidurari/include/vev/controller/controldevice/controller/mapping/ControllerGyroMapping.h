#pragma once

// A gyro mapping: two angular rates of a physical sensor onto the pad's two gyro floats, scaled by a
// sensitivity of 0 to 100 % (factor 0.0 to 1.0). Settings live under
// gControllers.GyroMappings.<id>; SaveToConfig writes them and saves.

#include <cstdint>
#include <string>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class ControllerGyroMapping : public virtual ControllerInputMapping {
  public:
    ControllerGyroMapping(PhysicalDeviceType physicalDeviceType, uint8_t portIndex, float sensitivity);
    ~ControllerGyroMapping() override = default;

    virtual void UpdatePad(float& x, float& y) = 0;
    virtual void SaveToConfig() = 0;
    virtual void EraseFromConfig() = 0;
    // Takes the sensor's current reading as rest; saves nothing.
    virtual void Recalibrate() = 0;
    // "P<port>"
    virtual std::string GetGyroMappingId() = 0;

    // Stores the percentage (at most 100: the loader refuses larger factors) and saves.
    void SetSensitivity(uint8_t sensitivityPercentage);
    void ResetSensitivityToDefault();
    uint8_t GetSensitivityPercentage() const { return mSensitivityPercentage; }
    float GetSensitivity() const { return mSensitivity; }
    bool SensitivitySettingIsDefault() const { return mSensitivityPercentage == 100; }
    void SetPortIndex(uint8_t portIndex) { mPortIndex = portIndex; }
    uint8_t GetPortIndex() const { return mPortIndex; }

  protected:
    uint8_t mPortIndex;
    uint8_t mSensitivityPercentage;
    float mSensitivity;
};

}  // namespace Vev
