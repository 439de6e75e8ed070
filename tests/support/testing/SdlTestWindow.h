#pragma once

// A real window for tests that draw: a hidden SDL window on SDL's X11 driver (under Xvfb in
// scripts/test), with either an OpenGL compatibility context made current (no profile asked, so
// GLSL 110 and 130 compile; Mesa's llvmpipe without a GPU) or the Vulkan flag for a surface.
// It needs no window backend. Link SDL3::SDL3 (and Vulkan::Vulkan for the surface). An OpenGL
// window made with `shareWithCurrent` shares textures, buffers and programs with the context
// current at the time (a benchmark's plain peer drawing the textures the interpreter uploaded).
//
//     Testing::SdlTestWindow window(Testing::SdlTestWindow::Api::OpenGL, 320, 240);
//     ASSERT_TRUE(window.Ok()) << window.Error();
//
// The OpenGL entry points come through GLEW, which Debian builds for GLX only: that is why the
// window is on the X11 driver and never on the offscreen (EGL) one.

#include <string>

#include <SDL3/SDL.h>
#include <SDL3/SDL_vulkan.h>

namespace Testing {

class SdlTestWindow {
  public:
    enum class Api { OpenGL, Vulkan };

    SdlTestWindow(Api api, int width, int height, bool shareWithCurrent = false) : mApi(api) {
        if (!StartVideo(mError)) {
            return;
        }
        SDL_WindowFlags flags = SDL_WINDOW_HIDDEN;
        if (api == Api::OpenGL) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWithCurrent ? 1 : 0);
            flags |= SDL_WINDOW_OPENGL;
        } else {
            flags |= SDL_WINDOW_VULKAN;
        }
        mWindow = SDL_CreateWindow("norvane test", width, height, flags);
        if (mWindow == nullptr) {
            mError = std::string("SDL_CreateWindow: ") + SDL_GetError();
            return;
        }
        if (api == Api::OpenGL) {
            mContext = SDL_GL_CreateContext(mWindow);
            if (mContext == nullptr) {
                mError = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
                return;
            }
            SDL_GL_MakeCurrent(mWindow, mContext);
        }
    }

    ~SdlTestWindow() {
        if (mContext != nullptr) {
            SDL_GL_MakeCurrent(mWindow, nullptr);
            SDL_GL_DestroyContext(mContext);
        }
        if (mWindow != nullptr) {
            SDL_DestroyWindow(mWindow);
        }
    }

    SdlTestWindow(const SdlTestWindow&) = delete;
    SdlTestWindow& operator=(const SdlTestWindow&) = delete;

    bool Ok() const { return mError.empty(); }
    const std::string& Error() const { return mError; }
    SDL_Window* Window() const { return mWindow; }
    SDL_GLContext Context() const { return mContext; }
    void MakeCurrent() const { SDL_GL_MakeCurrent(mWindow, mContext); }

    // Vulkan windows only: a surface of the window on the caller's instance.
    bool CreateVulkanSurface(VkInstance instance, VkSurfaceKHR* surface) const {
        return mApi == Api::Vulkan && mWindow != nullptr &&
               SDL_Vulkan_CreateSurface(mWindow, instance, nullptr, surface);
    }

  private:
    // SDL's video subsystem starts once per process and stays up: starting and stopping it for
    // every window now and then fails to reconnect to the display.
    static bool StartVideo(std::string& error) {
        static std::string startError = [] {
            SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
            if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
                return std::string("SDL video (x11) did not start: ") + SDL_GetError() +
                       " (is DISPLAY set? scripts/test runs the tests under xvfb-run)";
            }
            return std::string();
        }();
        error = startError;
        return startError.empty();
    }

    Api mApi;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    std::string mError;
};

}  // namespace Testing
