#pragma once

// One of the console's four controller ports and the device plugged into it.

#include <cstdint>
#include <memory>

namespace Vev {

class ControlDevice;
class Controller;

class ControlPort {
  public:
    explicit ControlPort(uint8_t portIndex) : mPortIndex(portIndex) {}
    ControlPort(uint8_t portIndex, std::shared_ptr<ControlDevice> device)
        : mPortIndex(portIndex), mDevice(std::move(device)) {}

    void Connect(std::shared_ptr<ControlDevice> device) { mDevice = std::move(device); }
    void Disconnect() { mDevice.reset(); }
    uint8_t GetPortIndex() const { return mPortIndex; }
    std::shared_ptr<ControlDevice> GetConnectedDevice() const { return mDevice; }
    // The device as a controller (sharing its ownership); empty without one or for another device.
    std::shared_ptr<Controller> GetConnectedController() const;

  private:
    uint8_t mPortIndex;
    std::shared_ptr<ControlDevice> mDevice;
};

}  // namespace Vev
