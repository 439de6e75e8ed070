#pragma once

// A Fast3D window for the launcher's tests and benchmark: no backend, no interpreter, and its
// running and offered backend ids are plain fields.

#include <memory>
#include <string>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "testing/StubWindow.h"

namespace Testing {

class LauncherStubWindow : public StubWindowOf<Fast::Fast3dWindow> {
  public:
    using StubWindowOf<Fast::Fast3dWindow>::StubWindowOf;
    std::weak_ptr<Fast::Interpreter> GetInterpreterWeak() override { return {}; }
    void GetPixelDepthPrepare(float, float) override {}
    uint16_t GetPixelDepth(float, float) override { return 0; }
    int32_t GetTargetFps() override { return 60; }
    void SetMsaaLevel(int32_t level) override { msaa = level; }
    int32_t msaa = 0;  // the live anti-aliasing last set
    void SetBackends(int32_t active, const std::vector<int32_t>& offered) {
        Vev::Window::mWindowBackend = active;
        *mAvailableWindowBackends = offered;
    }
    // The chosen renderer did not start at this start; kept: for a reason that may pass.
    void SetRendererNotStarted(int32_t chosen, bool kept, const std::string& why) {
        mRendererNotStarted = chosen;
        mRendererChoiceKept = kept;
        mRendererWhy = why;
    }
};

}  // namespace Testing
