#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Vev {

class ConsoleVariable;
class ControlDeck;
class ControllerGyroMapping;

class GyroMappingFactory {
  public:
    // The block gControllers.GyroMappings.<id>. A sensitivity outside 0.0-1.0 (or missing) clears
    // the whole block and saves; an unknown class gives nothing and clears nothing.
    static std::shared_ptr<ControllerGyroMapping> CreateGyroMappingFromConfig(
        uint8_t portIndex, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);
    // A gyro-equipped gamepad of the port with a button down or an axis past 0.7: a new mapping at
    // sensitivity 1.0, calibrated at once; empty without such input.
    static std::shared_ptr<ControllerGyroMapping> CreateGyroMappingFromSDLInput(
        uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<ControlDeck> controlDeck);
};

}  // namespace Vev
