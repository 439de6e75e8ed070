#pragma once

// The GUI component ("Gui"): owns Dear ImGui for the whole program. Its start-up (OnInit) creates
// the ImGui context with "imgui.ini" and "imgui_log.txt" in the application folder, the default
// font with the icon font merged in, the built-in windows ("Stats", "Console",
// "SDLAddRemoveDeviceEventHandler") and the game overlay. It keeps the GUI windows by name and, once
// per frame, lays out "Main - Deck" over the main viewport's work area (its menu bar when one is
// set and shown) with the game view "Main Game" placed over the deck's content region and kept at
// the back (this ImGui has no docking); every GUI window floats over it, its place and size kept
// in imgui.ini. It handles the menu keys (Escape: menu, F1: menu bar, the gamepad's Back with
// "gControlNav"), updates and draws every window, and saves the console variables at the end of a
// frame in which a window asked.
//
// The render-backend glue (platform and renderer back ends, game-view size and picture) are
// virtual operations that do nothing here; Fast::Fast3dGui provides them. The window component
// owns the GUI (as its GuiBase, what the window base and the input layer ask of it) and calls
// ShutdownImGui from its destructor.
//
// Frame: BeginGuiFrame (mouse-capture flags, new frames, layout and windows, game-view size), the
// game's picture, FinishGuiFrame (game view, render, save). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "vev/window/gui/GuiBase.h"

namespace Vev {

class Config;
class ConsoleVariable;
class GameOverlay;
class GuiWindow;
class ResourceManager;
class Window;

class Gui : public GuiBase {
  public:
    Gui();
    // Builds the game overlay at once when none is given, then registers the windows in order.
    explicit Gui(std::vector<std::shared_ptr<GuiWindow>> guiWindows, std::shared_ptr<Context> context = nullptr,
                 std::shared_ptr<ConsoleVariable> consoleVariables = nullptr, std::shared_ptr<Window> window = nullptr,
                 std::shared_ptr<Config> config = nullptr, std::shared_ptr<ResourceManager> resourceManager = nullptr,
                 std::shared_ptr<GameOverlay> gameOverlay = nullptr);
    ~Gui() override;

    // Dear ImGui 1.92 master has no multi-viewport support.
    virtual bool SupportsViewports() { return false; }
    virtual void SetupGamepadMode() {}
    virtual void RenderPlatformWindows() {}
    // The frame layout: the deck, the menu keys, every window.
    virtual void Draw();
    virtual void DrawGameView() {}
    virtual void UpdateGameViewSize() {}
    virtual void NewRendererFrame() {}
    virtual void NewPlatformFrame() {}
    virtual void InitPlatformBackend() {}
    virtual void ShutdownPlatformBackend() {}
    virtual void InitRendererBackend() {}
    virtual void ShutdownRendererBackend() {}
    virtual void RenderDrawData(ImDrawData* drawData) {}

    // Registers the window under its name, gives it the GUI's context when it has none and
    // initialises it. A name already registered is logged and the new window ignored.
    virtual void AddGuiWindow(std::shared_ptr<GuiWindow> guiWindow);
    std::shared_ptr<GuiWindow> GetGuiWindow(const std::string& name);
    virtual void RemoveGuiWindow(const std::string& name);
    void RemoveGuiWindow(const std::shared_ptr<GuiWindow>& guiWindow);
    void RemoveAllGuiWindows();
    // Not registered; drawn first by Draw. A window given is initialised.
    void SetMenuBar(std::shared_ptr<GuiWindow> menuBar);
    void SetMenu(std::shared_ptr<GuiWindow> menu);
    std::shared_ptr<GuiWindow> GetMenuBar() { return mMenuBar; }
    std::shared_ptr<GuiWindow> GetMenu() { return mMenu; }
    virtual std::shared_ptr<GameOverlay> GetGameOverlay() { return mGameOverlay; }
    // Through GetGameOverlay.
    void ShowNotification(float seconds, const std::string& text) override;
    bool IsMenuOrMenuBarVisible();

    void SaveConsoleVariablesIfRequested();

    void BeginGuiFrame();
    void FinishGuiFrame();
    // The bare ImGui part of the two, for a caller that lays the frame out itself.
    void BeginImGuiFrame();
    void RenderImGuiFrame();
    // The platform and renderer glue, then the ImGui context.
    void ShutdownImGui() override;
    // Writes the GUI windows' places and sizes to imgui.ini now (Dear ImGui itself writes them
    // only now and then, and when its context is destroyed, which the program's end skips).
    void SaveSettings() override;

    bool IsGamepadNavigationEnabled();
    void BlockGamepadNavigation();
    // Sets gamepad navigation when "gControlNav" is on and a menu or the menu bar is shown.
    void UnblockGamepadNavigation();
    // ImGui's id of "Main Game"; 0 until it exists, then kept.
    uint32_t GetMainGameWindowId();
    // An item is hovered in this frame or the previous one.
    bool IsMouseOverAnyGuiItem() override;
    // A pop-up is open and the mouse is over the most recently opened one.
    bool IsMouseOverTopPopup();

    // The input layer's names of the queries above.
    bool IsMenuShown() override;
    uint32_t GetGameViewWindowId() override;
    bool IsMouseOverActivePopup() override;
    // Read from ImGui's current context (false without one), against GetGameViewWindowId.
    bool IsKeyboardTakenByGui() override;
    bool IsMouseOverGameView() override;
    // Makes the GUI take the connected gamepads again for its navigation.
    void RefreshGamepads() override;

    // The deck's screen position, recorded by every Draw.
    ImVec2 GetMainWindowPos() const { return mMainWindowPos; }
    std::shared_ptr<Window> GetWindow() const { return mWindow; }
    std::shared_ptr<ConsoleVariable> GetConsoleVariables() const { return mConsoleVariables; }
    std::shared_ptr<ResourceManager> GetResourceManager() const { return mResourceManager; }

    static constexpr const char* kDeckWindowName = "Main - Deck";
    static constexpr const char* kGameViewWindowName = "Main Game";

  protected:
    void OnInit(const nlohmann::json& args) override;
    // Blocks mouse input of every ImGui window but the game view and the overlay while the mouse
    // is captured.
    void ApplyMouseCaptureToWindows();
    void HandleMenuKeys();
    // Places "Main Game" over the deck's content region, behind every other window.
    void PlaceGameView();

    ImVec2 mMainWindowPos{0.0f, 0.0f};
    ImGuiIO* mImGuiIo = nullptr;
    std::map<std::string, std::shared_ptr<GuiWindow>> mGuiWindows;
    std::string mImGuiIniPath;
    std::string mImGuiLogPath;
    std::shared_ptr<GameOverlay> mGameOverlay;
    std::shared_ptr<GuiWindow> mMenuBar;
    std::shared_ptr<GuiWindow> mMenu;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::shared_ptr<Window> mWindow;
    std::shared_ptr<Config> mConfig;
    std::shared_ptr<ResourceManager> mResourceManager;
    uint32_t mMainGameWindowId = 0;
    ImVec2 mDeckContentMin{0.0f, 0.0f};
    ImVec2 mDeckContentSize{0.0f, 0.0f};
};

}  // namespace Vev
