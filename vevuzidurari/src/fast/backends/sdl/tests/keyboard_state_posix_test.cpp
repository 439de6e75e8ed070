// Shift as the keyboard itself says, on an X display of the test's own (a key held there is held for
// the whole server): a Shift that went down after SDL's last event pump is not known to SDL's
// modifier state until its events are read, and the window system's key map tells of it at once.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fast/KeyboardState.h"
#include "testing/ChildProcess.h"
#include "testing/PrivateDisplay.h"

namespace {

bool ShiftDownOn(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return false;
    }
    char keys[32] = {};
    XQueryKeymap(d, keys);
    const KeyCode code = XKeysymToKeycode(d, XK_Shift_L);
    XCloseDisplay(d);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

// Runs xdotool on the display with these commands; it ends with the test at the latest.
Testing::ChildProcess Xdotool(const std::string& display, std::initializer_list<const char*> commands) {
    std::vector<const char*> argv = {"xdotool"};
    argv.insert(argv.end(), commands.begin(), commands.end());
    argv.push_back(nullptr);
    return Testing::ChildProcess([&] {
        setenv("DISPLAY", display.c_str(), 1);
        execvp("xdotool", const_cast<char* const*>(argv.data()));
        _exit(127);
    });
}

void XdotoolAndWait(const std::string& display, std::initializer_list<const char*> commands) {
    Testing::ChildProcess xdotool = Xdotool(display, commands);
    ASSERT_TRUE(xdotool.Started());
    xdotool.Wait();
}

template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 100; i++) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

TEST(KeyboardState, AShiftHeldDownAfterTheVideoStartedIsSeen) {
    Testing::PrivateDisplay display;
    if (display.Name().empty()) {
        GTEST_SKIP() << "no Xvfb of the test's own";
    }
    // The pointer away from the window: no focus, so no key event reaches it.
    XdotoolAndWait(display.Name(), {"mousemove", "1270", "1010"});

    const char* before = std::getenv("DISPLAY");
    const std::string outer = before != nullptr ? before : "";
    setenv("DISPLAY", display.Name().c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("keyboard state", 64, 64, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_PumpEvents();
    EXPECT_FALSE(Fast::ShiftKeyHeld());

    // xdotool holds the key while it runs; no event pump after it went down.
    Testing::ChildProcess holder = Xdotool(display.Name(), {"keydown", "shift", "sleep", "120"});
    ASSERT_TRUE(holder.Started());
    EXPECT_TRUE(WaitFor([&] { return ShiftDownOn(display.Name()); }));
    EXPECT_TRUE(Fast::ShiftKeyHeld());
    SDL_PumpEvents();
    EXPECT_TRUE(Fast::ShiftKeyHeld());

    holder.Signal(SIGTERM);
    holder.Wait();
    XdotoolAndWait(display.Name(), {"keyup", "shift"});
    EXPECT_TRUE(WaitFor([&] { return !ShiftDownOn(display.Name()); }));
    SDL_PumpEvents();
    EXPECT_FALSE(Fast::ShiftKeyHeld());

    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
    if (before != nullptr) {
        setenv("DISPLAY", outer.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace
