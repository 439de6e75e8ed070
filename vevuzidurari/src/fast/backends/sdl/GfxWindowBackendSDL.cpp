/*
 * Opens an SDL window for OpenGL or Vulkan, turns SDL's events into callbacks and shows finished
 * OpenGL pictures. Init has to come first, since it creates the window and context that the other
 * methods work on, and Destroy releases them in reverse. HandleEvents passes each event to the GUI
 * and then acts on it, with key codes taken from a table that GetKeyName searches backwards.
 * SwapBuffersBegin runs the frame-rate wait and then swaps or copies the picture; mWindowLost, set
 * by window events and plain swaps, tells the copy path that the window's content cannot be relied
 * on. FramePacer keeps pictures on a steady schedule by sleeping and then spinning for a short
 * rest.
 */
#include "fast/GfxWindowBackendSDL.h"

#include <SDL3/SDL_vulkan.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fast/SdlVideo.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/platform/Platform.h"
#include "vev/window/FileDrop.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The pause hint tells the processor that this is a spin loop, which saves power and leaves more
// room to the other hardware thread of the core.
#define NORVANE_PAUSE() _mm_pause()
#elif defined(__aarch64__)
#define NORVANE_PAUSE() __asm__ __volatile__("yield")
#else
// The fallback is still an expression, so the macro can stand as a statement on any processor.
#define NORVANE_PAUSE() ((void)0)
#endif

