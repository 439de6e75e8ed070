#pragma once

#include <memory>
#include <string>

#include "vev/window/gui/GuiWindow.h"

namespace Vev {

class ControlDeck;

// A hidden GUI window that draws nothing: every GUI frame it drains SDL's gamepad-added and
// -removed events, refreshes the deck's connected-device manager for each, and then makes the GUI
// re-open its navigation gamepads. It holds the deck weakly; without a deck the events are dropped.
class SDLAddRemoveDeviceEventHandler : public GuiWindow {
  public:
    SDLAddRemoveDeviceEventHandler(std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window,
                                   std::shared_ptr<ControlDeck> controlDeck, std::string visibilityConsoleVariable,
                                   const std::string& name);

    void UpdateElement() override;

  protected:
    void DrawElement() override {}

  private:
    std::weak_ptr<ControlDeck> mControlDeck;
};

}  // namespace Vev
