#pragma once

#include <cstdint>
#include <memory>

#include "vev/window/Window.h"

namespace Fast {

class Interpreter;

// The program's window with its display-list interpreter, as far as the exported graphics
// functions use it. The window and GUI framework provides the real one.
class Fast3dWindow : public Vev::Window {
  public:
    using Vev::Window::Window;

    // Empty when the window has no interpreter.
    virtual std::weak_ptr<Interpreter> GetInterpreterWeak() = 0;
    // Queues a depth read-back at a point in the game's native coordinates.
    virtual void GetPixelDepthPrepare(float x, float y) = 0;
    // The depth at that point.
    virtual uint16_t GetPixelDepth(float x, float y) = 0;
};

}  // namespace Fast
