#pragma once

#include <cstdint>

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
};

}  // namespace Fast
