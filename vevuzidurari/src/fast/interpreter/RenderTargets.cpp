// Render targets: off-screen colour images drawn on the graphics card.

#include <cstdlib>

#include "InterpreterInternal.h"
#include "fast/DryWalks.h"

namespace Fast {

int (*gfx_vi_is_framebuffer_hook)(const void* address) = nullptr;

bool gfx_is_render_target(uint32_t width, uintptr_t address) {
    static const bool off = std::getenv("PORT_NO_VIFB_CHECK") != nullptr || std::getenv("PORT_NO_RTT") != nullptr;
    if ((width != 320 && width != 640) || address == 0 || off) {
        return false;
    }
    const int answer =
        gfx_vi_is_framebuffer_hook != nullptr ? gfx_vi_is_framebuffer_hook(reinterpret_cast<const void*>(address)) : -1;
    return answer == 0;
}

}  // namespace Fast
