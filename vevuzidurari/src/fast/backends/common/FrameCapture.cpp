/*
 * Defines one global capture buffer, empty and not current at start.
 */
#include "fast/FrameCapture.h"

namespace Fast {

std::vector<uint8_t> gFullScreenCapture;
uint32_t gFullScreenCaptureWidth = 0;
uint32_t gFullScreenCaptureHeight = 0;
bool gFullScreenCaptureCurrent = false;

}  // namespace Fast
