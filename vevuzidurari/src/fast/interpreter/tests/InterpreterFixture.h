#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/LogCapture.h"
#include "testing/RenderingApiFakes.h"

// An initialised interpreter on the recording API and the fake window (640 x 480), with the
// address hook, the microcode and the switches reset.
class InterpreterTest : public ::testing::Test {
  protected:
    Testing::CallLog log;
    Testing::RecordingRenderingAPI api{&log};
    Testing::FakeWindowBackend window{&log};
    std::unique_ptr<Fast::Interpreter> interp;

    void SetUp() override {
        gfx_address_hook = nullptr;
        Fast::gfx_env_reset_for_tests();
        interp = std::make_unique<Fast::Interpreter>();
        interp->Init(&window, &api, "Game", false, 640, 480, 0, 0);
        interp->BeginFrame();
    }
    void TearDown() override {
        gfx_address_hook = nullptr;
        Fast::gfx_select_ucode(Fast::UCODE_F3DEX2);
        Fast::gfx_set_clock_for_tests(nullptr);
        Fast::gfx_env_reset_for_tests();
    }
    void Run(Testing::GfxList& list) { interp->Run(list.data()); }
    Fast::RspState& rsp() { return *interp->rsp; }
    Fast::RdpState& rdp() { return *interp->rdp; }
};

// Sets an environment switch for the scope and has the interpreter read its switches again.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : mName(name) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
        Fast::gfx_env_reset_for_tests();
    }
    ~ScopedEnv() {
        unsetenv(mName);
        Fast::gfx_env_reset_for_tests();
    }

  private:
    const char* mName;
};
