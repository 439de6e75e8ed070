// The program's window for real: the SDL backend with OpenGL on the X server that scripts/test
// starts (Xvfb), the GUI over the game view, events through SDL's queue. The picture with GUI windows
// over the game view is captured from the X server as a PNG (kept in NORVANE_SHOT_DIR when it is set):
//   NORVANE_SHOT_DIR=<folder> xvfb-run -a build/vevuzidurari/src/fast/window/fast_window_tests
//       --gtest_filter='*Screenshot*'      (one command)
// The saved backend opens, test pictures are read back from the window, SDL events reach the
// shortcuts and the control deck; the debugger's case writes debugger-and-console.png.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL3/SDL.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "fast/GfxDebugger.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/GfxRenderingAPIOGL.h"
#include "fast/GfxWindowBackendSDL.h"
#include "fast/Interpreter.h"
#include "testing/GfxListBuilder.h"
#include "testing/GuiScript.h"
#include "testing/HeadlessGui.h"
#include "testing/ReadBackWindow.h"
#include "testing/TempDir.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/window/gui/ConsoleWindow.h"
#include "vev/window/gui/GameOverlay.h"
#include "vev/window/gui/GuiWindow.h"

// Last: Xlib's macros (None, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Testing::At;
using Testing::kEndList;
using Testing::ReadBackWindow;
using Testing::Solid;

class WindowEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        Testing::OpenGlTestWindow made = Testing::OpenReadBackWindow(env, 1000, 700);
        window = made.window;
        deck = made.deck;
        if (window == nullptr) {
            GTEST_SKIP() << "no OpenGL window";
        }
        sdl = static_cast<Fast::GfxWindowBackendSDL*>(window->GetWindowBackendObject())->GetSdlWindow();
    }
    void TearDown() override {
        Testing::OpenGlTestWindow made{window, deck};
        Testing::CloseReadBackWindow(env, made);
        deck.reset();
        window.reset();
    }
    void Push(SDL_EventType type, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.scancode = scancode;
        e.key.windowID = SDL_GetWindowID(sdl);
        e.key.down = type == SDL_EVENT_KEY_DOWN;
        SDL_PushEvent(&e);
    }

    Testing::GuiContext env;
    std::shared_ptr<ReadBackWindow> window;
    std::shared_ptr<LUX::ControlDeck> deck;
    SDL_Window* sdl = nullptr;
};

TEST_F(WindowEndToEnd, OpensTheSavedBackendAndDrawsUnderTheGuiEachFrame) {
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Norvane Test (OpenGL)");
    EXPECT_EQ(window->GetWindowBackend(), 2);
    for (int i = 0; i < 3; i++) {
        window->PrepareFrame();
        EXPECT_TRUE(window->RunGraphicsCommands(kEndList, Fast::MatrixReplacements{}));
        window->HandleEvents();
    }
    EXPECT_TRUE(window->IsRunning());
}

