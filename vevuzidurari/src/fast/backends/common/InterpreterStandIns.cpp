// Weak stand-ins for the two interpreter services the rendering APIs call, so that the backends
// link before the interpreter provides them: no custom shader is registered, and there is no
// texture cache to empty. The interpreter's own definitions replace these.

#include "fast/Interpreter.h"

namespace Fast {

__attribute__((weak)) const char* gfx_custom_shader_path(uint16_t) {
    return nullptr;
}

__attribute__((weak)) void gfx_texture_cache_clear() {}

}  // namespace Fast