namespace Fast {
namespace {

// Index: PC set-1 code; value: SDL scancode (0: no key).
constexpr uint8_t kSet1ToSdl[128] = {
    0,   41,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  45,  46,  42,  43,   // 0x00
    20,  26,  8,   21,  23,  28,  24,  12,  18,  19,  47,  48,  40,  224, 4,   22,   // 0x10
    7,   9,   10,  11,  13,  14,  15,  51,  52,  53,  225, 49,  29,  27,  6,   25,   // 0x20
    5,   17,  16,  54,  55,  56,  229, 70,  226, 44,  57,  58,  59,  60,  61,  62,   // 0x30
    63,  64,  65,  66,  67,  83,  71,  74,  82,  75,  86,  80,  93,  79,  87,  77,   // 0x40
    81,  78,  73,  76,  0,   0,   100, 68,  69,  72,  0,   227, 231, 101, 0,   0,    // 0x50
    0,   0,   0,   0,   104, 105, 106, 107, 108, 109, 110, 0,   0,   0,   0,   0,    // 0x60
    136, 0,   0,   135, 0,   0,   0,   0,   0,   138, 0,   139, 0,   137, 0,   0,    // 0x70
};

// Inverts kSet1ToSdl and marks extended keys by adding 0x100. Main Enter is SDL scancode 40 and
// sits at code 28, so t[40] becomes 28 and keypad Enter, t[88], becomes 28 + 256 = 284.
SdlKeyTable BuildKeyTable() {
    SdlKeyTable t{};
    for (int code = 0; code < 128; code++) {
        t[kSet1ToSdl[code]] = code;
    }
    t[88] = t[40] + 0x100;    // keypad Enter
    t[230] = t[226] + 0x100;  // right Alt
    t[228] = t[224] + 0x100;  // right Ctrl
    t[84] = t[56] + 0x100;    // keypad divide
    // Keypad keys share their code with a navigation key, which becomes the extended one.
    static constexpr int kPairs[][2] = {{96, 82}, {90, 81}, {89, 77}, {91, 78}, {92, 80}, {94, 79},
                                        {95, 74}, {97, 75}, {98, 73}, {99, 76}, {85, 70}};
    for (const auto& pair : kPairs) {
        // The keypad key has to take the plain code before the next line changes it: for the pair
        // 96 and 82, t[96] gets 72 and t[82] then becomes 328.
        t[pair[0]] = t[pair[1]];
        t[pair[1]] += 0x100;
    }
    return t;
}

// One tick is 100 nanoseconds, the unit in which the pacer computes; PlatformSleepUntil converts
// back with the same factor.
uint64_t PlatformTicks(void*) {
    return static_cast<uint64_t>(Vev::Platform::MonotonicNanoseconds() / 100);
}

void PlatformSleepUntil(void*, uint64_t until) {
    // The initializer runs once on each thread that sleeps here, the first time it gets to this
    // line, so precise wake-ups are requested for that thread without a call for each picture.
    thread_local const bool precise = [] {
        Vev::Platform::SetPreciseWakeUps();
        return true;
    }();
    (void)precise;
    Vev::Platform::SleepUntilNanoseconds(static_cast<int64_t>(until) * 100);
}

}  // namespace

const SdlKeyTable& SdlScancodeToKeyCode() {
    // Built at the first call and then shared; the language guarantees that one thread alone runs
    // the initialization.
    static const SdlKeyTable table = BuildKeyTable();
    return table;
}

int32_t SdlTranslateScancode(int32_t scancode) {
    // The table has 512 entries, so a scancode outside 0 to 511 gives 0 instead of reading past
    // its ends.
    if (scancode < 0 || scancode > 511) {
        return 0;
    }
    return SdlScancodeToKeyCode()[static_cast<size_t>(scancode)];
}

FramePacer::FramePacer() : mClock(&PlatformTicks), mSleep(&PlatformSleepUntil) {
    // The delays start just above the limit, so SpinMargin answers 0 until more than nine tenths
    // of them have been replaced by short measured ones.
    mWakeDelays.fill(kMaxSpinTicks + 1);
}

// Tells how long before the target the sleep should end, taken from how late recent sleeps woke
// up. Zero means sleeping right up to the target with no planned spin.
uint64_t FramePacer::SpinMargin() const {
    if (mSpinPause > 0) {
        return 0;
    }
    // nth_element reorders its range, and mWakeDelays is a ring whose oldest entry is replaced by
    // position, so the selection works on a copy.
    std::array<uint64_t, kWakeSamples> delays = mWakeDelays;
    const size_t p90 = kWakeSamples * 9 / 10;
    // Nine in ten recent delays lie at or below the chosen value, so a rare long one does not
    // stretch the spin. With 20 samples the index is 18, the nineteenth smallest.
    std::nth_element(delays.begin(), delays.begin() + p90, delays.end());
    const uint64_t margin = delays[p90] + kSpinSlackTicks;
    // A margin over the limit is dropped, not cut down: where wake-ups are that late, a shorter
    // spin would often miss the target anyway.
    return margin <= kMaxSpinTicks ? margin : 0;
}

void FramePacer::Sync(int32_t fps) {
    // A rate of zero would divide by zero below, and a negative one would turn into a huge
    // unsigned number.
    if (fps < 1) {
        fps = 1;
    }
    // Whole ticks, rounded down: with ten million ticks a second, 60 pictures a second give
    // 166,666.
    const uint64_t period = kTicksPerSecond / static_cast<uint64_t>(fps);
    uint64_t now = mClock(mUser);
    uint64_t target = mPreviousTarget + period;
    // A previous target of 0 means that no picture has been paced yet. Without the restart after a
    // long stall, the pictures that follow would rush out unpaced until the old schedule was
    // caught up.
    if (mPreviousTarget == 0 || now > target + kBacklogTicks) {
        // The first picture, or one more than 100 ms behind: the schedule starts from now.
        mPreviousTarget = now;
        return;
    }
    if (now < target) {
        const uint64_t margin = SpinMargin();
        // The minimum keeps the wake time from lying before now: with 3,000 ticks left and a
        // margin of 5,000 the sleep ends at once and the spin covers the rest.
        const uint64_t wake = target - std::min(margin, target - now);
        mSleep(mUser, wake);
        now = mClock(mUser);
        // Subtracting an earlier time from a later one is the only case allowed here, since the
        // ticks are unsigned; a wake-up ahead of time is recorded as no delay.
        mWakeDelays[mNextWake] = now > wake ? now - wake : 0;
        mNextWake = (mNextWake + 1) % kWakeSamples;
        // The spin lasts at most the margin: the sleep ended no earlier than its wake time.
        const bool spins = now < target;
        while (now < target) {
            NORVANE_PAUSE();
            now = mClock(mUser);
        }
        // A spin that ends far past its target means that the thread was kept off the processor,
        // so spinning is given up for a while. The countdown below already takes one off for this
        // picture.
        if (spins && now > target + kHeldOffTicks) {
            mSpinPause = kSpinPausePictures;
        }
    }
    // Late pictures that skipped the sleep count down too; a restarted schedule returned earlier
    // and does not.
    if (mSpinPause > 0) {
        mSpinPause--;
    }
    // The planned time is stored, not the actual one, so a picture 2 ms late does not push back
    // the next and the lateness does not add up.
    mPreviousTarget = target;
}

GfxWindowBackendSDL::GfxWindowBackendSDL(std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::FileDrop> fileDrop,
                                         std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                                         std::shared_ptr<WindowBackendGui> gui)
    : mConsoleVariables(std::move(consoleVariables)), mConfig(std::move(config)), mFileDrop(std::move(fileDrop)),
      mGui(std::move(gui)) {}

GfxWindowBackendSDL::~GfxWindowBackendSDL() = default;

// Start-up problems are not thrown: the reason is left in mWindowFailure and in the log. Without
// video or a window the method returns early, while a missing OpenGL context still lets the GUI be
// set up, with a null context.
void GfxWindowBackendSDL::Init(const char* gameName, const char* apiName, bool startFullScreen, uint32_t width,
                               uint32_t height, int32_t posX, int32_t posY) {
    mWidth = width;
    mHeight = height;
    mWindowFailure.clear();
    if (!StartSdlVideo()) {
        spdlog::error("SDL video initialization failed: {}", SDL_GetError());
        mWindowFailure = std::string("SDL's video could not start (") + SDL_GetError() + ")";
        return;
    }
    // Set once SDL's video has really started, so that Destroy ends the subsystem exactly when
    // there is something to end.
    mVideoStarted = true;
    SDL_SetEventEnabled(SDL_EVENT_DROP_FILE, true);

    // A stored size or position from another display, or a hand-edited one, is fitted to the
    // displays there are now: a window far larger than the screen cannot even be drawn into.
    std::vector<GfxMonitorRect> displays;
    int displayCount = 0;
    if (SDL_DisplayID* ids = SDL_GetDisplays(&displayCount)) {
        for (int i = 0; i < displayCount; i++) {
            SDL_Rect usable{};
            // A display whose usable area cannot be read is left out, so the list may be shorter
            // than displayCount or even empty.
            if (SDL_GetDisplayUsableBounds(ids[i], &usable)) {
                displays.push_back({usable.x, usable.y, usable.w, usable.h});
            }
        }
        // SDL hands over the array of display ids, and the caller has to free it.
        SDL_free(ids);
    }
    const GfxWindowPlacement placement = FitWindowPlacement({posX, posY, width, height}, displays.data(), displays.size());
    if (placement.width != width || placement.height != height || placement.x != posX || placement.y != posY) {
        spdlog::warn("The stored window {}x{} at {},{} does not fit the display; opening {}x{} at {},{}", width, height,
                     posX, posY, placement.width, placement.height, placement.x, placement.y);
    }
    posX = placement.x;
    posY = placement.y;
    width = placement.width;
    height = placement.height;
    // The fitted size replaces the requested one stored at the top of the method.
    mWidth = width;
    mHeight = height;

    const bool vulkan = std::strcmp(apiName, "Vulkan") == 0;
    if (!vulkan) {
        // The framebuffer attributes have to be set before the window is created, because SDL uses
        // them to pick its pixel format.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }

    char title[512];
    std::snprintf(title, sizeof(title), "%s (%s)", gameName, apiName);

    SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    if (vulkan) {
        flags |= SDL_WINDOW_VULKAN;
        if (!SDL_Vulkan_LoadLibrary(nullptr)) {
            // A failed load is just logged; creating the window is still tried and has its own
            // failure path below.
            spdlog::error("Could not load the Vulkan library: {}", SDL_GetError());
        }
    } else {
        flags |= SDL_WINDOW_OPENGL;
    }

    // The window is made from properties because the position can then be given at creation, not
    // by a visible move afterwards.
    SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, title);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, posX);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, posY);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, width);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, height);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_FLAGS_NUMBER, static_cast<Sint64>(flags));
    mWindow = SDL_CreateWindowWithProperties(props);
    // The properties are released before the result is checked, so the failure path needs no
    // clean-up of its own.
    SDL_DestroyProperties(props);
    if (mWindow == nullptr) {
        spdlog::error("Error creating SDL window: {}", SDL_GetError());
        mWindowFailure = std::string("SDL could not create the window (") + SDL_GetError() + ")";
        return;
    }
    // Where the system does not report the end of the session as SDL_EVENT_TERMINATING (Windows),
    // the platform watches the window for it.
    Vev::Platform::WatchSessionEnd(
        SDL_GetPointerProperty(SDL_GetWindowProperties(mWindow), SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr),
        &mRunning);

    if (!vulkan) {
        int w = 0, h = 0;
        // On a high-density display the pixel size differs from the requested one: 1280x720 at a
        // scale of two can be 2560x1440 pixels, and rendering needs the latter.
        SDL_GetWindowSizeInPixels(mWindow, &w, &h);
        mWidth = static_cast<uint32_t>(w);
        mHeight = static_cast<uint32_t>(h);
        if (startFullScreen) {
            SetFullscreenImpl(true, false);
        }
        mGlContext = SDL_GL_CreateContext(mWindow);
        if (mGlContext == nullptr) {
            spdlog::error("Error creating the OpenGL context: {}", SDL_GetError());
            mWindowFailure = std::string("the video driver gave the window no OpenGL context (") + SDL_GetError() + ")";
        } else {
            SDL_GL_MakeCurrent(mWindow, mGlContext);
            // mSwapWaits becomes true when vsync is wanted and the driver also accepted the
            // interval. The interval belongs to the current context, so the context is made
            // current first.
            mSwapWaits = SDL_GL_SetSwapInterval(mVsync ? 1 : 0) && mVsync;
            mCopy.Find(mWindow);
        }
    } else {
        // The switch comes before the measurement, so the stored size is that of the window in its
        // starting mode.
        if (startFullScreen) {
            SetFullscreenImpl(true, false);
        }
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(mWindow, &w, &h);
        mWidth = static_cast<uint32_t>(w);
        mHeight = static_cast<uint32_t>(h);
    }

    // The GUI comes last because its handles need the window and, for OpenGL, the context to
    // exist.
    if (mGui) {
        GuiBackendHandles handles{};
        handles.window = mWindow;
        handles.context = vulkan ? nullptr : mGlContext;
        mGui->Init(handles);
    }
    (void)SdlScancodeToKeyCode();
}

