/*
 * Builds a deck with four controller ports and fills the console's pad array from them. The
 * shorter constructors delegate to the full one, supplying the default mappings and the console
 * button names. Each read updates the wheel handler first, then lets every connected controller
 * write its own pad entry.
 */
#include "vev/controller/controldeck/LuxControlDeck.h"

#include <SDL3/SDL_events.h>

#include "vev/controller/controldeck/ControlPort.h"
#include "vev/controller/controldevice/controller/LuxController.h"
#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/WheelHandler.h"

namespace LUX {

namespace {

// The console pad's fourteen buttons by their decimal names (the deck's configuration keys).
std::unordered_map<uint16_t, std::string> ConsoleButtonNames() {
    std::unordered_map<uint16_t, std::string> names;
    for (uint16_t bit : {A_BUTTON, B_BUTTON, Z_TRIG, START_BUTTON, U_JPAD, D_JPAD, L_JPAD, R_JPAD, L_TRIG, R_TRIG,
                         U_CBUTTONS, D_CBUTTONS, L_CBUTTONS, R_CBUTTONS}) {
        names[bit] = std::to_string(bit);
    }
    return names;
}

}  // namespace

// The base gets copies of the window, variables, names and bitmasks because the body still needs
// them; only the default mappings are moved.
ControlDeck::ControlDeck(std::vector<uint16_t> additionalBitmasks,
                         std::shared_ptr<Vev::ControllerDefaultMappings> controllerDefaultMappings,
                         std::unordered_map<uint16_t, std::string> buttonNames, std::shared_ptr<Vev::Window> window,
                         std::shared_ptr<Vev::ConsoleVariable> consoleVariables)
    : Vev::ControlDeck(additionalBitmasks, std::move(controllerDefaultMappings), buttonNames, window,
                       consoleVariables) {
    std::vector<uint16_t> buttons;
    buttons.reserve(buttonNames.size() + additionalBitmasks.size());
    for (const auto& [bitmask, name] : buttonNames) {
        buttons.push_back(bitmask);
    }
    buttons.insert(buttons.end(), additionalBitmasks.begin(), additionalBitmasks.end());
    for (uint8_t port = 0; port < 4; port++) {
        // The deck is passed as null because no shared_ptr owns this object while its constructor
        // runs. Init hands it over later through SetControlDeck.
        auto controller = std::make_shared<LUX::Controller>(port, buttons, consoleVariables, nullptr, window);
        mPorts.push_back(std::make_shared<Vev::ControlPort>(port, controller));
    }
}

ControlDeck::ControlDeck(std::vector<uint16_t> additionalBitmasks, std::shared_ptr<Vev::Window> window,
                         std::shared_ptr<Vev::ConsoleVariable> consoleVariables)
    : ControlDeck(std::move(additionalBitmasks), std::make_shared<LUX::ControllerDefaultMappings>(),
                  ConsoleButtonNames(), std::move(window), std::move(consoleVariables)) {}

ControlDeck::ControlDeck(std::shared_ptr<Vev::Window> window, std::shared_ptr<Vev::ConsoleVariable> consoleVariables)
    : ControlDeck(std::vector<uint16_t>{}, std::move(window), std::move(consoleVariables)) {}

// Pumps SDL first so that the pads reflect current device state. A caller that has already pumped
// events can use WriteToPadAfterEvents directly.
void ControlDeck::WriteToPad(OSContPad* pads) {
    SDL_PumpEvents();
    WriteToPadAfterEvents(pads);
}

void ControlDeck::WriteToPadAfterEvents(OSContPad* pads) {
    // Runs ahead of the block check, so the wheel handler is updated even while game input is
    // blocked. It throws if Init has not created the handler.
    GetWheelHandler()->Update();
    if (AllGameInputBlocked()) {
        // The pads are left as they were, not zeroed.
        return;
    }
    for (size_t i = 0; i < mPorts.size(); i++) {
        if (auto controller = mPorts[i]->GetConnectedController()) {
            // Port i writes entry i, so a non-null array needs one entry per port, four with this
            // constructor. A null array is passed on as null, without offsetting it.
            controller->ReadToPad(pads != nullptr ? pads + i : nullptr);
        }
    }
}

}  // namespace LUX