TEST_F(WindowEndToEnd, TheTestPictureFillsTheGameViewAsTheSettingsSay) {
    uint32_t rw = 0, rh = 0;
    window->Picture({}, &rw, &rh);  // the view's size settles
    // Low resolution 1: 320 x 240, shown 4:3 at full height, centred.
    env.cvars->SetInteger("gLowResMode", 1);
    window->Picture({}, &rw, &rh);
    ASSERT_EQ(rw, 320u);
    ASSERT_EQ(rh, 240u);
    auto pixels = window->Picture(Solid(320, 240, 255, 0, 0), &rw, &rh);
    const uint32_t w = window->GetWidth(), h = window->GetHeight();
    ASSERT_EQ(w, 1000u);
    ASSERT_EQ(h, 700u);
    // 933.33 wide from x = 33.
    EXPECT_EQ(At(pixels, w, h, 20, 350)[0], 0);
    EXPECT_EQ(At(pixels, w, h, 40, 350)[0], 255);
    EXPECT_EQ(At(pixels, w, h, 960, 350)[0], 255);
    EXPECT_EQ(At(pixels, w, h, 980, 350)[0], 0);

    // Pixel-perfect 320 x 240 (advanced resolution, 240 lines at 4:3): 640 x 480 at (180, 110).
    env.cvars->SetInteger("gLowResMode", 0);
    env.cvars->SetInteger("gAdvancedResolution.Enabled", 1);
    env.cvars->SetInteger("gAdvancedResolution.PixelPerfectMode", 1);
    env.cvars->SetInteger("gAdvancedResolution.VerticalResolutionToggle", 1);
    env.cvars->SetInteger("gAdvancedResolution.VerticalPixelCount", 240);
    env.cvars->SetFloat("gAdvancedResolution.AspectRatioX", 4.0f);
    env.cvars->SetFloat("gAdvancedResolution.AspectRatioY", 3.0f);
    window->Picture({}, &rw, &rh);
    pixels = window->Picture(Solid(320, 240, 0, 255, 0), &rw, &rh);
    ASSERT_EQ(rw, 320u);
    ASSERT_EQ(rh, 240u);
    EXPECT_EQ(At(pixels, w, h, 178, 300)[1], 0);
    EXPECT_EQ(At(pixels, w, h, 182, 300)[1], 255);
    EXPECT_EQ(At(pixels, w, h, 817, 300)[1], 255);
    EXPECT_EQ(At(pixels, w, h, 822, 300)[1], 0);
    EXPECT_EQ(At(pixels, w, h, 500, 108)[1], 0);
    EXPECT_EQ(At(pixels, w, h, 500, 112)[1], 255);
    EXPECT_EQ(At(pixels, w, h, 500, 588)[1], 255);
    EXPECT_EQ(At(pixels, w, h, 500, 592)[1], 0);

    // The picture's top row is shown at the top: upper half red, lower half blue.
    std::vector<uint8_t> halves = Solid(320, 240, 255, 0, 0);
    for (size_t i = halves.size() / 2; i < halves.size(); i += 4) {
        halves[i] = 0;
        halves[i + 2] = 255;
    }
    pixels = window->Picture(halves, &rw, &rh);
    EXPECT_EQ(At(pixels, w, h, 500, 150)[0], 255);
    EXPECT_EQ(At(pixels, w, h, 500, 150)[2], 0);
    EXPECT_EQ(At(pixels, w, h, 500, 550)[0], 0);
    EXPECT_EQ(At(pixels, w, h, 500, 550)[2], 255);
}

TEST_F(WindowEndToEnd, ShortcutsKeysAndTheCloseRequestArriveThroughSdl) {
    // A key reaches the deck: X is port 1's A button.
    Push(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_X);
    window->HandleEvents();
    EXPECT_EQ(window->GetLastScancode(), 0x2D);
    std::vector<OSContPad> pads(4);
    std::memset(pads.data(), 0, sizeof(OSContPad) * pads.size());
    deck->WriteToPad(pads.data());
    EXPECT_NE(pads[0].button & A_BUTTON, 0);

    // F11's release switches fullscreen; the state kept is what SDL reports.
    Push(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F11);
    window->HandleEvents();
    EXPECT_FALSE(env.config->GetBool("Window.Fullscreen.Enabled", false));
    Push(SDL_EVENT_KEY_UP, SDL_SCANCODE_F11);
    window->HandleEvents();
    const bool sdlFullscreen = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    EXPECT_EQ(window->IsFullscreen(), sdlFullscreen);
    EXPECT_EQ(env.config->GetBool("Window.Fullscreen.Enabled", !sdlFullscreen), sdlFullscreen);
    if (sdlFullscreen) {
        Push(SDL_EVENT_KEY_UP, SDL_SCANCODE_F11);
        window->HandleEvents();
        EXPECT_FALSE(window->IsFullscreen());
    }

    // F2 captures the mouse, again releases it.
    Push(SDL_EVENT_KEY_UP, SDL_SCANCODE_F2);
    window->HandleEvents();
    EXPECT_TRUE(window->IsMouseCaptured());
    Push(SDL_EVENT_KEY_UP, SDL_SCANCODE_F2);
    window->HandleEvents();
    EXPECT_FALSE(window->IsMouseCaptured());

    SDL_Event close{};
    close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    close.window.windowID = SDL_GetWindowID(sdl);
    SDL_PushEvent(&close);
    window->HandleEvents();
    EXPECT_FALSE(window->IsRunning());
}

