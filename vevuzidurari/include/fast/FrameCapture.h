#pragma once

// The last picture read back from frame buffer 0 (the window's own), shared by every rendering
// API and read by the screenshot code: width x height pixels of 4 bytes in the order blue, green,
// red, alpha, rows from the top. A rendering API's ReadFramebufferPixels of frame buffer 0 resizes
// and overwrites it, and says whether it holds the picture the window presented last: a rendering
// API that reads back late (Vulkan) may have none of that picture, and then leaves an older one
// here with gFullScreenCaptureCurrent false. Main thread only.

#include <cstdint>
#include <vector>

namespace Fast {

extern std::vector<uint8_t> gFullScreenCapture;
extern uint32_t gFullScreenCaptureWidth;
extern uint32_t gFullScreenCaptureHeight;
extern bool gFullScreenCaptureCurrent;

}  // namespace Fast
