// Members whose bodies belong to the texture, triangle and rectangle code and to the
// render-to-texture and port-command code. Their commands are decoded by the handlers; until that
// code lands they do nothing, except for the few one-line stores below.

#include "InterpreterInternal.h"

namespace Fast {

// ---- Textures, tiles, triangles, rectangles.


// ---- Render targets and the system's own commands.

}  // namespace Fast
