/*
 * Runs the game's window: it chooses a renderer, creates the window backend and rendering API as a
 * pair, and drives the interpreter and GUI through each picture. OnInit must succeed before
 * drawing; until mInterpreterStarted is set, the drawing calls return false. A picture opens with
 * the GUI layout, runs a display list, finishes the GUI and ends the interpreter's frame, and
 * mFrameOpen records a frame that DrawGraphicsCommands has left open. Most remaining methods pass
 * a request to the backend and give a neutral answer while there is none. Optional tracing
 * collects times per picture and prints them about every two seconds.
 */
#include "fast/Fast3dWindow.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "WindowBackends.h"
#include "fast/Fast3dGui.h"
#include "fast/GfxDebugger.h"
#include "fast/GfxDebuggerWindow.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/GfxWindowBackend.h"
#include "fast/Interpreter.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/MouseStateManager.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"
#include "vev/resource/ResourceManager.h"
#include "vev/window/FileDrop.h"

namespace Fast {

namespace {

// True while HoldForDebugger repeats a picture. Relaxed ordering is enough because no other data
// is published through the flag.
std::atomic<bool> gHoldingForDebugger{false};

// The steady clock does not move when the system time is changed, so differences between two
// readings cannot go negative.
uint64_t NowNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Frame-time statistics (PORT_TRACE_FRAMETIME), process-wide.
struct FrameTimeStats {
    FrameTimeSeries series;
    bool started = false;
    uint64_t windowStart = 0;
    // Each counter runs on without being reset, and its base is the value at the last report. The
    // difference between them is what belongs to the current window.
    uint64_t gpuNs = 0, gpuNsBase = 0;
    uint64_t commandBuffers = 0, commandBuffersBase = 0;
};
FrameTimeStats g_stats;
// Guards g_gpuLabels only; g_stats is used without a lock.
std::mutex g_gpuLabelsMutex;
// Seconds added up per label since the last report: RecordGpuTime adds to them, and
// ReportFrameTimes prints and clears them when the label lines are on.
std::map<std::string, double> g_gpuLabels;

// PORT_TRACE_FRAMETIME: 0 off, 1 on, 2 on with the label lines.
int TraceFrameTime() {
    // The variable is read on the first call and the answer kept, so changing it later has no
    // effect. Any set value other than "2" gives mode 1.
    static const int mode = [] {
        const char* value = Vev::Platform::EnvironmentRaw("PORT_TRACE_FRAMETIME");
        if (value == nullptr) {
            return 0;
        }
        return std::strcmp(value, "2") == 0 ? 2 : 1;
    }();
    return mode;
}

// Called after each traced picture, but returns until two seconds have gathered. 120 pictures in
// 2.0 seconds are then reported as 60.0 pictures/s.
void ReportFrameTimes(uint64_t now) {
    const double elapsed = static_cast<double>(now - g_stats.windowStart) / 1e9;
    if (elapsed < 2.0) {
        return;
    }
    const size_t n = g_stats.series.cpu.size();
    const double gpuMs = static_cast<double>(g_stats.gpuNs - g_stats.gpuNsBase) / 1e6;
    const double buffers = static_cast<double>(g_stats.commandBuffers - g_stats.commandBuffersBase);
    const std::string text = FormatFrameTimeReport(g_stats.series, elapsed, gpuMs, buffers);
    std::fprintf(stderr, "%s   (avg/p95 ms)\n", text.c_str());
    if (TraceFrameTime() == 2) {
        std::lock_guard<std::mutex> lock(g_gpuLabelsMutex);
        for (const auto& [label, seconds] : g_gpuLabels) {
            // Spreads the label's total over the pictures of the window: 0.12 s over 120 pictures
            // prints 1.00 ms.
            std::fprintf(stderr, "[frametime]    gpu %-36s %.2f ms/picture\n", label.c_str(),
                         n != 0 ? seconds * 1000.0 / static_cast<double>(n) : 0.0);
        }
        g_gpuLabels.clear();
    }
    // The five series are emptied together so that they keep equal lengths, which the report
    // relies on for its shared percentile index.
    for (auto* s : {&g_stats.series.wait, &g_stats.series.run, &g_stats.series.gui, &g_stats.series.submit,
                    &g_stats.series.cpu}) {
        s->clear();
    }
    g_stats.windowStart = now;
    g_stats.gpuNsBase = g_stats.gpuNs;
    g_stats.commandBuffersBase = g_stats.commandBuffers;
}

// The backend's callbacks: plain functions that find the window through the current interpreter.
void OnFullscreenChanged(bool isNowFullscreen) {
    auto window = GetCurrentWindow();
    if (!window) {
        return;
    }
    // Stored in the config because OnInit reads this setting to choose the mode and the size of
    // the next start.
    Vev::WriteSetting(*window->GetConfig(), Vev::FrameworkSetting::kFullscreen, isNowFullscreen);
}

// The scancode is remembered even if the control deck did not use the key, and stays until KeyUp
// sets it back to -1.
bool KeyDown(int32_t keyCode) {
    auto window = GetCurrentWindow();
    if (!window) {
        return false;
    }
    const bool used = window->GetControlDeck()->ProcessKeyboardEvent(Vev::KeyboardEventType::KeyDown, keyCode);
    window->SetLastScancode(keyCode);
    return used;
}

// The shortcuts act on release, so holding the key down does not toggle again and again. The
// release is passed to the control deck as well, so a key that is also mapped there does not stay
// pressed.
bool KeyUp(int32_t keyCode) {
    auto window = GetCurrentWindow();
    if (!window) {
        return false;
    }
    if (keyCode == window->GetFullscreenScancode()) {
        window->ToggleFullscreen();
    }
    if (keyCode == window->GetMouseCaptureScancode()) {
        if (auto mouse = window->GetMouseStateManager()) {
            mouse->ToggleMouseCapture();
        }
    }
    window->SetLastScancode(-1);
    return window->GetControlDeck()->ProcessKeyboardEvent(Vev::KeyboardEventType::KeyUp, keyCode);
}

// Reports the release of all keys at once, so the key code of 0 names no particular key.
bool AllKeysUp() {
    auto window = GetCurrentWindow();
    if (!window) {
        return false;
    }
    return window->GetControlDeck()->ProcessKeyboardEvent(Vev::KeyboardEventType::AllKeysUp, 0);
}

bool MouseButtonDown(int32_t button) {
    auto window = GetCurrentWindow();
    return window && window->GetControlDeck()->ProcessMouseButtonEvent(true, button);
}

bool MouseButtonUp(int32_t button) {
    auto window = GetCurrentWindow();
    return window && window->GetControlDeck()->ProcessMouseButtonEvent(false, button);
}

}  // namespace

// Index of the 95th percentile in a sorted list of n samples, rounded to the nearest position: for
// 100 samples, 99 * 0.95 + 0.5 = 94.55 gives 94. An empty list gives 0, so the caller must still
// check the index against the size.
size_t FrameTimeP95Index(size_t n) {
    if (n == 0) {
        return 0;
    }
    return std::min(n - 1, static_cast<size_t>(static_cast<double>(n - 1) * 0.95 + 0.5));
}

// Builds one line with average and 95th percentile for each series, then the GPU figures per
// picture. The number of pictures is taken from the cpu series, and with none the divisions give
// 0.
std::string FormatFrameTimeReport(const FrameTimeSeries& series, double elapsedSeconds, double gpuMilliseconds,
                                  double commandBuffers) {
    char text[512];
    const size_t n = series.cpu.size();
    int used = std::snprintf(text, sizeof(text), "[frametime] %5.1f pictures/s",
                             elapsedSeconds > 0 ? static_cast<double>(n) / elapsedSeconds : 0.0);
    const size_t k = FrameTimeP95Index(n);
    const std::pair<const char*, const std::vector<float>*> named[] = {
        {"wait", &series.wait}, {"run", &series.run}, {"gui", &series.gui}, {"submit", &series.submit},
        {"cpu", &series.cpu}};
    for (const auto& [name, samples] : named) {
        // Sorts a copy, so the caller's samples keep their order.
        std::vector<float> sorted = *samples;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (float v : sorted) {
            sum += v;
        }
        const double average = sorted.empty() ? 0.0 : sum / static_cast<double>(sorted.size());
        // The index comes from the cpu series, so a series that is shorter may not reach it and
        // then shows 0.
        const double p95 = k < sorted.size() ? sorted[k] : 0.0;
        // snprintf returns the length the text would have had, so used can pass the buffer's size
        // once the text is cut. The check stops further writing before the offset leaves the
        // buffer.
        if (used >= 0 && static_cast<size_t>(used) < sizeof(text)) {
            used += std::snprintf(text + used, sizeof(text) - static_cast<size_t>(used), "  %s %.2f/%.2f", name,
                                  average, p95);
        }
    }
    if (used >= 0 && static_cast<size_t>(used) < sizeof(text)) {
        const double perPicture = n != 0 ? gpuMilliseconds / static_cast<double>(n) : 0.0;
        // Share of the elapsed time the GPU was working: 500 ms over 2 seconds is 25%.
        const double busy = elapsedSeconds > 0 ? gpuMilliseconds * 100.0 / (elapsedSeconds * 1000.0) : 0.0;
        const double buffers = n != 0 ? commandBuffers / static_cast<double>(n) : 0.0;
        std::snprintf(text + used, sizeof(text) - static_cast<size_t>(used),
                      "  gpu %.2f ms/picture (%.0f%% busy, %.1f cmdbufs)", perPicture, busy, buffers);
    }
    return text;
}

// The lock allows GPU times to come from a different thread than the one that prints the report.
// Repeated calls with a label add up.
void RecordGpuTime(const char* label, double seconds) {
    std::lock_guard<std::mutex> lock(g_gpuLabelsMutex);
    g_gpuLabels[label] += seconds;
}

// The interpreter exists from here until the destructor, so methods can use mInterpreter before
// OnInit; it is started only there.
Fast3dWindow::Fast3dWindow(std::shared_ptr<Vev::Gui> gui, std::shared_ptr<Vev::MouseStateManager> mouseStateManager,
                           std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                           std::shared_ptr<Vev::ControlDeck> controlDeck)
    : Vev::Window(std::move(gui), std::move(mouseStateManager), std::move(config)),
      mInterpreter(std::make_shared<Interpreter>()), mConsoleVariables(std::move(consoleVariables)),
      mControlDeck(std::move(controlDeck)) {
    // The pairs this build makes (DirectX 11 on Windows, then SDL with OpenGL); Vulkan is added
    // when it was saved and can run.
    for (const WindowBackendKind& kind : WindowBackendKinds()) {
        // A kind without create cannot be made by this build. One with a check needs a test on
        // this machine, which InitWindowManager runs only if that kind is the saved one.
        if (kind.create != nullptr && kind.check == nullptr) {
            AddAvailableWindowBackend(kind.id);
        }
    }
}

namespace {
std::shared_ptr<Vev::MouseStateManager> MakeFastMouseStateManager() {
    auto manager = std::make_shared<FastMouseStateManager>();
    manager->SetCursorHideSeconds(3);
    return manager;
}
}  // namespace

// Fills in the default mouse manager. The two shorter constructors below also end up here, adding
// a Fast3dGui and an empty list of GUI windows on the way.
Fast3dWindow::Fast3dWindow(std::shared_ptr<Vev::Gui> gui, std::shared_ptr<Vev::Config> config,
                           std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                           std::shared_ptr<Vev::ControlDeck> controlDeck)
    : Fast3dWindow(std::move(gui), MakeFastMouseStateManager(), std::move(config), std::move(consoleVariables),
                   std::move(controlDeck)) {}

Fast3dWindow::Fast3dWindow(std::vector<std::shared_ptr<Vev::GuiWindow>> guiWindows,
                           std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                           std::shared_ptr<Vev::ControlDeck> controlDeck)
    : Fast3dWindow(std::make_shared<Fast3dGui>(std::move(guiWindows)), std::move(config), std::move(consoleVariables),
                   std::move(controlDeck)) {}

Fast3dWindow::Fast3dWindow(std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                           std::shared_ptr<Vev::ControlDeck> controlDeck)
    : Fast3dWindow(std::vector<std::shared_ptr<Vev::GuiWindow>>{}, std::move(config), std::move(consoleVariables),
                   std::move(controlDeck)) {}

// The order matters: the GUI releases its renderer objects first, then the interpreter, then the
// rendering API, and last the window backend that the API was created with.
Fast3dWindow::~Fast3dWindow() {
    // The raw logger is tested because the window can outlive spdlog's default logger at program
    // exit.
    if (auto* log = spdlog::default_logger_raw()) {
        log->debug("destruct fast3dwindow");
    }
    // The GUI's renderer glue still needs the rendering API and its context.
    if (mGui) {
        mGui->ShutdownImGui();
    }
    // Destroy belongs to a completed Init, which does not happen if no backend could be created.
    if (mInterpreter && mInterpreterStarted) {
        mInterpreter->Destroy();
    }
    // Both raw pointers came from CreateWindowBackendPair and are owned by this window. Deleting
    // null is allowed, so a window without a backend needs no special case.
    delete mRenderingApi;
    mRenderingApi = nullptr;
    delete mWindowBackend;
    mWindowBackend = nullptr;
    mGfxDebugger.reset();
    mControlDeck.reset();
    mConsoleVariables.reset();
    mInterpreter.reset();
}

std::shared_ptr<Vev::ConsoleVariable> Fast3dWindow::GetConsoleVariables() {
    return RequireDependency(mConsoleVariables, "ConsoleVariables");
}

// Looks the deck up in the context on first need and keeps it, so it may be added after the window
// was constructed. It throws rather than returning null, which is why the key and mouse callbacks
// use the result unchecked.
std::shared_ptr<Vev::ControlDeck> Fast3dWindow::GetControlDeck() {
    if (!mControlDeck) {
        if (auto context = GetContext()) {
            mControlDeck = context->GetChildren().GetFirst<Vev::ControlDeck>();
        }
    }
    if (!mControlDeck) {
        throw std::runtime_error("Component 'Window' requires dependency 'ControlDeck' to exist before use");
    }
    return mControlDeck;
}

// Null when the window was given a GUI of another type, or none.
std::shared_ptr<Fast3dGui> Fast3dWindow::GetFastGui() {
    return std::dynamic_pointer_cast<Fast3dGui>(mGui);
}

// Reads the settings, creates the backend pair, starts the interpreter on it, and only then starts
// the GUI and connects the input callbacks. If no pair could be created it returns early with
// mInterpreterStarted still false.
void Fast3dWindow::OnInit(const nlohmann::json& args) {
    Vev::Window::OnInit(args);
    auto self = std::dynamic_pointer_cast<Fast3dWindow>(GetSharedSelfOrThrow());
    mInterpreter->SetWindow(self);
    mInterpreter->pictures.show_equal_pictures_again = true;

    auto config = GetConfig();
    namespace Keys = Vev::FrameworkSetting;
    const bool fullscreen = Vev::ReadSetting(*config, Keys::kFullscreen);
    const int32_t posX = Vev::ReadSetting(*config, Keys::kPositionX);
    const int32_t posY = Vev::ReadSetting(*config, Keys::kPositionY);
    // Fullscreen and windowed sizes are stored under separate keys, so switching modes does not
    // lose the size of the other.
    const uint32_t width = static_cast<uint32_t>(
        Vev::ReadSetting(*config, fullscreen ? Keys::kFullscreenWidth : Keys::kWidth));
    const uint32_t height = static_cast<uint32_t>(
        Vev::ReadSetting(*config, fullscreen ? Keys::kFullscreenHeight : Keys::kHeight));
    SetFullscreenScancode(Vev::ReadSetting(*config, Keys::kFullscreenShortcut));
    SetMouseCaptureScancode(Vev::ReadSetting(*config, Keys::kMouseCaptureShortcut));

    InitWindowManager();

    mGfxDebugger = std::make_shared<GfxDebugger>();
    mInterpreter->SetGfxDebugger(mGfxDebugger);

    auto context = GetContext();
    const std::string title = context ? context->GetName() : GetName();
    auto resources = context ? context->GetChildren().GetFirst<Vev::ResourceManager>() : nullptr;
    // Reached with null pointers when CreateWindowBackendPair found no usable kind. The steps
    // below all need the pair.
    if (mWindowBackend == nullptr || mRenderingApi == nullptr) {
        return;
    }
    mInterpreter->Init(mWindowBackend, mRenderingApi, title.c_str(), fullscreen, width, height, posX, posY,
                       GetConsoleVariables(), resources);
    // Set once Init has returned. RunGraphicsCommands, DrawGraphicsCommands, StartFrame and
    // EndFrame depend on it, and so does Destroy at the end.
    mInterpreterStarted = true;
    // Comes after the interpreter's Init so that the GUI attaches to a pair that has already been
    // set up. A kind without startGui is skipped.
    if (const WindowBackendKind* kind = FindWindowBackendKind(GetWindowBackend()); kind && kind->startGui) {
        kind->startGui(WindowBackendPair{mWindowBackend, mRenderingApi}, GetFastGui().get());
    }

    mWindowBackend->SetFullscreenChangedCallback(&OnFullscreenChanged);
    mWindowBackend->SetKeyboardCallbacks(&KeyDown, &KeyUp, &AllKeysUp);
    mWindowBackend->SetMouseCallbacks(&MouseButtonDown, &MouseButtonUp);
    mRenderingApi->SetTextureFilter(Vev::ReadSetting(*GetConsoleVariables(), Vev::FrameworkSetting::kTextureFilter));

    auto gui = GetGui();
    // The debugger window is added only if the GUI has none of that name yet, so one supplied by
    // the caller is kept. The ResourceManager is required only in this case.
    if (gui && !gui->GetGuiWindow("Gfx Debugger")) {
        auto resourceManager = RequireDependency(resources, "ResourceManager");
        gui->AddGuiWindow(std::make_shared<LUX::GfxDebuggerWindow>("gGfxDebuggerEnabled", "Gfx Debugger", self,
                                                                   mGfxDebugger, resourceManager));
    }
}

// Decides between the saved renderer and a replacement. An unknown saved id, or one that works, is
// settled without a notice. If a known renderer cannot be used, the reason decides whether the
// settings are changed: a lasting one replaces the saved choice, a passing one leaves it for the
// next start.
void Fast3dWindow::InitWindowManager() {
    auto config = GetConfig();
    const int32_t saved = Vev::ReadSetting(*config, Vev::FrameworkSetting::kBackendId);
    const WindowBackendKind* kind = FindWindowBackendKind(saved);
    RendererCheck check;
    if (kind != nullptr && kind->create == nullptr) {
        // A renderer that was not built in will not appear on the next start, so this counts as a
        // lasting reason.
        check.lasting = true;
        check.why = std::string("this build has no ") + kind->name + " renderer";
    } else if (kind != nullptr && kind->check != nullptr) {
        check = kind->check();
        if (check.usable) {
            // Must come before GetSavedWindowBackend is asked below, so that a checked renderer is
            // among the available ones by then.
            AddAvailableWindowBackend(saved);
        }
    }
    const int32_t use = GetSavedWindowBackend();
    if (kind == nullptr || use == saved) {
        SetWindowBackend(use);
        CreateWindowBackendPair(GetWindowBackend());
        return;
    }
    // The player chose that renderer: a start that cannot use it says so, once on screen. A
    // reason that may pass (a display that did not answer the check) costs this start only.
    const WindowBackendKind* used = FindWindowBackendKind(use);
    const char* usedName = used != nullptr ? used->name : "none";
    mRendererNotStarted = saved;
    mRendererChoiceKept = !check.lasting;
    mRendererWhy = check.why;
    if (mRendererChoiceKept) {
        // Names the base class's id, which the pointer of the same name in this class hides. Going
        // through SetWindowBackend here would replace the player's choice in the settings.
        Vev::Window::mWindowBackend = use;  // the settings are left as they are
        spdlog::warn("The renderer in the settings, {}, could not start this time ({}): the window uses {}, and the "
                     "settings still name {}",
                     kind->name, check.why, usedName, kind->name);
        mRendererNotice = std::string(kind->name) + " could not start this time: " + usedName + " draws, " +
                          kind->name + " stays chosen";
    } else {
        SetWindowBackend(use);
        spdlog::warn("The renderer in the settings, {}, cannot start on this machine ({}): the window uses {} and "
                     "the settings now name it",
                     kind->name, check.why, usedName);
        mRendererNotice = std::string(kind->name) + " cannot start on this computer: " + usedName +
                          " is the renderer now";
    }
    CreateWindowBackendPair(GetWindowBackend());
}

// Creates the window backend and the rendering API together, since they have to match. With an
// unknown id or a kind that has no create, both pointers stay as they were and OnInit stops on
// null.
void Fast3dWindow::CreateWindowBackendPair(int32_t id) {
    auto config = GetConfig();
    auto context = GetContext();
    auto fileDrop = context ? context->GetChildren().GetFirst<Vev::FileDrop>() : nullptr;
    auto resources = context ? context->GetChildren().GetFirst<Vev::ResourceManager>() : nullptr;
    const WindowBackendKind* kind = FindWindowBackendKind(id);
    if (kind == nullptr || kind->create == nullptr) {
        spdlog::error("Could not load the correct rendering backend");
        return;
    }
    const WindowBackendPair pair =
        kind->create(WindowBackendParts{config, fileDrop, GetConsoleVariables(), resources, GetFastGui()});
    mWindowBackend = pair.window;
    mRenderingApi = pair.api;
}

// The GUI frame begins before the interpreter's, because laying out the game view sets the size
// the picture is rendered at.
void Fast3dWindow::OpenFrame() {
    if (mMouseStateManager) {
        mMouseStateManager->UpdateCursorVisibility();
    }
    if (auto gui = GetGui()) {
        // Why the chosen renderer did not start, over the first picture: once, for 30 seconds.
        if (!mRendererNotice.empty() && !mRendererNoticeShown) {
            // Marked before it is shown, so that later frames do not repeat it.
            mRendererNoticeShown = true;
            gui->ShowNotification(30.0f, mRendererNotice);
        }
        gui->BeginGuiFrame();
    }
    mInterpreter->BeginFrame();
}

bool GfxDebuggerHoldsPicture() {
    return gHoldingForDebugger.load(std::memory_order_relaxed);
}

// Draws a complete picture and returns whether it was drawn; false means it was skipped or the
// window has not started. The debugger and the frame-drop test are passed over while a frame is
// open, because that frame already holds drawing that has to be finished.
bool Fast3dWindow::RunGraphicsCommands(const void* displayList, const MatrixReplacements& replacements) {
    if (!mInterpreterStarted) {
        return false;
    }
    if (!mFrameOpen && mGfxDebugger && mGfxDebugger->IsDebuggingRequested()) {
        HoldForDebugger(displayList, replacements);
        return true;
    }
    // A late picture may be dropped, unless the interpreter says that this display list must be
    // drawn.
    if (!mFrameOpen && !IsFrameReady() && !mInterpreter->MustDrawDisplayList(displayList)) {
        return false;
    }
    DrawPicture(displayList, replacements);
    return true;
}

// Repeats one display list for as long as the debugger is active, so the list and the replacements
// must stay valid for the whole time. It does not return to the caller between pictures.
void Fast3dWindow::HoldForDebugger(const void* displayList, const MatrixReplacements& replacements) {
    mGfxDebugger->DebugDisplayList(static_cast<const Gfx*>(displayList));
    gHoldingForDebugger.store(true, std::memory_order_relaxed);
    while (mGfxDebugger->IsDebugging()) {
        DrawPicture(displayList, replacements);
        // The game is not running its own loop here, so events are handled in this one. Without
        // that, the window would stop responding and the debugger could not be left.
        HandleEvents();
        if (!IsRunning()) {
            break;
        }
    }
    gHoldingForDebugger.store(false, std::memory_order_relaxed);
    // Draws the picture once more with the hold flag cleared, so the caller still gets a normally
    // drawn picture. This is skipped if the window is closing.
    if (!mGfxDebugger->IsDebugging() && IsRunning()) {
        DrawPicture(displayList, replacements);
    }
}

// Uses the frame that DrawGraphicsCommands left open, or opens one, and closes it again. The clock
// is read only while tracing, with the opening of the frame counted as wait time.
void Fast3dWindow::DrawPicture(const void* displayList, const MatrixReplacements& replacements) {
    const bool trace = TraceFrameTime() != 0;
    const uint64_t t0 = trace ? NowNs() : 0;
    if (!mFrameOpen) {
        OpenFrame();
    }
    // Cleared before the list runs, so the next picture opens its own frame.
    mFrameOpen = false;
    const uint64_t t1 = trace ? NowNs() : 0;
    mInterpreter->Run(static_cast<Gfx*>(const_cast<void*>(displayList)), &replacements);
    const uint64_t t2 = trace ? NowNs() : 0;
    if (auto gui = GetGui()) {
        gui->FinishGuiFrame();
    }
    const uint64_t t3 = trace ? NowNs() : 0;
    mInterpreter->EndFrame();
    if (trace) {
        // The measuring window begins at the end of the first traced picture, so the program's
        // start-up time does not lower the rate.
        if (!g_stats.started) {
            g_stats.started = true;
            g_stats.windowStart = NowNs();
        }
        const uint64_t t4 = NowNs();
        const double wait = static_cast<double>(t1 - t0) / 1e6;
        const double run = static_cast<double>(t2 - t1) / 1e6;
        const double gui = static_cast<double>(t3 - t2) / 1e6;
        const double submit = static_cast<double>(t4 - t3) / 1e6;
        g_stats.series.wait.push_back(static_cast<float>(wait));
        g_stats.series.run.push_back(static_cast<float>(run));
        g_stats.series.gui.push_back(static_cast<float>(gui));
        g_stats.series.submit.push_back(static_cast<float>(submit));
        // Waiting is left out of the cpu figure: with wait 10, run 4, gui 1 and submit 2 ms it is
        // 7 ms.
        g_stats.series.cpu.push_back(static_cast<float>(run + gui + submit));
        ReportFrameTimes(NowNs());
    }
}

// Draws a display list without ending the frame, so several lists can go into one picture. The
// frame stays open until FinishFrame or a later RunGraphicsCommands closes it.
bool Fast3dWindow::DrawGraphicsCommands(const void* displayList, const MatrixReplacements& replacements) {
    if (!mInterpreterStarted) {
        return false;
    }
    if (!mFrameOpen) {
        OpenFrame();
        mFrameOpen = true;
    }
    // Set just around this Run, so that a Run from DrawPicture is not affected. The rendering is
    // finished explicitly below instead.
    mInterpreter->frame_loop.defer_finish = true;
    mInterpreter->Run(static_cast<Gfx*>(const_cast<void*>(displayList)), &replacements);
    mInterpreter->frame_loop.defer_finish = false;
    mRenderingApi->FinishRender();
    return true;
}

// Ends a frame opened by DrawGraphicsCommands when no further list follows. Without an open frame
// it does nothing, so the GUI frame is not finished twice.
void Fast3dWindow::FinishFrame() {
    if (!mFrameOpen) {
        return;
    }
    mFrameOpen = false;
    if (auto gui = GetGui()) {
        gui->FinishGuiFrame();
    }
    mInterpreter->EndFrame();
}

void Fast3dWindow::Close() {
    if (mWindowBackend) {
        mWindowBackend->Close();
    }
}

// Starts the interpreter's frame alone, without the GUI and without touching mFrameOpen, unlike
// OpenFrame.
void Fast3dWindow::StartFrame() {
    if (mInterpreterStarted) {
        mInterpreter->BeginFrame();
    }
}

void Fast3dWindow::PrepareFrame() {
    // The picture's size is taken once, when its frame opens (after the GUI has laid the game view
    // out), so a picture counts one frame.
}

void Fast3dWindow::EndFrame() {
    if (mInterpreterStarted) {
        mInterpreter->EndFrame();
    }
}

// Pictures count as ready unless PORT_ALLOW_FRAME_DROP is present, so by default none is dropped
// for being late. The variable is looked up once per run.
bool Fast3dWindow::IsFrameReady() {
    static const bool allowDrop = Vev::Platform::EnvironmentHas("PORT_ALLOW_FRAME_DROP");
    if (!allowDrop || mWindowBackend == nullptr) {
        return true;
    }
    return mWindowBackend->IsFrameReady();
}

void Fast3dWindow::HandleEvents() {
    if (mWindowBackend) {
        mWindowBackend->HandleEvents();
    }
}

void Fast3dWindow::SetCursorVisibility(bool visible) {
    if (mWindowBackend) {
        mWindowBackend->SetCursorVisibility(visible);
    }
}

// The backend reports size and position in one call, so the values not needed here are fetched and
// ignored. Without a backend the result is 0; the height and position getters work the same way.
uint32_t Fast3dWindow::GetWidth() {
    uint32_t w = 0, h = 0;
    int32_t x = 0, y = 0;
    if (mWindowBackend) {
        mWindowBackend->GetDimensions(&w, &h, &x, &y);
    }
    return w;
}

uint32_t Fast3dWindow::GetHeight() {
    uint32_t w = 0, h = 0;
    int32_t x = 0, y = 0;
    if (mWindowBackend) {
        mWindowBackend->GetDimensions(&w, &h, &x, &y);
    }
    return h;
}

float Fast3dWindow::GetCurrentAspectRatio() {
    return mInterpreter->output.aspect_ratio;
}

int32_t Fast3dWindow::GetPosX() {
    uint32_t w = 0, h = 0;
    int32_t x = 0, y = 0;
    if (mWindowBackend) {
        mWindowBackend->GetDimensions(&w, &h, &x, &y);
    }
    return x;
}

int32_t Fast3dWindow::GetPosY() {
    uint32_t w = 0, h = 0;
    int32_t x = 0, y = 0;
    if (mWindowBackend) {
        mWindowBackend->GetDimensions(&w, &h, &x, &y);
    }
    return y;
}

void Fast3dWindow::SetMousePos(Vev::Coords pos) {
    if (mWindowBackend) {
        mWindowBackend->SetMousePos(pos.x, pos.y);
    }
}

Vev::Coords Fast3dWindow::GetMousePos() {
    Vev::Coords pos{0, 0};
    if (mWindowBackend) {
        mWindowBackend->GetMousePos(&pos.x, &pos.y);
    }
    return pos;
}

Vev::Coords Fast3dWindow::GetMouseDelta() {
    Vev::Coords delta{0, 0};
    if (mWindowBackend) {
        mWindowBackend->GetMouseDelta(&delta.x, &delta.y);
    }
    return delta;
}

Vev::CoordsF Fast3dWindow::GetMouseWheel() {
    Vev::CoordsF wheel{0.0f, 0.0f};
    if (mWindowBackend) {
        mWindowBackend->GetMouseWheel(&wheel.x, &wheel.y);
    }
    return wheel;
}

bool Fast3dWindow::GetMouseState(uint32_t button) {
    return mWindowBackend && mWindowBackend->GetMouseState(button);
}

void Fast3dWindow::SetMouseCapture(bool capture) {
    if (mWindowBackend) {
        mWindowBackend->SetMouseCapture(capture);
    }
}

bool Fast3dWindow::IsMouseCaptured() {
    return mWindowBackend && mWindowBackend->IsMouseCaptured();
}

// The backend overwrites the 60, which remains the answer when there is no window.
uint32_t Fast3dWindow::GetCurrentRefreshRate() {
    uint32_t rate = 60;
    if (mWindowBackend) {
        mWindowBackend->GetActiveWindowRefreshRate(&rate);
    }
    return rate;
}

// Answered from the table of backend kinds by id, so it does not need a created window.
bool Fast3dWindow::SupportsWindowedFullscreen() {
    const WindowBackendKind* kind = FindWindowBackendKind(GetWindowBackend());
    return kind != nullptr && kind->windowedFullscreen;
}

bool Fast3dWindow::CanDisableVerticalSync() {
    return mWindowBackend && mWindowBackend->CanDisableVsync();
}

void Fast3dWindow::SetResolutionMultiplier(float multiplier) {
    mInterpreter->SetResolutionMultiplier(multiplier);
}

// Zero and negative levels become 1, so the cast cannot turn a negative level into a huge one.
void Fast3dWindow::SetMsaaLevel(int32_t level) {
    mInterpreter->SetMsaaLevel(level > 0 ? static_cast<uint32_t>(level) : 1u);
}

// The window's state is saved before the switch, while it still has the size and position of the
// mode being left.
void Fast3dWindow::SetFullscreen(bool fullscreen) {
    SaveWindowToConfig();
    if (mWindowBackend) {
        mWindowBackend->SetFullscreen(fullscreen);
    }
}

bool Fast3dWindow::IsFullscreen() {
    return mWindowBackend && mWindowBackend->IsFullscreen();
}

// False without a backend as well, which also ends the loop in HoldForDebugger.
bool Fast3dWindow::IsRunning() {
    return mWindowBackend && mWindowBackend->IsRunning();
}

// Gives an empty string rather than null when there is no backend, so the result can be used as
// text directly.
const char* Fast3dWindow::GetKeyNameFromScancode(int32_t scancode) {
    return mWindowBackend ? mWindowBackend->GetKeyName(scancode) : "";
}

// The texture Fast3dGui shows in the game view; 0 makes it leave the picture out.
uintptr_t Fast3dWindow::GetGfxFrameBuffer() {
    return mInterpreter->output.game_texture_id;
}

// The backend sets size and position together, so the current position is read and passed back to
// keep the window in place.
void Fast3dWindow::SetSize(uint32_t width, uint32_t height) {
    if (mWindowBackend) {
        mWindowBackend->SetDimensions(width, height, GetPosX(), GetPosY());
    }
}

void Fast3dWindow::SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) {
    if (mWindowBackend) {
        mWindowBackend->SetDimensions(width, height, posX, posY);
    }
}

