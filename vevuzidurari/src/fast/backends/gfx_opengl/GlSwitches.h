#pragma once

// Environment switches of the OpenGL backend that are read once (thread-safe on first use); a
// switch is on when the variable exists, whatever its value.

#include "vev/platform/Platform.h"

namespace Fast::GlSwitch {

inline bool On(const char* name) {
    return Vev::Platform::EnvironmentHas(name);
}

#define NORVANE_GL_SWITCH(function, name) \
    inline bool function() {              \
        static const bool on = On(name);  \
        return on;                        \
    }
NORVANE_GL_SWITCH(NoDual, "PORT_GL_NO_DUAL")
NORVANE_GL_SWITCH(Check, "PORT_GL_CHECK")
NORVANE_GL_SWITCH(FramebufferLog, "PORT_GL_FBLOG")
NORVANE_GL_SWITCH(NoResizeKeep, "PORT_NO_RESIZE_KEEP")
NORVANE_GL_SWITCH(NoFreshClear, "PORT_NO_FRESH_CLEAR")
#undef NORVANE_GL_SWITCH

// Dual-source blending is on unless PORT_GL_NO_DUAL is set.
inline bool DualSourceOn() {
    return !NoDual();
}

}  // namespace Fast::GlSwitch
