#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vev/core/Component.h"

namespace Vev {

class GameOverlay;
class GuiWindow;

// The window's GUI, as far as the framework core and the engine use it. The window and GUI framework provides
// the real one.
class Gui : public Component {
  public:
    explicit Gui(std::shared_ptr<Context> context = nullptr) : Component("Gui", std::move(context)) {}

    virtual std::shared_ptr<GameOverlay> GetGameOverlay() = 0;

    // The queries the input layer asks (the window and GUI framework answers them from its own
    // state and Dear ImGui's current context; this base answers as a GUI that shows nothing).
    // Either of the two menu windows is visible.
    virtual bool IsMenuShown() { return false; }
    // Dear ImGui's id of the game view window, 0 while it does not exist.
    virtual uint32_t GetGameViewWindowId() { return 0; }
    // An item is under the mouse in this GUI frame or the previous one.
    virtual bool IsMouseOverAnyGuiItem() { return false; }
    // A pop-up is open and the mouse is over the topmost one.
    virtual bool IsMouseOverActivePopup() { return false; }
    // Makes the GUI re-open the gamepads it navigates with (after gamepads came or went).
    virtual void RefreshGamepads() {}

    // Registers a window under its name (a duplicate name is refused) and removes one by name.
    virtual void AddGuiWindow(std::shared_ptr<GuiWindow> window) {}
    virtual void RemoveGuiWindow(const std::string& name) {}

    // Shuts the platform and renderer glue down and destroys the ImGui context; the window's
    // destructor calls it.
    virtual void ShutdownImGui() {}
};

}  // namespace Vev
