#pragma once

// Exported renderer functions: the game's native size and the depth read-back. Without an
// installed window they do nothing and answer 0.

#include <cstdint>
#include <memory>

namespace Fast {
class Fast3dWindow;
}

void GfxBridgeSetInstance(std::shared_ptr<Fast::Fast3dWindow> window);
std::shared_ptr<Fast::Fast3dWindow> GfxBridgeGetInstance();

extern "C" {
void GfxSetNativeDimensions(uint32_t width, uint32_t height);
void GfxGetPixelDepthPrepare(float x, float y);
uint16_t GfxGetPixelDepth(float x, float y);
}