void GfxWindowBackendSDL::SetKeyboardCallbacks(KeyCallback onKeyDown, KeyCallback onKeyUp,
                                               AllKeysUpCallback onAllKeysUp) {
    mOnKeyDown = onKeyDown;
    mOnKeyUp = onKeyUp;
    mOnAllKeysUp = onAllKeysUp;
}

void GfxWindowBackendSDL::SetMouseCallbacks(MouseButtonCallback onMouseDown, MouseButtonCallback onMouseUp) {
    mOnMouseDown = onMouseDown;
    mOnMouseUp = onMouseUp;
}

void GfxWindowBackendSDL::SetFullscreenChangedCallback(FullscreenChangedCallback onFullscreenChanged) {
    mOnFullscreenChanged = onFullscreenChanged;
}

// Asking for the state the window already has does nothing and sends no callback. The stored state
// is read back from SDL, so it can differ from the requested one if the switch fails.
void GfxWindowBackendSDL::SetFullscreenImpl(bool on, bool callCallback) {
    if (on == mFullscreen || mWindow == nullptr) {
        return;
    }
    const SDL_DisplayID display = SDL_GetDisplayForWindow(mWindow);
    if (display == 0) {
        spdlog::warn("Can't detect on which monitor we are. Probably out of display area?");
        spdlog::warn(SDL_GetError());
    }
    if (on) {
        // A null mode means borderless full screen at the desktop's resolution. It also serves as
        // the fallback when no exclusive mode close to the desktop's is found.
        const SDL_DisplayMode* mode = nullptr;
        // Declared outside the inner block because mode may point to it until the call that hands
        // it to SDL.
        SDL_DisplayMode closest{};
        const bool windowed = Vev::ReadSetting(mConsoleVariables.get(), Vev::FrameworkSetting::kWindowedFullscreen);
        if (!windowed) {
            const SDL_DisplayMode* desktop = display != 0 ? SDL_GetDesktopDisplayMode(display) : nullptr;
            if (desktop != nullptr && SDL_GetClosestFullscreenDisplayMode(display, desktop->w, desktop->h,
                                                                          desktop->refresh_rate, true, &closest)) {
                mode = &closest;
            } else {
                spdlog::error("Failed to find an exclusive fullscreen mode.");
                spdlog::error(SDL_GetError());
            }
        }
        if (!SDL_SetWindowFullscreenMode(mWindow, mode)) {
            spdlog::error("Failed to set the fullscreen display mode.");
            spdlog::error(SDL_GetError());
        }
    }
    if (SDL_SetWindowFullscreen(mWindow, on)) {
        // The switch may complete later on X11; wait for it so the state below is SDL's answer.
        SDL_SyncWindow(mWindow);
        mFullscreen = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    } else {
        spdlog::error("Failed to switch from or to fullscreen mode.");
        spdlog::error(SDL_GetError());
    }
    // Leaving full screen brings back the size and position from the settings, since the current
    // ones describe the full-screen window.
    if (!on) {
        mWidth = static_cast<uint32_t>(Vev::ReadSetting(mConfig.get(), Vev::FrameworkSetting::kWidth));
        mHeight = static_cast<uint32_t>(Vev::ReadSetting(mConfig.get(), Vev::FrameworkSetting::kHeight));
        int32_t x = Vev::ReadSetting(mConfig.get(), Vev::FrameworkSetting::kPositionX);
        int32_t y = Vev::ReadSetting(mConfig.get(), Vev::FrameworkSetting::kPositionY);
        // With no display under the window the stored position may lie off screen, so a fixed one
        // near the corner is used.
        if (display == 0) {
            x = 100;
            y = 100;
        }
        SDL_SetWindowPosition(mWindow, x, y);
        SDL_SetWindowSize(mWindow, static_cast<int>(mWidth), static_cast<int>(mHeight));
    }
    if (callCallback && mOnFullscreenChanged) {
        // The callback receives the state SDL reported, not the one that was asked for.
        mOnFullscreenChanged(mFullscreen);
    }
}

