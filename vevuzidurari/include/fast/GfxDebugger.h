#pragma once

// The graphics debugger's state ("GfxDebugger"): whether a display list is under inspection, which
// one, and the breakpoint, a command path (the commands that called or branched into each nested
// list, outermost first, then the command itself). While debugging, the interpreter asks before
// every command whether its path is the breakpoint and stops the run there, so the picture shows
// what the preceding commands drew. The debugger window drives it (Debug, Resume Game, moving the
// breakpoint). Main thread only.

#include <vector>

#include "fast/Gfx.h"
#include "vev/core/Component.h"

namespace Fast {

class GfxDebugger : public Vev::Component {
  public:
    // Marks itself initialised; it has no start-up of its own.
    GfxDebugger() : Vev::Component("GfxDebugger", nullptr) { MarkInitialized(); }
    ~GfxDebugger() override = default;

    virtual bool IsDebugging() const { return mIsDebugging; }
    bool IsDebuggingRequested() const { return mIsDebuggingRequested; }
    void RequestDebugging() { mIsDebuggingRequested = true; }
    // Starts inspecting the list; the breakpoint becomes its first command.
    void DebugDisplayList(const Gfx* displayList) {
        mDisplayList = displayList;
        mIsDebugging = true;
        mIsDebuggingRequested = false;
        mBreakPoint = {displayList};
    }
    // Ends the inspection; the breakpoint stays.
    void ResumeGame() {
        mIsDebugging = false;
        mIsDebuggingRequested = false;
        mDisplayList = nullptr;
    }
    const Gfx* GetDisplayList() const { return mDisplayList; }
    const std::vector<const Gfx*>& GetBreakPoint() const { return mBreakPoint; }
    void SetBreakPoint(const std::vector<const Gfx*>& path) { mBreakPoint = path; }
    // `path`: the commands that called or branched into the current list, then the command about
    // to run.
    virtual bool HasBreakPoint(const std::vector<const Gfx*>& path) const { return path == mBreakPoint; }

  private:
    bool mIsDebugging = false;
    bool mIsDebuggingRequested = false;
    const Gfx* mDisplayList = nullptr;
    std::vector<const Gfx*> mBreakPoint;
};

}  // namespace Fast
