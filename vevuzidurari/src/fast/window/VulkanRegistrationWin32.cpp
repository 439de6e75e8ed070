// The Windows build has no Vulkan rendering API yet (its shader compiler is not cross-built), so
// there is nothing to offer the window: it keeps the DirectX 11 and OpenGL pairs (ids 1 and 2).

#include "fast/Fast3dWindow.h"

namespace Fast {

void RegisterVulkanApiWithWindow() {}

}  // namespace Fast
