#pragma once

// The pieces of GUI drawn over the game. A `GuiElement` is a named component with a visibility
// flag and the two drawing hooks; a `GuiWindow` draws it as one Dear ImGui window (the component
// name is the ImGui window name and the GUI's registry key) with an optional first-use size and
// window flags, and binds its visibility to an integer console variable: a visible window sets it
// to 1, a hidden one removes it, and a change asks the GUI to save the console variables once at
// the end of the frame. An empty variable name means no binding.
//
// What a subclass provides: DrawElement (the contents, between ImGui::Begin and End) and
// UpdateElement (run every frame, also while hidden). An OnInit override calls GuiWindow::OnInit
// or the visibility is not bound. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include <imgui.h>

#include "vev/core/Component.h"

namespace Vev {

class ConsoleVariable;
class Window;

class GuiElement : public Component {
  public:
    GuiElement(const std::string& name, bool isVisible);
    explicit GuiElement(const std::string& name) : GuiElement(name, false) {}
    ~GuiElement() override;

    virtual void Draw() = 0;
    virtual void SetVisibility(bool visible) { mIsVisible = visible; }

    bool IsVisible() const { return mIsVisible; }
    void Show() { SetVisibility(true); }
    void Hide() { SetVisibility(false); }
    void ToggleVisibility() { SetVisibility(!mIsVisible); }
    // Per-frame work, run also while the element is hidden.
    void Update() { UpdateElement(); }

  protected:
    void OnInit(const nlohmann::json& args) override {}
    virtual void DrawElement() = 0;
    virtual void UpdateElement() = 0;

    bool mIsVisible;
};

class GuiWindow : public GuiElement {
  public:
    // An initial size of exactly (-1, -1) means none; any other is applied on first use only.
    GuiWindow(std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window,
              std::string visibilityConsoleVariable, bool isVisible, const std::string& name,
              ImVec2 originalSize = ImVec2(-1, -1), ImGuiWindowFlags windowFlags = ImGuiWindowFlags_None);
    GuiWindow(const std::string& visibilityConsoleVariable, bool isVisible, const std::string& name, ImVec2 originalSize,
              ImGuiWindowFlags windowFlags);
    GuiWindow(const std::string& visibilityConsoleVariable, bool isVisible, const std::string& name,
              ImVec2 originalSize);
    GuiWindow(const std::string& visibilityConsoleVariable, bool isVisible, const std::string& name);
    GuiWindow(const std::string& visibilityConsoleVariable, const std::string& name, ImVec2 originalSize,
              ImGuiWindowFlags windowFlags);
    GuiWindow(const std::string& visibilityConsoleVariable, const std::string& name, ImVec2 originalSize);
    GuiWindow(const std::string& visibilityConsoleVariable, const std::string& name);
    ~GuiWindow() override;

    // Nothing while hidden; otherwise the contents inside one ImGui window with a close button, then
    // the variable follows the flag (the close button clears it).
    void Draw() override;
    // Stores the flag, then the variable follows it.
    void SetVisibility(bool visible) override;

    std::shared_ptr<Window> GetWindow() const { return mWindow; }
    const std::string& GetVisibilityConsoleVariable() const { return mVisibilityConsoleVariable; }

    // A titled frame around the widgets between the two; nest within one DrawElement. A negative
    // width takes the available width.
    void BeginFramedGroup(const char* label, ImVec2 size = ImVec2(0.0f, 0.0f));
    void EndFramedGroup(float minBottomPadding = 0.0f);

  protected:
    // Finds the console variables and the window in the context when not given, then takes the
    // visibility from the variable (the current one as its default) and writes it back.
    void OnInit(const nlohmann::json& args) override;
    void SyncVisibilityConsoleVariable();

    std::string mVisibilityConsoleVariable;
    // Label rectangles as (min x, min y, max x, max y).
    ImVector<ImVec4> mLabelStack;
    ImVec2 mOriginalSize;
    ImGuiWindowFlags mWindowFlags;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::shared_ptr<Window> mWindow;
};

// "Stats": the platform and the frame time.
class StatsWindow : public GuiWindow {
  public:
    using GuiWindow::GuiWindow;
    ~StatsWindow() override;

  protected:
    void DrawElement() override;
    void UpdateElement() override {}
};

}  // namespace Vev
