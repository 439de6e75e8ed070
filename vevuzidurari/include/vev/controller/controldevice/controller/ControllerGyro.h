#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace Vev {

class ConsoleVariable;
class ControlDeck;
class ControllerGyroMapping;

// A controller's gyro part: its port and the gyro mapping bound to that port, with the console
// variables and the control deck that the controller also hands to its sticks.
class ControllerGyro {
  public:
    ControllerGyro(uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
                   std::shared_ptr<ControlDeck> controlDeck)
        : mPortIndex(portIndex), mConsoleVariables(std::move(consoleVariables)),
          mControlDeck(std::move(controlDeck)) {}

    uint8_t GetPortIndex() const { return mPortIndex; }
    std::shared_ptr<ControllerGyroMapping> GetGyroMapping() const { return mGyroMapping; }
    void SetGyroMapping(std::shared_ptr<ControllerGyroMapping> mapping) { mGyroMapping = std::move(mapping); }

  private:
    // Members are released in reverse order: the deck, the console variables, then the mapping.
    uint8_t mPortIndex;
    std::shared_ptr<ControllerGyroMapping> mGyroMapping;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::shared_ptr<ControlDeck> mControlDeck;
};

}  // namespace Vev
