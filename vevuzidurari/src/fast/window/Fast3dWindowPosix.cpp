// POSIX systems have only SDL's pairs.

#include "Fast3dWindowPlatform.h"

namespace Fast {

std::vector<int32_t> PlatformWindowBackendIds() {
    return {};
}

bool CreatePlatformWindowBackendPair(int32_t, const PlatformPairParts&, GfxWindowBackend** backend,
                                     GfxRenderingAPI** renderingApi) {
    *backend = nullptr;
    *renderingApi = nullptr;
    return false;
}

void StartPlatformGui(int32_t, GfxWindowBackend*, GfxRenderingAPI*, Fast3dGui*) {}

}  // namespace Fast
