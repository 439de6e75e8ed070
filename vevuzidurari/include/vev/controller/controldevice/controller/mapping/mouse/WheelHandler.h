#pragma once

// Turns the mouse wheel into per-frame state that wheel mappings read like a button or a stick:
// which way the wheel turned in this frame, and a buffered value per axis (between -3 and 3) that
// keeps a stick direction pushed for a few frames after a step. The control deck makes one in its
// start-up and calls Update once at the start of every pad write (main thread).

#include <cstdint>
#include <memory>
#include <utility>

#include "vev/window/Window.h"

namespace Vev {

enum class WheelDirection : int32_t { None = 0, Left = 1, Right = 2, Up = 3, Down = 4, Unknown = 5 };

struct WheelDirections {
    WheelDirection x;  // horizontal: Left, Right or None
    WheelDirection y;  // vertical: Up, Down or None
};

class WheelHandler {
  public:
    // Throws std::runtime_error "WheelHandler requires Window dependency" without a window.
    explicit WheelHandler(std::shared_ptr<Window> window);

    // Takes the window's wheel movement since the previous call (the only reader per frame).
    void Update();
    WheelDirections GetDirections() const { return mDirections; }
    CoordsF GetCoords() const { return mCoords; }

    // The magnitude of the movement in that direction (never negative; 0 for None and unknown
    // directions).
    static float GetDirectionValue(CoordsF wheel, WheelDirection direction);
    float GetDirectionValue(WheelDirection direction) const { return GetDirectionValue(mCoords, direction); }
    float GetBufferedDirectionValue(WheelDirection direction) const { return GetDirectionValue(mBuffered, direction); }

  private:
    WheelDirections mDirections{WheelDirection::None, WheelDirection::None};
    CoordsF mCoords{0.0f, 0.0f};
    CoordsF mBuffered{0.0f, 0.0f};
    std::shared_ptr<Window> mWindow;
};

}  // namespace Vev
