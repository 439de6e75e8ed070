/*
 * Runs the Fast3D window and its GUI on recording fakes, so start-up, drawing, input and teardown
 * can be checked without a display or a graphics driver. The fixture builds the window and GUI but
 * leaves them uninitialised, which lets a test edit the settings before it calls Start. From then
 * on, input goes in through the fake backend's callbacks and pictures go in as command lists, and
 * results come back through the shared call log, the settings and the window's getters. Two
 * file-scope flags record the order of destruction, because the objects concerned are gone when
 * the test looks. The last parts drive the GUI through hook objects and check the frame time
 * report.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "fast/GfxDebugger.h"
#include "fast/Interpreter.h"
#include "libultra/os_cont.h"
#include "testing/Fast3dGuiFixtures.h"
#include "testing/FakeWindowBackend.h"
#include "testing/HeadlessGui.h"
#include "testing/LogCapture.h"
#include "testing/RenderingApiFakes.h"
#include "vev/controller/MouseStateManager.h"
#include "vev/window/gui/GameOverlay.h"
#include "vev/controller/controldeck/LuxControlDeck.h"

namespace {

// Kept at file scope so that it can still be read after the window has destroyed its rendering
// API.
bool gApiAlive = false;
// A copy of gApiAlive taken at the moment the GUI's renderer shuts down. Reading gApiAlive itself
// after teardown would only give the final state, not the order.
bool gApiAliveAtGuiShutdown = false;

// Makes the callbacks held by the fake backend callable from a test, so a key or button travels
// the same route into the window as one reported by a real backend. The result is whatever the
// callback returned.
class ProbeBackend : public Testing::FakeWindowBackend {
  public:
    using FakeWindowBackend::FakeWindowBackend;
    bool KeyDown(int32_t code) { return mOnKeyDown(code); }
    bool KeyUp(int32_t code) { return mOnKeyUp(code); }
    bool MouseDown(int32_t button) { return mOnMouseDown(button); }
};

class ProbeApi : public Testing::RecordingRenderingAPI {
  public:
    using RecordingRenderingAPI::RecordingRenderingAPI;
    // Clearing the flag in the destructor ties it to the object's real end of life, whoever
    // deletes it.
    ~ProbeApi() override { gApiAlive = false; }
};

// The Fast3D window on the recording fakes (CreateWindowBackendPair is the seam), and the headless
// Fast3D GUI, noting whether the rendering API still exists when its renderer shuts
// down.
class ProbeGui : public Testing::ProbeGui {
  protected:
    // Replaces the renderer shutdown with a snapshot; nothing else has to be released here.
    void ShutdownRendererBackend() override { gApiAliveAtGuiShutdown = gApiAlive; }
};

// The fakes' call log, a base of the window so that it outlives the window's own teardown (which
// still reaches the rendering API).
struct CallLogHolder {
    // C++ destroys bases in reverse order of declaration, so naming this base before Fast3dWindow
    // keeps the log valid while the window's destructor still writes to it through the fakes.
    Testing::CallLog log;
};

// A Fast3D window whose backend pair is the two fakes, sharing one call log.
class FakePairWindow : public CallLogHolder, public Fast::Fast3dWindow {
  public:
    using Fast::Fast3dWindow::Fast3dWindow;
    // Both pointers refer to the objects that the window holds under its own members, kept here
    // with their probe types. They are null until Init has created the pair, and they dangle once
    // the window has destroyed it.
    ProbeBackend* backend = nullptr;
    ProbeApi* api = nullptr;

  protected:
    // Builds the same two fakes for whatever id the window settled on. The id goes into the log
    // before the fakes exist, so a test can see both which backend was chosen and that the choice
    // came before Window.Init.
    void CreateWindowBackendPair(int32_t id) override {
        log.Add("CreatePair", id);
        mWindowBackend = backend = new ProbeBackend(&log);
        mRenderingApi = api = new ProbeApi(&log);
        gApiAlive = true;
    }
};

// One command: the end of the list.
const uint64_t kEndList[2] = {0xDF000000ull, 0};

class Fast3dWindowTest : public testing::Test {
  protected:
    // Creates the objects and registers the window with the context, but initialises nothing: Init
    // reads the settings, and a test may still want to change them.
    void SetUp() override {
        gui = std::make_shared<ProbeGui>();
        window = std::make_shared<FakePairWindow>(gui, env.config, env.cvars);
        env.context->GetChildren().Add(window);
    }
    // Brings the parts up in order of dependence: the window first, as it creates the backend
    // pair, then the GUI with empty handles, and last the control deck, which is built on the
    // window.
    void Start() {
        window->Init();
        gui->Init(Fast::GuiBackendHandles{});
        deck = std::make_shared<LUX::ControlDeck>(window, env.cvars);
        env.context->GetChildren().Add(deck);
        deck->Init(nullptr);
    }
    // Draws one complete picture with an empty list and passes on what RunGraphicsCommands
    // reported. PrepareFrame has to come first, as it opens the frame that the run then finishes.
    bool Picture() {
        window->PrepareFrame();
        return window->RunGraphicsCommands(kEndList, Fast::MatrixReplacements{});
    }

    // Declared first and so destroyed last: the settings, variables and context outlive the
    // fixture's own references to the objects that use them.
    Testing::GuiContext env;
    std::shared_ptr<ProbeGui> gui;
    std::shared_ptr<FakePairWindow> window;
    std::shared_ptr<LUX::ControlDeck> deck;
};

TEST_F(Fast3dWindowTest, StartUpTakesThePlacementAndTheSavedBackend) {
    env.config->SetInt("Window.Backend.Id", 4);  // no Vulkan API is registered
    // Only the width is set. The 480 and the position 100,100 in the expected Window.Init call are
    // therefore defaults, while 800 shows that the saved value was used.
    env.config->SetInt("Window.Width", 800);
    // The capture has to exist before Start, since the warning is logged during initialisation.
    Testing::LogCapture log;
    Start();
    // Backend 2 is the only one on offer here, so the saved 4 cannot be honoured; the window falls
    // back to 2 and writes that into the settings.
    EXPECT_EQ(*window->GetAvailableWindowBackends(), (std::vector<int32_t>{2}));
    EXPECT_EQ(window->GetWindowBackend(), 2);
    EXPECT_EQ(env.config->GetInt("Window.Backend.Id", -1), 2);
    // The switch away from the player's choice is said where the player reads it, once.
    EXPECT_EQ(log.Count("[warning] The renderer in the settings, Vulkan, cannot start on this machine (this build "
                        "has no Vulkan renderer): the window uses OpenGL"),
              1u)
        << log.Text();
    // The refused id stays available after the fallback, even though the settings no longer hold
    // it. The choice counts as not kept because a build without the renderer will not gain it at
    // the next start.
    EXPECT_EQ(window->GetRendererNotStarted(), 4);
    EXPECT_FALSE(window->IsRendererChoiceKept());
    EXPECT_EQ(window->GetWindowBackendName(), "OpenGL");
    EXPECT_TRUE(window->SupportsWindowedFullscreen());
    EXPECT_TRUE(window->log.InOrder({"CreatePair(2)", "Window.Init(Norvane Test,Recording,false,800,480,100,100)"}))
        << ::testing::PrintToString(window->log.calls);
    // The shortcut test further down sends these two scancodes as plain numbers, so a change of
    // the defaults has to be made there too.
    EXPECT_EQ(window->GetFullscreenScancode(), 87);
    EXPECT_EQ(window->GetMouseCaptureScancode(), 60);
    ASSERT_TRUE(window->GetGfxDebugger());
    EXPECT_FALSE(window->GetGfxDebugger()->IsDebugging());
    // Id 3 has no name. The getter must answer with an empty string and not with the name of the
    // backend used before.
    window->SetWindowBackend(3);
    EXPECT_EQ(window->GetWindowBackendName(), "");
}

// A saved Vulkan whose check fails: for a reason that may pass (a display that did not answer) this
// start draws with OpenGL and the settings keep Vulkan; for a lasting one (no device) OpenGL is
// saved. Either way the player is told once, over the first picture.
class VulkanFallbackTest : public Fast3dWindowTest {
  protected:
    // Starts the window with Vulkan saved as the choice and a provider whose check gives the
    // wanted result, then checks what both outcomes share. The parameter is a plain function
    // pointer, so the lambda passed in cannot capture anything.
    void StartWithVulkanCheck(Fast::RendererCheck (*check)()) {
        Fast::RenderingApiProvider provider;
        provider.check = check;
        // Returning null is enough, because both tests pass a check that fails and OpenGL is what
        // ends up drawing.
        provider.create = [](std::shared_ptr<Vev::ConsoleVariable>,
                             std::shared_ptr<Vev::ResourceManager>) -> Fast::GfxRenderingAPI* { return nullptr; };
        Fast::RegisterVulkanRenderingApi(provider);
        env.config->SetInt("Window.Backend.Id", 4);
        env.config->SetString("Window.Backend.Name", "Vulkan");
        // Writes id 4 to disk before the start. Without this, SavedId could not tell a choice that
        // was kept from one that was never saved.
        ASSERT_TRUE(env.config->Save());
        Start();
        // The registration is global and would outlast this test. An empty provider puts back the
        // state that the start-up test relies on, with no Vulkan API registered.
        Fast::RegisterVulkanRenderingApi({});
        EXPECT_EQ(window->GetWindowBackend(), 2);
        EXPECT_EQ(window->GetWindowBackendName(), "OpenGL");
        EXPECT_EQ(window->GetRendererNotStarted(), 4);
        // Two pictures are drawn and one notification is expected, so a notice repeated with every
        // picture would make the count 2.
        ASSERT_TRUE(Picture());
        ASSERT_TRUE(Picture());
        EXPECT_EQ(gui->GetGameOverlay()->GetNotificationCount(), 1u);
    }
    // The backend id of the settings file as saved.
    int32_t SavedId() {
        // Reads the file itself, since the config object could hold a value that was never written
        // out. Parsing runs with exceptions off: an unreadable file gives a value that is not an
        // object, and the answer is -1, the same as for an absent key.
        std::ifstream file(env.config->GetPath());
        const nlohmann::json saved = nlohmann::json::parse(file, nullptr, false);
        return saved.is_object() ? saved.value("Window", nlohmann::json::object())
                                       .value("Backend", nlohmann::json::object())
                                       .value("Id", -1)
                                 : -1;
    }
};

TEST_F(VulkanFallbackTest, ACheckThatMayPassCostsThisStartOnly) {
    Testing::LogCapture log;
    // The first field says that the check failed and the second that the reason is not lasting.
    // The text reappears in the log line in brackets.
    StartWithVulkanCheck([] { return Fast::RendererCheck{false, false, "the display did not answer: busy"}; });
    EXPECT_TRUE(window->IsRendererChoiceKept());
    // The choice has to survive in memory as well as on disk; a later save would otherwise write
    // whichever value the config object holds.
    EXPECT_EQ(env.config->GetInt("Window.Backend.Id", -1), 4);
    EXPECT_EQ(SavedId(), 4);
    // The player's notice leaves out the technical reason, which goes to the log only.
    EXPECT_EQ(window->GetRendererNotice(), "Vulkan could not start this time: OpenGL draws, Vulkan stays chosen");
    EXPECT_EQ(log.Count("[warning] The renderer in the settings, Vulkan, could not start this time (the display did "
                        "not answer: busy): the window uses OpenGL, and the settings still name Vulkan"),
              1u)
        << log.Text();
}

TEST_F(VulkanFallbackTest, ALastingReasonSavesOpenGl) {
    Testing::LogCapture log;
    // The same failed check, now marked as lasting, turns the outcome round: id 2 replaces 4 both
    // in the config object and in the saved file.
    StartWithVulkanCheck([] { return Fast::RendererCheck{false, true, "0 devices"}; });
    EXPECT_FALSE(window->IsRendererChoiceKept());
    EXPECT_EQ(env.config->GetInt("Window.Backend.Id", -1), 2);
    EXPECT_EQ(SavedId(), 2);
    EXPECT_EQ(window->GetRendererNotice(), "Vulkan cannot start on this computer: OpenGL is the renderer now");
    EXPECT_EQ(log.Count("[warning] The renderer in the settings, Vulkan, cannot start on this machine (0 devices): "
                        "the window uses OpenGL and the settings now name it"),
              1u)
        << log.Text();
}

TEST_F(Fast3dWindowTest, APictureOpensOneFrameAndCountsOnce) {
    Start();
    // Drops the calls made during start-up, so the counts below belong to the picture alone.
    window->log.Clear();
    EXPECT_TRUE(Picture());
    // The size is taken once per picture, after the GUI laid the view out.
    EXPECT_EQ(window->log.Count("Window.GetDimensions"), 1u);
    EXPECT_EQ(window->log.Count("Window.SwapBuffersBegin"), 1u);
    EXPECT_EQ(gui->renders, 1);
    EXPECT_FALSE(window->IsFrameOpen());

    // Several lists into one picture.
    window->log.Clear();
    // Three PrepareFrame calls fall into one picture here, the third inside Picture. Only the
    // first may open a frame; a second opening would show up as another Window.GetDimensions.
    window->PrepareFrame();
    EXPECT_TRUE(window->DrawGraphicsCommands(kEndList, Fast::MatrixReplacements{}));
    window->PrepareFrame();
    EXPECT_TRUE(window->DrawGraphicsCommands(kEndList, Fast::MatrixReplacements{}));
    // DrawGraphicsCommands leaves the frame open for more lists, in contrast to
    // RunGraphicsCommands, which ends the picture and swaps.
    EXPECT_TRUE(window->IsFrameOpen());
    EXPECT_TRUE(Picture());
    EXPECT_EQ(window->log.Count("Window.GetDimensions"), 1u);
    EXPECT_EQ(window->log.Count("Window.SwapBuffersBegin"), 1u);
    EXPECT_EQ(gui->renders, 2);
    window->FinishFrame();  // nothing open: nothing
    EXPECT_EQ(gui->renders, 2);
    EXPECT_EQ(window->log.Count("Window.SwapBuffersBegin"), 1u);
}

TEST_F(Fast3dWindowTest, ShortcutsActOnReleaseAndKeysReachTheDeck) {
    Start();
    // Pressing only records the scancode. The switch to fullscreen waits for the release, which
    // also sets the last scancode back to -1 and stores the new state in the settings.
    window->backend->KeyDown(87);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(window->GetLastScancode(), 87);
    window->backend->KeyUp(87);
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_TRUE(env.config->GetBool("Window.Fullscreen.Enabled", false));
    EXPECT_EQ(window->GetLastScancode(), -1);

    // No press is sent first: the release alone toggles the capture, and a second release toggles
    // it back.
    window->backend->KeyUp(60);
    EXPECT_TRUE(window->IsMouseCaptured());
    window->backend->KeyUp(60);
    EXPECT_FALSE(window->IsMouseCaptured());

    // X is the A button of port 1's keyboard defaults.
    EXPECT_TRUE(window->backend->KeyDown(0x2D));
    std::vector<OSContPad> pads(4);
    std::memset(pads.data(), 0, sizeof(OSContPad) * pads.size());
    deck->WriteToPad(pads.data());
    EXPECT_NE(pads[0].button & A_BUTTON, 0);
    EXPECT_TRUE(window->backend->KeyUp(0x2D));
    // Clearing the pads again removes the A bit of the first read, so a zero below shows that the
    // deck did not set it this time.
    std::memset(pads.data(), 0, sizeof(OSContPad) * pads.size());
    deck->WriteToPad(pads.data());
    EXPECT_EQ(pads[0].button & A_BUTTON, 0);
}

TEST_F(Fast3dWindowTest, TheGuiShutsDownWhileTheRenderingApiLives) {
    Start();
    EXPECT_TRUE(Picture());
    // From here the test gives up the references to the window one by one: the context, the deck,
    // the mouse state manager and the GUI. One left over would keep the window alive past its
    // reset.
    env.context->GetChildren().Remove(window);
    env.context->GetChildren().Remove(deck);
    deck.reset();
    window->GetMouseStateManager()->SetWindow(nullptr);
    gui->LetGoOfTheWindow();
    // The fixture's share of the GUI goes before the window does, which leaves the window to end
    // the GUI during its own teardown. That is the order under test.
    gui.reset();
    std::weak_ptr<FakePairWindow> watch = window;
    window.reset();
    // Fatal on failure, since the two flags below say nothing about teardown order while the
    // window still lives.
    ASSERT_TRUE(watch.expired());
    EXPECT_FALSE(gApiAlive);
    // The snapshot was true while the flag is now false, so the GUI's renderer shut down first and
    // the API was destroyed after it.
    EXPECT_TRUE(gApiAliveAtGuiShutdown);
}

TEST_F(Fast3dWindowTest, IntegerScaleAndGuiTextures) {
    Start();
    auto interpreter = window->GetInterpreterWeak().lock();
    ASSERT_TRUE(interpreter);
    // A minimised view has no fitting multiple: 1, never a division by zero.
    interpreter->output.game_viewport.width = 0;
    interpreter->output.game_viewport.height = 0;
    env.cvars->SetInteger("gAdvancedResolution.IntegerScale.FitAutomatically", 1);
    EXPECT_EQ(gui->GetIntegerScaleFactor(), 1);
    interpreter->output.current_width = 320;
    interpreter->output.current_height = 240;
    interpreter->output.game_viewport.width = 1000;
    interpreter->output.game_viewport.height = 700;
    // The view fits 1000 / 320 = 3.1 pictures across and 700 / 240 = 2.9 down. The smaller one
    // decides and is cut to a whole number, 2.
    EXPECT_EQ(gui->GetIntegerScaleFactor(), 2);

    const uint8_t pixel[4] = {1, 2, 3, 4};
    // One RGBA32 pixel: type 1, size 1 x 1, and exactly the 4 bytes it needs.
    const Fast::N64TextureView texture{1, 1, 1, 0, pixel, 4};
    window->log.Clear();
    gui->LoadGuiTexture("Icon", texture, {1, 1, 1, 1});
    gui->LoadGuiTexture("Icon", texture, {1, 1, 1, 1});  // the first texture is given up
    // Loading under a name already in use creates a second texture and deletes the first, so
    // repeated loads do not pile up in the renderer.
    EXPECT_EQ(window->log.Count("NewTexture"), 2u);
    EXPECT_EQ(window->log.Count("DeleteTexture"), 1u);
    EXPECT_TRUE(gui->HasGuiTexture("Icon"));
    EXPECT_EQ(gui->GetGuiTextureSize("Icon").x, 1.0f);
    // Type 3 is a palette format, which the conversion refuses. The name must then stay unknown
    // and its size read as 0.
    const Fast::N64TextureView palette{3, 2, 2, 0, pixel, 4};
    gui->LoadGuiTexture("Palette", palette, {1, 1, 1, 1});
    EXPECT_FALSE(gui->HasGuiTexture("Palette"));
    EXPECT_EQ(gui->GetGuiTextureSize("Palette").x, 0.0f);
    gui->UnloadGuiTexture("Icon");
    EXPECT_EQ(window->log.Count("DeleteTexture"), 2u);
    EXPECT_FALSE(gui->HasGuiTexture("Icon"));
}

// The GUI on a pair whose operating-system and renderer sides are hooks, as the DirectX 11 pair's
// are: the hooks start with the backend's handles, see every frame and every native event that is
// not SDL's, and shut down with the GUI. Here they are also the headless glue.
class HookedGlue : public Fast::GuiPlatformHooks, public Fast::GuiRendererHooks {
  public:
    // Separate from the window's log, so exact comparisons below see hook calls only.
    Testing::CallLog log;
    // Only the address matters: it stands in for a native window handle, and InitGuiPlatform
    // checks that the same pointer arrives.
    int windowTag = 0;

    bool InitGuiPlatform(const Fast::GuiBackendHandles& handles) override {
        log.Add("InitPlatform", handles.window == &windowTag);
        return true;
    }
    // Dear ImGui reads the display size and the time step when a frame begins, so they are set
    // here, as a platform backend would do. The step has to be above zero.
    void NewGuiPlatformFrame() override {
        log.Add("NewPlatformFrame");
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(640.0f, 480.0f);
        io.DeltaTime = 1.0f / 60.0f;
    }
    void ProcessGuiEvent(const Fast::GuiWindowEvent& event) override {
        log.Add("Event", event.message, event.wParam);
    }
    void ShutdownGuiPlatform() override { log.Add("ShutdownPlatform"); }
    void InitGuiRenderer(SDL_Window* window) override {
        log.Add("InitRenderer", window == nullptr);
        // Tells Dear ImGui that this renderer serves texture requests itself, which DrawGuiData
        // then has to do.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    }
    void NewGuiFrame() override { log.Add("NewRendererFrame"); }
    void DrawGuiData(ImDrawData* drawData) override {
        log.Add("Draw");
        // The draw callbacks run where a renderer would run them.
        for (ImDrawList* list : drawData->CmdLists) {
            for (const ImDrawCmd& command : list->CmdBuffer) {
                // ImDrawCallback_ResetRenderState is a marker value and no function, so it must be
                // recognised by comparison; calling it would crash.
                if (command.UserCallback != nullptr && command.UserCallback != ImDrawCallback_ResetRenderState) {
                    command.UserCallback(list, &command);
                } else if (command.UserCallback == ImDrawCallback_ResetRenderState) {
                    log.Add("ResetRenderState");
                }
            }
        }
        // Answers the texture requests without uploading anything. Dear ImGui expects a valid id
        // and the status OK for a texture it has asked for, and 0 counts as no id, hence the 1.
        for (ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
            if (tex->Status == ImTextureStatus_WantCreate || tex->Status == ImTextureStatus_WantUpdates) {
                tex->SetTexID(static_cast<ImTextureID>(1));
                tex->SetStatus(ImTextureStatus_OK);
            }
        }
    }
    void ShutdownGuiRenderer() override { log.Add("ShutdownRenderer"); }
    void BindNearestSampler() override { log.Add("BindNearestSampler"); }
};

TEST(Fast3dGuiHooks, APairWithItsOwnGlueDrivesTheGuiThroughItsHooks) {
    Testing::GuiContext env;
    auto gui = std::make_shared<Fast::Fast3dGui>();
    auto window = std::make_shared<FakePairWindow>(gui, env.config, env.cvars);
    env.context->GetChildren().Add(window);
    // Backend 1 is not on offer by default, so it has to be added before Init; otherwise the saved
    // id would be replaced as in the start-up test.
    window->AddAvailableWindowBackend(1);
    env.config->SetInt("Window.Backend.Id", 1);
    window->Init();
    ASSERT_EQ(window->GetWindowBackend(), 1);
    EXPECT_EQ(window->GetWindowBackendName(), "DirectX 11");

    HookedGlue glue;
    // Set before Init, because Init already calls both hooks. The GUI gets plain pointers to this
    // local, which is destroyed before gui, so the explicit ShutdownImGui at the end lets the
    // hooks shut down while it still exists.
    gui->SetPlatformHooks(&glue);
    gui->SetRendererHooks(&glue);
    Fast::GuiBackendHandles handles;
    handles.window = &glue.windowTag;
    gui->Init(handles);
    EXPECT_TRUE(glue.log.InOrder({"InitPlatform(true)", "InitRenderer(true)"})) << ::testing::PrintToString(glue.log.calls);

    glue.log.Clear();
    window->PrepareFrame();
    EXPECT_TRUE(window->RunGraphicsCommands(kEndList, Fast::MatrixReplacements{}));
    EXPECT_TRUE(glue.log.InOrder({"NewRendererFrame()", "NewPlatformFrame()", "Draw()"}))
        << ::testing::PrintToString(glue.log.calls);

    // With nearest upscaling the game picture is drawn through the renderer's nearest sampler,
    // and the GUI's own render state comes back after it.
    env.cvars->SetInteger("gAdvancedResolution.NearestUpscale", 1);
    glue.log.Clear();
    for (int i = 0; i < 2; i++) {
        window->PrepareFrame();
        EXPECT_TRUE(window->RunGraphicsCommands(kEndList, Fast::MatrixReplacements{}));
    }
    EXPECT_TRUE(glue.log.InOrder({"BindNearestSampler()", "ResetRenderState()"}))
        << ::testing::PrintToString(glue.log.calls);
    env.cvars->SetInteger("gAdvancedResolution.NearestUpscale", 0);

    glue.log.Clear();
    Fast::GuiWindowEvent event;
    event.handle = &glue.windowTag;
    event.message = 0x0100;  // a key going down
    event.wParam = 65;
    gui->HandleWindowEvent(event);
    // Compared with the whole log: one event gives exactly one call, and 0x0100 appears as 256.
    EXPECT_EQ(glue.log.calls, (std::vector<std::string>{"Event(256,65)"}));

    glue.log.Clear();
    gui->ShutdownImGui();
    EXPECT_EQ(glue.log.calls, (std::vector<std::string>{"ShutdownPlatform()", "ShutdownRenderer()"}));
}

// In 120 samples the 95 percent mark is the 114th value, index 113 counted from 0. A single sample
// has to give index 0.
TEST(Fast3dWindowFrameTime, ReportFormatAndP95) {
    EXPECT_EQ(Fast::FrameTimeP95Index(120), 113u);
    EXPECT_EQ(Fast::FrameTimeP95Index(1), 0u);
    Fast::FrameTimeSeries series;
    for (int i = 0; i < 120; i++) {
        // The waits run from 0 to 119, so the mean is 59.50 and the value at index 113 is 113. The
        // other series are constant, which makes both of their figures equal.
        const float v = static_cast<float>(i);
        series.wait.push_back(v);
        series.run.push_back(1.0f);
        series.gui.push_back(2.0f);
        series.submit.push_back(3.0f);
        series.cpu.push_back(6.0f);
    }
    // 120 pictures in 2.0 seconds give 60.0 per second. The zero GPU figures must print as zeros.
    const std::string text = Fast::FormatFrameTimeReport(series, 2.0, 0.0, 0.0);
    EXPECT_EQ(text, "[frametime]  60.0 pictures/s  wait 59.50/113.00  run 1.00/1.00  gui 2.00/2.00  submit 3.00/3.00"
                    "  cpu 6.00/6.00  gpu 0.00 ms/picture (0% busy, 0.0 cmdbufs)");
}

}  // namespace
