#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class ConsoleVariable;
class ControlDeck;
class ControllerRumbleMapping;

class RumbleMappingFactory {
  public:
    // The block gControllers.RumbleMappings.<id>. An intensity outside 0-100 (or missing) clears the
    // whole block and saves; an unknown class gives nothing and clears nothing.
    static std::shared_ptr<ControllerRumbleMapping> CreateRumbleMappingFromConfig(
        uint8_t portIndex, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);
    // One 50 % / 50 % mapping for the SDL gamepad type, none for the others.
    static std::vector<std::shared_ptr<ControllerRumbleMapping>> CreateDefaultSDLRumbleMappings(
        PhysicalDeviceType physicalDeviceType, uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
        std::shared_ptr<ControlDeck> controlDeck);
    // A rumble-capable gamepad of the port with a button down or an axis past 0.7.
    static std::shared_ptr<ControllerRumbleMapping> CreateRumbleMappingFromSDLInput(
        uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<ControlDeck> controlDeck);
};

}  // namespace Vev
