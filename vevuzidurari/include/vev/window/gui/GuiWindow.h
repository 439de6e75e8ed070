#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <imgui.h>

#include "vev/core/Component.h"

namespace Vev {

class ConsoleVariable;
class Window;

// The base of every GUI window, as far as the input layer needs it: a named component with a
// visibility flag that the GUI updates and draws once per frame on the main thread. The window
// and GUI framework provides the full window (visibility bound to its console variable, framed
// groups); until then the variable name is only kept.
class GuiWindow : public Component {
  public:
    // An initial size of (-1, -1) means automatic.
    GuiWindow(std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window,
              std::string visibilityConsoleVariable, bool isVisible, const std::string& name,
              ImVec2 originalSize = ImVec2(-1, -1), ImGuiWindowFlags windowFlags = ImGuiWindowFlags_None)
        : Component(name, nullptr), mIsVisible(isVisible),
          mVisibilityConsoleVariable(std::move(visibilityConsoleVariable)), mOriginalSize(originalSize),
          mWindowFlags(windowFlags), mConsoleVariables(std::move(consoleVariables)), mWindow(std::move(window)) {}

    bool IsVisible() const { return mIsVisible; }
    virtual void SetVisibility(bool visible) { mIsVisible = visible; }
    std::shared_ptr<Window> GetWindow() const { return mWindow; }

    // Per-frame work, run also while the window is hidden.
    void Update() { UpdateElement(); }
    // Nothing while hidden; otherwise the contents inside one Dear ImGui window.
    virtual void Draw() {
        if (!mIsVisible) {
            return;
        }
        if (mOriginalSize.x != -1 || mOriginalSize.y != -1) {
            ImGui::SetNextWindowSize(mOriginalSize, ImGuiCond_FirstUseEver);
        }
        if (ImGui::Begin(GetName().c_str(), &mIsVisible, mWindowFlags)) {
            DrawElement();
        }
        ImGui::End();
    }

  protected:
    virtual void DrawElement() = 0;
    virtual void UpdateElement() = 0;

    bool mIsVisible;
    std::string mVisibilityConsoleVariable;
    ImVec2 mOriginalSize;
    ImGuiWindowFlags mWindowFlags;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::shared_ptr<Window> mWindow;
};

}  // namespace Vev