// While a script feeds the GUI, what the desktop does (the pointer leaving or moving, the focus
// going to another window, a key, typing: all of which another program on a shared display can
// cause) does not reach it; the same events reach it again once the script is done.
TEST_F(WindowEndToEnd, WhileAScriptFeedsTheGuiTheDesktopsInputDoesNotReachIt) {
    auto gui = std::dynamic_pointer_cast<Fast::Fast3dGui>(window->GetGui());
    ASSERT_NE(gui, nullptr);
    ImGuiIO& io = ImGui::GetIO();
    const SDL_WindowID id = SDL_GetWindowID(sdl);
    auto frame = [&] {
        window->PrepareFrame();
        window->RunGraphicsCommands(kEndList, Fast::MatrixReplacements{});
    };
    auto desktop = [&] {
        SDL_WarpMouseInWindow(sdl, 11.0f, 13.0f);
        for (SDL_EventType type : {SDL_EVENT_WINDOW_MOUSE_LEAVE, SDL_EVENT_WINDOW_FOCUS_LOST}) {
            SDL_Event e{};
            e.type = type;
            e.window.windowID = id;
            SDL_PushEvent(&e);
        }
        SDL_Event motion{};
        motion.type = SDL_EVENT_MOUSE_MOTION;
        motion.motion.windowID = id;
        motion.motion.x = 5.0f;
        motion.motion.y = 7.0f;
        SDL_PushEvent(&motion);
        SDL_Event key{};
        key.type = SDL_EVENT_KEY_DOWN;
        key.key.windowID = id;
        key.key.scancode = SDL_SCANCODE_Q;
        key.key.key = SDLK_Q;
        key.key.down = true;
        SDL_PushEvent(&key);
        window->HandleEvents();
    };
    // What the desktop sent just before the script takes over is dropped with it: a focus lost that
    // ImGui has queued but not read would clear the script's pointer in its first frame.
    SDL_Event lost{};
    lost.type = SDL_EVENT_WINDOW_FOCUS_LOST;
    lost.window.windowID = id;
    SDL_PushEvent(&lost);
    window->HandleEvents();
    for (const bool scripted : {true, false}) {
        SCOPED_TRACE(scripted ? "scripted" : "not scripted");
        gui->SetInputFromScript(scripted);
        io.AddMousePosEvent(300.0f, 200.0f);
        frame();
        desktop();
        for (int i = 0; i < 3; i++) {
            frame();
        }
        if (scripted) {
            EXPECT_EQ(io.MousePos.x, 300.0f);
            EXPECT_EQ(io.MousePos.y, 200.0f);
            EXPECT_FALSE(ImGui::IsKeyDown(ImGuiKey_Q));
        } else {
            EXPECT_NE(io.MousePos.x, 300.0f);  // the key went with the focus
        }
    }
    io.AddKeyEvent(ImGuiKey_Q, false);
    frame();
}

