#pragma once

// The interpreter on the null rendering API, for benchmarks that time a screen's list through it:
//
//   Testing::NullApiInterpreter interp;
//   for (auto _ : state) interp.Frame(list);   // BeginFrame, Run, EndFrame

#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/RenderingApiFakes.h"

namespace Testing {

struct NullApiInterpreter {
    explicit NullApiInterpreter(int width = 640, int height = 480) {
        window.log.enabled = false;
        interp.Init(&window, &api, "Bench", false, width, height, 0, 0);
    }
    void Frame(Gfx* list) {
        interp.BeginFrame();
        interp.Run(list);
        interp.EndFrame();
    }

    NullRenderingAPI api;
    FakeWindowBackend window;
    Fast::Interpreter interp;
};

}  // namespace Testing
