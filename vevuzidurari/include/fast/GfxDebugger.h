#pragma once

// The graphics debugger as the display-list interpreter sees it: while it is debugging, the
// interpreter asks it before every command whether the call path of that command is a
// breakpoint. The graphics-debugger window provides the full class; until then only these two
// queries exist, and they answer "not debugging".

#include <vector>

#include "fast/Gfx.h"

namespace Fast {

class GfxDebugger {
  public:
    virtual ~GfxDebugger() = default;

    virtual bool IsDebugging() const { return false; }
    // `path`: the commands that called or branched into the current list, then the command
    // about to run.
    virtual bool HasBreakPoint(const std::vector<const Gfx*>& path) const {
        (void)path;
        return false;
    }
};

}  // namespace Fast
