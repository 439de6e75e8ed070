/*
 * Converts the cursor's hide delay from seconds to frames at the window's target rate before
 * restarting the base timer.
 */
#include "fast/Fast3dWindow.h"
#include "vev/controller/MouseStateManager.h"

namespace Fast {

void FastMouseStateManager::ResetCursorHideTimer() {
    if (auto window = std::dynamic_pointer_cast<Fast3dWindow>(mWindow)) {
        SetCursorHideFrames(mCursorHideSeconds * window->GetTargetFps());
    }
    Vev::MouseStateManager::ResetCursorHideTimer();
}

}  // namespace Fast
