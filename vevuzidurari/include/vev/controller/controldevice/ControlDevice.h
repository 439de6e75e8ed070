#pragma once

#include <cstdint>

namespace Vev {

// Anything that can be plugged into a console controller port; it knows its port (0 to 3).
class ControlDevice {
  public:
    explicit ControlDevice(uint8_t portIndex) : mPortIndex(portIndex) {}
    virtual ~ControlDevice() = default;

    uint8_t GetPortIndex() const { return mPortIndex; }

  protected:
    uint8_t mPortIndex;
};

}  // namespace Vev
