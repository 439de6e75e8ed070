#include "fast/SubBufferCopy.h"

#include <SDL3/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>
#include <string_view>

namespace Fast {
namespace {

// The requests a copy makes (the size query, the image put, plain or through the shared-memory
// extension, and GLX's own): an error on one of them while a copy is made refuses the copy.
struct CopyErrorCatch {
    int shmOpcode = -1;
    int glxOpcode = -1;
    bool refused = false;
};
CopyErrorCatch* gCatch = nullptr;
XErrorHandler gOuterHandler = nullptr;

int CatchCopyError(Display* display, XErrorEvent* error) {
    const int request = error->request_code;
    if (gCatch != nullptr && (request == X_GetGeometry || request == X_PutImage ||
                              (gCatch->shmOpcode > 0 && request == gCatch->shmOpcode) ||
                              (gCatch->glxOpcode > 0 && request == gCatch->glxOpcode))) {
        gCatch->refused = true;
        return 0;
    }
    return gOuterHandler != nullptr ? gOuterHandler(display, error) : 0;
}

// Catches the copy's errors while it lasts. The display's errors are delivered by the calls that
// wait for the server, so the catch ends with a sync.
class CatchScope {
  public:
    CatchScope(Display* display, int shmOpcode, int glxOpcode) : mDisplay(display) {
        mCatch.shmOpcode = shmOpcode;
        mCatch.glxOpcode = glxOpcode;
        gCatch = &mCatch;
        gOuterHandler = XSetErrorHandler(CatchCopyError);
    }
    ~CatchScope() { End(); }
    CatchScope(const CatchScope&) = delete;
    CatchScope& operator=(const CatchScope&) = delete;

    // Whether a caught request was refused so far (errors of the requests not yet waited for are
    // not known before End).
    bool Refused() const { return mCatch.refused; }
    // Waits for the server, restores the outer handler; true when nothing was refused.
    bool End() {
        if (gCatch == &mCatch) {
            XSync(mDisplay, False);
            XSetErrorHandler(gOuterHandler);
            gOuterHandler = nullptr;
            gCatch = nullptr;
        }
        return !mCatch.refused;
    }

  private:
    Display* mDisplay;
    CopyErrorCatch mCatch;
};

bool WindowSize(Display* display, unsigned long drawable, int* width, int* height) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(display, drawable, &root, &x, &y, &w, &h, &border, &depth) == 0) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

int ExtensionOpcode(Display* display, const char* name) {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, name, &opcode, &event, &error) ? opcode : -1;
}

}  // namespace

bool SubBufferCopy::Find(SDL_Window* window) {
    mCopy = nullptr;
    mWidth = mHeight = -1;
    // GLX on SDL's X11 driver only: the drawable is the X window itself.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (window == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0 ||
        SDL_EGL_GetCurrentDisplay() != nullptr) {
        SDL_ClearError();
        return false;
    }
    const SDL_PropertiesID props = SDL_GetWindowProperties(window);
    void* display = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
    const auto drawable = static_cast<unsigned long>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
    const int screen = static_cast<int>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_SCREEN_NUMBER, 0));
    using QueryExtensions = const char* (*)(void* display, int screen);
    const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (display == nullptr || drawable == 0 || query == nullptr) {
        return false;
    }
    // The extension must be offered: GLX hands out an entry point for any name.
    constexpr std::string_view wanted = "GLX_MESA_copy_sub_buffer";
    bool offered = false;
    for (const char* at = query(display, screen); at != nullptr && *at != '\0';) {
        const char* end = std::strchr(at, ' ');
        const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        offered = offered || std::string_view(at, length) == wanted;
        at = end != nullptr ? end + 1 : nullptr;
    }
    if (!offered) {
        return false;
    }
    mCopy = reinterpret_cast<CopyFunction>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    mDisplay = display;
    mDrawable = drawable;
    mShmOpcode = ExtensionOpcode(static_cast<Display*>(display), "MIT-SHM");
    mGlxOpcode = ExtensionOpcode(static_cast<Display*>(display), "GLX");
    return mCopy != nullptr;
}

void SubBufferCopy::Swapped() {
    if (mCopy == nullptr) {
        return;
    }
    auto* display = static_cast<Display*>(mDisplay);
    CatchScope scope(display, mShmOpcode, mGlxOpcode);
    if (!WindowSize(display, mDrawable, &mWidth, &mHeight) || !scope.End()) {
        mWidth = mHeight = -1;
    }
}

bool SubBufferCopy::Copy(int x, int y, int width, int height) {
    if (mCopy == nullptr || mWidth < 0) {
        return false;
    }
    auto* display = static_cast<Display*>(mDisplay);
    CatchScope scope(display, mShmOpcode, mGlxOpcode);
    int windowWidth = 0, windowHeight = 0;
    if (!WindowSize(display, mDrawable, &windowWidth, &windowHeight) || scope.Refused() ||
        windowWidth != mWidth || windowHeight != mHeight) {
        return false;
    }
    mCopy(mDisplay, mDrawable, x, y, width, height);
    return scope.End();
}

}  // namespace Fast
