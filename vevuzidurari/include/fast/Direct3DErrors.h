#pragma once

// The exception through which a Direct3D 11 failure that the API cannot go on after leaves the
// DXGI window and the Direct3D 11 API (a missing library, a device, swap chain or shader it cannot
// make). As with Vulkan, the program's top level stores OpenGL as the renderer for the next start,
// tells the player and exits. It is an HResultException, so code that catches those still does.

#include "vev/utils/HResultException.h"

namespace Fast {

class Direct3DFatalError : public Vev::HResultException {
  public:
    using Vev::HResultException::HResultException;
};

}  // namespace Fast
