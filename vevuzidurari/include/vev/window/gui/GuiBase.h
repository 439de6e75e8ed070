#pragma once

// What the window base and the input layer ask of the GUI component. Gui (vev/window/gui/Gui.h) is
// the one implementation and sits above them, with the resources and the input layer it draws;
// the window holds it as this base, and Window::GetGui gives the full type to the layers above.
// Nothing here needs the GUI library: the input layer asks its questions through this base and
// links no GUI. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "vev/core/Component.h"

namespace Vev {

class GuiBase : public Component {
  public:
    GuiBase(const std::string& name, std::shared_ptr<Context> context);
    ~GuiBase() override;

    // A menu or the menu bar is shown: the input layer leaves the mouse and the pads to the GUI.
    virtual bool IsMenuShown() = 0;
    // ImGui's id of the game view window; 0 until it exists.
    virtual uint32_t GetGameViewWindowId() = 0;
    // An item is hovered in this frame or the previous one.
    virtual bool IsMouseOverAnyGuiItem() = 0;
    // A pop-up is open and the mouse is over the most recently opened one.
    virtual bool IsMouseOverActivePopup() = 0;
    // The keys are the GUI's: an item of a window other than the game view is active, or a modal
    // pop-up is open. The input layer then keeps the keyboard from the game.
    virtual bool IsKeyboardTakenByGui() = 0;
    // The mouse is over the game view window (false over another window or over none). The input
    // layer keeps the mouse from the game everywhere else.
    virtual bool IsMouseOverGameView() = 0;
    // Makes the GUI take the connected gamepads again for its navigation.
    virtual void RefreshGamepads() = 0;
    // Shows the text for `seconds` on the game overlay; nothing without one.
    virtual void ShowNotification(float seconds, const std::string& text) = 0;
    // Writes the GUI windows' places and sizes to imgui.ini now.
    virtual void SaveSettings() = 0;
    // The platform and renderer glue, then the ImGui context.
    virtual void ShutdownImGui() = 0;

    // The console variables are saved at the end of the next GUI frame.
    void SaveConsoleVariablesNextFrame() { mNeedsConsoleVariableSave = true; }

  protected:
    bool mNeedsConsoleVariableSave = false;
};

}  // namespace Vev
