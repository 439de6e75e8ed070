#pragma once

// Driving a GUI from a test frame by frame: a hidden window whose update runs the test's script,
// and finding an ImGui window by the start of its name.

#include <imgui_internal.h>

#include <functional>
#include <string>
#include <utility>

#include "vev/window/gui/GuiWindow.h"

namespace Testing {

// A hidden window updated first every frame (its name sorts first): calls the script with the
// frame number, counted from 0.
class ScriptWindow : public Vev::GuiWindow {
  public:
    explicit ScriptWindow(std::function<void(int)> step) : Vev::GuiWindow("", false, "A Script"), mStep(std::move(step)) {}

  protected:
    void DrawElement() override {}
    void UpdateElement() override { mStep(mFrame++); }

  private:
    std::function<void(int)> mStep;
    int mFrame = 0;
};

// The ImGui window of the current context named `prefix`, else the first whose name starts with it
// (a child's name carries its parent's and a suffix of its own); nullptr if none. A window's place
// in the context's list follows the focus, so a parent is looked for by its whole name first.
inline ImGuiWindow* FindImGuiWindow(const std::string& prefix) {
    ImGuiWindow* first = nullptr;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        const std::string name = w->Name;
        if (name == prefix) {
            return w;
        }
        if (first == nullptr && name.rfind(prefix, 0) == 0) {
            first = w;
        }
    }
    return first;
}

}  // namespace Testing