// The mode is switched first, so the size is applied to the window in its new mode and SetSize
// reads the position it has after the switch.
void Fast3dWindow::SetFullscreenAndSize(bool fullscreen, uint32_t width, uint32_t height) {
    SetFullscreen(fullscreen);
    SetSize(width, height);
}

void Fast3dWindow::SetFullscreenAndDimensions(bool fullscreen, uint32_t width, uint32_t height, int32_t posX,
                                              int32_t posY) {
    SetFullscreen(fullscreen);
    SetDimensions(width, height, posX, posY);
}

Vev::Rect Fast3dWindow::GetPrimaryMonitorRect() {
    if (!mWindowBackend) {
        return Vev::Rect{0, 0, 0, 0};
    }
    const GfxMonitorRect r = mWindowBackend->GetPrimaryMonitorRect();
    return Vev::Rect{r.x, r.y, r.width, r.height};
}

// The name comes from the table of kinds; an id that is not in it gives an empty string.
std::string Fast3dWindow::GetWindowBackendName() {
    const WindowBackendKind* kind = FindWindowBackendKind(GetWindowBackend());
    return kind != nullptr ? kind->name : "";
}

// OnInit applies the saved filter once; a later change has to come through here to reach the
// rendering API.
void Fast3dWindow::SetTextureFilter(int32_t filter) {
    if (mRenderingApi) {
        mRenderingApi->SetTextureFilter(filter);
    }
}

// Falls back to 60 without a backend, the same figure GetCurrentRefreshRate uses.
int32_t Fast3dWindow::GetTargetFps() {
    return mWindowBackend ? mWindowBackend->GetTargetFps() : 60;
}

void Fast3dWindow::SetTargetFps(int32_t fps) {
    if (mWindowBackend) {
        mWindowBackend->SetTargetFps(fps);
    }
}

void Fast3dWindow::SetMaxFrameLatency(int32_t latency) {
    if (mWindowBackend) {
        mWindowBackend->SetMaxFrameLatency(latency);
    }
}

void Fast3dWindow::GetPixelDepthPrepare(float x, float y) {
    mInterpreter->GetPixelDepthPrepare(x, y);
}

uint16_t Fast3dWindow::GetPixelDepth(float x, float y) {
    return mInterpreter->GetPixelDepth(x, y);
}

void Fast3dWindow::EnableSrgbMode() {
    if (mRenderingApi) {
        mRenderingApi->EnableSrgbMode();
    }
}

// The choice goes through a free function and not through this window's mInterpreter.
void Fast3dWindow::SetMicrocode(int32_t microcode) {
    gfx_select_ucode(static_cast<uint32_t>(microcode));
}

}  // namespace Fast
