/*
 * Forwards native-size and pixel-depth calls from C to the installed window; without a window they
 * do nothing or answer a depth of 0.
 */
#include "vev/bridge/gfxbridge.h"

#include "fast/Fast3dWindow.h"
#include "fast/Interpreter.h"

namespace {
std::shared_ptr<Fast::Fast3dWindow> gWindow;
}

void GfxBridgeSetInstance(std::shared_ptr<Fast::Fast3dWindow> window) {
    gWindow = std::move(window);
}

std::shared_ptr<Fast::Fast3dWindow> GfxBridgeGetInstance() {
    return gWindow;
}

extern "C" {

void GfxSetNativeDimensions(uint32_t width, uint32_t height) {
    auto window = gWindow;
    if (!window) {
        return;
    }
    // The window gives only a weak pointer, so lock() both tests that the interpreter exists and
    // keeps it alive for the call. Without one the size is dropped, not kept for later.
    if (auto interpreter = window->GetInterpreterWeak().lock()) {
        interpreter->SetNativeDimensions(static_cast<float>(width), static_cast<float>(height));
    }
}

void GfxGetPixelDepthPrepare(float x, float y) {
    auto window = gWindow;
    if (window) {
        window->GetPixelDepthPrepare(x, y);
    }
}

uint16_t GfxGetPixelDepth(float x, float y) {
    auto window = gWindow;
    return window ? window->GetPixelDepth(x, y) : 0;
}

}  // extern "C"
