#pragma once

#include <cstdint>
#include <memory>

#include "vev/core/Component.h"

namespace Vev {

class Gui;
class Config;

// A mouse position in the window's client area.
struct Coords {
    int32_t x;
    int32_t y;
};

// A wheel movement: one notch is 1.0, up and right positive.
struct CoordsF {
    float x;
    float y;
};

// The abstract window component (named "Window"); the concrete window fills the operations.
class Window : public Component {
  public:
    explicit Window(std::shared_ptr<Gui> gui = nullptr, std::shared_ptr<Config> config = nullptr);
    ~Window() override;

    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual int32_t GetPosX() = 0;
    virtual int32_t GetPosY() = 0;
    virtual bool IsFullscreen() = 0;
    virtual bool IsRunning() = 0;
    virtual void HandleEvents() = 0;
    // Takes the window's current size into the renderer; called before a picture is drawn.
    virtual void PrepareFrame() = 0;
    // False when the coming picture may be dropped.
    virtual bool IsFrameReady() = 0;
    // Resizes the window, keeping its position.
    virtual void SetSize(uint32_t width, uint32_t height) = 0;
    // Scale of the internal rendering resolution (1.0 = the window's size).
    virtual void SetResolutionMultiplier(float multiplier) = 0;

    // The movement of the most recent wheel event since the previous call, then (0, 0) until the
    // next event: one reader per frame.
    virtual CoordsF GetMouseWheel() = 0;
    virtual Coords GetMousePos() = 0;
    virtual void SetCursorVisibility(bool visible) = 0;
    // True confines the mouse to the window and hides the cursor; false releases and shows it.
    virtual void SetMouseCapture(bool capture) = 0;
    virtual bool IsMouseCaptured() = 0;
    // The display name of a keyboard scancode (set-1 make code, +0x100 for E0 keys). The text
    // belongs to the window and stays valid until the next call.
    virtual const char* GetKeyName(int32_t scancode) = 0;

    float GetAspectRatio() { return static_cast<float>(GetWidth()) / static_cast<float>(GetHeight()); }
    std::shared_ptr<Gui> GetGui() const { return mGui; }

    // Stores fullscreen flag, size and position in the configuration (without saving the file).
    void SaveWindowSettings();

  protected:
    std::shared_ptr<Gui> mGui;
    std::shared_ptr<Config> mConfig;
};

}  // namespace Vev
