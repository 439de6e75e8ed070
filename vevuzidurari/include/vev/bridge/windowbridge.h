#pragma once

// Exported window queries. Without an installed window they answer 0, 0.0 or false.

#include <cstdint>
#include <memory>

namespace Vev {
class Window;
}

void WindowBridgeSetInstance(std::shared_ptr<Vev::Window> window);
std::shared_ptr<Vev::Window> WindowBridgeGetInstance();

extern "C" {
uint32_t WindowGetWidth(void);
uint32_t WindowGetHeight(void);
float WindowGetAspectRatio(void);
bool WindowIsRunning(void);
int32_t WindowGetPosX(void);
int32_t WindowGetPosY(void);
bool WindowIsFullscreen(void);
}
