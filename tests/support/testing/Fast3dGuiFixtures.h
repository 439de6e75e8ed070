#pragma once

// A headless Fast3D GUI over a Fast3D window whose backend pair is the recording fakes, for the
// tests and benchmarks that drive the GUI's windows with the real interpreter.

#include <memory>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "testing/FakeWindowBackend.h"
#include "testing/HeadlessGui.h"
#include "testing/RenderingApiFakes.h"
#include "vev/window/gui/GameOverlay.h"

namespace Testing {

// The GUI takes the window's interpreter as its platform starts, and can let go of the window
// before the window itself goes (the window holds the GUI).
class ProbeGui : public HeadlessGuiOf<Fast::Fast3dGui> {
  protected:
    void InitPlatformBackend() override {
        if (auto fast = std::dynamic_pointer_cast<Fast::Fast3dWindow>(mFastWindow)) {
            mInterpreter = fast->GetInterpreterWeak();
        }
    }

  public:
    void LetGoOfTheWindow() {
        RemoveAllGuiWindows();
        GetChildren().Remove(mGameOverlay);
        mGameOverlay.reset();
        mWindow.reset();
        mFastWindow.reset();
    }
};

// A Fast3D window whose backend pair is the fake window backend and the recording API, sharing
// one call log.
class FakePairWindow : public Fast::Fast3dWindow {
  public:
    using Fast::Fast3dWindow::Fast3dWindow;
    CallLog log;

  protected:
    void CreateWindowBackendPair(int32_t) override {
        mWindowBackend = new FakeWindowBackend(&log);
        mRenderingApi = new RecordingRenderingAPI(&log);
    }
};

}  // namespace Testing
