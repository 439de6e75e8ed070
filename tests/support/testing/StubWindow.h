/*
 * Answers a window's questions from plain fields, so a test sets the state code under test will
 * see and reads back what that code changed. Setters write the same fields that the getters
 * return, and the combined setters go through the single ones, so one change shows up everywhere.
 * Frame and event calls do nothing, and closing just clears the running flag. The template puts
 * the same behaviour on top of different window bases.
 */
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
    // Inheriting constructors does not bring in a default one, so it is written out here.
    StubWindowOf() : Base(nullptr) {}
    // Any GUI type Base takes (the window base takes a GuiBase, Fast3dWindow a Gui).
    template <typename G>
    explicit StubWindowOf(std::shared_ptr<G> gui) : Base(std::move(gui), nullptr) {}

    uint32_t width = 640;
    uint32_t height = 480;
    int32_t posX = 0;
    int32_t posY = 0;
    bool fullscreen = false;
    bool running = true;
    bool mouseButtons[5] = {};

    Vev::CoordsF wheel{0.0f, 0.0f};
    Vev::Coords mousePos{0, 0};
    bool mouseCaptured = false;
    bool cursorVisible = true;
    // Counts SetCursorVisibility calls, repeated values included; SetMouseCapture changes
    // cursorVisible without counting.
    int cursorVisibilityCalls = 0;

    uint32_t GetWidth() override { return width; }
    uint32_t GetHeight() override { return height; }
    int32_t GetPosX() override { return posX; }
    int32_t GetPosY() override { return posY; }
    bool IsFullscreen() override { return fullscreen; }
    bool IsRunning() override { return running; }
    void Close() override { running = false; }
    void HandleEvents() override {}
    void StartFrame() override {}
    void PrepareFrame() override {}
    void EndFrame() override {}
    bool IsFrameReady() override { return true; }
    float GetCurrentAspectRatio() override { return this->GetAspectRatio(); }
    void SetSize(uint32_t w, uint32_t h) override {
        width = w;
        height = h;
    }
    void SetDimensions(uint32_t w, uint32_t h, int32_t x, int32_t y) override {
        SetSize(w, h);
        posX = x;
        posY = y;
    }
    void SetFullscreen(bool on) override {
        // Runs before the flag changes, so the getters still report the old mode. The combined
        // setters call this method first for the same reason: going from 640 x 480 to fullscreen
        // at 1920 x 1080, the save runs while the fields still say 640, 480 and false.
        this->SaveWindowToConfig();
        fullscreen = on;
    }
    void SetFullscreenAndSize(bool on, uint32_t w, uint32_t h) override {
        SetFullscreen(on);
        SetSize(w, h);
    }
    void SetFullscreenAndDimensions(bool on, uint32_t w, uint32_t h, int32_t x, int32_t y) override {
        SetFullscreen(on);
        SetDimensions(w, h, x, y);
    }
    void SetResolutionMultiplier(float) override {}
    void SetMsaaLevel(int32_t) override {}
    uint32_t GetCurrentRefreshRate() override { return 60; }
    bool SupportsWindowedFullscreen() override { return false; }
    bool CanDisableVerticalSync() override { return false; }
    uintptr_t GetGfxFrameBuffer() override { return 0; }
    Vev::Rect GetPrimaryMonitorRect() override { return Vev::Rect{0, 0, 1920, 1080}; }

    // Reading consumes the movement: with wheel at {0, 1} the first call returns that and the next
    // {0, 0}, until a test sets it again.
    Vev::CoordsF GetMouseWheel() override { return std::exchange(wheel, Vev::CoordsF{0.0f, 0.0f}); }
    Vev::Coords GetMousePos() override { return mousePos; }
    void SetMousePos(Vev::Coords pos) override { mousePos = pos; }
    Vev::Coords GetMouseDelta() override { return Vev::Coords{0, 0}; }
    // The range test comes first, so button 5 or above reads as not pressed instead of indexing
    // past the array.
    bool GetMouseState(uint32_t button) override { return button < 5 && mouseButtons[button]; }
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
    const char* GetKeyNameFromScancode(int32_t scancode) override {
        // Scancode 30 gives "Key1E"; a negative one prints as its unsigned value, -1 as
        // "KeyFFFFFFFF", which still fits the buffer.
        std::snprintf(mKeyName, sizeof(mKeyName), "Key%X", static_cast<unsigned>(scancode));
        // The pointer is to this window's one buffer, so the next call overwrites the name; copy
        // it to keep it.
        return mKeyName;
    }

    void SetGui(std::shared_ptr<Vev::GuiBase> gui) { this->mGui = std::move(gui); }

  private:
    char mKeyName[32] = {};
};

using StubWindow = StubWindowOf<>;

}  // namespace Testing
