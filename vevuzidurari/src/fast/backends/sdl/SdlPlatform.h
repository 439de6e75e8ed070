#pragma once

// What the SDL window backend needs of the operating system: a precise sleep for the frame pacing
// and, on Windows, the window-procedure hook that ends the backend with the session. One file per
// platform implements it (SdlPlatformPosix.cpp, SdlPlatformWin32.cpp).

#include <SDL3/SDL_video.h>

#include <cstdint>

namespace Fast {

// Sleeps for about `ticks` of 100 ns on a monotonic clock (never longer on purpose).
void SdlPlatformSleep(uint64_t ticks);

// Called once after the window was created; `running` is cleared when the system ends the
// session. Nothing on platforms where SDL reports that as SDL_EVENT_TERMINATING.
void SdlPlatformAttachWindow(SDL_Window* window, bool* running);

}  // namespace Fast
