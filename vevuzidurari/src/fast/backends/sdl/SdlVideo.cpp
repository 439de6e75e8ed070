/*
 * Starts SDL's video, retrying for about five seconds when the environment names a display, which
 * may not accept connections yet.
 */
#include "fast/SdlVideo.h"

#include <SDL3/SDL.h>

#include <chrono>
#include <string>

#include "vev/platform/Platform.h"

namespace Fast {

namespace {

constexpr auto kRetryFor = std::chrono::seconds(5);
constexpr Uint32 kPauseMs = 100;

bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = Vev::Platform::EnvironmentRaw(name);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool StartSdlVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        return true;
    }
    // With no display named, waiting is skipped and SDL's error from the first try stays for the
    // caller.
    if (!DisplayNamed()) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + kRetryFor;
    // Copied, since SDL's own error text can change with later calls; the last failure's text is
    // put back at the end.
    std::string error = SDL_GetError();
    while (std::chrono::steady_clock::now() < until) {
        SDL_Delay(kPauseMs);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO)) {
            return true;
        }
        error = SDL_GetError();
    }
    SDL_SetError("%s", error.c_str());
    return false;
}

}  // namespace Fast
