#pragma once

// An LED mapping: what a physical device's LED shows (black, the saved colour, or the colour asked
// for). Settings live under gControllers.LEDMappings.<id>.

#include <cstdint>
#include <string>

#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

enum LEDColorSource : uint8_t { LED_COLOR_SOURCE_OFF = 0, LED_COLOR_SOURCE_SAVED = 1, LED_COLOR_SOURCE_REQUESTED = 2 };

class ControllerLEDMapping : public ControllerMapping {
  public:
    ControllerLEDMapping(PhysicalDeviceType physicalDeviceType, uint8_t portIndex, uint8_t colorSource,
                         CVarColor24 savedColor)
        : ControllerMapping(physicalDeviceType), mPortIndex(portIndex), mColorSource(colorSource),
          mSavedColor(savedColor) {}

    virtual void SetLEDColor(CVarColor24 color) = 0;
    // "P<port>"
    virtual std::string GetLEDMappingId() = 0;
    virtual void SaveToConfig() = 0;
    virtual void EraseFromConfig() = 0;

    // Stores the source, shows black (off) or the saved colour (saved), then saves.
    void SetColorSource(uint8_t colorSource);
    // Stores the colour, shows it when the source is the saved colour, then saves.
    void SetSavedColor(CVarColor24 savedColor);
    uint8_t GetColorSource() const { return mColorSource; }
    CVarColor24 GetSavedColor() const { return mSavedColor; }
    void SetPortIndex(uint8_t portIndex) { mPortIndex = portIndex; }
    uint8_t GetPortIndex() const { return mPortIndex; }

  protected:
    uint8_t mPortIndex;
    uint8_t mColorSource;
    CVarColor24 mSavedColor;
};

}  // namespace Vev