void GfxWindowBackendSDL::GetActiveWindowRefreshRate(uint32_t* refreshRate) {
    // Without a window, a display mode or a known rate the answer is 60. Fractional rates are
    // rounded, so 59.94 also gives 60.
    const SDL_DisplayMode* mode = mWindow ? SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(mWindow)) : nullptr;
    *refreshRate = (mode != nullptr && mode->refresh_rate > 0) ? static_cast<uint32_t>(std::lround(mode->refresh_rate))
                                                               : 60;
}

void GfxWindowBackendSDL::SetCursorVisibility(bool visible) {
    if (visible) {
        SDL_ShowCursor();
    } else {
        SDL_HideCursor();
    }
}

void GfxWindowBackendSDL::SetMousePos(int32_t x, int32_t y) {
    SDL_WarpMouseInWindow(mWindow, static_cast<float>(x), static_cast<float>(y));
}

void GfxWindowBackendSDL::GetMousePos(int32_t* x, int32_t* y) {
    float fx = 0, fy = 0;
    SDL_GetMouseState(&fx, &fy);
    *x = static_cast<int32_t>(fx);
    *y = static_cast<int32_t>(fy);
}

void GfxWindowBackendSDL::GetMouseDelta(int32_t* x, int32_t* y) {
    float fx = 0, fy = 0;
    // SDL returns the motion since the previous call and starts again from zero, so two readers in
    // one frame would share the movement between them.
    SDL_GetRelativeMouseState(&fx, &fy);
    *x = static_cast<int32_t>(fx);
    *y = static_cast<int32_t>(fy);
}