// The X server's picture of the window as a PNG.
// What the X server shows of the window: RGB rows from the top (empty when it cannot be read).
std::vector<uint8_t> XWindowPixels(SDL_Window* window, int* w, int* h) {
    std::vector<uint8_t> rgb;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return rgb;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, w, h);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(*w),
                              static_cast<unsigned>(*h), AllPlanes, ZPixmap);
    if (image != nullptr) {
        rgb.resize(static_cast<size_t>(*w) * *h * 3);
        for (int row = 0; row < *h; row++) {
            for (int col = 0; col < *w; col++) {
                const unsigned long p = XGetPixel(image, col, row);
                uint8_t* out = &rgb[(static_cast<size_t>(row) * *w + col) * 3];
                out[0] = static_cast<uint8_t>((p & image->red_mask) >> 16);
                out[1] = static_cast<uint8_t>((p & image->green_mask) >> 8);
                out[2] = static_cast<uint8_t>(p & image->blue_mask);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rgb;
}

bool CaptureXWindow(SDL_Window* window, const std::string& path) {
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = XWindowPixels(window, &w, &h);
    return !rgb.empty() && stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

// A window another part of the program would register: a few settings.
class SettingsWindow : public Vev::GuiWindow {
  public:
    SettingsWindow() : Vev::GuiWindow("gOpenWindows.ShotSettings", true, "Graphics", ImVec2(330, 190)) {}

  protected:
    void DrawElement() override {
        ImGui::TextUnformatted("Internal resolution");
        ImGui::SliderFloat("##scale", &mScale, 0.5f, 4.0f, "%.1fx");
        ImGui::Checkbox("Vertical sync", &mVsync);
        ImGui::Checkbox("Pixel-perfect scaling", &mPerfect);
        ImGui::Combo("Low resolution", &mLowRes, "Off\0" "320 x 240\0" "240 lines\0" "480 lines\0");
        ImGui::Button("Apply");
    }
    void UpdateElement() override {}

  private:
    float mScale = 2.0f;
    bool mVsync = true;
    bool mPerfect = false;
    int mLowRes = 0;
};

TEST_F(WindowEndToEnd, ScreenshotOfGuiWindowsOverTheGameView) {
    // Kept in NORVANE_SHOT_DIR when it is set; else the capture is made (and checked) all the same.
    Testing::TempDir scratch("norvane-shot");
    const char* shots = std::getenv("NORVANE_SHOT_DIR");
    const std::string dir = shots != nullptr ? shots : scratch.Path().string();
    auto gui = window->GetGui();
    gui->GetGuiWindow("Stats")->Show();
    gui->AddGuiWindow(std::make_shared<SettingsWindow>());
    gui->GetGameOverlay()->AddNotification(30.0f, true, "%s", "Controller 1 connected");
    env.cvars->SetInteger("gAdvancedResolution.Enabled", 1);
    env.cvars->SetInteger("gAdvancedResolution.VerticalResolutionToggle", 1);
    env.cvars->SetInteger("gAdvancedResolution.VerticalPixelCount", 240);
    env.cvars->SetFloat("gAdvancedResolution.AspectRatioX", 4.0f);
    env.cvars->SetFloat("gAdvancedResolution.AspectRatioY", 3.0f);
    uint32_t rw = 0, rh = 0;
    for (int i = 0; i < 3; i++) {
        window->Picture({}, &rw, &rh);
    }
    // A test picture: a sky gradient over green ground with a checkered path.
    std::vector<uint8_t> picture(static_cast<size_t>(rw) * rh * 4);
    for (uint32_t y = 0; y < rh; y++) {
        for (uint32_t x = 0; x < rw; x++) {
            uint8_t* p = &picture[(static_cast<size_t>(y) * rw + x) * 4];
            if (y < rh * 3 / 5) {
                p[0] = static_cast<uint8_t>(60 + y / 2);
                p[1] = static_cast<uint8_t>(120 + y / 2);
                p[2] = 230;
            } else {
                const bool path = x > rw / 2 - (y - rh * 3 / 5) && x < rw / 2 + (y - rh * 3 / 5);
                const bool check = ((x / 8) + (y / 8)) % 2 == 0;
                p[0] = path ? (check ? 200 : 170) : 40;
                p[1] = path ? (check ? 180 : 150) : static_cast<uint8_t>(140 + (x % 16));
                p[2] = path ? 120 : 40;
            }
            p[3] = 255;
        }
    }
    for (int i = 0; i < 4; i++) {
        window->Picture(picture, &rw, &rh);
        if (i == 0) {
            ImGui::SetWindowPos("Graphics", ImVec2(620, 40));
        }
    }
    // Present the last one and let the X server show it.
    window->PrepareFrame();
    window->DrawGraphicsCommands(kEndList, Fast::MatrixReplacements{});
    auto interpreter = window->GetInterpreterWeak().lock();
    window->GetRenderingApi()->WriteFramebufferPixels(interpreter->output.game_framebuffer, rw, rh, picture.data());
    interpreter->output.game_texture_id =
        window->GetRenderingApi()->GetFramebufferTexture(interpreter->output.game_framebuffer);
    window->GetRenderingApi()->StartDrawToFramebuffer(0, 1.0f);
    window->GetRenderingApi()->ClearFramebuffer(true, true);
    window->FinishFrame();
    SDL_SyncWindow(sdl);
    usleep(200000);
    const std::string path = dir + "/gui-over-game-view.png";
    EXPECT_TRUE(CaptureXWindow(sdl, path)) << path;
}

// Where GLX copies a part of the back buffer and no swap interval is in effect, a present copies
// only the window area the API changed, and the back buffer keeps the picture: a multisampled
// picture drawn whole (red), then a square in part (green, the copy made whole once), then
// another (blue). Pixels put in the back buffer without the API outside the last square (magenta)
// stay off the screen until an exposure asks for the whole window again.
TEST_F(WindowEndToEnd, APictureChangedInPartIsPresentedInPart) {
    auto* api = dynamic_cast<Fast::GfxRenderingAPIOGL*>(window->GetRenderingApi());
    auto* backend = static_cast<Fast::GfxWindowBackendSDL*>(window->GetWindowBackendObject());
    ASSERT_NE(api, nullptr);
    env.cvars->SetInteger("gVsyncEnabled", 0);
    backend->SwapBuffersBegin();
    if (!backend->PresentsByCopy()) {
        GTEST_SKIP() << "GLX offers no copy of a part of the back buffer here";
    }
    // Small, raised, in the screen's lower right corner, where the windows of other tests running
    // at the same time on the display do not stand over it.
    SDL_SetWindowSize(sdl, 160, 130);
    SDL_SetWindowPosition(sdl, 1100, 880);
    SDL_RaiseWindow(sdl);
    SDL_SyncWindow(sdl);
    backend->HandleEvents();
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(sdl, &w, &h);
    api->UpdateFramebufferParameters(0, w, h, 1, false, true, true, true);
    const int fb = api->CreateFramebuffer();
    api->UpdateFramebufferParameters(fb, w, h, 4, false, true, false, false);
    struct Square {
        int x, y, size;
    };
    const Square green{10, 10, 30}, blue{100, 70, 20}, junk{60, 90, 25};
    auto fill = [](const Square& s, float r, float g, float b) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(s.x, s.y, s.size, s.size);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    // One picture: `square` drawn in part (size 0: the picture drawn red whole), resolved onto the
    // window and presented.
    auto picture = [&](uint64_t number, const Square* square, float r, float g, float b) {
        api->StartDrawToFramebuffer(fb, 1.0f);
        if (square == nullptr) {
            api->SetWindowChangedArea(number, number - 1, 0, 0, 0, 0);
            api->ClearFramebufferColor(1.0f, 0.0f, 0.0f, 1.0f);
        } else {
            api->SetChangedArea(fb, square->x, square->y, square->size, square->size);
            api->SetWindowChangedArea(number, number - 1, square->x, square->y, square->size, square->size);
            fill(*square, r, g, b);
        }
        api->ResolveFramebuffer(0, fb);
        api->SetChangedArea(fb, 0, 0, 0, 0);
    };
    auto present = [&] {
        api->EndFrame();
        backend->SwapBuffersBegin();
        glFinish();
        SDL_SyncWindow(sdl);
    };
    picture(1, nullptr, 0, 0, 0);
    present();
    picture(2, &green, 0, 1, 0);
    present();
    picture(3, &blue, 0, 0, 1);
    api->StartDrawToFramebuffer(0, 1.0f);
    fill(junk, 1, 0, 1);
    present();

    // Window rows count from the top; the squares' y from the bottom.
    auto at = [&](const std::vector<uint8_t>& rgb, const Square& s) {
        const int x = s.x + s.size / 2, y = h - 1 - (s.y + s.size / 2);
        return std::vector<int>{rgb[(static_cast<size_t>(y) * w + x) * 3], rgb[(static_cast<size_t>(y) * w + x) * 3 + 1],
                                rgb[(static_cast<size_t>(y) * w + x) * 3 + 2]};
    };
    int sw = 0, sh = 0;
    // The X server's picture once `ready` holds of it (a swap reaches the server's window some time
    // after it was asked for), or the one it holds after 10 s.
    const auto shownWhen = [&](const auto& ready) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<uint8_t> rgb = XWindowPixels(sdl, &sw, &sh);
        while (!ready(rgb) && std::chrono::steady_clock::now() < end) {
            SDL_Delay(5);
            rgb = XWindowPixels(sdl, &sw, &sh);
        }
        return rgb;
    };
    const auto sized = [&](const std::vector<uint8_t>& rgb, int width, int height) {
        return sw == width && sh == height && rgb.size() == static_cast<size_t>(width) * height * 3;
    };
    std::vector<uint8_t> shown = shownWhen([&](const std::vector<uint8_t>& rgb) {
        return sized(rgb, w, h) && at(rgb, junk) == std::vector<int>{255, 0, 0} &&
               at(rgb, blue) == std::vector<int>{0, 0, 255} && at(rgb, green) == std::vector<int>{0, 255, 0};
    });
    ASSERT_EQ(sw, w);
    ASSERT_EQ(sh, h);
    EXPECT_EQ(at(shown, green), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(at(shown, blue), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(shown, junk), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(shown, Square{140, 5, 2}), (std::vector<int>{255, 0, 0}));

    SDL_Event exposed{};
    exposed.type = SDL_EVENT_WINDOW_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(sdl);
    SDL_PushEvent(&exposed);
    backend->HandleEvents();
    present();
    shown = shownWhen([&](const std::vector<uint8_t>& rgb) {
        return sized(rgb, w, h) && at(rgb, junk) == std::vector<int>{255, 0, 255};
    });
    ASSERT_EQ(shown.size(), static_cast<size_t>(w) * h * 3);
    EXPECT_EQ(at(shown, junk), (std::vector<int>{255, 0, 255}));
    EXPECT_EQ(at(shown, blue), (std::vector<int>{0, 0, 255}));

    // The window grows before its events are read, and the next picture is given whole without a
    // draw into the window (so GLX has not looked at the window's size): a copy of the whole window
    // out of the back buffer of the old size would be refused by the X server, an error that ends
    // the program. The present swaps instead, and the pictures after it show at the new size.
    SDL_SetWindowSize(sdl, 170, 140);
    SDL_SyncWindow(sdl);
    api->WindowDrawnOver();
    present();
    backend->HandleEvents();
    int grownW = 0, grownH = 0;
    SDL_GetWindowSizeInPixels(sdl, &grownW, &grownH);
    ASSERT_EQ(grownW, 170);
    api->UpdateFramebufferParameters(0, grownW, grownH, 1, false, true, true, true);
    api->UpdateFramebufferParameters(fb, grownW, grownH, 4, false, true, false, false);
    picture(4, nullptr, 0, 0, 0);
    present();
    picture(5, &blue, 0, 1, 1);
    present();
    const auto grownAt = [&](const Square& s, const std::vector<uint8_t>& rgb) {
        const int x = s.x + s.size / 2, y = sh - 1 - (s.y + s.size / 2);
        const size_t i = (static_cast<size_t>(y) * sw + x) * 3;
        return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    shown = shownWhen([&](const std::vector<uint8_t>& rgb) {
        return sized(rgb, grownW, grownH) && grownAt(blue, rgb) == std::vector<int>{0, 255, 255} &&
               grownAt(Square{160, 130, 8}, rgb) == std::vector<int>{255, 0, 0};
    });
    ASSERT_EQ(sw, grownW);
    ASSERT_EQ(shown.size(), static_cast<size_t>(sw) * sh * 3);
    EXPECT_EQ(grownAt(blue, shown), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(grownAt(Square{160, 130, 8}, shown), (std::vector<int>{255, 0, 0}));
}

using Testing::FindImGuiWindow;
using Testing::ScriptWindow;

// "Debug", then a click on a row: the game picture stops at that command and stays so while the
// debugger holds it; "Resume Game" lets the list run to its end.
TEST_F(WindowEndToEnd, TheGraphicsDebuggerFreezesThePictureAtTheClickedCommand) {
    // The test list standing for the game's: the picture red, then its left half blue.
    Testing::GfxList list;
    list.SetOtherMode(3u << 20, 0)
        .Scissor(0, 0, 320 * 4, 240 * 4)
        .FillColor(0xF801F801u)
        .FillRect(0, 0, 319 * 4, 239 * 4)
        .FillColor(0x003F003Fu)
        .FillRect(0, 0, 159 * 4, 239 * 4)
        .End();
    auto gui = window->GetGui();
    auto debugger = window->GetGfxDebugger();
    auto interpreter = window->GetInterpreterWeak().lock();
    auto console = gui->GetGuiWindow("Console");
    console->Show();
    gui->GetGuiWindow("Gfx Debugger")->Show();

    // The game picture, read back: the colour at a point of its left and of its right half.
    struct Sample {
        uint16_t left = 0, right = 0;
    };
    auto sample = [&] {
        uint32_t w = 0, h = 0;
        interpreter->GetDimensions(&w, &h);
        std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
        window->GetRenderingApi()->ReadFramebufferPixels(interpreter->output.game_framebuffer, w, h, pixels.data());
        return Sample{pixels[(h / 2) * w + w / 4], pixels[(h / 2) * w + 3 * w / 4]};
    };
    // The X server's pointer and keyboard focus are shared with the tests that run beside this
    // one, so a press places the pointer again on each of its frames (move, down, up, rest) and
    // repeats until it has taken effect.
    auto press = [&](ImVec2 at, int frame) {
        ImGuiIO& io = ImGui::GetIO();
        SDL_WarpMouseInWindow(sdl, at.x, at.y);
        io.AddMousePosEvent(at.x, at.y);
        if (frame % 4 == 1) {
            io.AddMouseButtonEvent(0, true);
        } else if (frame % 4 == 2) {
            io.AddMouseButtonEvent(0, false);
        }
    };
    auto button = [] {
        ImGuiWindow* panel = FindImGuiWindow("Gfx Debugger");
        return ImVec2(panel->DC.CursorStartPos.x + 12.0f, panel->DC.CursorStartPos.y + 8.0f);
    };
    const std::vector<const Gfx*> secondFill{list.at(4)};
    const char* dir = std::getenv("NORVANE_SHOT_DIR");
    Sample held, atStop;
    int heldFrames = 0;
    int stopFrame = -1;
    bool shot = false;
    gui->AddGuiWindow(std::make_shared<ScriptWindow>([&](int frame) {
        if (frame == 1) {
            ImGui::SetWindowPos("Gfx Debugger", ImVec2(10, 10));
            ImGui::SetWindowSize("Gfx Debugger", ImVec2(980, 470));
            ImGui::SetWindowPos("Console", ImVec2(10, 490));
            ImGui::SetWindowSize("Console", ImVec2(980, 200));
            dynamic_cast<Vev::ConsoleWindow&>(*console).RunCommandLine("set gSinkEnabled 1");
        }
        if (frame < 4) {
            return;
        }
        if (!debugger->IsDebugging()) {
            if (!debugger->IsDebuggingRequested()) {
                press(button(), frame);  // "Debug"
            }
            return;
        }
        heldFrames++;
        if (debugger->GetBreakPoint() != secondFill) {
            ImGuiWindow* tree = FindImGuiWindow("Gfx Debugger/##Disassembler");
            if (tree == nullptr) {
                return;  // the command tree appears with the first held picture
            }
            const float row = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
            // The row of the second fill colour (the fifth row).
            press(ImVec2(tree->DC.CursorStartPos.x + 200.0f, tree->DC.CursorStartPos.y + row * 4 + 6.0f), frame);
            return;
        }
        if (stopFrame < 0) {
            stopFrame = frame;
        }
        if (frame == stopFrame + 6) {
            atStop = sample();
        }
        if (frame == stopFrame + 12) {
            held = sample();
            if (dir != nullptr) {
                SDL_SyncWindow(sdl);
                usleep(200000);
                shot = CaptureXWindow(sdl, std::string(dir) + "/debugger-and-console.png");
            }
        }
        if (frame > stopFrame + 12 && heldFrames >= 20) {
            press(button(), frame);  // "Resume Game"
        }
    }));

    for (int i = 0; i < 60 && !debugger->IsDebuggingRequested(); i++) {
        window->PrepareFrame();
        window->RunGraphicsCommands(list.data(), Fast::MatrixReplacements{});
        window->HandleEvents();
    }
    ASSERT_TRUE(debugger->IsDebuggingRequested());
    const Sample before = sample();
    // Held here until "Resume Game".
    window->PrepareFrame();
    EXPECT_TRUE(window->RunGraphicsCommands(list.data(), Fast::MatrixReplacements{}));
    EXPECT_FALSE(debugger->IsDebugging());
    EXPECT_GE(heldFrames, 20);
    EXPECT_EQ(debugger->GetBreakPoint(), secondFill);
    const Sample after = sample();

    // RGBA5551: red 0xF801, blue 0x003F.
    EXPECT_EQ(before.left, 0x003F);
    EXPECT_EQ(before.right, 0xF801);
    EXPECT_EQ(atStop.left, 0xF801) << "stopped before the blue half";
    EXPECT_EQ(atStop.right, 0xF801);
    EXPECT_EQ(held.left, 0xF801) << "still frozen while held";
    EXPECT_EQ(after.left, 0x003F) << "the list ran to its end once resumed";
    EXPECT_EQ(after.right, 0xF801);
    if (dir != nullptr) {
        EXPECT_TRUE(shot);
    }
}

TEST(WindowFrameTime, TracePrintsPicturesPerSecondEveryTwoSeconds) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(30);
            setenv("PORT_TRACE_FRAMETIME", "1", 1);
            SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
            Testing::GuiContext env;
            env.config->SetInt("Window.Backend.Id", 2);
            env.cvars->SetInteger("gVsyncEnabled", 0);
            auto window = std::make_shared<Fast::Fast3dWindow>(std::vector<std::shared_ptr<Vev::GuiWindow>>{},
                                                               env.config, env.cvars, nullptr);
            env.context->GetChildren().Add(window);
            window->Init();
            window->SetTargetFps(120);
            const auto frame = [&] {
                window->PrepareFrame();
                window->RunGraphicsCommands(kEndList, Fast::MatrixReplacements{});
                window->HandleEvents();
            };
            // The two-second window opens at the first picture, which on a busy machine can take
            // long (shader builds on the software driver); count from its end, with a margin.
            frame();
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
            while (std::chrono::steady_clock::now() < end) {
                frame();
            }
            std::fflush(stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "\\[frametime\\] +[0-9.]+ pictures/s  wait [0-9.]+/[0-9.]+.*\\(avg/p95 ms\\)");
}

}  // namespace
