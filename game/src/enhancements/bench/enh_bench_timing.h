// What the additions' game-side benchmarks time alike (enh_game_bench.cpp, card_portraits_bench.cpp):
// the mean of a call over rounds, the plain peer that writes as many display-list commands, and a
// list's share of a frame in the program's window on OpenGL against an empty frame.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "fast/Interpreter.h"
#include "graphics/display_list.h"
#include "testing/BenchSmoke.h"
#include "testing/HeadlessGui.h"
#include "testing/ReadBackWindow.h"

namespace EnhBench {

constexpr double kFrame = 1.0 / 60.0;

// The mean seconds of one call of f over rounds calls.
inline double Seconds(const std::function<void()>& f, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++) {
        f();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The plain peer of writing a list: the mean seconds of a loop writing as many commands into a
// buffer of its own.
inline double PlainCommandsSeconds(uint32_t commands, int rounds) {
    std::vector<Gfx> plain(commands + 1);
    Gfx* const base = plain.data();
    return Seconds([base, commands] {
        Gfx* p = base;
        for (uint32_t i = 0; i < commands; i++, p++) {
            p->w0 = 0xE7000000u + (i & 0xFF);
            p->w1 = i;
        }
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }, rounds);
}

// A frame with the list and an empty frame in the program's window on OpenGL, each finished by the
// driver, in seconds.
struct GlFrames {
    double with_s = 0;
    double empty_s = 0;
};

// Under a display: the 640 x 480 window opened, its interpreter at the native size given, then
// prepare (handed the interpreter) makes the list both frames are timed with. False without a
// display or a window.
inline bool TimeOnOpenGl(float nativeWidth, float nativeHeight,
                         const std::function<const void*(Fast::Interpreter&)>& prepare, GlFrames* out) {
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    Testing::GuiContext env;
    Testing::OpenGlTestWindow made = Testing::OpenReadBackWindow(env, 640, 480);
    if (made.window == nullptr) {
        return false;
    }
    auto gl = made.window->GetInterpreterWeak().lock();
    gl->SetNativeDimensions(nativeWidth, nativeHeight);
    const void* list = prepare(*gl);
    auto frame = [&](const void* commands) {
        made.window->PrepareFrame();
        made.window->DrawGraphicsCommands(commands, Fast::MatrixReplacements{});
        glFinish();
        made.window->FinishFrame();
    };
    const int gl_rounds = Testing::BenchAmount(200, 2);
    out->with_s = Seconds([&] { frame(list); }, gl_rounds);
    out->empty_s = Seconds([&] { frame(Testing::kEndList); }, gl_rounds);
    Testing::CloseReadBackWindow(env, made);
    return true;
}

}  // namespace EnhBench
