/*
 * Opens one SDL window and fills its surface with black, while answering the size, mouse and
 * display queries of the window interface. OnInit has to succeed first: it creates the window,
 * sets the running flag and paints once. HandleEvents then turns SDL events into three pieces of
 * shared state: the running flag, the wheel movement and a stale mark. RunGraphicsCommands reads
 * the flag and the mark to decide whether to refuse the frame, repaint or merely count it. Window
 * calls made before OnInit find a null window and do nothing or return a neutral value.
 */
#include "port/BasicWindow.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "vev/config/Config.h"
#include "vev/core/Context.h"

namespace Port {

BasicWindow::BasicWindow(std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::ConsoleVariable> cvars)
    : Fast::Fast3dWindow(nullptr, std::move(config)), mConsoleVariables(std::move(cvars)) {}

// The window is null here if OnInit never ran or threw before creating it.
BasicWindow::~BasicWindow() {
    if (mWindow != nullptr) {
        SDL_DestroyWindow(mWindow);
    }
}

void BasicWindow::OnInit(const nlohmann::json&) {
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        throw std::runtime_error(std::string("The window could not be opened: ") + SDL_GetError());
    }
    // Fullscreen has its own size keys, so a windowed size survives a fullscreen run. With no
    // configuration the result is a 640 by 480 window at 100, 100.
    const bool fullscreen = mConfig && mConfig->GetBool("Window.Fullscreen.Enabled", false);
    const int width = mConfig ? mConfig->GetInt(fullscreen ? "Window.Fullscreen.Width" : "Window.Width",
                                                fullscreen ? 1920 : 640)
                              : 640;
    const int height = mConfig ? mConfig->GetInt(fullscreen ? "Window.Fullscreen.Height" : "Window.Height",
                                                 fullscreen ? 1080 : 480)
                               : 480;
    const int x = mConfig ? mConfig->GetInt("Window.PositionX", 100) : 100;
    const int y = mConfig ? mConfig->GetInt("Window.PositionY", 100) : 100;
    auto context = GetContext();
    const std::string title = context ? context->GetName() : std::string("Norvane");
    SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
    // Each side is checked on its own: a stored 0 by 720 opens as 640 by 720.
    mWindow = SDL_CreateWindow(title.c_str(), width > 0 ? width : 640, height > 0 ? height : 480, flags);
    if (mWindow == nullptr) {
        throw std::runtime_error(std::string("The window could not be opened: ") + SDL_GetError());
    }
    // The stored position belongs to the windowed state, so a fullscreen start leaves the
    // placement to SDL.
    if (!fullscreen) {
        SDL_SetWindowPosition(mWindow, x, y);
    }
    mRunning = true;
    Present();
}

uint32_t BasicWindow::GetWidth() {
    int w = 0;
    int h = 0;
    if (mWindow != nullptr) {
        // This counts pixels, while SetSize passes window coordinates, so the two need not match
        // on a scaled display.
        SDL_GetWindowSizeInPixels(mWindow, &w, &h);
    }
    return static_cast<uint32_t>(w);
}

uint32_t BasicWindow::GetHeight() {
    int w = 0;
    int h = 0;
    if (mWindow != nullptr) {
        SDL_GetWindowSizeInPixels(mWindow, &w, &h);
    }
    return static_cast<uint32_t>(h);
}

int32_t BasicWindow::GetPosX() {
    int x = 0;
    if (mWindow != nullptr) {
        SDL_GetWindowPosition(mWindow, &x, nullptr);
    }
    return x;
}

int32_t BasicWindow::GetPosY() {
    int y = 0;
    if (mWindow != nullptr) {
        SDL_GetWindowPosition(mWindow, nullptr, &y);
    }
    return y;
}

bool BasicWindow::IsFullscreen() {
    return mWindow != nullptr && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void BasicWindow::HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) {
            // Only the flag changes; the SDL window lives until the destructor, so queries still
            // work after a close request.
            mRunning = false;
        } else if (event.type == SDL_EVENT_MOUSE_WHEEL) {
            mWheel = Vev::CoordsF{event.wheel.x, event.wheel.y};
        } else if (event.type == SDL_EVENT_WINDOW_EXPOSED || event.type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED ||
                   event.type == SDL_EVENT_WINDOW_RESTORED) {
            mStale = true;
        }
    }
}

Vev::CoordsF BasicWindow::GetMouseWheel() {
    const Vev::CoordsF wheel = mWheel;
    // Reading consumes the movement: a second call returns zero until another wheel event arrives.
    mWheel = Vev::CoordsF{0.0f, 0.0f};
    return wheel;
}

