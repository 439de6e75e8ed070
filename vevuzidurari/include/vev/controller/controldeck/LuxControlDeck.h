#pragma once

// The system's control deck: four ports, each with one console controller holding the same button
// list (the bitmasks of the button-name table, then the extra bitmasks).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vev/controller/controldeck/ControlDeck.h"

namespace LUX {

class ControlDeck : public Vev::ControlDeck {
  public:
    ControlDeck(std::vector<uint16_t> additionalBitmasks,
                std::shared_ptr<Vev::ControllerDefaultMappings> controllerDefaultMappings,
                std::unordered_map<uint16_t, std::string> buttonNames, std::shared_ptr<Vev::Window> window,
                std::shared_ptr<Vev::ConsoleVariable> consoleVariables);
    // Built-in console defaults and the fourteen console buttons (no "LZ").
    ControlDeck(std::vector<uint16_t> additionalBitmasks, std::shared_ptr<Vev::Window> window,
                std::shared_ptr<Vev::ConsoleVariable> consoleVariables);
    ControlDeck(std::shared_ptr<Vev::Window> window, std::shared_ptr<Vev::ConsoleVariable> consoleVariables);

    // Lets SDL collect its events and the wheel handler take the frame's movement (throwing before
    // Init), then, unless all game input is blocked, each port's controller adds its record.
    void WriteToPad(OSContPad* pads) override;
    // The same for a caller that has just let SDL collect its events (the frame pump, right after
    // the window's event handling): SDL is not asked again.
    void WriteToPadAfterEvents(OSContPad* pads);
};

}  // namespace LUX
