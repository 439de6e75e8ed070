#pragma once

#include <cstdint>
#include <utility>

#include "vev/window/Window.h"

namespace Testing {

// A window for tests: no backend, its size, position and fullscreen flag are plain fields.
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
};

using StubWindow = StubWindowOf<>;

}  // namespace Testing
