/*
 * Keeps one shared window for the process and answers C callers' questions about it.
 * WindowBridgeSetInstance fills the slot; the C getters forward to the window in it, and give 0,
 * 0.0f or false while it is empty.
 */
#include "vev/bridge/windowbridge.h"

#include "vev/window/Window.h"

namespace {
std::shared_ptr<Vev::Window> gWindow;
}

void WindowBridgeSetInstance(std::shared_ptr<Vev::Window> window) {
    gWindow = std::move(window);
}

std::shared_ptr<Vev::Window> WindowBridgeGetInstance() {
    return gWindow;
}

extern "C" {

uint32_t WindowGetWidth(void) {
    // The local copy keeps the window alive until the call returns, even if the slot is emptied
    // during it.
    auto window = gWindow;
    return window ? window->GetWidth() : 0;
}

uint32_t WindowGetHeight(void) {
    auto window = gWindow;
    return window ? window->GetHeight() : 0;
}

float WindowGetAspectRatio(void) {
    auto window = gWindow;
    return window ? window->GetAspectRatio() : 0.0f;
}

bool WindowIsRunning(void) {
    auto window = gWindow;
    return window ? window->IsRunning() : false;
}

int32_t WindowGetPosX(void) {
    auto window = gWindow;
    return window ? window->GetPosX() : 0;
}

int32_t WindowGetPosY(void) {
    auto window = gWindow;
    return window ? window->GetPosY() : 0;
}

bool WindowIsFullscreen(void) {
    auto window = gWindow;
    return window ? window->IsFullscreen() : false;
}

}  // extern "C"
