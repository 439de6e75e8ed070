#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Vev {

class ConsoleVariable;
class ControlDeck;
class ControllerLEDMapping;

class LEDMappingFactory {
  public:
    // The block gControllers.LEDMappings.<id>. A colour source outside 0-2 (or missing) clears the
    // whole block and saves; an unknown class gives nothing and clears nothing.
    static std::shared_ptr<ControllerLEDMapping> CreateLEDMappingFromConfig(
        uint8_t portIndex, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);
    // A gamepad of the port with an RGB LED and a button down or an axis past 0.7: a new mapping
    // with the LED off.
    static std::shared_ptr<ControllerLEDMapping> CreateLEDMappingFromSDLInput(
        uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<ControlDeck> controlDeck);
};

}  // namespace Vev