void GfxWindowBackendSDL::GetMouseWheel(float* x, float* y) {
    *x = mWheelX;
    *y = mWheelY;
    // Reading clears the wheel, so one turn is reported once.
    mWheelX = 0.0f;
    mWheelY = 0.0f;
}

bool GfxWindowBackendSDL::GetMouseState(uint32_t button) {
    // Shifting a 32-bit value by more than 31 is undefined, so such buttons count as not pressed.
    // Numbers start at 0 here: button 0 tests the lowest bit, SDL's left button.
    if (button > 31) {
        return false;
    }
    return (SDL_GetMouseState(nullptr, nullptr) & (1u << button)) != 0;
}

void GfxWindowBackendSDL::SetMouseCapture(bool capture) {
    if (mWindow == nullptr) {
        return;
    }
    SDL_SetWindowRelativeMouseMode(mWindow, capture);
    int w = 0, h = 0;
    if (capture && SDL_GetWindowSize(mWindow, &w, &h)) {
        // A box of two by two around the centre holds the pointer: in a window of 800x600 it is
        // 399, 299, 2, 2. The size is in window coordinates, not pixels, as SDL expects for this
        // box.
        mMouseRect = {w / 2 - 1, h / 2 - 1, 2, 2};
        SDL_SetWindowMouseRect(mWindow, &mMouseRect);
    } else {
        // Releasing the mouse, or failing to read the window's size, removes the box so that the
        // pointer is not confined.
        SDL_SetWindowMouseRect(mWindow, nullptr);
    }
}

