#pragma once

// The program's window for real (the SDL backend with OpenGL on the X server), able to take a
// test picture as the game's and to read the window's pixels back, GUI included, before they are
// presented; with the helpers its tests read pixels with.
//
// Needs fast_window, vev_resource_builtin and SDL3; include before X11's headers.

#include <GL/gl.h>
#include <SDL3/SDL.h>

#include <cstdint>
#include <vector>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/Interpreter.h"
#include "testing/HeadlessGui.h"
#include "vev/controller/controldeck/LuxControlDeck.h"

namespace Testing {

// One command: the end of the list.
inline const uint64_t kEndList[2] = {0xDF000000ull, 0};

// A window whose pictures can hold a test picture and be read back before they are presented.
class ReadBackWindow : public Fast::Fast3dWindow {
  public:
    using Fast::Fast3dWindow::Fast3dWindow;

    // One picture: the list runs, the game picture becomes `picture` (render size, RGBA rows from
    // the top; empty: left as drawn), the GUI draws over it, then the window's pixels are read.
    std::vector<uint8_t> Picture(const std::vector<uint8_t>& picture, uint32_t* renderW, uint32_t* renderH) {
        PrepareFrame();
        DrawGraphicsCommands(kEndList, Fast::MatrixReplacements{});
        auto interpreter = GetInterpreterWeak().lock();
        interpreter->GetDimensions(renderW, renderH);
        Fast::GfxRenderingAPI* api = GetRenderingApi();
        if (!picture.empty()) {
            api->WriteFramebufferPixels(interpreter->output.game_framebuffer, *renderW, *renderH, picture.data());
        }
        interpreter->output.game_texture_id = api->GetFramebufferTexture(interpreter->output.game_framebuffer);
        api->StartDrawToFramebuffer(0, 1.0f);
        api->ClearFramebuffer(true, true);
        mFrameOpen = false;
        GetGui()->FinishGuiFrame();
        const uint32_t w = GetWidth(), h = GetHeight();
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        glBindFramebuffer_(0);
        glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        interpreter->EndFrame();
        return pixels;
    }

  private:
    static void glBindFramebuffer_(unsigned int fbo) {
        using Bind = void (*)(unsigned int, unsigned int);
        static auto bind = reinterpret_cast<Bind>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        bind(0x8D40 /* GL_FRAMEBUFFER */, fbo);
    }
};

// Pixel (x, y) from the top of a bottom-up read-back of width w and height h.
inline const uint8_t* At(const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
    return &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
}

inline std::vector<uint8_t> Solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = 255;
    }
    return p;
}

// The window with its control deck on OpenGL (SDL's X11 driver), width x height at (0, 0), added
// to the context; both empty when no OpenGL window opens here.
struct OpenGlTestWindow {
    std::shared_ptr<ReadBackWindow> window;
    std::shared_ptr<LUX::ControlDeck> deck;
};
inline void CloseReadBackWindow(GuiContext& env, OpenGlTestWindow& made);
inline OpenGlTestWindow OpenReadBackWindow(GuiContext& env, int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
    env.config->SetInt("Window.Backend.Id", 2);
    env.config->SetInt("Window.Width", width);
    env.config->SetInt("Window.Height", height);
    env.config->SetInt("Window.PositionX", 0);
    env.config->SetInt("Window.PositionY", 0);
    env.cvars->SetInteger("gVsyncEnabled", 0);
    OpenGlTestWindow made;
    made.window = std::make_shared<ReadBackWindow>(std::vector<std::shared_ptr<Vev::GuiWindow>>{}, env.config,
                                                   env.cvars, nullptr);
    env.context->GetChildren().Add(made.window);
    made.deck = std::make_shared<LUX::ControlDeck>(made.window, env.cvars);
    env.context->GetChildren().Add(made.deck);
    made.window->Init();
    if (!made.window->IsRunning() || made.window->GetRenderingApi() == nullptr) {
        CloseReadBackWindow(env, made);
        return made;
    }
    made.deck->Init(nullptr);
    made.window->SetTargetFps(1000);
    return made;
}
inline void CloseReadBackWindow(GuiContext& env, OpenGlTestWindow& made) {
    if (made.window != nullptr) {
        env.context->GetChildren().Remove(made.window);
    }
    if (made.deck != nullptr) {
        env.context->GetChildren().Remove(made.deck);
    }
    made.deck.reset();
    made.window.reset();
}

}  // namespace Testing
