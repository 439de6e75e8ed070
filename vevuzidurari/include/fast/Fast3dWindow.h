#pragma once

#include <cstdint>
#include <memory>

#include "fast/MatrixReplacements.h"
#include "vev/window/Window.h"

namespace Fast {

class Interpreter;

// The program's window with its display-list interpreter, as far as the exported graphics
// functions and the engine's frame loop use it. The window and GUI framework provides the real one.
class Fast3dWindow : public Vev::Window {
  public:
    using Vev::Window::Window;

    // Empty when the window has no interpreter.
    virtual std::weak_ptr<Interpreter> GetInterpreterWeak() = 0;
    // Queues a depth read-back at a point in the game's native coordinates.
    virtual void GetPixelDepthPrepare(float x, float y) = 0;
    // The depth at that point.
    virtual uint16_t GetPixelDepth(float x, float y) = 0;

    // Draws one picture from the display list and presents it; false when it was dropped.
    virtual bool RunGraphicsCommands(const void* displayList, const MatrixReplacements& replacements) {
        mFrameOpen = false;
        return false;
    }
    // Runs the list into the open frame (opening one when none is), without presenting.
    virtual bool DrawGraphicsCommands(const void* displayList, const MatrixReplacements& replacements) {
        mFrameOpen = true;
        return true;
    }
    // Ends an open frame (the GUI, then the interpreter's frame end); nothing without one.
    virtual void FinishFrame() { mFrameOpen = false; }
    bool IsFrameOpen() const { return mFrameOpen; }
    // The frame rate handed to the interpreter and the window backend.
    virtual void SetTargetFps(int32_t fps) {}
    // The frame rate the window paces its frames to.
    virtual int32_t GetTargetFps() = 0;

  protected:
    bool mFrameOpen = false;
};

}  // namespace Fast
