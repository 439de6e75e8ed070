#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "vev/window/Window.h"

namespace Testing {

// A window for tests: no backend, its size, position and fullscreen flag are plain fields, and so
// are the mouse (position, pending wheel movement, capture, cursor) and the GUI it hands out.
// Base is Vev::Window or a window class derived from it; constructor arguments go to Base.
template <typename Base = Vev::Window>
class StubWindowOf : public Base {
  public:
    using Base::Base;

    uint32_t width = 640;
    uint32_t height = 480;
    int32_t posX = 0;
    int32_t posY = 0;
    bool fullscreen = false;

    Vev::CoordsF wheel{0.0f, 0.0f};
    Vev::Coords mousePos{0, 0};
    bool mouseCaptured = false;
    bool cursorVisible = true;
    int cursorVisibilityCalls = 0;

    uint32_t GetWidth() override { return width; }
    uint32_t GetHeight() override { return height; }
    int32_t GetPosX() override { return posX; }
    int32_t GetPosY() override { return posY; }
    bool IsFullscreen() override { return fullscreen; }
    bool IsRunning() override { return true; }
    void HandleEvents() override {}
    void PrepareFrame() override {}
    bool IsFrameReady() override { return true; }
    void SetSize(uint32_t, uint32_t) override {}
    void SetResolutionMultiplier(float) override {}

    Vev::CoordsF GetMouseWheel() override { return std::exchange(wheel, Vev::CoordsF{0.0f, 0.0f}); }
    Vev::Coords GetMousePos() override { return mousePos; }
    void SetCursorVisibility(bool visible) override {
        cursorVisible = visible;
        cursorVisibilityCalls++;
    }
    void SetMouseCapture(bool capture) override {
        mouseCaptured = capture;
        cursorVisible = !capture;
    }
    bool IsMouseCaptured() override { return mouseCaptured; }
    // "Key<scancode in hex>".
    const char* GetKeyName(int32_t scancode) override {
        std::snprintf(mKeyName, sizeof(mKeyName), "Key%X", static_cast<unsigned>(scancode));
        return mKeyName;
    }

    void SetGui(std::shared_ptr<Vev::Gui> gui) { this->mGui = std::move(gui); }

  private:
    char mKeyName[32] = {};
};

using StubWindow = StubWindowOf<>;

}  // namespace Testing
