// The two services the rendering APIs ask of the interpreter. They are alone in this file so that
// a rendering API's own tests can link their stand-ins instead.

#include "InterpreterInternal.h"

namespace Fast {

const char* gfx_custom_shader_path(uint16_t shaderId) {
    if (g_interp == nullptr) {
        return nullptr;
    }
    for (const auto& [id, name] : g_interp->programs.shader_names) {
        if (id == shaderId) {
            return name.c_str();
        }
    }
    return nullptr;
}

void gfx_texture_cache_clear() {
    if (g_interp != nullptr) {
        g_interp->TextureCacheClear();
    }
}

}  // namespace Fast
