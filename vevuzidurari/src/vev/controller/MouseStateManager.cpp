/*
 * Hides the cursor once the mouse has rested for a set number of updates, and keeps the window's
 * mouse capture in step with the menu. Both paths share mCursorHideCountdown, which movement or a
 * shown menu refills.
 */
#include "vev/controller/MouseStateManager.h"

#include "vev/window/Window.h"
#include "vev/window/gui/GuiBase.h"

namespace Vev {

namespace {
// The last position any manager saw (one window per process).
Coords gLastMousePos{0, 0};
}  // namespace

void MouseStateManager::UpdateCursorVisibility() {
    if (mCursorAutoHideDisabled || mWindow->IsMouseCaptured()) {
        return;
    }
    const Coords position = mWindow->GetMousePos();
    const bool moved = position.x != gLastMousePos.x || position.y != gLastMousePos.y;
    gLastMousePos = position;
    if (moved) {
        mWindow->SetCursorVisibility(true);
        ResetCursorHideTimer();
        return;
    }
    // Above 0 the countdown is running, 0 hides the cursor, and -1 means it is already hidden.
    // With mCursorHideFrames at 2, two still calls count 2, 1, 0 and the third hides.
    if (mCursorHideCountdown == 0) {
        // Hidden once per still period.
        mWindow->SetCursorVisibility(false);
        mCursorHideCountdown = -1;
    } else if (mCursorHideCountdown > 0) {
        mCursorHideCountdown--;
    }
}

void MouseStateManager::ToggleMouseCapture() {
    mWindow->SetMouseCapture(!mWindow->IsMouseCaptured());
}

void MouseStateManager::UpdateMouseCapture() {
    auto gui = mWindow->GetGuiBase();
    if (gui && gui->IsMenuShown()) {
        mWindow->SetMouseCapture(false);
        ResetCursorHideTimer();
        return;
    }
    mWindow->SetMouseCapture(mMouseCaptureSetting);
}

void MouseStateManager::ResetCursorHideTimer() {
    mCursorHideCountdown = mCursorHideFrames;
}

}  // namespace Vev
