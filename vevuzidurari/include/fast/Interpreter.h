#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Fast {

// The display-list interpreter, as far as the exported graphics functions and the engine use it.
// The display-list interpreter subsystem provides the real one.
class Interpreter {
  public:
    virtual ~Interpreter() = default;

    // The game's native resolution from which the output is scaled (stored truncated to integers).
    virtual void SetNativeDimensions(float width, float height) = 0;
    // The current output size in pixels.
    virtual void GetDimensions(uint32_t* width, uint32_t* height) {
        *width = 0;
        *height = 0;
    }
    // Whether the display list has to be drawn even when frames may be dropped.
    virtual bool MustDrawDisplayList(const void* displayList) { return false; }
    // Takes the list of shader programs to build ahead, a few per frame (or hands it to the
    // rendering backend's own prebuild).
    virtual void SetWarmupList(std::vector<std::pair<uint64_t, uint64_t>>&& list) {}
    // Programs built over the list's size; 1 when done.
    virtual float GetWarmupProgress() { return 1.0f; }
};

// Called after the interpreter created a shader program it did not have; null for none.
inline void (*ShaderProgramCreatedHook)(uint64_t first, uint64_t second) = nullptr;

// Services of the interpreter that the rendering APIs call.
// The resource path of the custom shader registered under that id (G_PUSH_SHADER), or null.
const char* gfx_custom_shader_path(uint16_t shaderId);
// Empties the texture cache: every texture is imported and uploaded again.
void gfx_texture_cache_clear();

}  // namespace Fast