Vev::Coords BasicWindow::GetMousePos() {
    float x = 0.0f;
    float y = 0.0f;
    SDL_GetMouseState(&x, &y);
    return Vev::Coords{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

void BasicWindow::SetCursorVisibility(bool visible) {
    if (visible) {
        SDL_ShowCursor();
    } else {
        SDL_HideCursor();
    }
}

void BasicWindow::SetMouseCapture(bool capture) {
    if (mWindow != nullptr) {
        SDL_SetWindowRelativeMouseMode(mWindow, capture);
    }
}

void BasicWindow::SetMousePos(Vev::Coords pos) {
    if (mWindow != nullptr) {
        SDL_WarpMouseInWindow(mWindow, static_cast<float>(pos.x), static_cast<float>(pos.y));
    }
}

Vev::Coords BasicWindow::GetMouseDelta() {
    float x = 0.0f;
    float y = 0.0f;
    // SDL restarts the relative movement at each call, so two callers in one frame would split it
    // between them.
    SDL_GetRelativeMouseState(&x, &y);
    return Vev::Coords{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

bool BasicWindow::GetMouseState(uint32_t button) {
    // The index order is left, middle, right, then the two side buttons. The range test comes
    // first, so 5 or more returns false without touching the table.
    static constexpr SDL_MouseButtonFlags kMasks[5] = {SDL_BUTTON_LMASK, SDL_BUTTON_MMASK, SDL_BUTTON_RMASK,
                                                       SDL_BUTTON_X1MASK, SDL_BUTTON_X2MASK};
    return button < 5 && (SDL_GetMouseState(nullptr, nullptr) & kMasks[button]) != 0;
}

void BasicWindow::SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) {
    SetSize(width, height);
    if (mWindow != nullptr) {
        SDL_SetWindowPosition(mWindow, posX, posY);
    }
}

void BasicWindow::SetFullscreen(bool fullscreen) {
    // Saved before the switch, while the window still has its old state.
    SaveWindowToConfig();
    if (mWindow != nullptr) {
        SDL_SetWindowFullscreen(mWindow, fullscreen);
    }
}

uint32_t BasicWindow::GetCurrentRefreshRate() {
    const SDL_DisplayMode* mode =
        mWindow != nullptr ? SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(mWindow)) : nullptr;
    // Rounds to the nearest whole rate: 59.94 gives 60 and 143.86 gives 144. An unknown mode or
    // rate counts as 60.
    return mode != nullptr && mode->refresh_rate > 0.0f ? static_cast<uint32_t>(mode->refresh_rate + 0.5f) : 60;
}

Vev::Rect BasicWindow::GetPrimaryMonitorRect() {
    SDL_Rect bounds{0, 0, 0, 0};
    // The bounds are those of the display the window is on.
    if (mWindow == nullptr || !SDL_GetDisplayBounds(SDL_GetDisplayForWindow(mWindow), &bounds)) {
        return Vev::Rect{0, 0, 0, 0};
    }
    return Vev::Rect{bounds.x, bounds.y, bounds.w, bounds.h};
}

bool BasicWindow::IsMouseCaptured() {
    return mWindow != nullptr && SDL_GetWindowRelativeMouseMode(mWindow);
}

const char* BasicWindow::GetKeyNameFromScancode(int32_t scancode) {
    // The cast prints a negative code as eight digits: -1 gives "KeyFFFFFFFF", which fits the
    // buffer. The returned pointer refers to that member, so the next call overwrites the text.
    std::snprintf(mKeyName, sizeof mKeyName, "Key%X", static_cast<unsigned>(scancode));
    return mKeyName;
}

void BasicWindow::SetSize(uint32_t width, uint32_t height) {
    if (mWindow != nullptr) {
        SDL_SetWindowSize(mWindow, static_cast<int>(width), static_cast<int>(height));
    }
}

bool BasicWindow::RunGraphicsCommands(const void*, const Fast::MatrixReplacements&) {
    // Cleared before the running test, so a refused frame is closed too.
    mFrameOpen = false;
    if (!mRunning) {
        return false;
    }
    if (mStale) {
        Present();
    }
    mPresents++;
    return true;
}

void BasicWindow::Present() {
    // Fetched anew each time, because a resize invalidates the earlier surface.
    SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
    if (surface == nullptr) {
        return;
    }
    SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGB(surface, 0, 0, 0));
    SDL_UpdateWindowSurface(mWindow);
    // Reached only with a surface; after the early return the mark stays set and the next frame
    // tries again.
    mStale = false;
}

}  // namespace Port
