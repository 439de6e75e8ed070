#pragma once

#include <cstdint>
#include <memory>

#include "vev/window/gui/Gui.h"

namespace Testing {

// A GUI for tests: what the input layer asks of it are plain fields, but for whether the GUI has
// the keyboard and whether the mouse is over the game view, which Gui reads from the current
// Dear ImGui context against gameViewWindowId; no overlay.
class StubGui : public Vev::Gui {
  public:
    bool menuShown = false;
    uint32_t gameViewWindowId = 0;
    bool mouseOverAnyItem = false;
    bool mouseOverActivePopup = false;
    int gamepadRefreshes = 0;

    std::shared_ptr<Vev::GameOverlay> GetGameOverlay() override { return nullptr; }
    bool IsMenuShown() override { return menuShown; }
    uint32_t GetGameViewWindowId() override { return gameViewWindowId; }
    bool IsMouseOverAnyGuiItem() override { return mouseOverAnyItem; }
    bool IsMouseOverActivePopup() override { return mouseOverActivePopup; }
    void RefreshGamepads() override { gamepadRefreshes++; }
};

}  // namespace Testing
