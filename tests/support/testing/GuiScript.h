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

// The first ImGui window of the current context whose name starts with `prefix`; nullptr if none.
inline ImGuiWindow* FindImGuiWindow(const std::string& prefix) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (std::string(w->Name).rfind(prefix, 0) == 0) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace Testing