bool GfxWindowBackendSDL::IsMouseCaptured() {
    return mWindow != nullptr && SDL_GetWindowRelativeMouseMode(mWindow);
}

void GfxWindowBackendSDL::GetDimensions(uint32_t* width, uint32_t* height, int32_t* posX, int32_t* posY) {
    // Without a window the four results are zero.
    int w = 0, h = 0, x = 0, y = 0;
    if (mWindow != nullptr) {
        SDL_GetWindowSizeInPixels(mWindow, &w, &h);
        SDL_GetWindowPosition(mWindow, &x, &y);
    }
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    *posX = x;
    *posY = y;
}

void GfxWindowBackendSDL::SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) {
    mWidth = width;
    mHeight = height;
    if (mWindow != nullptr) {
        SDL_SetWindowPosition(mWindow, posX, posY);
        SDL_SetWindowSize(mWindow, static_cast<int>(width), static_cast<int>(height));
    }
}

// Gives the size of the display that holds the window, or of the primary one if there is no window
// or it lies off screen. The origin is 0, 0 whatever the display's place on the desktop, and a
// failure gives an empty rectangle.
GfxMonitorRect GfxWindowBackendSDL::GetPrimaryMonitorRect() {
    SDL_DisplayID display = mWindow != nullptr ? SDL_GetDisplayForWindow(mWindow) : SDL_GetPrimaryDisplay();
    if (display == 0) {
        spdlog::warn("Can't detect on which monitor we are. Probably out of display area? ({})", SDL_GetError());
        display = SDL_GetPrimaryDisplay();
    }
    const SDL_DisplayMode* mode = SDL_GetDesktopDisplayMode(display);
    if (mode == nullptr) {
        spdlog::error("Failed to get SDL Desktop Display Mode: ({})", SDL_GetError());
        return {0, 0, 0, 0};
    }
    return {0, 0, mode->w, mode->h};
}

