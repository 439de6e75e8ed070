#pragma once

// The interpreter on the OpenGL rendering API in a window of its own (under a display), for
// benchmarks that time a screen's list through it beside the null API (NullApiInterpreter.h):
//
//   Testing::OpenGlInterpreter gl;
//   if (!gl.Ok()) { state.SkipWithError(gl.Error().c_str()); return; }
//   for (auto _ : state) gl.Frame(list);   // BeginFrame, Run, EndFrame and glFinish
//
// `samples` above 1 draws the game frame buffer multisampled, as the program's first start does.

#include <GL/glew.h>

#include <memory>
#include <string>

#include "fast/GfxRenderingAPIOGL.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/SdlTestWindow.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

namespace Testing {

class OpenGlInterpreter {
  public:
    explicit OpenGlInterpreter(int width = 640, int height = 480, uint32_t samples = 1)
        : mWindow(SdlTestWindow::Api::OpenGL, width, height) {
        if (!mWindow.Ok()) return;
        mParts = std::make_unique<Parts>();
        mParts->resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                             Vev::GetBuiltinArchiveSize());
        mParts->resources->Init(nlohmann::json::object());
        mParts->api = std::make_unique<Fast::GfxRenderingAPIOGL>(mParts->cvars, mParts->resources);
        mParts->backend.log.enabled = false;
        mParts->backend.width = width;
        mParts->backend.height = height;
        mParts->interp.Init(&mParts->backend, mParts->api.get(), "Bench", false, width, height, 0, 0);
        mParts->interp.SetMsaaLevel(samples);
    }
    ~OpenGlInterpreter() {
        if (mParts != nullptr) mParts->interp.Destroy();
    }
    OpenGlInterpreter(const OpenGlInterpreter&) = delete;
    OpenGlInterpreter& operator=(const OpenGlInterpreter&) = delete;

    bool Ok() const { return mWindow.Ok(); }
    const std::string& Error() const { return mWindow.Error(); }
    Fast::Interpreter& Interp() { return mParts->interp; }
    SdlTestWindow& Window() { return mWindow; }
    void Frame(Gfx* list) {
        mWindow.MakeCurrent();
        mParts->interp.BeginFrame();
        mParts->interp.Run(list);
        mParts->interp.EndFrame();
        glFinish();
    }

  private:
    struct Parts {
        std::shared_ptr<Vev::ResourceManager> resources = std::make_shared<Vev::ResourceManager>(nullptr);
        std::shared_ptr<Vev::ConsoleVariable> cvars = std::make_shared<Vev::ConsoleVariable>(nullptr);
        std::unique_ptr<Fast::GfxRenderingAPIOGL> api;
        FakeWindowBackend backend;
        Fast::Interpreter interp;
    };
    SdlTestWindow mWindow;
    std::unique_ptr<Parts> mParts;
};

}  // namespace Testing
