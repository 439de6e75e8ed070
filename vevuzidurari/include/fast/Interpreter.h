#pragma once

namespace Fast {

// The display-list interpreter, as far as the exported graphics functions use it. The
// display-list interpreter subsystem provides the real one.
class Interpreter {
  public:
    virtual ~Interpreter() = default;

    // The game's native resolution from which the output is scaled (stored truncated to integers).
    virtual void SetNativeDimensions(float width, float height) = 0;
};

}  // namespace Fast
