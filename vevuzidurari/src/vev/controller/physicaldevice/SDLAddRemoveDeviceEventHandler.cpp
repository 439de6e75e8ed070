/*
 * Watches for gamepads being added or removed, as a GUI element whose update draws nothing. Each
 * update takes those events from SDL's queue, has the device manager refresh its gamepads and then
 * lets the GUI refresh its own view.
 */
#include "vev/controller/physicaldevice/SDLAddRemoveDeviceEventHandler.h"

#include <SDL3/SDL.h>

#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "vev/window/Window.h"
#include "vev/window/gui/GuiBase.h"

namespace Vev {

SDLAddRemoveDeviceEventHandler::SDLAddRemoveDeviceEventHandler(std::shared_ptr<ConsoleVariable> consoleVariables,
                                                               std::shared_ptr<Window> window,
                                                               std::shared_ptr<ControlDeck> controlDeck,
                                                               std::string visibilityConsoleVariable,
                                                               const std::string& name)
    : GuiWindow(std::move(consoleVariables), std::move(window), std::move(visibilityConsoleVariable), false, name,
                ImVec2(-1, -1), ImGuiWindowFlags_None),
      mControlDeck(controlDeck) {}

void SDLAddRemoveDeviceEventHandler::UpdateElement() {
    // SDL_PeepEvents does not gather new events itself, so pumping comes first. The one-type
    // ranges below leave other events in the queue for their own readers.
    SDL_PumpEvents();
    bool changed = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_EVENT_GAMEPAD_ADDED, SDL_EVENT_GAMEPAD_ADDED) > 0) {
        // The deck is held weakly and may be gone; the event is then dropped and does not count as
        // a change.
        if (auto deck = mControlDeck.lock()) {
            deck->GetConnectedPhysicalDeviceManager()->HandlePhysicalDeviceConnect(event.gdevice.which);
            changed = true;
        }
    }
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_EVENT_GAMEPAD_REMOVED, SDL_EVENT_GAMEPAD_REMOVED) > 0) {
        if (auto deck = mControlDeck.lock()) {
            deck->GetConnectedPhysicalDeviceManager()->HandlePhysicalDeviceDisconnect(event.gdevice.which);
            changed = true;
        }
    }
    // Runs once after both loops, however many events arrived, so the GUI sees the final set of
    // gamepads.
    if (changed) {
        if (auto window = GetWindow()) {
            if (auto gui = window->GetGuiBase()) {
                gui->RefreshGamepads();
            }
        }
    }
}

}  // namespace Vev