void GfxWindowBackendSDL::HandleEvents() {
    // SDL_PeepEvents does not collect new events itself, so the queue has to be filled first.
    SDL_PumpEvents();
    SDL_Event event;
    // The two ranges leave out the gamepad added and removed events that lie between them; those
    // stay in the queue for whoever reads them.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_EVENT_FIRST, SDL_EVENT_GAMEPAD_BUTTON_UP) > 0) {
        HandleSingleEvent(event);
    }
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_EVENT_GAMEPAD_REMAPPED, SDL_EVENT_LAST) > 0) {
        HandleSingleEvent(event);
    }
}

// The GUI sees the event first but cannot swallow it: the switch below runs either way.
void GfxWindowBackendSDL::HandleSingleEvent(const SDL_Event& event) {
    if (mGui) {
        GuiWindowEvent guiEvent{};
        guiEvent.sdl = &event;
        mGui->HandleWindowEvent(guiEvent);
    } else {
        spdlog::error("gfx_sdl: Gui is not a Fast3dGui; cannot dispatch window event");
    }
    switch (event.type) {
        case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED: {
            int w = 0, h = 0;
            SDL_GetWindowSizeInPixels(mWindow, &w, &h);
            mWidth = static_cast<uint32_t>(w);
            mHeight = static_cast<uint32_t>(h);
            mWindowLost = true;
            break;
        }
        case SDL_EVENT_WINDOW_EXPOSED:
        case SDL_EVENT_WINDOW_SHOWN:
        case SDL_EVENT_WINDOW_RESTORED:
            mWindowLost = true;
            break;
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
            // Other windows of the process can send this event too, and closing one of those must
            // not end the program.
            if (mWindow != nullptr && event.window.windowID == SDL_GetWindowID(mWindow)) {
                mRunning = false;
            }
            break;
        case SDL_EVENT_QUIT:
        case SDL_EVENT_TERMINATING:
            mRunning = false;
            break;
        case SDL_EVENT_KEY_DOWN:
            if (mOnKeyDown) {
                // Repeats of a held key arrive as further key-down events and are passed on as
                // well.
                mOnKeyDown(SdlTranslateScancode(static_cast<int32_t>(event.key.scancode)));
            }
            break;
        case SDL_EVENT_KEY_UP:
            if (mOnKeyUp) {
                mOnKeyUp(SdlTranslateScancode(static_cast<int32_t>(event.key.scancode)));
            }
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
            if (event.button.button >= 1 && event.button.button <= 5 && mOnMouseDown) {
                // SDL numbers its buttons from 1 and the callbacks from 0, so SDL's 1 to 5 become
                // 0 to 4.
                mOnMouseDown(event.button.button - 1);
            }
            break;
        case SDL_EVENT_MOUSE_BUTTON_UP:
            if (mOnMouseUp) {
                mOnMouseUp(static_cast<int32_t>(event.button.button) - 1);
            }
            break;
        case SDL_EVENT_MOUSE_WHEEL:
            mWheelX = event.wheel.x;
            mWheelY = event.wheel.y;
            break;
        case SDL_EVENT_DROP_FILE:
            if (mFileDrop && event.drop.data != nullptr) {
                mFileDrop->SetDroppedFile(event.drop.data);
            }
            break;
        default:
            break;
    }
}

void GfxWindowBackendSDL::SwapBuffersBegin() {
    // The setting is read for each picture, so a change takes effect without a restart, while the
    // driver is called just when the value differs.
    const bool vsync = Vev::ReadSetting(mConsoleVariables.get(), Vev::FrameworkSetting::kVsync);
    if (vsync != mVsync) {
        mVsync = vsync;
        mSwapWaits = SDL_GL_SetSwapInterval(vsync ? 1 : 0) && vsync;
    }
    // The wait comes before the check for a window and context, so the loop keeps its pace even
    // when there is nothing to swap.
    SyncFramerateWithTime();
    if (mWindow == nullptr || mGlContext == nullptr) {
        return;
    }
    if (mPresent && PresentsByCopy()) {
        PresentByCopy();
        return;
    }
    SDL_GL_SwapWindow(mWindow);
    // Swapped without a look at the window's size: a later copy present starts with a swap.
    mWindowLost = true;
    if (mPresent) {
        mPresent->Presented(false);
    }
}

void GfxWindowBackendSDL::PresentByCopy() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(mWindow, &w, &h);
    // An exposed or resized window gets the whole picture by a swap (only a swap has GLX size the
    // back buffer again), and so does a picture the copy could not put on the window.
    bool shown = false;
    if (!mWindowLost) {
        // If the back buffer does not keep its content, or the whole picture is marked, a partial
        // copy is not enough and the full window is copied.
        if (!mPresent->backBufferKept || mPresent->whole) {
            shown = mCopy.Copy(0, 0, w, h);
        } else if (mPresent->Unchanged()) {
            // Nothing changed: the window still shows the last picture, and nothing is copied.
            shown = true;
        } else {
            // The changed area is cut to the window: in 800x600 an area from -5, 10 to 900, 700
            // becomes 0, 10 to 800, 600, which is 800x590 pixels to copy.
            const int x0 = std::clamp(mPresent->area[0], 0, w), y0 = std::clamp(mPresent->area[1], 0, h);
            const int x1 = std::clamp(mPresent->area[2], 0, w), y1 = std::clamp(mPresent->area[3], 0, h);
            // An area that is empty after the cut lies outside the window, so it counts as shown
            // without a copy.
            shown = x1 <= x0 || y1 <= y0 || mCopy.Copy(x0, y0, x1 - x0, y1 - y0);
        }
    }
    if (!shown) {
        SDL_GL_SwapWindow(mWindow);
        mCopy.Swapped();
        // A swap after the size was read makes the window's content known again, so the next
        // picture may be copied.
        mWindowLost = false;
        mPresent->Presented(false);
        return;
    }
    mPresent->Presented(true);
}

void GfxWindowBackendSDL::SetTargetFps(int32_t fps) {
    // A refused rate leaves the old one in force.
    if (fps < 1) {
        spdlog::warn("Refusing a target frame rate of {}; keeping {}", fps, mTargetFps);
        return;
    }
    mTargetFps = fps;
}

const char* GfxWindowBackendSDL::GetKeyName(int32_t keyCode) {
    const SdlKeyTable& table = SdlScancodeToKeyCode();
    for (int scancode = 0; scancode < 512; scancode++) {
        // The lowest scancode with the code wins: 284 is found at 88, the keypad's Enter. A code
        // that is not in the table ends in the name of the unknown scancode, an empty string.
        if (table[static_cast<size_t>(scancode)] == keyCode) {
            return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
        }
    }
    return SDL_GetScancodeName(SDL_SCANCODE_UNKNOWN);
}

// The context goes before its window and the video subsystem last, as each depends on the next.
// Each step clears its marker, so a second call does nothing.
void GfxWindowBackendSDL::Destroy() {
    if (mGlContext != nullptr) {
        SDL_GL_DestroyContext(mGlContext);
        mGlContext = nullptr;
    }
    if (mWindow != nullptr) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
    if (mVideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        mVideoStarted = false;
    }
}

}  // namespace Fast
